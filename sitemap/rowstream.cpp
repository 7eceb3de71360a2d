/*
 * Passes rows between two threads by lending whole blocks, so that the lock is taken once per
 * block and not once per row. The finding side fills filling_, and HandOnFilling queues it in
 * full_ and takes an empty block; Next reads from reading_ and gives it back to free_ when it is
 * used up. The mutex guards both queues and the flags shared by the sides, while filling_ and
 * reading_ each belong to one side. Close ends the flow from the finding side, Stop from the
 * reading side.
 */
#include "sitemap/rowstream.h"

#include <algorithm>

namespace sitemap {

// At least two blocks, so that one can be filled while the other is read.
RowStream::RowStream(std::size_t blocks, std::size_t rowsPerBlock)
    : rowsPerBlock_(std::max<std::size_t>(rowsPerBlock, 1)), blocks_(std::max<std::size_t>(blocks, 2))
{
    for (Block& block : blocks_) {
        block.rows.resize(rowsPerBlock_);
        // blocks_ is never resized after this, so the pointers in the queues stay valid.
        free_.push_back(&block);
    }
    filling_ = free_.front();
    free_.pop_front();
}

Row& RowStream::Slot()
{
    return filling_->rows[filling_->count];
}

void RowStream::Push()
{
    if (++filling_->count == rowsPerBlock_)
        HandOnFilling();
}

void RowStream::HandOnFilling()
{
    std::unique_lock lock(mutex_);
    if (stopped_) {
        filling_->count = 0;  // nobody reads: the rows are dropped
        return;
    }
    full_.push_back(filling_);
    // The flag is set and read under the mutex; it spares a notify when the reading side is busy
    // with a block.
    if (readerWaits_)
        changed_.notify_all();
    writerWaits_ = true;
    changed_.wait(lock, [this] { return stopped_ || !free_.empty(); });
    writerWaits_ = false;
    if (stopped_ && free_.empty()) {
        // The block just handed on is never read: fill it again.
        full_.pop_back();
        filling_->count = 0;
        return;
    }
    filling_ = free_.front();
    free_.pop_front();
    filling_->count = 0;
}

void RowStream::Close()
{
    std::lock_guard lock(mutex_);
    if (filling_->count > 0 && !stopped_) {
        full_.push_back(filling_);
        // Slot and Push use filling_ unchecked, so neither may be called after Close.
        filling_ = nullptr;
    }
    closed_ = true;
    changed_.notify_all();
}

const Row* RowStream::Next()
{
    // Read without the lock, which is why Stop belongs to the reading side's thread.
    if (readerStopped_)
        return nullptr;
    if (reading_ && read_ < reading_->count)
        return &reading_->rows[read_++];
    std::unique_lock lock(mutex_);
    // The used-up block goes back only now, because the row handed out last must stay valid until
    // this call.
    if (reading_) {
        free_.push_back(reading_);
        reading_ = nullptr;
        if (writerWaits_)
            changed_.notify_all();
    }
    readerWaits_ = true;
    changed_.wait(lock, [this] { return stopped_ || closed_ || !full_.empty(); });
    readerWaits_ = false;
    // closed_ alone does not end the walk: blocks still in full_ are read first.
    if (stopped_ || full_.empty())
        return nullptr;
    reading_ = full_.front();
    full_.pop_front();
    read_ = 1;
    return &reading_->rows[0];
}

void RowStream::Stop()
{
    readerStopped_ = true;
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

}  // namespace sitemap
