/*
 * Both overloads end in ReadHeadFacts; a page's text first goes whole through a HeadReader's
 * single Line call.
 */
#include "sitemap/languagelinks.h"

#include "sitemap/headfacts.h"

namespace sitemap {

LanguageLinks ReadLanguageLinks(std::string_view page)
{
    HeadReader head;
    head.Line(page);
    return ReadLanguageLinks(head);
}

LanguageLinks ReadLanguageLinks(const HeadReader& head)
{
    return ReadHeadFacts(head).languageLinks;
}

}  // namespace sitemap
