/*
 * Turns PDF bytes into Object values by recursive descent. Read skips blanks, picks a reader by
 * the first byte and calls itself for the members of arrays and dictionaries. The readers share
 * one position, at_, which each leaves just past what it consumed; the lookahead for references
 * and object headers puts it back when the guess fails. Malformed input raises no error here: it
 * comes out as a Keyword, a shortened value or Missing. Objects own copies of their text, while
 * the parser only views the bytes, which must outlive it.
 */
#include "sitemap/pdfobjects.h"

#include "sitemap/textutil.h"

namespace sitemap::pdf {

namespace {

bool IsDelimiter(char c)
{
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

Object Keyword(std::string text)
{
    Object o;
    o.kind = Object::Kind::Keyword;
    o.text = std::move(text);
    return o;
}

}  // namespace

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Expects digits only, as nothing here checks them. Once the value reaches 2^52 the remaining
// digits are ignored, so it stays below about 4.6e16: the multiplication cannot overflow, and
// ReadWord can negate the result.
std::int64_t DigitsValue(std::string_view digits)
{
    std::int64_t value = 0;
    for (const char c : digits)
        if (value < (std::int64_t{1} << 52))
            value = value * 10 + (c - '0');
    return value;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsRegularCharacter(char c)
{
    return !IsWhiteSpace(c) && !IsDelimiter(c);
}

// Searches the key slots in order, so the first of duplicate keys wins. The pointer leads into
// items and lasts only as long as this object and its items stay unchanged.
const Object* Object::Get(std::string_view key) const
{
    if (kind != Kind::Dictionary)
        return nullptr;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i].text == key)
            return &items[i + 1];
    return nullptr;
}

std::size_t Parser::SkipBlanks()
{
    while (at_ < bytes_.size()) {
        if (IsWhiteSpace(bytes_[at_])) {
            ++at_;
        } else if (bytes_[at_] == '%') {
            // Stops at the line end, which the outer loop then passes as white space.
            while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r')
                ++at_;
        } else {
            break;
        }
    }
    return at_;
}

bool Parser::Take(std::string_view keyword)
{
    SkipBlanks();
    if (bytes_.substr(at_, keyword.size()) != keyword)
        return false;
    // The keyword must be a whole word: "R" matches in "R]" but not in "Rx". A failed match still
    // leaves the blanks passed, so callers that must not move restore at_ themselves.
    const std::size_t end = at_ + keyword.size();
    if (end < bytes_.size() && IsRegularCharacter(bytes_[end]))
        return false;
    at_ = end;
    return true;
}

bool Parser::ObjectHeader(std::int64_t& number)
{
    const std::size_t start = at_;
    // For "12 0 obj", reading 12 first tries "0 obj" as a reference tail, fails at "obj" and steps
    // back, so 0 is still there to be read as the second integer.
    const Object n = Next();
    const Object g = Next();
    if (n.Is(Object::Kind::Integer) && g.Is(Object::Kind::Integer) && Take("obj")) {
        number = n.number;
        return true;
    }
    at_ = start;
    return false;
}

bool Parser::TakeReferenceTail(std::int64_t& generation)
{
    const std::size_t start = at_;
    SkipBlanks();
    const std::size_t digits = at_;
    while (at_ < bytes_.size() && IsDigit(bytes_[at_]))
        ++at_;
    const std::string_view generationDigits = bytes_.substr(digits, at_ - digits);
    // The digits must end as a word, so "1 0.5" is no reference. Without the step back below, "[1
    // 2 3]" would lose its 2 after the 1 was read.
    if (!generationDigits.empty() && (at_ == bytes_.size() || !IsRegularCharacter(bytes_[at_])) && Take("R")) {
        generation = DigitsValue(generationDigits);
        return true;
    }
    at_ = start;
    return false;
}

Object Parser::Read(int nesting)
{
    if (nesting > kMaxNesting) {
        // Moving to the end makes each enclosing container read Missing next and close with what
        // it has.
        at_ = bytes_.size();  // a crafted nest: give the rest up rather than recurse on
        return {};
    }
    SkipBlanks();
    if (at_ >= bytes_.size())
        return {};
    const char c = bytes_[at_];
    const bool doubled = at_ + 1 < bytes_.size() && bytes_[at_ + 1] == c;
    if (c == '(')
        return ReadLiteralString();
    if (c == '/')
        return ReadName();
    if (c == '<' && !doubled)
        return ReadHexString();
    if (c == '[' || c == '<') {
        Object container;
        container.kind = c == '[' ? Object::Kind::Array : Object::Kind::Dictionary;
        at_ += c == '[' ? 1 : 2;
        const std::string_view end = c == '[' ? "]" : ">>";
        for (;;) {
            Object item = Read(nesting + 1);
            // The closing token arrives as a Keyword from the nested Read. Only the container's
            // own one ends it: a "]" inside a dictionary does not. Missing ends a container that
            // is never closed.
            if (item.Is(Object::Kind::Missing) || (item.Is(Object::Kind::Keyword) && item.text == end))
                break;
            if (container.Is(Object::Kind::Dictionary)) {
                if (!item.Is(Object::Kind::Name))
                    continue;  // no key: passed over
                Object value = Read(nesting + 1);
                // A key with no value is dropped, so items keeps whole pairs as Get expects: "<<
                // /A 1 /B >>" holds only A.
                if (value.Is(Object::Kind::Keyword) && value.text == end)
                    break;
                container.items.push_back(std::move(item));
                container.items.push_back(std::move(value));
            } else {
                container.items.push_back(std::move(item));
            }
        }
        return container;
    }
    if (c == '>' && doubled) {
        at_ += 2;
        return Keyword(">>");
    }
    if (IsDelimiter(c)) {
        ++at_;  // a stray ")", "]", ">", "{" or "}"
        return Keyword(std::string(1, c));
    }
    return ReadWord();
}

Object Parser::ReadWord()
{
    const std::size_t start = at_;
    while (at_ < bytes_.size() && IsRegularCharacter(bytes_[at_]))
        ++at_;
    const std::string_view word = bytes_.substr(start, at_ - start);
    Object o;
    if (word == "true" || word == "false") {
        o.kind = Object::Kind::Boolean;
        o.number = word == "true";
        return o;
    }
    if (word == "null") {
        o.kind = Object::Kind::Null;
        return o;
    }
    // Read comes here only on a regular character, so the word has at least one byte and word[0]
    // exists.
    const std::size_t sign = word[0] == '+' || word[0] == '-' ? 1 : 0;
    const std::size_t point = word.find('.', sign);
    const std::string_view whole = word.substr(sign, point - sign);
    const std::string_view fraction = point == std::string_view::npos ? "" : word.substr(point + 1);
    const auto allDigits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!allDigits(whole) || !allDigits(fraction) || whole.size() + fraction.size() == 0)
        return Keyword(std::string(word));
    o.kind = point == std::string_view::npos ? Object::Kind::Integer : Object::Kind::Real;
    // The fraction is checked but not kept: "-12.5" becomes a Real whose number is -12.
    o.number = (word[0] == '-' ? -1 : 1) * DigitsValue(whole);
    // Only an unsigned integer can start a reference; number then stays as the object number.
    if (o.Is(Object::Kind::Integer) && sign == 0 && TakeReferenceTail(o.generation))
        o.kind = Object::Kind::Reference;
    return o;
}

