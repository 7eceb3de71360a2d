// A URL kept as its 128-bit hash: 16 bytes however long the URL is. Two URLs sharing a hash is
// far too unlikely to count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sitemap {

struct UrlHash {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const UrlHash&) const = default;
};

UrlHash UrlHashOf(std::string_view url);

// For hash tables keyed by UrlHash: its bits are already well mixed.
struct UrlHashLow {
    std::size_t operator()(const UrlHash& hash) const { return static_cast<std::size_t>(hash.low); }
};

}  // namespace sitemap
