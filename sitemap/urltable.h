// URLs kept by their 128-bit hash in one flat table, with whatever else their owner keeps for
// each: no allocation per URL, and a search ends after a few slots.
#pragma once

#include "sitemap/urlhash.h"

#include <cstddef>
#include <utility>

namespace sitemap {

// Zeroed mapped memory for a table's slots: fresh mapped memory comes zeroed, so an empty table
// costs no fill, and a large one lies on huge pages, as every lookup lands somewhere at random in
// it and small pages would miss the address cache on almost every one.
class ZeroedSlots {
public:
    ZeroedSlots() = default;
    explicit ZeroedSlots(std::size_t bytes);
    ~ZeroedSlots();
    ZeroedSlots(ZeroedSlots&& other) noexcept;
    ZeroedSlots& operator=(ZeroedSlots&& other) noexcept;
    void* Start() const { return start_; }

private:
    void* start_ = nullptr;
    std::size_t bytes_ = 0;
};

// Slot is a plain struct whose first member is `UrlHash hash`; a slot of all zero bits is free.
template <typename Slot>
class UrlTable {
public:
    // The slot of hash, and whether hash was there before; a new slot holds hash and zeros. The
    // slot stays where it is until the next Take.
    std::pair<Slot*, bool> Take(const UrlHash& hash)
    {
        // The one hash that marks a free slot lives beside the table.
        if (hash == UrlHash{}) {
            const bool before = std::exchange(zeroTaken_, true);
            size_ += before ? 0 : 1;
            return {&zeroSlot_, before};
        }
        // Kept at most four fifths full.
        if ((size_ + 1) * 5 > slots_ * 4)
            Grow();
        Slot* const cells = Slots();  // not "slots": the desktop build knows that word as a macro
        const std::size_t mask = slots_ - 1;
        for (std::size_t i = hash.low & mask;; i = (i + 1) & mask) {
            if (cells[i].hash == hash)
                return {&cells[i], true};
            if (cells[i].hash == UrlHash{}) {
                cells[i].hash = hash;
                ++size_;
                return {&cells[i], false};
            }
        }
    }

    std::size_t Size() const { return size_; }

private:
    static constexpr std::size_t kFirstSlots = 1024;

    Slot* Slots() const { return static_cast<Slot*>(memory_.Start()); }

    void Grow()
    {
        const std::size_t count = slots_ == 0 ? kFirstSlots : slots_ * 2;
        ZeroedSlots grown(count * sizeof(Slot));
        Slot* const cells = static_cast<Slot*>(grown.Start());
        const std::size_t mask = count - 1;
        for (std::size_t old = 0; old < slots_; ++old) {
            const Slot& slot = Slots()[old];
            if (slot.hash == UrlHash{})
                continue;
            std::size_t i = slot.hash.low & mask;
            while (cells[i].hash != UrlHash{})
                i = (i + 1) & mask;
            cells[i] = slot;
        }
        memory_ = std::move(grown);
        slots_ = count;
    }

    ZeroedSlots memory_;
    std::size_t slots_ = 0;
    std::size_t size_ = 0;
    Slot zeroSlot_{};
    bool zeroTaken_ = false;
};

}  // namespace sitemap
