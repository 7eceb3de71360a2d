/*
 * Answers questions about a page's head through the shared head readers.
 */
#include "sitemap/robotsmeta.h"

#include "sitemap/headfacts.h"
#include "sitemap/headtags.h"

namespace sitemap {

bool HeadSaysNoindex(std::string_view page)
{
    return ReadHeadFacts(page).noindex;
}

std::size_t HeadEnd(std::string_view page)
{
    HeadReader head;
    // The whole page goes in as one line, so the offset found counts from the page's start.
    head.Line(page);
    return head.Ended() ? head.EndInLine() : std::string_view::npos;
}

}  // namespace sitemap
