#include "sitemap/languagelinks.h"

#include "sitemap/htmltext.h"
#include "sitemap/textutil.h"

#include <utility>

namespace sitemap {

LanguageLinks ReadLanguageLinks(std::string_view page)
{
    HeadReader head;
    head.Line(page);
    return ReadLanguageLinks(head);
}

LanguageLinks ReadLanguageLinks(const HeadReader& head)
{
    LanguageLinks links;
    bool htmlSeen = false;
    ForEachTag(
        head.Tags(),
        [&](const HeadTag& tag) {
            if (tag.name == "html") {
                if (!std::exchange(htmlSeen, true))
                    if (const std::string* lang = tag.Attribute("lang"))
                        links.language = std::string(TrimBlanks(DecodeCharacterReferences(*lang)));
                return true;
            }
            const std::string* rel = tag.Attribute("rel");
            const std::string* hreflang = tag.Attribute("hreflang");
            const std::string* href = tag.Attribute("href");
            if (rel && hreflang && href && RelHolds(*rel, "alternate")) {
                LanguageAlternate alternate{std::string(TrimBlanks(DecodeCharacterReferences(*hreflang))),
                                            std::string(TrimBlanks(DecodeCharacterReferences(*href)))};
                if (!alternate.hreflang.empty() && !alternate.href.empty())
                    links.alternates.push_back(std::move(alternate));
            }
            return true;
        },
        {"html", "link"});
    return links;
}

}  // namespace sitemap
