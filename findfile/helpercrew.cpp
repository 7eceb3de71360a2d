/*
 * Runs one function on a fixed set of threads while the calling thread runs another. RunBeside
 * keeps the Batch on its own stack, Open shows it to the threads waiting in HelperLoop, and Close
 * withdraws it and waits until they have left it. Close interrupts nothing, so a Work that loops
 * must be told to end or RunBeside never returns.
 */
#include "findfile/helpercrew.h"

#include "findfile/scopeexit.h"

#include <algorithm>

namespace findfile {

namespace {

struct JobSlot {
    std::exception_ptr error;
};

}  // namespace

struct THelperCrew::Batch {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* job = nullptr;
    std::atomic<std::size_t> next{0};  // the next job nobody has claimed yet
    std::unique_ptr<JobSlot[]> slots;
};

THelperCrew::THelperCrew(unsigned Helpers)
{
    threads_.reserve(Helpers);
    for (unsigned i = 0; i < Helpers; ++i)
        threads_.emplace_back([this] { HelperLoop(); });
}

THelperCrew::~THelperCrew()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

unsigned THelperCrew::SuitableHelpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count is reported as 0 and gives no helpers, as one core does; 8 cores give
    // 7.
    return cores > 1 ? cores - 1 : 0u;
}

void THelperCrew::RunJob(Batch& batch, std::size_t index)
{
    JobSlot& slot = batch.slots[index];
    try {
        (*batch.job)(index);
    } catch (...) {
        // Leaving the thread's function, the exception would end the program.
        slot.error = std::current_exception();
    }
}

void THelperCrew::HelperLoop()
{
    std::uint64_t seen = 0;
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            // The generation keeps a helper from re-entering a batch it has finished while that is
            // still open.
            wake_.wait(lock, [&] { return stopping_ || (batch_ && generation_ != seen); });
            if (stopping_)
                return;
            seen = generation_;
            batch = batch_;
            // Counted under the lock that guards batch_, so Close misses no helper that got in.
            working_.fetch_add(1);
        }
        for (std::size_t i; (i = batch->next.fetch_add(1)) < batch->count;)
            RunJob(*batch, i);
        if (working_.fetch_sub(1) == 1)
            working_.notify_one();
    }
}

void THelperCrew::Open(Batch& batch)
{
    {
        std::lock_guard lock(mutex_);
        batch_ = &batch;
        ++generation_;
    }
    wake_.notify_all();
}

void THelperCrew::Close(Batch& batch)
{
    {
        std::lock_guard lock(mutex_);
        batch_ = nullptr;
    }
    batch.next.store(batch.count);  // jobs not started stay undone; a helper not yet in stays out
    for (int w; (w = working_.load()) != 0;)
        working_.wait(w);
}

void THelperCrew::RunBeside(const std::function<void()>& Work, const std::function<void()>& Lead)
{
    // Without helpers Work is not run at all.
    if (threads_.empty()) {
        Lead();
        return;
    }
    const std::function<void(std::size_t)> job = [&Work](std::size_t) { Work(); };
    Batch batch;
    batch.count = threads_.size();
    batch.job = &job;
    batch.slots = std::make_unique<JobSlot[]>(batch.count);
    Open(batch);
    {
        // Closes even when Lead throws; Lead's exception then goes out and those in the slots are
        // dropped.
        const ScopeExit closeBatch([this, &batch] { Close(batch); });
        Lead();
    }
    for (std::size_t i = 0; i < batch.count; ++i)
        if (batch.slots[i].error)
            std::rethrow_exception(batch.slots[i].error);
}

}  // namespace findfile
