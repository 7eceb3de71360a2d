// A few helper threads that work through a numbered batch of jobs ahead of one consumer,
// which takes the results strictly in order and may end the batch early.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace findfile {

class THelperCrew {
public:
    // Helpers: how many threads work beside the caller of Run; 0 runs every job on it.
    explicit THelperCrew(unsigned Helpers);
    // Lets the helpers go; call it between batches only.
    ~THelperCrew();
    THelperCrew(const THelperCrew&) = delete;
    THelperCrew& operator=(const THelperCrew&) = delete;

    // A helper count that suits this machine: one thread fewer than it runs at once, at most 3.
    static unsigned SuitableHelpers();

    unsigned Helpers() const { return static_cast<unsigned>(threads_.size()); }

    // Runs Job(0) .. Job(Count - 1) on the helpers and on this thread, and calls Take(i) on
    // this thread for each i in order once Job(i) has finished, until Take returns false.
    // While Job(i) is still running elsewhere, this thread does later jobs rather than wait.
    // Jobs not yet started when the batch ends are never run. An exception from Job(i)
    // leaves here when i's turn comes, one from Take at once; either way Run returns only
    // when no helper runs a job of this batch any more.
    void Run(std::size_t Count, const std::function<void(std::size_t)>& Job,
             const std::function<bool(std::size_t)>& Take);

    // Runs Work once on each helper while Lead runs on this thread, for work that is handed
    // out as it comes rather than in numbered jobs. Lead must make every Work return, also
    // when it throws; RunBeside returns once Lead and every Work have. An exception from
    // Lead leaves at once, the first from a Work after Lead.
    void RunBeside(const std::function<void()>& Work, const std::function<void()>& Lead);

private:
    struct Batch;

    void HelperLoop();
    // Opens the batch to the helpers, and closes it once no helper is inside it any more.
    void Open(Batch& batch);
    void Close(Batch& batch);
    static void RunJob(Batch& batch, std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Batch* batch_ = nullptr;       // the batch open to helpers; guarded by mutex_
    std::uint64_t generation_ = 0;  // counts batches, so a helper joins each once
    bool stopping_ = false;
    std::atomic<int> working_{0};  // helpers inside the open batch
};

}  // namespace findfile
