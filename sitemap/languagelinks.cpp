#include "sitemap/languagelinks.h"

#include "sitemap/headtags.h"
#include "sitemap/htmltext.h"
#include "sitemap/robotsmeta.h"
#include "sitemap/textutil.h"

namespace sitemap {

namespace {

// Whether the blank-separated rel list holds "alternate" (any letter case).
bool RelNamesAlternate(std::string_view rel)
{
    const std::string lower = AsciiLower(rel);
    std::size_t at = 0;
    while (at < lower.size()) {
        const std::size_t stop = lower.find_first_of(" \t\r\n\f", at);
        const std::size_t end = stop == std::string::npos ? lower.size() : stop;
        if (std::string_view(lower).substr(at, end - at) == "alternate")
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

LanguageLinks ReadLanguageLinks(std::string_view head)
{
    LanguageLinks links;
    // Every page is read for its title: the tags are taken apart only where they can be, and
    // the page is searched only for "<", which prose seldom holds.
    const std::size_t html = FindNoCase(head, "<html");
    if (html != std::string_view::npos) {
        ForEachTag(head.substr(html), [&](const HeadTag& tag) {
            if (tag.name == "html")
                if (const std::string* lang = tag.Attribute("lang"))
                    links.language = std::string(TrimBlanks(DecodeCharacterReferences(*lang)));
            return false;
        });
    }
    if (FindNoCase(head, "<link") == std::string_view::npos)
        return links;
    ForEachTag(head.substr(0, HeadEnd(head)), [&](const HeadTag& tag) {
        if (tag.name == "link") {
            const std::string* rel = tag.Attribute("rel");
            const std::string* hreflang = tag.Attribute("hreflang");
            const std::string* href = tag.Attribute("href");
            if (rel && hreflang && href && RelNamesAlternate(*rel)) {
                LanguageAlternate alternate{std::string(TrimBlanks(DecodeCharacterReferences(*hreflang))),
                                            std::string(TrimBlanks(DecodeCharacterReferences(*href)))};
                if (!alternate.hreflang.empty() && !alternate.href.empty())
                    links.alternates.push_back(std::move(alternate));
            }
        }
        return true;
    });
    return links;
}

}  // namespace sitemap
