// A link's URL as a browser reads it against the page that holds it, and the test whether two
// URLs name one resource.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The reference (an href as the page holds it, references decoded) resolved against the
// absolute http or https URL base by the rules of RFC 3986: absolute, scheme-relative ("//host"),
// root-relative, relative, a query alone; "." and ".." segments removed; an empty reference is
// the base with its query. The fragment is dropped (it names a place in the same page) and,
// after the host, blanks, control bytes, bytes from 0x80 and " < > \ ^ ` { | } are
// percent-encoded (escapes already there stay). Nothing when it names another scheme than
// http or https, or no host.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);

// The URL spelled one way for comparing: scheme and host in lower case, a default port (80 for
// http, 443 for https) dropped, path and query with
// their percent-encoding normalised (NormalisePercentEncoding), an empty path as "/", the
// fragment cut off.
std::string ComparableUrl(std::string_view url);

// The rest of url's path after the base URL's, when url lies below it on its scheme and host
// (compared as ComparableUrl spells them, so still percent-encoded), without query or fragment;
// nothing otherwise. "https://EXAMPLE.com/docs/a.html" below "https://example.com/" gives
// "docs/a.html".
std::optional<std::string> PathBelowBase(std::string_view baseUrl, std::string_view url);

// The scheme of an absolute reference ("http" of "http://host/", "mailto" of "mailto:me"), as
// written, or empty for a relative one.
std::string_view SchemeOf(std::string_view reference);

// Where the path begins in an absolute URL (after its "scheme://authority"); the size of the
// URL when it has no path.
std::size_t PathStart(std::string_view url);

}  // namespace sitemap
