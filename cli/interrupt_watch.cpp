#include "cli/interrupt_watch.h"

#include "sysio/stopwaits.h"

#include <csignal>

namespace {

// The watcher is told to end with this signal, which the program does not use otherwise.
constexpr int kStopSignal = SIGUSR2;
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t WatchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kInterrupts)
        sigaddset(&set, signal);
    sigaddset(&set, kStopSignal);
    return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void(int)> OnInterrupt) : onInterrupt_(std::move(OnInterrupt))
{
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this] {
        const sigset_t watched = WatchedSignals();
        int signal = 0;
        while (sigwait(&watched, &signal) == 0 && signal != kStopSignal) {
            // A thread waiting on another program (a FIFO no one reads) hears of it this way.
            sysio::StopWaiting();
            onInterrupt_(signal);
        }
    });
}

InterruptWatch::~InterruptWatch()
{
    pthread_kill(watcher_.native_handle(), kStopSignal);
    // Waits for a callback still running, so whatever it uses must live until here.
    watcher_.join();
}
