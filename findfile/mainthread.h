// The engine's way to the main thread. A threaded search runs its begin, abort and finish
// handling there; the program implements this with its event loop, the command line and
// the tests with TQueueMainThread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace findfile {

class TMainThread {
public:
    virtual ~TMainThread() = default;

    // Runs Call on the main thread and returns once it has run. On the main thread itself
    // it runs Call at once. An exception from Call reaches the caller.
    virtual void RunAndWait(std::function<void()> Call) = 0;

    // Handles one pending message; false when none was pending. Main thread only.
    virtual bool ProcessOneMessage() = 0;

    // Handles messages, waiting for them, until Done returns true. Done is tested before
    // each wait and after each message. Main thread only.
    virtual void ProcessMessagesUntil(const std::function<bool()>& Done) = 0;
};

// The main thread of the whole process, used by threaded searches; null until set.
TMainThread* MainThread();
void SetMainThread(TMainThread* Thread);

// A plain queue of calls, handled by whichever thread created the object.
class TQueueMainThread : public TMainThread {
public:
    TQueueMainThread();

    void RunAndWait(std::function<void()> Call) override;
    bool ProcessOneMessage() override;
    void ProcessMessagesUntil(const std::function<bool()>& Done) override;

    // Queues Call without waiting for it; calls run in the order they were queued.
    void Post(std::function<void()> Call);

    // Blocks until at least one call is queued.
    void WaitUntilPending();

    bool IsMainThread() const { return std::this_thread::get_id() == owner_; }

private:
    std::function<void()> TakeOne(bool wait);

    const std::thread::id owner_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    // The calls queued, readable without the lock: a search asks for them after every file.
    std::atomic<std::size_t> queued_{0};
};

}  // namespace findfile
