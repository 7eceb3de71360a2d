// A link's URL as a browser reads it against the page that holds it, and the test whether two
// URLs name one resource.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// The absolute URL the reference names when written in the page at baseUrl (which holds a
// scheme): absolute ("https://..."), scheme-relative ("//host/..."), root-relative ("/..."),
// relative ("a.html", "../b/"), a query or a fragment alone; "." and ".." segments removed.
std::string ResolveUrl(std::string_view baseUrl, std::string_view reference);

// The URL spelled one way for comparing: scheme and host in lower case, path and query with
// their percent-encoding normalised (NormalisePercentEncoding), an empty path as "/", the
// fragment cut off (it names a place in the same page).
std::string ComparableUrl(std::string_view url);

// Where the path begins in an absolute URL (after its "scheme://authority"); the size of the
// URL when it has no path.
std::size_t PathStart(std::string_view url);

}  // namespace sitemap
