// Work on a list of items done by helper threads ahead of a consumer that takes the results
// strictly in list order. Reading every page of a site for its title is bound by system
// calls, so a few pages read at once finish well before one page after the other.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sitemap {

template <typename Item, typename Result>
class ReadAhead {
public:
    using Work = std::function<Result(const Item&)>;

    // Starts `threads` helpers over items; at most `window` results wait to be taken, so
    // memory stays small however long the list is.
    ReadAhead(std::vector<Item> items, Work work, unsigned threads, std::size_t window = 256)
        : items_(std::move(items)), work_(std::move(work)), slots_(std::max<std::size_t>(window, 1))
    {
        threads = std::max(1u, threads);
        helpers_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            helpers_.emplace_back([this] { Help(); });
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

    std::size_t Size() const { return items_.size(); }
    // The position of the next result Take hands out.
    std::size_t Taken() const { return taken_; }
    const Item& NextItem() const { return items_[taken_]; }

    // The next result in list order, waiting for it; rethrows what the work threw for it.
    // Only one thread takes.
    Result Take()
    {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[taken_ % slots_.size()];
        ready_.wait(lock, [&] { return slot.index == taken_; });
        std::optional<Result> result = std::move(slot.result);
        std::exception_ptr error = slot.error;
        slot = Slot{};
        ++taken_;
        lock.unlock();
        spaceFree_.notify_all();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }

private:
    struct Slot {
        std::size_t index = static_cast<std::size_t>(-1);  // whose result it holds, when ready
        std::optional<Result> result;
        std::exception_ptr error;
    };

    void Help()
    {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex_);
                if (stopping_ || next_ >= items_.size())
                    return;
                index = next_++;
                // The slot is free once every result before this one's window has been taken.
                spaceFree_.wait(lock, [&] { return stopping_ || index < taken_ + slots_.size(); });
                if (stopping_)
                    return;
            }
            Slot done;
            done.index = index;
            try {
                done.result.emplace(work_(items_[index]));
            } catch (...) {
                done.error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slots_[index % slots_.size()] = std::move(done);
            }
            ready_.notify_one();
        }
    }

    const std::vector<Item> items_;
    const Work work_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable spaceFree_;
    std::size_t next_ = 0;   // the next item a helper starts on
    std::size_t taken_ = 0;  // results handed out so far
    bool stopping_ = false;
    std::vector<std::thread> helpers_;  // last: started when everything else is in place
};

}  // namespace sitemap
