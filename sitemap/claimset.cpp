#include "sitemap/claimset.h"

#include <xxhash.h>

namespace sitemap {

namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

bool ClaimSet::Claim(std::string_view url)
{
    const XXH128_hash_t digest = XXH3_128bits(url.data(), url.size());
    const Hash hash{digest.low64, digest.high64};
    if (Insert(hash)) {
        if (perRow_)
            rowClaim_ = hash;
        return true;
    }
    return perRow_ && rowClaim_ == hash;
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
    if ((size_ + 1) * 5 > slots_.size() * 4)
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash.low & mask;; i = (i + 1) & mask) {
        if (slots_[i] == hash)
            return false;
        if (slots_[i] == Hash{}) {
            slots_[i] = hash;
            ++size_;
            return true;
        }
    }
}

void ClaimSet::Grow()
{
    std::vector<Hash> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, Hash{});
    const std::size_t mask = slots_.size() - 1;
    for (const Hash& hash : old) {
        if (hash == Hash{})
            continue;
        std::size_t i = hash.low & mask;
        while (slots_[i] != Hash{})
            i = (i + 1) & mask;
        slots_[i] = hash;
    }
}

}  // namespace sitemap
