// The names a web server hands out for a bare folder URL, in the order servers try them.
#pragma once

#include "sitemap/mapoptions.h"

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

}  // namespace sitemap
