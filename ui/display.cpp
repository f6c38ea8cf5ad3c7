// The start-up display check: before the toolkit starts, whether a display
// it would use answers (the server's first reply, not just a connection),
// and the process and its environment made safe for it; while it starts,
// its abort for want of a display turned into one line and status 1; once
// the window is up, its destruction by another client ends the game.
// Called from main() only; the limits and the session bus have files of
// their own.
#include "ui/display.h"
#include "ui/startup.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::ui {
namespace {

// How long a display may take to send its first reply. A local server
// answers in a millisecond, an ssh-forwarded one in a round trip or two.
constexpr std::chrono::seconds kReplyWait { 3 };

// The length of the character at text[i] when it can be shown as it is:
// printable ASCII other than the backslash, or a whole, shortest UTF-8
// sequence of a character that is neither a C1 control nor a surrogate;
// else 0.
std::size_t shownAsIs(const std::string& text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return c >= 0x20 && c != 0x7f && c != '\\' ? 1 : 0;
    const std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    std::uint32_t code = c & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3f);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    const bool character = code >= least && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    return character && !(code >= 0x80 && code <= 0x9f) ? length : 0;
}

} // namespace

namespace startup {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::string printable(const std::string& text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = shownAsIs(text, i)) {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i++]);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += "\\x";
            shown += kDigits[c >> 4];
            shown += kDigits[c & 15];
        }
    }
    return shown;
}

} // namespace startup

namespace {

using startup::env;
using startup::printable;

// ---- the process and its environment, made safe for the toolkit ----------

void openStandardStreams()
{
    // A closed 0, 1 or 2 would be taken by the first socket, and the
    // toolkit's warnings would then be written into the display's protocol.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) { // cannot happen: open takes the lowest free fd
            dup2(null, fd);
            close(null);
        }
    }
}

// What the toolkit accepts as a runtime folder without making one: an
// absolute path (a relative one would be made in the working folder) to a
// folder, not a link to one, owned by the user and open to no one else. The
// toolkit reads only the permission bits, not set-id or sticky.
bool isOwnPrivateFolder(const std::string& path)
{
    struct stat s {};
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)
        && s.st_uid == geteuid() && (s.st_mode & 0777) == 0700;
}

// The folder a path leads to, links followed, or "".
std::string resolved(const std::string& path)
{
    if (path.empty())
        return {};
    char* real = realpath(path.c_str(), nullptr);
    const std::string result = real ? real : "";
    std::free(real);
    return result;
}

bool isOwnSocket(const std::string& path)
{
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && s.st_uid == geteuid();
}

// ---- does a display answer? ------------------------------------------------

// Yes: the server replied. Unknown: the probe cannot tell (an inherited
// socket, a failure the X library cannot name), so the toolkit is left to
// try. Every other verdict is a display the toolkit would fail on or hang in.
enum class Answer { Yes, Unknown, NotSet, Nothing, Silent, Refused, BadName, NoScreen, TooLong, NoThread };

struct Probe {
    Answer answer = Answer::Unknown;
    std::string reason; // the server's words, for Refused; the path, for TooLong
};

// The X library the toolkit's xcb plugin uses, loaded here (it is already
// mapped by the toolkit's libraries) so that the probe reads the display
// name, finds the socket and sends the authorisation exactly as it will.
struct Xcb {
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    Connect connect = nullptr;
    HasError hasError = nullptr;
    Disconnect disconnect = nullptr;
};

bool loadXcb(Xcb* xcb)
{
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    xcb->connect = reinterpret_cast<Xcb::Connect>(dlsym(library, "xcb_connect"));
    xcb->hasError = reinterpret_cast<Xcb::HasError>(dlsym(library, "xcb_connection_has_error"));
    xcb->disconnect = reinterpret_cast<Xcb::Disconnect>(dlsym(library, "xcb_disconnect"));
    return xcb->connect && xcb->hasError && xcb->disconnect;
}

