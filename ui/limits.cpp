// The limits checked before the toolkit starts: under too few file
// descriptors, too little address space or no thread to spare it would dump
// core or wait for ever half way through its start, so the game says which
// in one line instead. Called from main() and the display probe.
#include "ui/display.h"
#include "ui/startup.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora::ui {
namespace {

// Free descriptors beyond fds 0 to 2. The window opens, and a screen reader
// reaches it, with 10 in all (ulimit -n 10); with 6 or 7 the toolkit's
// event library dumps core. Room is left for what a longer game opens.
constexpr int kFreeDescriptorsNeeded = 29;
// Address space, in KiB as ulimit -v gives it. The window opens whole at
// 104000; below, it is left unpainted, or the toolkit waits for a thread
// it could not start. Room is left for larger screens' window buffers.
constexpr rlim_t kAddressSpaceNeededKiB = 160'000;
// The threads the toolkit starts beside the main one (its X event reader and
// its D-Bus thread), alive at once: where one cannot start, it waits for it
// for ever.
constexpr int kThreadsNeeded = 2;

std::string limitOf(int resource)
{
    rlimit limit {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return "unlimited";
    return std::to_string(resource == RLIMIT_AS ? limit.rlim_cur / 1024 : limit.rlim_cur);
}

// The descriptors below the limit not yet open. Only counted for a limit
// small enough to matter; any larger one leaves room.
int freeDescriptors(rlim_t limit)
{
    if (limit >= 4096)
        return INT_MAX;
    int free = 0;
    for (int fd = 0; fd < static_cast<int>(limit); ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ++free;
    return free;
}

void* waitForStart(void* gate)
{
    std::lock_guard lock(*static_cast<std::mutex*>(gate));
    return nullptr;
}

// Starts the toolkit's number of threads, all alive at once (each waits on
// a gate the caller holds), then ends them; 0 or the error of the first
// that could not start.
int startThreads()
{
    std::mutex gate;
    gate.lock();
    pthread_t threads[kThreadsNeeded];
    int started = 0;
    int error = 0;
    for (; started < kThreadsNeeded; ++started) {
        error = pthread_create(&threads[started], nullptr, waitForStart, &gate);
        if (error != 0)
            break;
    }
    gate.unlock();
    for (int i = 0; i < started; ++i)
        pthread_join(threads[i], nullptr);
    return error;
}

} // namespace

namespace startup {

std::string threadLine(int error)
{
    return "velmora: cannot start: a thread cannot be started (" + std::string(std::strerror(error))
        + "; ulimit -u is " + limitOf(RLIMIT_NPROC) + ", ulimit -v " + limitOf(RLIMIT_AS) + ")";
}

void waitForJoinedThreads()
{
    rlimit threads {};
    if (getrlimit(RLIMIT_NPROC, &threads) != 0 || threads.rlim_cur == RLIM_INFINITY)
        return;
    for (int i = 0; i < 100; ++i) {
        char status[4096];
        const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        const ssize_t length = read(fd, status, sizeof status - 1);
        close(fd);
        if (length <= 0)
            return;
        status[length] = '\0';
        if (std::strstr(status, "\nThreads:\t1\n"))
            return;
        usleep(1000);
    }
}

} // namespace startup

bool roomForToolkit()
{
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const int free = freeDescriptors(files.rlim_cur);
        if (free < kFreeDescriptorsNeeded) {
            std::fprintf(stderr, "velmora: cannot start: %d file descriptors are free (ulimit -n is %s), the game needs %d\n",
                free, limitOf(RLIMIT_NOFILE).c_str(), kFreeDescriptorsNeeded);
            return false;
        }
    }
    rlimit space {};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY
        && space.rlim_cur / 1024 < kAddressSpaceNeededKiB) {
        std::fprintf(stderr, "velmora: cannot start: the address space is limited to %s KiB (ulimit -v), the game needs %lu\n",
            limitOf(RLIMIT_AS).c_str(), static_cast<unsigned long>(kAddressSpaceNeededKiB));
        return false;
    }
    if (const int error = startThreads(); error != 0) {
        std::fprintf(stderr, "%s\n", startup::threadLine(error).c_str());
        return false;
    }
    return true;
}

} // namespace velmora::ui
