// Fuzzes the head tag reader and the readers built on it (head facts, robots meta, language
// links): any bytes are read without a fault, and the readings agree with one another.
#include "tests/fuzz/fuzzcheck.h"

#include "sitemap/headfacts.h"
#include "sitemap/headtags.h"
#include "sitemap/languagelinks.h"
#include "sitemap/robotsmeta.h"
#include "sitemap/textutil.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Require;
using sitemap::HeadTag;

bool SameTag(const HeadTag& a, const HeadTag& b)
{
    return a.name == b.name && a.attributes == b.attributes;
}

bool SameTags(const std::vector<HeadTag>& a, const std::vector<HeadTag>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameTag);
}

bool IsLowerCase(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void CheckTags(std::string_view page)
{
    std::vector<HeadTag> all;
    sitemap::ForEachTag(page, [&](const HeadTag& tag) {
        all.push_back(tag);
        return true;
    });
    for (const HeadTag& tag : all) {
        Require(!tag.name.empty() && tag.name[0] >= 'a' && tag.name[0] <= 'z', "a tag name starts with a letter");
        Require(IsLowerCase(tag.name), "tag names are lower case");
        for (const auto& attribute : tag.attributes)
            Require(IsLowerCase(attribute.first), "attribute names are lower case");
    }

    // Naming the tags to read hands on just those of the full reading, in its order.
    std::vector<HeadTag> named;
    sitemap::ForEachTag(
        page,
        [&](const HeadTag& tag) {
            named.push_back(tag);
            return true;
        },
        {"meta", "link"});
    std::vector<HeadTag> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                 [](const HeadTag& tag) { return tag.name == "meta" || tag.name == "link"; });
    Require(SameTags(named, kept), "a name filter keeps the full reading's tags of those names");

    // A visit that says stop gets no further tag.
    const std::size_t wanted = all.size() / 2 + 1;
    std::vector<HeadTag> first;
    sitemap::ForEachTag(page, [&](const HeadTag& tag) {
        first.push_back(tag);
        return first.size() < wanted;
    });
    all.resize(std::min(all.size(), wanted));
    Require(SameTags(first, all), "stopping hands on the first tags of the full reading");
}

bool SameFacts(const sitemap::HeadFacts& a, const sitemap::HeadFacts& b)
{
    return a.noindex == b.noindex && a.canonical == b.canonical && a.refreshUrl == b.refreshUrl &&
           a.madeByBrindle == b.madeByBrindle;
}

void CheckHeadReaders(std::string_view page)
{
    const std::size_t headEnd = sitemap::HeadEnd(page);
    if (headEnd != std::string_view::npos) {
        const std::string end = sitemap::AsciiLower(page.substr(headEnd, 6));
        Require(end == "</head" || end.starts_with("<body"), "the head ends at </head or <body");
    }

    // Only the head is read: what follows its end changes nothing. (A page whose head has not
    // ended may end inside a comment, a quoted value or a script, where "</head>" is no end; the
    // line end keeps a tag the page's end cuts off from running on into what follows.)
    const bool ended = headEnd != std::string_view::npos;
    const std::string longer = std::string(page) + "\n</head>\n" + std::string(page);
    const sitemap::HeadFacts facts = sitemap::ReadHeadFacts(page);
    if (ended)
        Require(SameFacts(facts, sitemap::ReadHeadFacts(longer)), "the body does not change the head facts");
    Require(sitemap::HeadSaysNoindex(page) == facts.noindex, "the robots meta reading is the head facts'");
    std::string upper(page);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    Require(sitemap::ReadHeadFacts(upper).noindex == facts.noindex, "a robots meta tag is read in any letter case");

    const sitemap::LanguageLinks links = sitemap::ReadLanguageLinks(page);
    for (const sitemap::LanguageAlternate& alternate : links.alternates) {
        Require(!alternate.hreflang.empty() && !alternate.href.empty(), "a language version has a language and a URL");
        Require(sitemap::TrimBlanks(alternate.hreflang) == alternate.hreflang &&
                    sitemap::TrimBlanks(alternate.href) == alternate.href,
                "a language version is trimmed");
    }
    Require(sitemap::TrimBlanks(links.language) == links.language, "the page's language is trimmed");
    if (ended)
        Require(sitemap::ReadLanguageLinks(longer).alternates == links.alternates,
                "the body does not change the language versions");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page = fuzz::TextOf(data, size);
    CheckTags(page);
    CheckHeadReaders(page);
    return 0;
}