Object Parser::ReadName()
{
    Object o;
    o.kind = Object::Kind::Name;
    for (++at_; at_ < bytes_.size() && IsRegularCharacter(bytes_[at_]); ++at_) {
        const int high = at_ + 2 < bytes_.size() ? HexDigitValue(bytes_[at_ + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(bytes_[at_ + 2]) : -1;
        // "/A#20B" gives "A B". A "#" without two hex digits after it stays as it is. A decoded
        // blank or delimiter joins the name without ending it, as the loop tests raw bytes only.
        if (bytes_[at_] == '#' && low >= 0) {
            o.text += static_cast<char>(high * 16 + low);
            at_ += 2;
        } else {
            o.text += bytes_[at_];
        }
    }
    return o;
}

Object Parser::ReadHexString()
{
    Object o;
    o.kind = Object::Kind::String;
    // Holds the first digit of a pair, or -1 between pairs: "<48 656>" gives the bytes 48, 65 and
    // 60 in hex.
    int high = -1;
    for (++at_; at_ < bytes_.size() && bytes_[at_] != '>'; ++at_) {
        const int value = HexDigitValue(bytes_[at_]);
        if (value < 0)
            continue;  // white space, or a stray byte passed over
        if (high < 0) {
            high = value;
        } else {
            o.text += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0)
        o.text += static_cast<char>(high * 16);  // an odd count ends in a 0 digit
    if (at_ < bytes_.size())
        ++at_;
    return o;
}

Object Parser::ReadLiteralString()
{
    Object o;
    o.kind = Object::Kind::String;
    std::string& out = o.text;
    // Counts unclosed parentheses, so "(a(b)c)" reads as "a(b)c": the inner ")" lowers the count
    // to 1 and is kept as text. Escaped ones are consumed with their backslash further down and
    // never counted.
    int open = 1;
    ++at_;
    while (at_ < bytes_.size()) {
        const char c = bytes_[at_++];
        if (c == '(') {
            ++open;
        } else if (c == ')' && --open == 0) {
            break;
        } else if (c == '\r') {
            // Every line end inside a string reads as one line feed.
            if (at_ < bytes_.size() && bytes_[at_] == '\n')
                ++at_;
            out += '\n';
            continue;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (at_ >= bytes_.size())
            break;
        const char e = bytes_[at_++];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '\r':  // a backslash before a line end continues the line
            if (at_ < bytes_.size() && bytes_[at_] == '\n')
                ++at_;
            break;
        case '\n':
            break;
        default:
            if (e >= '0' && e <= '7') {
                // Takes up to three octal digits: "\101" is 65, "A", and "\0053" is byte 5
                // followed by "3". The mask keeps the low eight bits, so "\777", 511, becomes 255.
                int value = e - '0';
                for (int more = 0; more < 2 && at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '7'; ++more)
                    value = value * 8 + (bytes_[at_++] - '0');
                out += static_cast<char>(value & 0xFF);
            } else {
                out += e;  // "\(", "\)", "\\", and a backslash that escapes nothing
            }
        }
    }
    return o;
}

}  // namespace sitemap::pdf
