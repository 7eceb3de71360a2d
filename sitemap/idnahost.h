// A URL's host as DNS knows it: a name with letters beyond ASCII in its ASCII form (IDNA 2008,
// "bücher.example" -> "xn--bcher-kva.example").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The URL ("scheme://[user@]host[:port]/...") with its host in ASCII form; a URL whose host is
// ASCII already comes back unchanged. Nothing when the host is no valid international name.
std::optional<std::string> WithAsciiHost(std::string_view url);

}  // namespace sitemap
