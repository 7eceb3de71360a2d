// The names a web server hands out for a bare folder URL, in the order servers try them.
#pragma once

#include "sitemap/mapoptions.h"
#include "sitemap/textutil.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace sitemap {

// The classic maps know the default pages of Windows servers too; today's hosts (Apache, nginx,
// the static hosts) serve the first four alone, and a page called default.html is a page.
inline constexpr std::string_view kIndexPageNames[] = {"index.html", "index.htm",    "index.php",
                                                        "index.shtml", "default.htm", "default.html"};

inline std::span<const std::string_view> IndexPageNames(MapStyle style)
{
    return std::span<const std::string_view>(kIndexPageNames).first(style == MapStyle::Classic ? 6 : 4);
}

// Where a file name stands among IndexPageNames(style), in any letter case, or nothing when it
// names no index page.
inline std::optional<std::size_t> IndexPageRank(std::string_view name, MapStyle style)
{
    // Asked of every row: most names are told apart by their first letter.
    if (name.empty() || ((name[0] | 0x20) != 'i' && (name[0] | 0x20) != 'd'))
        return std::nullopt;
    const std::span<const std::string_view> names = IndexPageNames(style);
    for (std::size_t rank = 0; rank < names.size(); ++rank)
        if (EqualsNoCase(name, names[rank]))
            return rank;
    return std::nullopt;
}

}  // namespace sitemap
