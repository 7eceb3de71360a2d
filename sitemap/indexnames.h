// The names a web server hands out for a bare folder URL, in the order servers try them.
#pragma once

#include <string_view>

namespace sitemap {

inline constexpr std::string_view kIndexPageNames[] = {"index.html", "index.htm",    "index.php",
                                                        "index.shtml", "default.htm", "default.html"};

}  // namespace sitemap
