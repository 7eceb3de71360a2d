// Which file of the local copy a static host serves for a URL path below the base URL: the file
// itself, a folder's index page, or a page asked for without its ".html" or ".htm".
#pragma once

#include "sitemap/mapoptions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// urlPath is percent-encoded as in a URL, without the base URL's path, query or fragment
// ("docs/", "about", "a%20b.html"). Returns the row path of the file served (below siteFolder,
// which ends in "/"), or nothing when no regular file answers; a folder's URL is answered by its
// first index page of the style (IndexPageNames). A path that climbs out of the folder ("..")
// or holds a NUL byte names none.
std::optional<std::string> ServedFile(const std::string& siteFolder, std::string_view urlPath,
                                      MapStyle style = MapStyle::Classic);

// Which of IndexPageNames(style) is the first that names a regular file in folder (ending in
// "/"), looking at the first `before` names only; nothing when none does.
std::optional<std::size_t> FirstIndexPage(std::string folder, MapStyle style, std::size_t before = SIZE_MAX);

}  // namespace sitemap
