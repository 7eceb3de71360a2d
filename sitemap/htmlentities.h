// The named character references of HTML ("amp;", "eacute;", "copy", ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sitemap {

// The longest name is this long, its ";" included.
inline constexpr std::size_t kLongestReferenceName = 32;

// The UTF-8 text the name (without its "&", with its ";" when it has one) stands for; nothing
// when HTML knows no such name.
std::optional<std::string_view> NamedReferenceText(std::string_view name);

}  // namespace sitemap
