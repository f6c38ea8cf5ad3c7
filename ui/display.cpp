// The start-up display check: before the toolkit starts, whether a display
// it would use answers; while it starts, its abort for want of a display
// turned into one line and status 1. Called from main() only.
#include "ui/display.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::ui {
namespace {

// ---- does a display answer? ------------------------------------------------

// No: nothing listens there. Unknown: the probe cannot tell (an address form
// it does not read, a slow network), so the toolkit is left to try.
enum class Answer { Yes, No, Unknown };

// A stale socket file or a missing one refuses at once; a listener accepts
// at once, so the probe never waits on a local socket.
Answer connectUnix(const std::string& path, bool abstract)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof addr.sun_path)
        return Answer::Unknown;
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::Unknown;
    const int rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), length);
    const int error = errno;
    close(fd);
    if (rc == 0 || error == EAGAIN)
        return Answer::Yes; // EAGAIN: a listener with a full queue
    return error == ENOENT || error == ECONNREFUSED || error == ENOTDIR ? Answer::No : Answer::Unknown;
}

// A TCP display (an ssh session's forwarding, a remote server): a refusal or
// an unreachable host is No, a connection Yes, and a slow answer Unknown.
Answer connectTcp(const std::string& host, int port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? "localhost" : host.c_str(), service.c_str(), &hints, &found) != 0)
        return Answer::No; // the toolkit could not resolve the name either

    // connect() gives up after the send time-out, with EINPROGRESS.
    const timeval wait { 3, 0 };
    Answer answer = Answer::No;
    for (addrinfo* a = found; a && answer != Answer::Yes; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            answer = Answer::Yes;
        else if (errno == EINPROGRESS || errno == EINTR)
            answer = Answer::Unknown;
        close(fd);
    }
    freeaddrinfo(found);
    return answer;
}

// An X display name, [protocol/][host]:display[.screen], tried where the X
// client library tries it: the local socket, abstract then in the file
// system, then TCP on the local host; a named host over TCP.
Answer probeX(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    if (name.empty() || name.front() == '/' || colon == std::string::npos)
        return name.empty() ? Answer::No : Answer::Unknown;
    std::string host = name.substr(0, colon);
    if (!host.empty() && host.back() == ':')
        return Answer::Unknown; // DECnet, host::n
    std::string protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    const char* digits = name.c_str() + colon + 1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (end == digits || (*end != '\0' && *end != '.') || number < 0 || number > 59535)
        return Answer::Unknown;
    const int port = 6000 + static_cast<int>(number);

    const bool local = protocol == "unix" || host.empty() || host == "unix";
    if (!local)
        return connectTcp(host, port);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    const Answer abstract = connectUnix(path, true);
    if (abstract != Answer::No)
        return abstract;
    const Answer file = connectUnix(path, false);
    if (file != Answer::No || !protocol.empty() || !host.empty())
        return file;
    return connectTcp("", port);
}

// The compositor's socket: WAYLAND_DISPLAY (wayland-0 when unset), a name in
// XDG_RUNTIME_DIR or an absolute path; an inherited WAYLAND_SOCKET is not
// the probe's to touch.
Answer probeWayland(std::string* target)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        *target = "WAYLAND_SOCKET";
        return Answer::Unknown;
    }
    std::string name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")).toStdString();
    *target = name;
    if (name.empty())
        return Answer::No;
    if (name.front() != '/') {
        const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
        if (runtime.empty())
            return Answer::No;
        name = runtime + '/' + name;
    }
    return connectUnix(name, false);
}

// ---- which displays the toolkit will try -------------------------------------

// The value after a toolkit option (-platform xcb, --display :0), or null.
const char* optionValue(int argc, char* argv[], const char* option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, option) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// The platform plugins the toolkit will try, in its order: the wayland one
// first in a Wayland session, then xcb; the environment and then the
// command line override that.
std::vector<std::string> platformsToTry(int argc, char* argv[])
{
    std::string chosen = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    if (const char* arg = optionValue(argc, argv, "-platform"))
        chosen = arg;
    std::vector<std::string> names;
    if (chosen.empty()) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
            names.emplace_back("wayland");
        names.emplace_back("xcb");
        return names;
    }
    std::size_t start = 0;
    while (start <= chosen.size()) {
        std::size_t end = chosen.find(';', start);
        if (end == std::string::npos)
            end = chosen.size();
        const std::string entry = chosen.substr(start, end - start);
        names.push_back(entry.substr(0, entry.find(':'))); // without the plugin's options
        start = end + 1;
    }
    return names;
}

bool isWayland(const std::string& platform)
{
    return platform.rfind("wayland", 0) == 0;
}

// What the displays of these platforms are, for the one line: "the X display
// :1 or the Wayland display wayland-0".
std::string describe(const std::vector<std::string>& platforms, const std::string& xName, const std::string& waylandName)
{
    std::string text;
    for (const std::string& platform : platforms) {
        std::string one;
        if (platform == "xcb")
            one = xName.empty() ? "an X display (DISPLAY is not set)" : "the X display " + xName;
        else if (isWayland(platform))
            one = "the Wayland display " + waylandName;
        else
            one = "the toolkit's platform \"" + platform + '"';
        if (text.find(one) == std::string::npos)
            text += (text.empty() ? "" : " or ") + one;
    }
    return text;
}

// ---- the toolkit's own start-up ------------------------------------------

// The toolkit aborts (qFatal) when no platform plugin starts, after several
// lines of its own. While the application object is made, its messages are
// held back: on that abort only the program's one line is printed and the
// program exits with status 1; once it is made they are passed on in order.
struct StartupMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<StartupMessage> g_held;
std::string g_displays;
QtMessageHandler g_previous = nullptr;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const std::string line = "velmora: cannot open the window on " + g_displays + '\n';
        std::fputs(line.c_str(), stderr);
        std::_Exit(1); // no abort, no core dump, none of the toolkit's clean-up half way through
    }
    g_held.push_back({ type, context.category ? context.category : "", text });
}

void passOnHeldMessages()
{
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

} // namespace

bool displayAnswers(int argc, char* argv[])
{
    const std::vector<std::string> platforms = platformsToTry(argc, argv);
    const char* xArg = optionValue(argc, argv, "-display");
    const std::string xName = xArg ? xArg : qEnvironmentVariable("DISPLAY").toStdString();
    std::string waylandName;

    // Only the X and Wayland displays are probed; any other platform
    // (offscreen for the tests, vnc, eglfs) is the toolkit's to judge. The
    // probe stops where the toolkit will stop, at the first that may answer:
    // touching the X socket of a Wayland desktop would start its XWayland.
    bool anyMayAnswer = false;
    for (const std::string& platform : platforms) {
        Answer answer = Answer::Unknown;
        if (platform == "xcb")
            answer = probeX(xName);
        else if (isWayland(platform))
            answer = probeWayland(&waylandName);
        if (answer != Answer::No) {
            anyMayAnswer = true;
            break;
        }
    }
    if (waylandName.empty())
        waylandName = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")).toStdString();
    if (!anyMayAnswer) {
        if (xName.empty() && platforms.size() == 1)
            std::fputs("velmora: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        else
            std::fputs(("velmora: cannot open the window: nothing answers on " + describe(platforms, xName, waylandName) + '\n').c_str(), stderr);
        return false;
    }
    g_displays = describe(platforms, xName, waylandName);
    return true;
}

void holdToolkitMessages()
{
    g_previous = qInstallMessageHandler(holdStartupMessage);
}

void passOnToolkitMessages()
{
    qInstallMessageHandler(g_previous);
    passOnHeldMessages();
}

} // namespace velmora::ui
