// Links of a page turned into the absolute URLs a map names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The reference (an href as the page holds it, references decoded) resolved against the
// absolute http or https URL base by the rules of RFC 3986, with its fragment dropped and,
// after the host, blanks, control bytes, bytes from 0x80 and " < > \ ^ ` { | } percent-encoded
// (escapes already there stay). Nothing when it names another scheme than http or https.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);

}  // namespace sitemap
