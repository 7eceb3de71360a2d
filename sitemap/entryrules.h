// Which rows give an entry in the maps and which URL the entry names, under the options.
#pragma once

#include "sitemap/mapoptions.h"
#include "sitemap/pagereader.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace sitemap {

// rowPath with a trailing "index.html", "index.htm" or "index.php" cut off, so the page is
// named by its folder: "docs/index.php" gives "docs/", "index.html" the empty path (the
// site's root). Other paths stay as they are.
std::string CleanLinkPath(std::string_view rowPath);

class EntryRules {
public:
    explicit EntryRules(const MapOptions& options);

    // Whether the rules judge rows by their pages' facts.
    bool NeedsPageFacts() const { return respectNoindex_; }

    // The path below the base URL that the row's entry names, or nothing when the row gives
    // no entry because its page (whose facts are given) is marked noindex. An empty path
    // names the site's root.
    std::optional<std::string> LinkPath(const std::string& rowPath, const PageFacts& facts) const;

    // Whether no entry of this map has named linkPath yet; it is named from now on. A URL
    // appears once in a map: the first row in report order keeps it (clean URLs can make two
    // pages one URL, and a page reached through two targets is reported twice). Called by the
    // writer in entry order.
    bool Claim(const std::string& linkPath);

private:
    bool cleanUrls_;
    bool respectNoindex_;
    std::unordered_set<std::string> claimed_;
};

}  // namespace sitemap
