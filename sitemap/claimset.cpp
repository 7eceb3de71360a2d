#include "sitemap/claimset.h"

namespace sitemap {

bool ClaimSet::Claim(std::string_view url)
{
    const UrlHash hash = UrlHashOf(url);
    // Another map of the same row naming the same URL: the table already holds it.
    if (perRow_ && rowClaim_ == hash)
        return true;
    if (table_.Take(hash).second)
        return false;
    if (perRow_)
        rowClaim_ = hash;
    return true;
}

}  // namespace sitemap
