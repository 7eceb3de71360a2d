/*
 * Hashes the URL's bytes as given, so two spellings count as two URLs.
 */
#include "sitemap/urlhash.h"

#include <xxhash.h>

namespace sitemap {

UrlHash UrlHashOf(std::string_view url)
{
    const XXH128_hash_t digest = XXH3_128bits(url.data(), url.size());
    return {digest.low64, digest.high64};
}

}  // namespace sitemap
