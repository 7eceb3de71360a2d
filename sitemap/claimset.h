// The URLs a map has named so far, kept as 128-bit hashes in one flat table: 16 bytes a URL
// however long it is, so that a map of a million pages still refuses a URL twice in little
// memory. Two URLs sharing a hash is far too unlikely to count.
#pragma once

#include "sitemap/urlhash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace sitemap {

class ClaimSet {
public:
    // perRow: the maps of one walk share the set, each row offered to every map in turn; a URL
    // taken by the current row is then still new to the other maps (NextRow moves on).
    explicit ClaimSet(bool perRow = false) : perRow_(perRow) {}

    // Whether url is new; it is taken from now on.
    bool Claim(std::string_view url);
    // The next row's claims begin.
    void NextRow() { rowClaim_.reset(); }
    std::size_t Size() const { return size_; }

private:
    using Hash = UrlHash;
    // The slots, a power of two of them; all zero: empty.
    class Table {
    public:
        Table() = default;
        explicit Table(std::size_t slots);  // all empty
        ~Table();
        Table(Table&& other) noexcept;
        Table& operator=(Table&& other) noexcept;
        Hash* Slots() const { return hashes_; }
        std::size_t Size() const { return slots_; }

    private:
        Hash* hashes_ = nullptr;
        std::size_t slots_ = 0;
        std::size_t bytes_ = 0;
    };

    // Whether hash was new.
    bool Insert(const Hash& hash);
    void Grow();

    bool perRow_;
    std::optional<Hash> rowClaim_;
    Table table_;
    std::size_t size_ = 0;
    bool zeroTaken_ = false;   // the one hash that cannot live in a slot
};

}  // namespace sitemap
