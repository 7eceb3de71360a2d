#include "sitemap/headfacts.h"

#include "sitemap/htmltext.h"
#include "sitemap/robotsmeta.h"
#include "sitemap/textutil.h"

#include <utility>
#include <vector>

namespace sitemap {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The attributes of one tag: lower-case names and their values as written.
using Attributes = std::vector<std::pair<std::string, std::string_view>>;

std::string_view Attribute(const Attributes& attributes, std::string_view name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return {};
}

// Reads the attributes of a tag from `at` (just after its name) to its closing ">";
// returns the position after that ">" (or the end).
std::size_t ReadAttributes(std::string_view page, std::size_t at, Attributes& attributes)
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
        std::string attribute = AsciiLower(page.substr(nameStart, at - nameStart));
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
        attributes.emplace_back(std::move(attribute), value);
    }
    return end;
}

// Whether the comma- or blank-separated list holds one of the two words.
bool ListsNoindex(std::string_view directives)
{
    std::size_t at = 0;
    while (at < directives.size()) {
        const std::size_t stop = directives.find_first_of(", \t\r\n", at);
        const std::size_t end = stop == std::string_view::npos ? directives.size() : stop;
        const std::string_view word = directives.substr(at, end - at);
        if (word == "noindex" || word == "none")
            return true;
        at = end + 1;
    }
    return false;
}

// Whether the space-separated rel list holds the word.
bool RelHolds(std::string_view rel, std::string_view word)
{
    std::size_t at = 0;
    while (at < rel.size()) {
        const std::size_t stop = rel.find_first_of(" \t\r\n\f", at);
        const std::size_t end = stop == std::string_view::npos ? rel.size() : stop;
        if (rel.substr(at, end - at) == word)
            return true;
        at = end + 1;
    }
    return false;
}

// The URL in a refresh's content ("5; url=/next.html", "0;URL='next.html'"); empty when none.
std::string RefreshTarget(std::string_view content)
{
    const std::size_t semicolon = content.find_first_of(";,");
    if (semicolon == std::string_view::npos)
        return {};
    std::string_view rest = TrimBlanks(content.substr(semicolon + 1));
    if (AsciiLower(rest.substr(0, 3)) != "url")
        return {};
    rest = TrimBlanks(rest.substr(3));
    if (rest.empty() || rest.front() != '=')
        return {};
    rest = TrimBlanks(rest.substr(1));
    if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find(quote));
    }
    return DecodeCharacterReferences(TrimBlanks(rest));
}

// The lower-case name of the tag opening at `at` ("<meta ..."), empty for no tag worth reading.
std::string_view TagName(std::string_view page, std::size_t at)
{
    for (std::string_view name : {std::string_view("meta"), std::string_view("link")}) {
        const std::size_t afterName = at + 1 + name.size();
        if (afterName <= page.size() && AsciiLower(page.substr(at + 1, name.size())) == name &&
            (afterName == page.size() || IsSpace(page[afterName]) || page[afterName] == '/' ||
             page[afterName] == '>'))
            return name;
    }
    return {};
}

}  // namespace

HeadFacts ReadHeadFacts(std::string_view page)
{
    page = page.substr(0, HeadEnd(page));
    HeadFacts facts;
    bool canonicalSeen = false;
    std::size_t at = 0;
    while ((at = page.find('<', at)) != std::string_view::npos) {
        if (page.substr(at, 4) == "<!--") {
            const std::size_t close = page.find("-->", at + 4);
            if (close == std::string_view::npos)
                break;
            at = close + 3;
            continue;
        }
        const std::string_view tag = TagName(page, at);
        if (tag.empty()) {
            ++at;
            continue;
        }
        Attributes attributes;
        at = ReadAttributes(page, at + 1 + tag.size(), attributes);
        if (tag == "meta") {
            const std::string name = AsciiLower(TrimBlanks(Attribute(attributes, "name")));
            const std::string_view content = Attribute(attributes, "content");
            if ((name == "robots" || name == "googlebot" || name == "bingbot") && ListsNoindex(AsciiLower(content)))
                facts.noindex = true;
            if (facts.refreshUrl.empty() &&
                AsciiLower(TrimBlanks(Attribute(attributes, "http-equiv"))) == "refresh")
                facts.refreshUrl = RefreshTarget(content);
        } else if (!canonicalSeen && RelHolds(AsciiLower(Attribute(attributes, "rel")), "canonical")) {
            canonicalSeen = true;
            facts.canonical = DecodeCharacterReferences(TrimBlanks(Attribute(attributes, "href")));
        }
    }
    return facts;
}

}  // namespace sitemap
