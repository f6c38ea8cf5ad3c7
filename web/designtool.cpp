// Prints the page's design, the JSON of every fixed table the page draws
// from, for the page build to embed: built once here rather than by the core
// at every start, where it cost more than the rest of the start-up script.
// Runs under node at build time, from the same binding as the page.
#include <cstdio>
#include <string>

namespace velmora::web {
std::string designJson();
}

int main()
{
    std::fputs(velmora::web::designJson().c_str(), stdout);
    std::fputc('\n', stdout);
}
