// Prints every character that the page draws in its own fonts: the captions
// of the design, the access-key-free texts of the buttons, the mark texts of
// the side labels and the digits of the value texts. The page build subsets
// its embedded fonts to exactly these. Runs under node at build time.
#include "game/access.h"
#include "game/controls.h"
#include "game/hints.h"
#include "game/state.h"
#include "setup/marks.h"

#include <cstdio>
#include <set>
#include <string>

int main()
{
    using namespace velmora;
    std::set<char> used;
    auto add = [&used](const std::string& text) { used.insert(text.begin(), text.end()); };
    for (const ControlDesign& d : kControlDesign)
        add(splitAccessKey(d.caption).text);
    for (int m = 0; m < kMarkNumbers; ++m)
        add(markText(m));
    for (int v : {-1, 1234, 5678, 9})
        add(valueText(static_cast<std::int16_t>(v)));
    add(std::string(kTurnHint));
    std::string out(used.begin(), used.end());
    std::printf("%s\n", out.c_str());
}
