/*
 * Hands calls from other threads to the one that created the queue. Post appends under the mutex
 * and wakes the waiters; the owner takes calls off the front and runs them with the mutex
 * released, so a call may itself post another. RunAndWait adds a future to block on.
 */
#include "findfile/mainthread.h"

#include <atomic>
#include <exception>
#include <future>

namespace findfile {

namespace {

std::atomic<TMainThread*> mainThread{nullptr};

}  // namespace

TMainThread* MainThread()
{
    return mainThread.load();
}

void SetMainThread(TMainThread* Thread)
{
    mainThread.store(Thread);
}

TQueueMainThread::TQueueMainThread() : owner_(std::this_thread::get_id()) {}

void TQueueMainThread::Post(std::function<void()> Call)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(Call));
        queued_.store(queue_.size(), std::memory_order_release);
    }
    arrived_.notify_all();
}

void TQueueMainThread::RunAndWait(std::function<void()> Call)
{
    // If queued here, the call would wait for the very thread blocked on it.
    if (IsMainThread()) {
        Call();
        return;
    }
    std::packaged_task<void()> task(std::move(Call));
    std::future<void> done = task.get_future();
    Post([&task] { task(); });
    done.get();  // rethrows what Call threw
}

std::function<void()> TQueueMainThread::TakeOne(bool wait)
{
    std::unique_lock lock(mutex_);
    if (wait)
        arrived_.wait(lock, [this] { return !queue_.empty(); });
    if (queue_.empty())
        return {};
    std::function<void()> call = std::move(queue_.front());
    queue_.pop_front();
    queued_.store(queue_.size(), std::memory_order_relaxed);
    return call;
}

void TQueueMainThread::WaitUntilPending()
{
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !queue_.empty(); });
}

bool TQueueMainThread::ProcessOneMessage()
{
    // Spares the lock when nothing is queued; a call just missed is found at the next poll.
    if (queued_.load(std::memory_order_acquire) == 0)
        return false;
    std::function<void()> call = TakeOne(false);
    if (!call)
        return false;
    call();
    return true;
}

void TQueueMainThread::ProcessMessagesUntil(const std::function<bool()>& Done)
{
    // While the queue is empty Done is not tested again, so a thread that changes its answer must
    // also post a call.
    while (!Done()) {
        std::function<void()> call = TakeOne(true);
        call();
    }
}

}  // namespace findfile
