/*
 * Reads the head in two passes: one tag from "<html" on for the language, then the tags up to
 * HeadEnd for the alternates. Values are decoded before they are trimmed, and they are not checked
 * or resolved here.
 */
#include "sitemap/languagelinks.h"

#include "sitemap/headtags.h"
#include "sitemap/htmltext.h"
#include "sitemap/robotsmeta.h"
#include "sitemap/textutil.h"

namespace sitemap {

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
            // Stops after the first tag, whether or not it was the html tag.
            return false;
        });
    }
    // This return comes after the language is read, so a page without links still reports its
    // language.
    if (FindNoCase(head, "<link") == std::string_view::npos)
        return links;
    ForEachTag(head.substr(0, HeadEnd(head)), [&](const HeadTag& tag) {
        if (tag.name == "link") {
            const std::string* rel = tag.Attribute("rel");
            const std::string* hreflang = tag.Attribute("hreflang");
            const std::string* href = tag.Attribute("href");
            // A link counts only with all three attributes present and, after trimming, a language
            // and an address that are not empty. Decoding turns "?a=1&amp;b=2" into "?a=1&b=2".
            if (rel && hreflang && href && RelHolds(*rel, "alternate")) {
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