// The X library's connection errors that say what the toolkit's will be.
constexpr int kXcbConnError = 1; // socket or protocol: no server, or it refused
constexpr int kXcbParseError = 5; // a display name it cannot read
constexpr int kXcbNoScreenError = 6; // the name's screen is not one the server has

// The probe's X connection, kept until the toolkit has its own: a server
// that resets (Xvfb, Xorg) or ends (-terminate) when its last client leaves
// would otherwise do so just as the toolkit connects.
struct HeldConnection {
    Xcb::Disconnect disconnect = nullptr;
    void* connection = nullptr;
};
HeldConnection g_probeConnection;

// The X library waits for the server's setup reply without a time limit, and
// a TCP connect may take the kernel's two minutes of retries, so it runs on
// a thread of its own that is abandoned if the reply does not come in time.
// A server that refuses gives its reason, which the library writes to fd 2:
// for the while, fd 2 is a pipe that the probe reads.
Probe probeX(const std::string& name)
{
    if (name.empty())
        return { Answer::NotSet, {} };
    Xcb xcb;
    if (!loadXcb(&xcb))
        return {};
    int reasonPipe[2];
    if (pipe2(reasonPipe, O_CLOEXEC) != 0)
        return {};
    fcntl(reasonPipe[0], F_SETFL, O_NONBLOCK);
    // Without a spare descriptor fd 2 stays as it is, and a refusing
    // server's reason reaches standard error in the library's own words.
    const int savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedStderr >= 0)
        dup2(reasonPipe[1], STDERR_FILENO);
    close(reasonPipe[1]);

    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        int error = 0;
    };
    auto shared = std::make_shared<Shared>();
    std::thread connecting;
    try {
        connecting = std::thread([shared, xcb, name] {
            // A screen number to fill in makes the library check that the
            // server has the name's screen, as the toolkit's call does.
            int screen = 0;
            void* connection = xcb.connect(name.c_str(), &screen);
            const int error = xcb.hasError(connection);
            const std::lock_guard lock(shared->mutex);
            if (error == 0 && !shared->abandoned)
                g_probeConnection = { xcb.disconnect, connection };
            else
                xcb.disconnect(connection);
            shared->finished = true;
            shared->error = error;
            shared->done.notify_one();
        });
    } catch (const std::system_error&) {
        if (savedStderr >= 0) {
            dup2(savedStderr, STDERR_FILENO);
            close(savedStderr);
        }
        close(reasonPipe[0]);
        return { Answer::NoThread, {} };
    }

    std::unique_lock lock(shared->mutex);
    const bool finished = shared->done.wait_for(lock, kReplyWait, [&] { return shared->finished; });
    shared->abandoned = !finished;
    const int error = shared->error;
    lock.unlock();
    // A finished thread is joined, so that it no longer counts against a
    // limit on threads (ulimit -u) when the toolkit starts its own.
    if (finished)
        connecting.join();
    else
        connecting.detach();
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    }

    char buffer[512];
    const ssize_t length = read(reasonPipe[0], buffer, sizeof buffer);
    close(reasonPipe[0]);
    std::string reason = length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : "";
    for (char& c : reason)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    while (!reason.empty() && reason.back() == ' ')
        reason.pop_back();
    reason = printable(reason);

    if (!finished)
        return { Answer::Silent, {} };
    if (error == 0)
        return { Answer::Yes, {} };
    if (error == kXcbConnError)
        return { reason.empty() ? Answer::Nothing : Answer::Refused, reason };
    if (error == kXcbParseError)
        return { Answer::BadName, {} };
    if (error == kXcbNoScreenError)
        return { Answer::NoScreen, {} };
    return {};
}

