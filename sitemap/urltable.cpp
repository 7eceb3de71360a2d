/*
 * Owns one anonymous memory mapping, which the kernel hands out zeroed, so nothing has to clear
 * it. Moving passes the mapping on, and the last holder unmaps it.
 */
#include "sitemap/urltable.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace sitemap {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

ZeroedSlots::ZeroedSlots(std::size_t bytes) : bytes_(bytes)
{
    const bool huge = bytes_ >= kHugePage;
    // A huge page needs an aligned start: take one huge page more and give back the ends.
    const std::size_t mapped = huge ? bytes_ + kHugePage : bytes_;
    void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(at);
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        // With a start 0.5 MiB past a boundary, head is 1.5 MiB and the tail 0.5 MiB. The head is
        // below one huge page, so there is a tail to give back even when head is 0.
        const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
        if (head > 0)
            ::munmap(start, head);
        ::munmap(start + head + bytes_, kHugePage - head);
        start += head;
        ::madvise(start, bytes_, MADV_HUGEPAGE);
    }
    start_ = start;
}

ZeroedSlots::~ZeroedSlots()
{
    if (start_)
        ::munmap(start_, bytes_);
}

// The source is left with null, so its destructor unmaps nothing.
ZeroedSlots::ZeroedSlots(ZeroedSlots&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

ZeroedSlots& ZeroedSlots::operator=(ZeroedSlots&& other) noexcept
{
    // Moving onto itself would otherwise unmap the block and keep its address.
    if (this != &other) {
        if (start_)
            ::munmap(start_, bytes_);
        start_ = std::exchange(other.start_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

}  // namespace sitemap
