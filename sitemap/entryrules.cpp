#include "sitemap/entryrules.h"


namespace sitemap {

namespace {

// The names a web server hands out for a bare folder URL.
constexpr std::string_view kIndexNames[] = {"index.html", "index.htm", "index.php"};

}  // namespace

std::string CleanLinkPath(std::string_view rowPath)
{
    const std::size_t slash = rowPath.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = rowPath.substr(nameStart);
    for (auto index : kIndexNames) {
        if (name == index)
            return std::string(rowPath.substr(0, nameStart));
    }
    return std::string(rowPath);
}

EntryRules::EntryRules(const MapOptions& options)
    : cleanUrls_(options.cleanUrls), respectNoindex_(options.respectNoindex)
{
}

std::optional<std::string> EntryRules::LinkPath(const std::string& rowPath, const PageFacts& facts) const
{
    if (respectNoindex_ && facts.robotsNoindex)
        return std::nullopt;
    if (cleanUrls_)
        return CleanLinkPath(rowPath);
    return rowPath;
}

bool EntryRules::Claim(const std::string& linkPath)
{
    return claimed_.insert(linkPath).second;
}

}  // namespace sitemap
