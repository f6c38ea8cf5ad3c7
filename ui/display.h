// The start-up display check of main(): before the toolkit starts, whether a
// display it would use answers, and while it starts, its abort for want of a
// display turned into one line and status 1 instead of a core dump.
#pragma once

namespace velmora::ui {

// Reads the platforms and displays the toolkit will try from argv (as given
// to main) and the environment and probes them. False when none answers:
// one line naming them has been written to standard error, and the caller
// exits with status 1.
bool displayAnswers(int argc, char* argv[]);

// From just before the application object is made until the window is up:
// the toolkit's messages are held back, and its abort prints the one line
// (naming the displays of the last displayAnswers()) and exits with status 1.
void holdToolkitMessages();

// Ends the hold: the held messages are passed on in order.
void passOnToolkitMessages();

} // namespace velmora::ui
