// The start-up checks of main(): the process made safe for the toolkit and
// its limits checked, then, before the toolkit starts, whether a display it
// would use answers and whether the session bus does, and while it starts,
// its abort for want of a display turned into one line and status 1 instead
// of a core dump. Once the window is up, its destruction ends the game.
#pragma once

class QWidget;

namespace velmora::ui {

// First thing in main(), before anything opens a file or a socket: fds 0 to
// 2 open (on /dev/null where closed) and SIGPIPE ignored.
void prepareProcess();

// Next: whether the limits leave the toolkit what it needs to start (file
// descriptors, address space, threads), where it would otherwise dump core
// or wait for ever. False: one line saying which has been written to
// standard error, and the caller exits with status 1.
bool roomForToolkit();

// Reads the platforms and displays the toolkit will try from argv (as given
// to main) and the environment, and waits (a few seconds at most for each)
// for the first reply of their servers. False when none answers: one line
// naming them and saying why has been written to standard error, and the
// caller exits with status 1. When the first ones are dead and a later one
// answers, the toolkit is told (argv's -platform or QT_QPA_PLATFORM) to try
// only the later ones.
bool displayAnswers(int argc, char* argv[]);

// After displayAnswers(), before the application object is made: where
// XDG_RUNTIME_DIR is unset or unusable, or DBUS_SESSION_BUS_ADDRESS is
// unset, they are set so that the toolkit makes no runtime folder and
// starts no session bus.
void keepToolkitFromWriting();

// After keepToolkitFromWriting(): a session bus that accepts connections but
// does not answer within a second is not used (the toolkit would wait for it
// for ever), with one line on standard error; the window then opens without
// screen-reader support.
void keepToolkitFromSilentBus();

// Once the window is shown: when another client destroys it on the X
// server (XDestroyWindow from another program, or a window manager destroying its frame), the
// game ends with status 0, as when it is closed.
void endWhenWindowDestroyed(QWidget* window);

// The toolkit's start-up, from just before the application object is made
// until the window is shown: its messages are held back, and its abort
// prints the one line (naming the displays that displayAnswers() left it)
// and exits with status 1.
void beginToolkitStart();

// Ends it: the held messages are passed on in order, and the probe's X
// connection, kept open until the toolkit had its own, is closed.
void endToolkitStart();

} // namespace velmora::ui
