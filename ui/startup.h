// What the start-up checks (display.cpp, limits.cpp, sessionbus.cpp)
// share: the environment read as text, names made safe for their one line,
// and the line for a thread that cannot start. Not for use elsewhere.
#pragma once

#include <string>
#include <vector>

namespace velmora::ui::startup {

// The variable's value, or "" when unset.
std::string env(const char* name);

// `text` cut at each `separator`, empty pieces kept: "a;;b;" gives "a", "",
// "b", "". The lists of the environment (platforms, bus addresses and their
// key=value pairs) are read this way.
std::vector<std::string> split(const std::string& text, char separator);

// A name from the environment, or a server's words, as it can be shown in
// the one line: a newline in it would make two lines, and an escape sequence
// would be obeyed by the terminal. Control characters, backslashes, C1
// controls (U+0080 to U+009F, which some terminals obey too) and bytes that
// are not UTF-8 are shown as \n, \t, \\ or \xHH; the rest as it is.
std::string printable(const std::string& text);

// "velmora: cannot start: a thread cannot be started (...)", naming the
// error and the limits that bear on it.
std::string threadLine(int error);

// A joined thread still counts against ulimit -u until the kernel has
// released it, a moment after the join; the toolkit's threads, started
// next, must not find the count still full. Waits a tenth of a second at
// most, and only under such a limit.
void waitForJoinedThreads();

} // namespace velmora::ui::startup
