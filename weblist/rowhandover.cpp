/*
 * Gathers reports under one lock and keeps at most one call on its way: the add that makes a batch
 * due returns true, and further adds return false until the batch is taken.
 */
#include "weblist/rowhandover.h"

namespace weblist {

void TRowHandOver::Reset()
{
    std::lock_guard lock(mutex_);
    pending_ = TReportBatch{};
    callPosted_ = false;
    lastPost_ = Clock::now();
}

// Age is tested only when a report is added, so a last small batch stays pending until someone
// takes it.
bool TRowHandOver::BatchDue()
{
    if (callPosted_)
        return false;  // the call on its way takes this report too
    const Clock::time_point now = Clock::now();
    if (pending_.Rows.size() < kBatchRows && now - lastPost_ < kBatchAge)
        return false;
    callPosted_ = true;
    lastPost_ = now;
    return true;
}

bool TRowHandOver::AddFolder(const std::string& Folder)
{
    std::lock_guard lock(mutex_);
    pending_.LastFolder = Folder;
    pending_.FolderChanged = true;
    ++pending_.FolderCount;
    return BatchDue();
}

bool TRowHandOver::AddRow(TFoundFileRow Row)
{
    std::lock_guard lock(mutex_);
    pending_.Rows.push_back(std::move(Row));
    return BatchDue();
}

TReportBatch TRowHandOver::Take()
{
    std::lock_guard lock(mutex_);
    TReportBatch batch;
    batch.Rows.swap(pending_.Rows);
    batch.LastFolder = pending_.LastFolder;
    batch.FolderChanged = pending_.FolderChanged;
    // The count is copied but not cleared, as it runs for the whole search.
    batch.FolderCount = pending_.FolderCount;
    pending_.FolderChanged = false;
    callPosted_ = false;
    return batch;
}

}  // namespace weblist
