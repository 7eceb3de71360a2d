// A few helper threads that work beside the caller's thread, such as listing folders ahead of
// the walk.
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
    // Helpers: how many threads work beside the caller of RunBeside.
    explicit THelperCrew(unsigned Helpers);
    // Lets the helpers go; call it when no RunBeside runs.
    ~THelperCrew();
    THelperCrew(const THelperCrew&) = delete;
    THelperCrew& operator=(const THelperCrew&) = delete;

    // A helper count that suits this machine: one thread fewer than it runs at once.
    static unsigned SuitableHelpers();

    // Runs Work once on each helper while Lead runs on this thread. Lead must make every Work
    // return, also when it throws; RunBeside returns once Lead and every Work have. An exception from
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
