/*
 * Scans HTML text for start tags and hands them to a visitor, without building a document tree.
 * ForEachTag finds each "<", steps over comments, end tags and declarations, and leaves the rest
 * of a tag to ReadAttributes, which also tells it where to go on. Tag and attribute names are
 * stored in lower case, values as they stand in the text. RelHolds is a separate helper for the
 * word list of a rel value.
 */
#include "sitemap/headtags.h"

#include "sitemap/textutil.h"

#include <algorithm>

namespace sitemap {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads attributes from `at` to the tag's ">" into tag; the position after it (or the end).
std::size_t ReadAttributes(std::string_view text, std::size_t at, HeadTag* tag)
{
    const std::size_t end = text.size();
    while (at < end) {
        // A "/" between attributes counts as a blank, so "<meta ... />" ends like "<meta ...>".
        while (at < end && (IsSpace(text[at]) || text[at] == '/'))
            ++at;
        if (at >= end)
            break;
        if (text[at] == '>')
            return at + 1;
        const std::size_t nameStart = at;
        while (at < end && !IsSpace(text[at]) && text[at] != '=' && text[at] != '>' && text[at] != '/')
            ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        while (at < end && IsSpace(text[at]))
            ++at;
        // Stays empty for an attribute without "=", which is still recorded.
        std::string_view value;
        if (at < end && text[at] == '=') {
            ++at;
            while (at < end && IsSpace(text[at]))
                ++at;
            if (at < end && (text[at] == '"' || text[at] == '\'')) {
                const char quote = text[at++];
                // A value the text cuts off runs to its end, as a tag at the very end of a page does.
                const std::size_t close = std::min(text.find(quote, at), end);
                value = text.substr(at, close - at);
                at = close == end ? end : close + 1;
            } else {
                const std::size_t valueStart = at;
                // Unlike in a name, "/" does not end an unquoted value: "href=/next/>" gives
                // "/next/".
                while (at < end && !IsSpace(text[at]) && text[at] != '>')
                    ++at;
                value = text.substr(valueStart, at - valueStart);
            }
        }
        // Without a tag the attributes are parsed all the same, so that a ">" inside quotes does
        // not end a skipped tag too early.
        if (tag)
            tag->attributes.emplace_back(AsciiLower(name), std::string(value));
    }
    return end;
}

}  // namespace

// lowerName must be in lower case, as the stored names are. Of a repeated attribute the first
// wins; the pointer is good only as long as the tag.
const std::string* HeadTag::Attribute(std::string_view lowerName) const
{
    for (const auto& [name, value] : attributes)
        if (name == lowerName)
            return &value;
    return nullptr;
}

// The names must be in lower case; an empty list lets every start tag through. The visitor stops
// the scan by returning false, and the tag it gets lives only for that call.
void ForEachTag(std::string_view text, const std::function<bool(const HeadTag&)>& visit,
                std::initializer_list<std::string_view> names)
{
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (text.substr(at, 4) == "<!--") {
            const std::size_t close = text.find("-->", at + 4);
            // A comment that is never closed hides all the text after it.
            if (close == std::string_view::npos)
                return;
            at = close + 3;
            continue;
        }
        const std::size_t nameStart = at + 1;
        if (nameStart < text.size() && (text[nameStart] == '/' || text[nameStart] == '!' || text[nameStart] == '?')) {
            // End tags, doctypes and processing instructions carry nothing we read.
            const std::size_t close = text.find('>', nameStart);
            if (close == std::string_view::npos)
                return;
            at = close + 1;
            continue;
        }
        if (nameStart >= text.size() || !IsLetter(text[nameStart])) {
            // A bare "<", as in "a < b", is text. Going on just one character later keeps the real
            // tag in "<<meta>" from being missed.
            at = nameStart;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/')
            ++nameEnd;
        HeadTag tag;
        tag.name = AsciiLower(text.substr(nameStart, nameEnd - nameStart));
        if (names.size() != 0 && std::find(names.begin(), names.end(), tag.name) == names.end()) {
            at = ReadAttributes(text, nameEnd, nullptr);
            continue;
        }
        at = ReadAttributes(text, nameEnd, &tag);
        if (!visit(tag))
            return;
    }
}

bool RelHolds(std::string_view rel, std::string_view lowerWord)
{
    std::size_t at = 0;
    while (at < rel.size()) {
        const std::size_t stop = rel.find_first_of(" \t\r\n\f", at);
        const std::size_t end = stop == std::string_view::npos ? rel.size() : stop;
        // Whole words count: "alternate canonical" holds "canonical", "canonical-x" does not.
        if (EqualsNoCase(rel.substr(at, end - at), lowerWord))
            return true;
        // May pass the end by one after the last word; the loop test then stops before substr
        // could throw.
        at = end + 1;
    }
    return false;
}

}  // namespace sitemap
