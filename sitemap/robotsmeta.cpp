/*
 * Asks the head facts for noindex and finds where a page's head ends.
 */
#include "sitemap/robotsmeta.h"

#include "sitemap/headfacts.h"
#include "sitemap/textutil.h"

#include <algorithm>

namespace sitemap {

bool HeadSaysNoindex(std::string_view page)
{
    return ReadHeadFacts(page).noindex;
}

std::size_t HeadEnd(std::string_view page)
{
    // npos is the largest value, so min prefers a marker that was found.
    return std::min(FindNoCase(page, "</head"), FindNoCase(page, "<body"));
}

}  // namespace sitemap
