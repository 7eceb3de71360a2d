// The objects of a PDF file read from its bytes: numbers, strings, names, arrays, dictionaries,
// references and the keywords between them, as the title's reading of a PDF needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sitemap::pdf {

// The bytes between tokens, and the bytes of names, numbers and keywords.
bool IsWhiteSpace(char c);
bool IsRegularCharacter(char c);
bool IsDigit(char c);

// Digits as a number that stops growing once far past any offset or count a file can hold.
std::int64_t DigitsValue(std::string_view digits);

struct Object {
    enum class Kind { Missing, Null, Boolean, Integer, Real, String, Name, Array, Dictionary, Reference, Keyword };
    Kind kind = Kind::Missing;
    std::int64_t number = 0;  // an Integer, a Boolean (1 for true), a Reference's object number
    std::int64_t generation = 0;  // a Reference's
    std::string text;  // a String's bytes, a Name without "/" and with #xx read, a Keyword
    std::vector<Object> items;  // an Array's; a Dictionary's as key, value, key, value, ...

    bool Is(Kind k) const { return kind == k; }
    // A Dictionary's value of the key (a name without "/"); nullptr when it has none.
    const Object* Get(std::string_view key) const;
};

// Reads objects one after the other. Malformed bytes never stop it for long: what cannot be
// an object ends the object being read, and nesting deeper than kMaxNesting ends the reading.
class Parser {
public:
    explicit Parser(std::string_view bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

    // The next object; "12 0 R" is one Reference, "obj", "stream", "xref" or a stray "]" a
    // Keyword. Missing at the end of the bytes.
    Object Next() { return Read(0); }
    // "N G obj" next, its object number in number; false (and nothing passed) otherwise.
    bool ObjectHeader(std::int64_t& number);
    // Passes the keyword when it comes next.
    bool Take(std::string_view keyword);
    // Passes white space and comments; the position reached.
    std::size_t SkipBlanks();
    std::size_t Position() const { return at_; }

    static constexpr int kMaxNesting = 64;

private:
    Object Read(int nesting);
    Object ReadLiteralString();
    Object ReadHexString();
    Object ReadName();
    Object ReadWord();
    // After an integer: "G R" next makes it a reference, passed; otherwise nothing moves.
    bool TakeReferenceTail(std::int64_t& generation);

    std::string_view bytes_;
    std::size_t at_;
};

}  // namespace sitemap::pdf
