// Finds the folded phrase in a window of raw file bytes; the content scan feeds it block by block.
#pragma once

#include "findfile/chartables.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace findfile {

class PhraseFinder {
public:
    // phrase: not empty, folded through table already; it must outlive the finder.
    PhraseFinder(const std::string& phrase, const ByteTable& table, bool wholeWord);

    std::size_t length() const { return length_; }
    bool wholeWord() const { return wholeWord_; }

    // Whether a match starts at one of data[0, limit). data holds len bytes, limit + length() - 1
    // of them at least; prev is the raw byte before data[0]. With WholeWord a match may end at
    // data + len only when that is the end of the file, which counts as a delimiter.
    bool FindIn(const std::uint8_t* data, std::size_t len, std::size_t limit, std::uint8_t prev) const;

private:
    // The raw bytes that fold to one byte of the phrase (count may exceed the two kept).
    struct Preimage {
        std::uint8_t value[2]{};
        int count = 0;
    };
    static Preimage PreimageOf(std::uint8_t folded, const ByteTable& table);

    bool Confirms(const std::uint8_t* data, std::size_t len, std::size_t k, std::uint8_t prev) const;
    bool FindScalar(const std::uint8_t* data, std::size_t len, std::size_t from, std::size_t limit,
                    std::uint8_t prev) const;

    const std::uint8_t* bytes_;
    std::size_t length_;
    const ByteTable& table_;
    bool wholeWord_;
    bool identity_;
    Preimage first_;
    Preimage last_;
};

}  // namespace findfile
