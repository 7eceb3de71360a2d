#include "sysio/stopwaits.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sysio {

namespace {

std::atomic<bool> stopped{false};

// Readable once a stop was asked for, and never read from: every later wait sees it at once.
int StopEvent()
{
    static const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

// Polls fd for events beside the stop; false, errno EINTR, for the stop. Without a stop event
// (none could be made) the wait is a plain one.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {StopEvent(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    for (;;) {
        if (WaitingStopped()) {
            errno = EINTR;
            return false;
        }
        const int ready = ::poll(fds, count, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (count == 2 && (fds[1].revents & POLLIN)) {
            errno = EINTR;
            return false;
        }
        return true;
    }
}

}  // namespace

void StopWaiting()
{
    stopped = true;
    const std::uint64_t one = 1;
    if (StopEvent() >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(StopEvent(), &one, sizeof one);
    }
}

bool WaitingStopped()
{
    return stopped;
}

bool WaitUntilWritable(int fd)
{
    return WaitFor(fd, POLLOUT, -1);
}

bool PauseUnlessStopped(std::chrono::milliseconds time)
{
    return WaitFor(-1, 0, static_cast<int>(time.count()));
}

}  // namespace sysio
