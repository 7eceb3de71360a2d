// Turns Ctrl-C, SIGTERM and SIGHUP into a call on a thread of our own, so that the work is
// stopped through its own means (the search's Abort, the maps' walk) rather than inside a
// signal handler, and every temporary file is cleaned up on the way out. A thread that waits on
// another program (a FIFO no one reads) is freed through sysio::StopWaiting.
#pragma once

#include <functional>
#include <pthread.h>
#include <thread>

class InterruptWatch {
public:
    // Blocks the watched signals in the calling thread and every thread started after; call it
    // before any other thread exists. OnInterrupt runs on the watching thread with the signal.
    explicit InterruptWatch(std::function<void(int Signal)> OnInterrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    std::function<void(int)> onInterrupt_;
    std::thread watcher_;
};
