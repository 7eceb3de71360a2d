// Hands a threaded search's reports from the worker to the main thread in batches.
// The worker adds folders and rows; when a batch is due it is told to post one call to the
// main thread, which then takes everything gathered so far, in report order.
#pragma once

#include "weblist/foundfilerow.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace weblist {

struct TReportBatch {
    std::vector<TFoundFileRow> Rows;  // in report order
    std::string LastFolder;           // the folder entered most recently
    bool FolderChanged = false;       // a folder was entered since the last batch
    int FolderCount = 0;              // folders entered since the search began
};

class TRowHandOver {
public:
    static constexpr std::size_t kBatchRows = 1000;
    static constexpr std::chrono::milliseconds kBatchAge{50};

    // Forgets everything; at search begin, before the worker exists.
    void Reset();

    // Worker side. Each returns true when the caller must post one call that takes a batch.
    bool AddFolder(const std::string& Folder);
    bool AddRow(TFoundFileRow Row);

    // Main thread: everything gathered since the last take.
    TReportBatch Take();

private:
    using Clock = std::chrono::steady_clock;
    bool BatchDue();  // needs mutex_

    std::mutex mutex_;
    TReportBatch pending_;          // guarded by mutex_
    bool callPosted_ = false;       // guarded by mutex_
    Clock::time_point lastPost_{};  // guarded by mutex_
};

}  // namespace weblist
