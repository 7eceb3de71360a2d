// The URLs a map has named so far, kept as 128-bit hashes in one flat table: 16 bytes a URL
// however long it is, so that a map of a million pages still refuses a URL twice in little
// memory. Two URLs sharing a hash is far too unlikely to count.
#pragma once

#include "sitemap/urlhash.h"
#include "sitemap/urltable.h"

#include <cstddef>
#include <optional>
#include <string_view>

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
    std::size_t Size() const { return table_.Size(); }

private:
    struct Slot {
        UrlHash hash;
    };

    bool perRow_;
    std::optional<UrlHash> rowClaim_;
    UrlTable<Slot> table_;
};

}  // namespace sitemap
