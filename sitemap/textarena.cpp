/*
 * Appends each text to the last block. When the room left is too small, a new block begins, larger
 * than kBlock if the text needs it; older blocks never move.
 */
#include "sitemap/textarena.h"

#include <algorithm>
#include <cstring>

namespace sitemap {

namespace {

constexpr std::size_t kBlock = 256 * 1024;

}  // namespace

std::string_view TextArena::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    if (blocks_.empty() || size_ - used_ < text.size()) {
        size_ = std::max(kBlock, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_));
        used_ = 0;
    }
    char* const at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
}

}  // namespace sitemap