// The compositor's socket: WAYLAND_DISPLAY (wayland-0 when unset), a name in
// XDG_RUNTIME_DIR or an absolute path. Asked for its registry, a compositor
// sends the globals at once; the probe waits for the first bytes of that.
Probe probeWayland(const std::string& name, const std::string& runtime)
{
    if (!env("WAYLAND_SOCKET").empty())
        return {}; // an inherited connection is not the probe's to touch
    if (name.empty() || (name.front() != '/' && runtime.empty()))
        return { Answer::NotSet, {} };
    const std::string path = name.front() == '/' ? name : runtime + '/' + name;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The Wayland library refuses such a path before it connects.
    if (path.size() >= sizeof address.sun_path)
        return { Answer::TooLong, path };
    path.copy(address.sun_path, path.size());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const auto give = [fd](Answer answer) {
        close(fd);
        return Probe { answer, {} };
    };
    // A local connect does not block, except on a listener whose queue is
    // full, and that one is waited for like any other silent compositor.
    const timeval wait { static_cast<time_t>(kReplyWait.count()), 0 };
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return give(errno == EAGAIN || errno == EINPROGRESS || errno == ETIMEDOUT ? Answer::Silent : Answer::Nothing);

    // wl_display (object 1): get_registry (opcode 1) as object 2, then sync
    // (opcode 0) as object 3, so that even a compositor with no globals
    // sends something. Each message: object id, size << 16 | opcode, new id.
    const std::uint32_t request[] = { 1, 12u << 16 | 1, 2, 1, 12u << 16 | 0, 3 };
    if (send(fd, request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return give(Answer::Nothing);
    pollfd readable { fd, POLLIN, 0 };
    if (poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kReplyWait).count())) <= 0)
        return give(Answer::Silent);
    char first[8];
    return give(recv(fd, first, sizeof first, MSG_DONTWAIT) > 0 ? Answer::Yes : Answer::Nothing);
}

// ---- which displays the toolkit will try -------------------------------------

// The value after a toolkit option (-platform xcb, --display :0), as the
// index of argv that holds it, or 0.
int optionIndex(int argc, char* argv[], const char* option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, option) == 0)
            return i + 1;
    }
    return 0;
}

// The platform plugins the toolkit will try, in its order, each as written
// (with its options): the wayland one first in a Wayland session, then xcb;
// the environment and then the command line override that.
std::vector<std::string> platformsToTry(const std::string& chosen)
{
    std::vector<std::string> entries;
    if (chosen.empty()) {
        if (!env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland")
            entries.emplace_back("wayland");
        entries.emplace_back("xcb");
        return entries;
    }
    return startup::split(chosen, ';');
}

std::string pluginOf(const std::string& entry)
{
    return entry.substr(0, entry.find(':'));
}

bool isWayland(const std::string& plugin)
{
    return plugin.rfind("wayland", 0) == 0;
}

// What the display of a platform is, for the lines: "the X display :1".
std::string displayOf(const std::string& plugin, const std::string& xName, const std::string& waylandName)
{
    if (plugin == "xcb")
        return xName.empty() ? "an X display" : "the X display " + printable(xName);
    if (isWayland(plugin))
        return "the Wayland display " + printable(waylandName);
    return "the toolkit's platform \"" + printable(plugin) + '"';
}

// Why a display will not do, in words only the probe writes, so that a test
// can tell its verdict from the toolkit's own failure.
std::string whyNot(const std::string& plugin, const Probe& probe, const std::string& display)
{
    const std::string wait = std::to_string(kReplyWait.count());
    switch (probe.answer) {
    case Answer::NotSet:
        return isWayland(plugin) ? display + " cannot be found (XDG_RUNTIME_DIR is not set)" : "DISPLAY is not set";
    case Answer::Nothing: return "nothing answers on " + display;
    case Answer::Silent: return display + " accepts connections but does not answer within " + wait + " s";
    case Answer::Refused: return display + " refused the connection: " + probe.reason;
    case Answer::BadName: return display + " is not a display name the X library can read";
    case Answer::NoScreen: return display + " names a screen the server does not have";
    case Answer::TooLong:
        return display + " cannot be reached: its socket path is " + std::to_string(probe.reason.size())
            + " bytes, more than the 107 a socket address holds";
    default: return {};
    }
}

// The displays the toolkit would fail on: its abort names them.
std::string g_displays;

// ---- the toolkit's own start-up ------------------------------------------

// The toolkit aborts (qFatal) when no platform plugin starts, after several
// lines of its own, and some plugins (linuxfb) only when the window is
// shown. Until then its messages are held back: on that abort only the
// program's one line is printed and the program exits with status 1; once
// the window is up they are passed on in order.
struct StartupMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<StartupMessage> g_held;
QtMessageHandler g_previous = nullptr;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "velmora: cannot open the window on %s\n", g_displays.c_str());
        std::_Exit(1); // no abort, no core dump, none of the toolkit's clean-up half way through
    }
    g_held.push_back({ type, context.category ? context.category : "", text });
}

