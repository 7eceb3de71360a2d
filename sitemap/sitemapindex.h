// The sitemap index that stands in for a map split into parts: one sitemap entry per part.
#pragma once

#include "sitemap/linewriter.h"
#include "sitemap/mapoptions.h"

#include <optional>
#include <span>
#include <string>

namespace sitemap {

struct IndexEntry {
    std::string location;                // the part's full URL, not yet escaped
    std::optional<std::string> lastmod;  // time stamp of the part's newest entry
};

// The built-in head of the protocol, one <sitemap> with <loc> and maybe <lastmod> per
// entry, and </sitemapindex>.
void WriteSitemapIndex(LineWriter& out, Protocol protocol, std::span<const IndexEntry> entries);

}  // namespace sitemap
