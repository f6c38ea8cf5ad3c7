// The session bus checked before the toolkit starts: its screen-reader
// bridge would wait for ever for a bus that accepts connections and never
// answers, so such a bus is not used, and one line says so. Called from
// main() only.
#include "ui/display.h"
#include "ui/startup.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::ui {
namespace {

using startup::env;
using startup::printable;

// The toolkit's screen-reader bridge asks for the session bus from the main
// thread as the first control gets its text, and the D-Bus library waits for
// the bus's reply without a time limit. A bus answers its first line in
// well under a millisecond, even on a busy desktop.
constexpr std::chrono::seconds kBusWait { 1 };

// Silent: it accepts and never answers, so the toolkit would hang in it.
// Unknown covers every other case, including addresses the probe cannot
// reach by itself (tcp, unixexec, launchd), which the library is left to try.
enum class BusAnswer { Answers, Unknown, Silent };

// A value of a D-Bus address, whose bytes may be written %hh.
std::string addressValue(const std::string& text)
{
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            value += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += text[i];
        }
    }
    return value;
}

// The socket of one "unix:" address entry, as the library would connect.
bool unixSocketOf(const std::string& entry, sockaddr_un* address, socklen_t* length)
{
    if (entry.rfind("unix:", 0) != 0)
        return false;
    std::string path;
    bool abstract = false;
    for (const std::string& pair : startup::split(entry.substr(5), ',')) {
        const std::size_t equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : addressValue(pair.substr(equals + 1));
        if (key == "path") {
            path = value;
        } else if (key == "abstract") {
            path = value;
            abstract = true;
        } else if (key == "runtime" && value == "yes" && !env("XDG_RUNTIME_DIR").empty()) {
            path = env("XDG_RUNTIME_DIR") + "/bus";
        }
    }
    const std::size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address->sun_path)
        return false;
    *address = {};
    address->sun_family = AF_UNIX;
    path.copy(address->sun_path + offset, path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return true;
}

// The library takes the entries in order and uses the first it can connect
// to; the probe connects to that one and asks it what it accepts (the
// protocol's first exchange: a NUL byte, then AUTH with no mechanism, which
// any bus answers with a REJECTED line), and waits for the reply.
BusAnswer probeBus(const std::string& addresses)
{
    for (const std::string& entry : startup::split(addresses, ';')) {
        if (entry.empty())
            continue;
        sockaddr_un address {};
        socklen_t length = 0;
        if (!unixSocketOf(entry, &address, &length))
            return BusAnswer::Unknown;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return BusAnswer::Unknown;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            // A full queue: the library's blocking connect would wait in it.
            const bool waiting = errno == EAGAIN;
            close(fd);
            if (waiting)
                return BusAnswer::Silent;
            continue;
        }
        static constexpr char kAsk[] = "\0AUTH\r\n";
        BusAnswer answer = BusAnswer::Unknown;
        if (send(fd, kAsk, sizeof kAsk - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kAsk - 1)) {
            pollfd readable { fd, POLLIN, 0 };
            const int ready = poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kBusWait).count()));
            if (ready == 0)
                answer = BusAnswer::Silent;
            else if (ready > 0 && (readable.revents & POLLIN))
                answer = BusAnswer::Answers;
        }
        close(fd);
        return answer;
    }
    return BusAnswer::Unknown; // none to connect to: the library fails at once
}

} // namespace

void keepToolkitFromSilentBus()
{
    // Unset: where keepToolkitFromWriting() found the user's bus, which is
    // where the library looks by itself.
    std::string address = env("DBUS_SESSION_BUS_ADDRESS");
    if (probeBus(address.empty() ? "unix:runtime=yes" : address) != BusAnswer::Silent)
        return;
    if (address.empty())
        address = "unix:path=" + env("XDG_RUNTIME_DIR") + "/bus";
    std::fprintf(stderr,
        "velmora: screen readers cannot reach the game: the session bus %s accepts connections but does not "
        "answer within %d s; restart the session bus (or log in again), then the game\n",
        printable(address).c_str(), static_cast<int>(kBusWait.count()));
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace velmora::ui
