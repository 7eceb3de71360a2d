/*
 * Cuts the host out of a URL, has libidn2 convert it when it holds bytes beyond ASCII, and puts
 * the result back between the unchanged parts around it. Text without "://" comes back as it is.
 */
#include "sitemap/idnahost.h"

#include <idn2.h>

#include <algorithm>
#include <memory>

namespace sitemap {

std::optional<std::string> WithAsciiHost(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    const std::size_t authorityStart = scheme + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    const std::size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    std::size_t hostEnd = authority.rfind(':');
    // The last colon starts a port only when it lies behind the user part and outside brackets. In
    // "user:pw@host" it comes before the host, and in "[::1]" a "]" follows it; in both cases the
    // host runs to the end.
    if (hostEnd == std::string_view::npos || hostEnd < hostStart || authority.find(']', hostEnd) != std::string_view::npos)
        hostEnd = authority.size();
    const std::string host(authority.substr(hostStart, hostEnd - hostStart));
    if (std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(url);
    char* converted = nullptr;
    if (idn2_to_ascii_8z(host.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    // The library allocated the result, so idn2_free must release it, also when building the
    // string throws.
    const std::unique_ptr<char, decltype(&idn2_free)> owned(converted, &idn2_free);
    std::string out(url.substr(0, authorityStart + hostStart));
    out += converted;
    out += url.substr(authorityStart + hostEnd);
    return out;
}

}  // namespace sitemap
