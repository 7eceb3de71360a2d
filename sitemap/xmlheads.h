// The built-in heads of the XML files in both protocol versions: five lines each, the
// opening tag left open over lines 2 to 5 for the namespace and the schema location.
#pragma once

#include "sitemap/mapoptions.h"

#include <span>
#include <string_view>

namespace sitemap {

// Opens <urlset> of a map.
std::span<const std::string_view> UrlsetHead(Protocol protocol);

// Opens <urlset> of a 0.9 map that also declares the xhtml namespace, for language versions.
std::span<const std::string_view> UrlsetHeadWithXhtml();

// Opens <sitemapindex> of an index over map parts.
std::span<const std::string_view> SitemapIndexHead(Protocol protocol);

}  // namespace sitemap
