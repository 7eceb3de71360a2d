// The engine's single-byte character tables. They stand for the ANSI code page of the
// original design: ASCII letters fold to lower case, every byte from 0x80 counts as a
// letter. Built at compile time, so every thread sees them complete and read-only.
#pragma once

#include <array>
#include <cstdint>

namespace findfile {

using ByteTable = std::array<std::uint8_t, 256>;

// A set of byte values, one bit per value.
class ByteSet {
public:
    constexpr void insert(std::uint8_t b) { words_[b >> 6] |= std::uint64_t{1} << (b & 63); }
    constexpr bool contains(std::uint8_t b) const { return (words_[b >> 6] >> (b & 63)) & 1u; }

private:
    std::array<std::uint64_t, 4> words_{};
};

struct CharTables {
    ByteTable identity{};
    ByteTable lowerCase{};
    ByteSet delimiters;  // bytes that are neither letter nor digit
};

constexpr bool IsAlphaNumeric(std::uint8_t b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
}

constexpr CharTables BuildCharTables()
{
    CharTables t;
    for (unsigned b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        t.identity[b] = c;
        t.lowerCase[b] = (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
        if (!IsAlphaNumeric(c))
            t.delimiters.insert(c);
    }
    return t;
}

inline constexpr CharTables kCharTables = BuildCharTables();
inline constexpr const ByteTable& IdentityTable = kCharTables.identity;
inline constexpr const ByteTable& LowerCaseTable = kCharTables.lowerCase;
inline constexpr const ByteSet& Delimiters = kCharTables.delimiters;

// The lower case of one byte, by the same mapping as LowerCaseTable.
constexpr char LowerChar(char c)
{
    return static_cast<char>(LowerCaseTable[static_cast<std::uint8_t>(c)]);
}

}  // namespace findfile
