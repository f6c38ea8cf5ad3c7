// Starts a program and reports how long it took from exec to its first
// top-level window being mapped, as the X server saw it: the probe watches
// the root window for MapNotify (SubstructureNotify) before it forks, so no
// map can be missed and nothing is polled. Prints "<pid> <milliseconds>" and
// leaves the program running for the caller to measure and end.
// Usage: startup-probe program [args...]
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: startup-probe program [args...]\n", stderr);
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fputs("startup-probe: cannot connect to the X server\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask));

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        // The caller reads the probe's output to its end; the program must
        // not hold that pipe open after the probe is done.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::perror("startup-probe: exec");
        _exit(127);
    }
    if (pid < 0) {
        std::perror("startup-probe: fork");
        return 1;
    }

    while (xcb_generic_event_t* raw = xcb_wait_for_event(x)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        if (map->override_redirect)
            continue; // a popup, not the program's window
        std::printf("%d %.1f\n", static_cast<int>(pid), nowMs() - start);
        std::fflush(stdout);
        xcb_disconnect(x);
        return 0;
    }
    std::fputs("startup-probe: lost the X server before the window was mapped\n", stderr);
    return 1;
}