// ---- the window taken away ------------------------------------------------

// The X protocol's DestroyNotify event, as the X library delivers it
// (xcb_destroy_notify_event_t): the toolkit selects it on its windows but
// does nothing with it for a top-level window, so the game would run on
// with no window at all.
constexpr std::uint8_t kXcbDestroyNotify = 17;
struct XcbDestroyNotify {
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};

class WindowGone : public QAbstractNativeEventFilter {
public:
    explicit WindowGone(std::uint32_t window) : window(window) {}
    const std::uint32_t window;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const XcbDestroyNotify*>(message);
        if ((event->responseType & 0x7f) == kXcbDestroyNotify && event->window == window)
            QCoreApplication::exit(0);
        return false;
    }
};

} // namespace

void prepareProcess()
{
    openStandardStreams();
    // A reader of standard error that has gone (velmora 2>&1 | head) must
    // not end the game: a failed write of a warning is no reason to stop.
    std::signal(SIGPIPE, SIG_IGN);
}

bool displayAnswers(int argc, char* argv[])
{
    const int platformArg = optionIndex(argc, argv, "-platform");
    const std::string chosen = platformArg ? argv[platformArg] : env("QT_QPA_PLATFORM");
    const std::vector<std::string> entries = platformsToTry(chosen);
    const int displayArg = optionIndex(argc, argv, "-display");
    const std::string xName = displayArg ? argv[displayArg] : env("DISPLAY");
    const std::string waylandName = env("WAYLAND_DISPLAY").empty() ? "wayland-0" : env("WAYLAND_DISPLAY");
    const std::string runtime = env("XDG_RUNTIME_DIR");

    // Only the X and Wayland displays are probed; any other platform
    // (offscreen for the tests, vnc, eglfs) is the toolkit's to judge. The
    // probe stops where the toolkit will stop, at the first that answers:
    // touching the X socket of a Wayland desktop would start its XWayland.
    std::vector<std::string> reasons;
    std::size_t first = 0;
    for (; first < entries.size(); ++first) {
        const std::string plugin = pluginOf(entries[first]);
        const std::string display = displayOf(plugin, xName, waylandName);
        Probe probe;
        if (plugin == "xcb")
            probe = probeX(xName);
        else if (isWayland(plugin))
            probe = probeWayland(waylandName, runtime);
        if (probe.answer == Answer::Yes || probe.answer == Answer::Unknown)
            break;
        if (probe.answer == Answer::NoThread) {
            std::fprintf(stderr, "%s\n", startup::threadLine(EAGAIN).c_str());
            return false;
        }
        reasons.push_back(whyNot(plugin, probe, display));
    }

    if (first == entries.size()) {
        std::string line = "velmora: cannot open the window: ";
        if (chosen.empty() && xName.empty() && env("WAYLAND_DISPLAY").empty() && reasons.size() == 1)
            line += "no display is set (DISPLAY and WAYLAND_DISPLAY are not set)";
        else
            for (std::size_t i = 0; i < reasons.size(); ++i)
                line += (i ? "; " : "") + reasons[i];
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    for (std::size_t i = first; i < entries.size(); ++i) {
        const std::string display = displayOf(pluginOf(entries[i]), xName, waylandName);
        if (g_displays.find(display) == std::string::npos)
            g_displays += (g_displays.empty() ? "" : " or ") + display;
    }
    startup::waitForJoinedThreads();
    if (first > 0) {
        // The toolkit would try the dead ones again, with lines of its own
        // or a hang: it is given only the rest.
        std::string rest;
        for (std::size_t i = first; i < entries.size(); ++i)
            rest += (rest.empty() ? "" : ";") + entries[i];
        if (platformArg)
            argv[platformArg] = strdup(rest.c_str());
        else
            setenv("QT_QPA_PLATFORM", rest.c_str(), 1);
    }
    return true;
}

// Without a usable XDG_RUNTIME_DIR (ssh, cron; su leaves another user's)
// the toolkit makes $TMPDIR/runtime-$USER, or the very path it was given,
// with a warning, only to look for a flatpak marker in it; an existing
// folder of ours that it accepts (owner only, mode 0700) is looked in
// instead and nothing is made. Without a session bus address, the D-Bus
// library would start a bus of its own (dbus-launch, a daemon that outlives
// the game, files in HOME and /tmp); the game needs none, so, unless the
// user's bus is where the library would find it, the address is set to one
// it rejects at once.
void keepToolkitFromWriting()
{
    const std::string given = env("XDG_RUNTIME_DIR");
    const std::string user = "/run/user/" + std::to_string(geteuid());
    bool realRuntime = isOwnPrivateFolder(given);
    if (!realRuntime) {
        if (!given.empty()) {
            // The compositor's socket, named relative to the given folder,
            // must stay where the Wayland library looks for it.
            const std::string name = env("WAYLAND_DISPLAY").empty() ? "wayland-0" : env("WAYLAND_DISPLAY");
            const bool waylandTried = !env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland"
                || env("QT_QPA_PLATFORM").find("wayland") != std::string::npos;
            struct stat socketStat {};
            if (waylandTried && env("WAYLAND_SOCKET").empty() && name.front() != '/' && given.front() == '/'
                && stat((given + '/' + name).c_str(), &socketStat) == 0 && S_ISSOCK(socketStat.st_mode))
                setenv("WAYLAND_DISPLAY", (given + '/' + name).c_str(), 1);
            unsetenv("XDG_RUNTIME_DIR");
        }
        if (isOwnPrivateFolder(user)) {
            setenv("XDG_RUNTIME_DIR", user.c_str(), 1);
            realRuntime = true;
        } else {
            // A home reached through a link is taken where it leads; with
            // HOME unset, missing or "/", the account's home from the
            // password database.
            std::string home = resolved(env("HOME"));
            if (!isOwnPrivateFolder(home)) {
                const passwd* account = getpwuid(geteuid());
                home = resolved(account && account->pw_dir ? account->pw_dir : "");
            }
            if (isOwnPrivateFolder(home))
                setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        }
    }
    if (env("DBUS_SESSION_BUS_ADDRESS").empty()) {
        if (!(realRuntime && isOwnSocket(env("XDG_RUNTIME_DIR") + "/bus")))
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

void beginToolkitStart()
{
    g_previous = qInstallMessageHandler(holdStartupMessage);
}

void endToolkitStart()
{
    if (g_probeConnection.connection) {
        g_probeConnection.disconnect(g_probeConnection.connection);
        g_probeConnection = {};
    }
    qInstallMessageHandler(g_previous);
    for (const StartupMessage& m : g_held) {
        const QMessageLogger logger(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
        switch (m.type) {
        case QtDebugMsg: logger.debug("%s", qUtf8Printable(m.text)); break;
        case QtInfoMsg: logger.info("%s", qUtf8Printable(m.text)); break;
        case QtWarningMsg: logger.warning("%s", qUtf8Printable(m.text)); break;
        default: logger.critical("%s", qUtf8Printable(m.text)); break;
        }
    }
    g_held.clear();
}

void endWhenWindowDestroyed(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return; // elsewhere a window is only ever closed
    // Made on the first call, not before main() as a global would be:
    // nothing is built before the limits have been checked.
    static WindowGone filter(static_cast<std::uint32_t>(window->winId()));
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

} // namespace velmora::ui
