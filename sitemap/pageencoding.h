// A page's character encoding found as a browser finds it before it parses the page, and its
// text converted to UTF-8, the encoding the HTML map declares.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// The encoding a label names, by its WHATWG name ("latin1" and "iso-8859-1" name
// "windows-1252", "sjis" names "Shift_JIS"); blanks around the label and letter case do not
// count. Empty for a label that names none.
std::string_view EncodingForLabel(std::string_view label);

// How far into a page a declaration of its encoding counts.
constexpr std::size_t kDeclarationWindow = 1024;

// What the start of a page declares: a byte-order mark, else the first <meta charset> or
// <meta http-equiv="Content-Type" content="...; charset=..."> within its first 1,024 bytes that
// names a known encoding (a declared UTF-16 is read as UTF-8, x-user-defined as
// windows-1252). Empty when it declares nothing.
std::string_view DeclaredEncoding(std::string_view pageStart);

bool IsValidUtf8(std::string_view text);

// The text, held in the encoding of that WHATWG name, in UTF-8; a byte sequence the encoding
// does not map gives U+FFFD. An unknown name is taken for windows-1252.
std::string ToUtf8(std::string_view text, std::string_view encoding);

// A title in UTF-8: read in the encoding the page declares (DeclaredEncoding of pageStart),
// else as ISO-2022-JP when it is 7-bit text that switches to JIS X 0208 (ESC "$B" or ESC "$@"),
// as browsers detect it, else as UTF-8 when its bytes are valid UTF-8, else as windows-1252.
std::string TitleInUtf8(std::string_view title, std::string_view pageStart);

// UTF-16 text read piece by piece into UTF-8, as a page with a UTF-16 byte-order mark is read
// (the mark itself not handed in): a code unit or surrogate pair cut by a piece's end waits for
// the next piece, and a lone surrogate or a last odd byte gives U+FFFD.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of piece to out; last says the text ends with it.
    void Decode(std::string_view piece, bool last, std::string& out);

private:
    bool bigEndian_;
    int heldByte_ = -1;    // the first byte of a code unit whose second is still to come
    char16_t lead_ = 0;    // a leading surrogate waiting for its trail
};

}  // namespace sitemap
