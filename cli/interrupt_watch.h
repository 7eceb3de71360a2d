// Turns Ctrl-C into a call on the main thread's queue, so that the search is stopped
// through its own Abort rather than inside a signal handler.
#pragma once

#include <functional>
#include <pthread.h>
#include <thread>

class InterruptWatch {
public:
    // Blocks SIGINT in the calling thread and every thread started after; call it before
    // any other thread exists. OnInterrupt runs on the watching thread.
    explicit InterruptWatch(std::function<void()> OnInterrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    std::function<void()> onInterrupt_;
    std::thread watcher_;
};
