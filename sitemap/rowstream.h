// Rows passed from the thread that finds them to the thread that writes the maps through a
// few blocks of rows that go back and forth: memory stays the same however many rows pass,
// and the rows' strings keep their room from one use to the next.
#pragma once

#include "sitemap/rowsource.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace sitemap {

class RowStream : public RowSource {
public:
    // At most blocks * rowsPerBlock rows wait between the two threads.
    explicit RowStream(std::size_t blocks = 8, std::size_t rowsPerBlock = 512);

    // The finding side. The row to fill next (its strings hold the last use's bytes); Push
    // hands it on. Waits while every block is full, unless the reading side has stopped.
    Row& Slot();
    void Push();
    // No more rows: the reading side gets the ones pushed so far, then the end.
    void Close();

    // The reading side (one thread at a time).
    const Row* Next() override;
    // The reading side takes no more rows: the finding side no longer waits for room.
    void Stop();

private:
    struct Block {
        std::vector<Row> rows;
        std::size_t count = 0;
    };
    void HandOnFilling();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t rowsPerBlock_;
    std::vector<Block> blocks_;
    std::deque<Block*> free_;   // empty blocks for the finding side
    std::deque<Block*> full_;   // blocks waiting to be read, in order
    Block* filling_ = nullptr;  // the finding side's
    Block* reading_ = nullptr;  // the reading side's
    std::size_t read_ = 0;      // rows of reading_ handed out
    bool closed_ = false;
    bool stopped_ = false;
    bool readerWaits_ = false;
    bool readerStopped_ = false;  // the reading side's own
    bool writerWaits_ = false;
};

}  // namespace sitemap
