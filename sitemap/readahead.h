// Work on a stream of items done by helper threads ahead of a consumer that takes the results
// strictly in stream order. Reading every page of a site for its title is bound by system
// calls, so a few pages read at once finish well before one page after the other.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace sitemap {

// How many threads read pages ahead: about as many as the machine runs at once, at least two;
// past eight the pages come no faster, their copies out of the file cache sharing the memory's
// bandwidth.
inline unsigned SuitablePageReaders()
{
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

template <typename Item, typename Result>
class ReadAhead {
public:
    using Work = std::function<Result(const Item&)>;
    // The next item, or nothing after the last. Called by one helper at a time, in stream
    // order; it may wait for the item to come.
    using Source = std::function<std::optional<Item>()>;

    // Starts `threads` helpers over the items the source gives, pulled as the window frees: at
    // most `window` items and results are held, so memory stays small however long the
    // stream is.
    ReadAhead(Source source, Work work, unsigned threads, std::size_t window = 256)
        : source_(std::move(source)), work_(std::move(work)), slots_(std::max<std::size_t>(window, 1))
    {
        // A helper takes a few items at a time, so that the consumer and the helpers wake each
        // other once per batch rather than once per item.
        batch_ = std::clamp<std::size_t>(slots_.size() / 8, 1, kMostPerBatch);
        threads = std::max(1u, threads);
        helpers_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            helpers_.emplace_back([this] { Help(); });
    }

    // The same over a list held whole.
    ReadAhead(std::vector<Item> items, Work work, unsigned threads, std::size_t window = 256)
        : ReadAhead(ListSource(std::move(items)), std::move(work), threads, window)
    {
    }

    // Stops the helpers; results not taken are dropped.
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        spaceFree_.notify_all();
        for (std::thread& helper : helpers_)
            helper.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next item and its result in stream order, waiting for them; nothing after the last.
    // Rethrows what the source or the work threw, at the item's place: the items after a
    // failed one still come, the stream ends after a failed source. Only one thread takes.
    std::optional<std::pair<Item, Result>> Next()
    {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[taken_ % slots_.size()];
        ++consumerWaits_;
        ready_.wait(lock, [&] { return slot.index == taken_ || taken_ == end_; });
        --consumerWaits_;
        if (slot.index != taken_)
            return std::nullopt;
        std::optional<Item> item = std::move(slot.item);
        std::optional<Result> result = std::move(slot.result);
        const std::exception_ptr error = std::move(slot.error);
        slot = Slot{};
        ++taken_;
        // Helpers waiting for room are woken once a whole batch fits.
        const bool wake = helpersWaiting_ > 0 && next_ + batch_ <= taken_ + slots_.size();
        lock.unlock();
        if (wake)
            spaceFree_.notify_all();
        if (error)
            std::rethrow_exception(error);
        return std::pair<Item, Result>(std::move(*item), std::move(*result));
    }

    // The next result of a list, which must not be at its end.
    Result Take() { return std::move(Next()->second); }

private:
    // A page takes some microseconds: batches of 32 halve the wake-ups of 16 and still keep
    // eight of them in the default window.
    static constexpr std::size_t kMostPerBatch = 32;
    static constexpr std::size_t kUnknownEnd = static_cast<std::size_t>(-1);

    struct Slot {
        std::size_t index = static_cast<std::size_t>(-1);  // whose result it holds, when ready
        std::optional<Item> item;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    static Source ListSource(std::vector<Item> items)
    {
        auto list = std::make_shared<std::vector<Item>>(std::move(items));
        return [list, next = std::size_t{0}]() mutable -> std::optional<Item> {
            if (next == list->size())
                return std::nullopt;
            return std::move((*list)[next++]);
        };
    }

    // Takes the next batch from the source into done, the first at index first; false at the end.
    bool Pull(std::vector<Slot>& done)
    {
        std::unique_lock sourceLock(sourceMutex_);  // the source gives its items in order
        std::size_t first;
        std::size_t count;
        {
            std::unique_lock lock(mutex_);
            ++helpersWaiting_;
            spaceFree_.wait(lock, [&] { return stopping_ || end_ != kUnknownEnd || next_ < taken_ + slots_.size(); });
            --helpersWaiting_;
            if (stopping_ || end_ != kUnknownEnd)
                return false;
            first = next_;
            count = std::min(batch_, taken_ + slots_.size() - next_);
            next_ += count;
        }
        done.clear();
        bool ended = false;
        for (std::size_t i = 0; i < count && !ended; ++i) {
            Slot slot;
            slot.index = first + i;
            try {
                slot.item = source_();
                ended = !slot.item;
            } catch (...) {
                slot.error = std::current_exception();
                ended = true;
            }
            if (slot.item || slot.error)
                done.push_back(std::move(slot));
        }
        if (ended) {
            // The stream ended: no helper reserved places after these, the source being ours.
            std::lock_guard lock(mutex_);
            next_ = first + done.size();
            end_ = next_;
        }
        return true;
    }

    void Help()
    {
        std::vector<Slot> done;
        done.reserve(batch_);
        for (;;) {
            if (!Pull(done)) {
                std::lock_guard lock(mutex_);
                ready_.notify_all();  // the consumer may wait at the end
                return;
            }
            for (Slot& slot : done) {
                if (slot.error)
                    continue;
                try {
                    slot.result.emplace(work_(*slot.item));
                } catch (...) {
                    slot.error = std::current_exception();
                }
            }
            bool wake = false;
            {
                std::lock_guard lock(mutex_);
                for (Slot& slot : done)
                    slots_[slot.index % slots_.size()] = std::move(slot);
                wake = consumerWaits_ > 0 || end_ != kUnknownEnd;
            }
            if (wake)
                ready_.notify_one();
        }
    }

    const Source source_;
    const Work work_;
    std::vector<Slot> slots_;
    std::size_t batch_ = 1;
    std::mutex sourceMutex_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable spaceFree_;
    std::size_t next_ = 0;            // the next place a helper takes an item for
    std::size_t taken_ = 0;           // results handed out so far
    std::size_t end_ = kUnknownEnd;   // the number of items, once the source has ended
    std::size_t consumerWaits_ = 0;   // the consumer is waiting (0 or 1)
    std::size_t helpersWaiting_ = 0;  // helpers waiting for room
    bool stopping_ = false;
    std::vector<std::thread> helpers_;  // last: started when everything else is in place
};

}  // namespace sitemap
