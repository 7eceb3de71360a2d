#include "sitemap/claimset.h"

#include <new>
#include <sys/mman.h>

namespace sitemap {

namespace {

constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

// Fresh mapped memory comes zeroed, so an empty table costs no fill; a large one asks for huge
// pages, as every claim lands somewhere at random in it and small pages would miss the
// address cache on almost every one.
ClaimSet::Table::Table(std::size_t slots) : slots_(slots)
{
    bytes_ = slots * sizeof(Hash);
    const bool huge = bytes_ >= kHugePage;
    // A huge page needs an aligned start: take one huge page more and give back the ends.
    const std::size_t mapped = huge ? bytes_ + kHugePage : bytes_;
    void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(at);
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
        if (head > 0)
            ::munmap(start, head);
        ::munmap(start + head + bytes_, kHugePage - head);
        start += head;
        ::madvise(start, bytes_, MADV_HUGEPAGE);
    }
    hashes_ = reinterpret_cast<Hash*>(start);
}

ClaimSet::Table::~Table()
{
    if (hashes_)
        ::munmap(hashes_, bytes_);
}

ClaimSet::Table::Table(Table&& other) noexcept
    : hashes_(std::exchange(other.hashes_, nullptr)),
      slots_(std::exchange(other.slots_, 0)),
      bytes_(std::exchange(other.bytes_, 0))
{
}

ClaimSet::Table& ClaimSet::Table::operator=(Table&& other) noexcept
{
    if (this != &other) {
        if (hashes_)
            ::munmap(hashes_, bytes_);
        hashes_ = std::exchange(other.hashes_, nullptr);
        slots_ = std::exchange(other.slots_, 0);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

bool ClaimSet::Claim(std::string_view url)
{
    const Hash hash = UrlHashOf(url);
    // Another map of the same row naming the same URL: the table already holds it.
    if (perRow_ && rowClaim_ == hash)
        return true;
    if (Insert(hash)) {
        if (perRow_)
            rowClaim_ = hash;
        return true;
    }
    return false;
}

bool ClaimSet::Insert(const Hash& hash)
{
    if (hash == Hash{}) {
        const bool fresh = !zeroTaken_;
        zeroTaken_ = true;
        size_ += fresh;
        return fresh;
    }
    // Kept at most four fifths full, so that a search ends after a few slots.
    if ((size_ + 1) * 5 > table_.Size() * 4)
        Grow();
    Hash* const slots = table_.Slots();
    const std::size_t mask = table_.Size() - 1;
    for (std::size_t i = hash.low & mask;; i = (i + 1) & mask) {
        if (slots[i] == hash)
            return false;
        if (slots[i] == Hash{}) {
            slots[i] = hash;
            ++size_;
            return true;
        }
    }
}

void ClaimSet::Grow()
{
    Table grown(table_.Size() == 0 ? kFirstSlots : table_.Size() * 2);
    Hash* const slots = grown.Slots();
    const std::size_t mask = grown.Size() - 1;
    for (std::size_t old = 0; old < table_.Size(); ++old) {
        const Hash& hash = table_.Slots()[old];
        if (hash == Hash{})
            continue;
        std::size_t i = hash.low & mask;
        while (slots[i] != Hash{})
            i = (i + 1) & mask;
        slots[i] = hash;
    }
    table_ = std::move(grown);
}

}  // namespace sitemap
