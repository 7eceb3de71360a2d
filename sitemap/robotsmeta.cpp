#include "sitemap/robotsmeta.h"

#include "sitemap/textutil.h"

#include <algorithm>

namespace sitemap {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

struct MetaAttributes {
    std::string name;
    std::string content;
};

// Reads the attributes of a tag from `at` (just after its name) to its closing ">";
// returns the position after that ">" (or the end).
std::size_t ReadAttributes(std::string_view page, std::size_t at, MetaAttributes& meta)
{
    const std::size_t end = page.size();
    while (at < end) {
        while (at < end && (IsSpace(page[at]) || page[at] == '/'))
            ++at;
        if (at >= end)
            break;
        if (page[at] == '>')
            return at + 1;
        const std::size_t nameStart = at;
        while (at < end && !IsSpace(page[at]) && page[at] != '=' && page[at] != '>' && page[at] != '/')
            ++at;
        const std::string attribute = AsciiLower(page.substr(nameStart, at - nameStart));
        while (at < end && IsSpace(page[at]))
            ++at;
        std::string_view value;
        if (at < end && page[at] == '=') {
            ++at;
            while (at < end && IsSpace(page[at]))
                ++at;
            if (at < end && (page[at] == '"' || page[at] == '\'')) {
                const char quote = page[at++];
                const std::size_t close = page.find(quote, at);
                const std::size_t stop = close == std::string_view::npos ? end : close;
                value = page.substr(at, stop - at);
                at = stop == end ? end : stop + 1;
            } else {
                const std::size_t valueStart = at;
                while (at < end && !IsSpace(page[at]) && page[at] != '>')
                    ++at;
                value = page.substr(valueStart, at - valueStart);
            }
        }
        if (attribute == "name")
            meta.name = AsciiLower(TrimBlanks(value));
        else if (attribute == "content")
            meta.content = AsciiLower(value);
    }
    return end;
}

// Whether the comma- or blank-separated list holds the word noindex.
bool ListsNoindex(std::string_view directives)
{
    std::size_t at = 0;
    while (at < directives.size()) {
        const std::size_t stop = directives.find_first_of(", \t\r\n", at);
        const std::size_t end = stop == std::string_view::npos ? directives.size() : stop;
        if (directives.substr(at, end - at) == "noindex")
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

bool HeadSaysNoindex(std::string_view page)
{
    page = page.substr(0, HeadEnd(page));
    std::size_t at = 0;
    while ((at = page.find('<', at)) != std::string_view::npos) {
        if (page.substr(at, 4) == "<!--") {
            const std::size_t close = page.find("-->", at + 4);
            if (close == std::string_view::npos)
                return false;
            at = close + 3;
            continue;
        }
        const std::size_t afterName = at + 5;
        if (afterName <= page.size() && FindNoCase(page.substr(at, 5), "<meta") == 0 &&
            (afterName == page.size() || IsSpace(page[afterName]) || page[afterName] == '/' ||
             page[afterName] == '>')) {
            MetaAttributes meta;
            at = ReadAttributes(page, afterName, meta);
            if (meta.name == "robots" && ListsNoindex(meta.content))
                return true;
            continue;
        }
        ++at;
    }
    return false;
}

std::size_t HeadEnd(std::string_view page)
{
    return std::min(FindNoCase(page, "</head"), FindNoCase(page, "<body"));
}

}  // namespace sitemap
