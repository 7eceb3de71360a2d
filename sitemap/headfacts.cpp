/*
 * Turns the tags of a page's head into HeadFacts. The page goes through a HeadReader, which keeps
 * the raw html, meta and link tags; ForEachTag then parses those, and one visitor fills in the
 * facts in the order of the tags. The two flags stay set once a tag sets them, the canonical link,
 * the refresh URL and the page's language are each settled by one early tag, and the alternates
 * add up.
 */
#include "sitemap/headfacts.h"

#include "sitemap/htmltext.h"
#include "sitemap/textutil.h"

#include <utility>

namespace sitemap {

namespace {

// Whether the comma- or blank-separated list holds one of the two words.
bool ListsNoindex(std::string_view directives)
{
    // Words are compared whole and in lower case, which the caller sees to. "index, noindex" gives
    // "index", an empty word between comma and blank, then "noindex", which matches; "noindexed"
    // would not.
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

// The URL in a refresh's content ("5; url=/next.html", "0;URL='next.html'"); empty when none.
std::string RefreshTarget(std::string_view content)
{
    const std::size_t semicolon = content.find_first_of(";,");
    if (semicolon == std::string_view::npos)
        return {};
    std::string_view rest = TrimBlanks(content.substr(semicolon + 1));
    // A shorter rest fails this test, so the substr(3) below stays in range. For "5;
    // url=/next.html" the rest goes from "url=/next.html" to "=/next.html" to "/next.html"; "5;
    // /next.html" gives nothing.
    if (AsciiLower(rest.substr(0, 3)) != "url")
        return {};
    rest = TrimBlanks(rest.substr(3));
    if (rest.empty() || rest.front() != '=')
        return {};
    rest = TrimBlanks(rest.substr(1));
    // A quote that is never closed leaves find at npos, and the value then runs to the end of the
    // content.
    if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find(quote));
    }
    return DecodeCharacterReferences(TrimBlanks(rest));
}

}  // namespace

HeadFacts ReadHeadFacts(std::string_view page)
{
    HeadReader head;
    // The whole page goes in as a single line; the breaks inside it are blanks to the reader.
    head.Line(page);
    return ReadHeadFacts(head);
}

HeadFacts ReadHeadFacts(const HeadReader& head)
{
    HeadFacts facts;
    bool canonicalSeen = false;
    bool htmlSeen = false;
    // A missing attribute reads like an empty one. The view points into the tag, so what is kept
    // longer must be copied.
    const auto value = [](const HeadTag& tag, std::string_view name) -> std::string_view {
        const std::string* found = tag.Attribute(name);
        return found ? std::string_view(*found) : std::string_view();
    };
    ForEachTag(
        head.Tags(),
        [&](const HeadTag& tag) {
            if (tag.name == "meta") {
                const std::string name = AsciiLower(TrimBlanks(value(tag, "name")));
                const std::string_view content = value(tag, "content");
                if ((name == "robots" || name == "googlebot" || name == "bingbot") &&
                    ListsNoindex(AsciiLower(content)))
                    facts.noindex = true;
                if (name == "generator" && TrimBlanks(content).starts_with(kBrindleGenerator))
                    facts.madeByBrindle = true;
                // A refresh without a URL, such as "30", leaves refreshUrl empty, so a later one
                // may still fill it.
                if (facts.refreshUrl.empty() && AsciiLower(TrimBlanks(value(tag, "http-equiv"))) == "refresh")
                    facts.refreshUrl = RefreshTarget(content);
                return true;
            }
            if (tag.name == "html") {
                // The first html tag is marked as seen even without a lang, so a second one cannot
                // supply the language.
                if (!std::exchange(htmlSeen, true))
                    if (const std::string* lang = tag.Attribute("lang"))
                        facts.languageLinks.language = std::string(TrimBlanks(DecodeCharacterReferences(*lang)));
                return true;
            }
            // Only link tags get here: html and meta returned above, and the name list at the end
            // of the call admits nothing else.
            const std::string* rel = tag.Attribute("rel");
            if (!rel)
                return true;
            // A flag rather than a test for an empty string: a first canonical link with an empty
            // href still shuts out later ones. There is no return after it, since the same tag may
            // also be an alternate.
            if (!canonicalSeen && RelHolds(*rel, "canonical")) {
                canonicalSeen = true;
                facts.canonical = DecodeCharacterReferences(TrimBlanks(value(tag, "href")));
            }
            const std::string* hreflang = tag.Attribute("hreflang");
            const std::string* href = tag.Attribute("href");
            if (hreflang && href && RelHolds(*rel, "alternate")) {
                LanguageAlternate alternate{std::string(TrimBlanks(DecodeCharacterReferences(*hreflang))),
                                            std::string(TrimBlanks(DecodeCharacterReferences(*href)))};
                if (!alternate.hreflang.empty() && !alternate.href.empty())
                    facts.languageLinks.alternates.push_back(std::move(alternate));
            }
            return true;
        },
        {"html", "meta", "link"});
    return facts;
}

}  // namespace sitemap
