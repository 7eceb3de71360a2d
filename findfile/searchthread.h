// The worker of a threaded search: walks the targets of its TFindFile, then hands the
// end of the search to the main thread.
#pragma once

#include <atomic>
#include <thread>

namespace findfile {

class TFindFile;
class TMainThread;

class TSearchThread {
public:
    // Made suspended; Start runs it. Throws when there is no main thread to finish on.
    explicit TSearchThread(TFindFile& FindFile);
    // Waits for the thread to end.
    ~TSearchThread();
    TSearchThread(const TSearchThread&) = delete;
    TSearchThread& operator=(const TSearchThread&) = delete;

    TFindFile& FindFile;
    // Whether the component releases the worker once its termination handling has run;
    // Abort clears it to release the worker itself.
    bool FreeOnTerminate = true;

    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool IsCurrentThread() const { return std::this_thread::get_id() == workerId_.load(); }
    TMainThread& MainThread() const { return mainThread_; }

private:
    void Execute();

    TMainThread& mainThread_;
    std::atomic<bool> terminated_{false};
    std::atomic<std::thread::id> workerId_{};  // set by the worker itself before it searches
    std::thread thread_;
};

}  // namespace findfile
