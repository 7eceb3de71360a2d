/*
 * Resolves hrefs and spells URLs for comparison by plain string work, with no state kept between
 * calls. ResolveUrl first completes the reference with the parts of the base it lacks, then checks
 * scheme and host, and only then removes dot segments and encodes the raw bytes. ComparableUrl
 * cuts a URL at PathStart, so that case folding stops at the host, and PathBelowBase compares two
 * such spellings as prefixes.
 */
#include "sitemap/urlresolve.h"

#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

#include <algorithm>
#include <vector>

namespace sitemap {

namespace {

bool IsSchemeByte(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// RFC 3986, 5.2.4: "." and ".." segments taken out of an absolute path.
std::string RemoveDotSegments(std::string_view path)
{
    std::vector<std::string_view> segments;
    std::size_t at = 1;  // after the leading "/"
    bool endsInFolder = false;
    // With "<=" a path ending in "/" yields one last empty segment, which writes the closing "/"
    // again: "/a/" splits into "a" and "" and comes out as "/a/".
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(at, end - at);
        endsInFolder = false;
        if (segment == ".") {
            endsInFolder = true;
        } else if (segment == "..") {
            // A ".." at the root has nothing to take away and is dropped: "/../a" gives "/a".
            if (!segments.empty())
                segments.pop_back();
            endsInFolder = true;
        } else {
            segments.push_back(segment);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string_view segment : segments) {
        out += '/';
        out += segment;
    }
    // A final "." or ".." names a folder, so its "/" is put back: "/a/b/.." leaves "a" and gives
    // "/a/".
    if (endsInFolder || out.empty())
        out += '/';
    return out;
}

std::string EncodeUnsafe(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since a negative char would fail the range test and index outside kHex: the
        // byte 0xC3 becomes "%C3".
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string_view SchemeOf(std::string_view reference)
{
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    // A ":" further on ends no scheme: "a/b:c" is relative, because "/" is no scheme byte.
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeByte(reference[i], i == 0))
            return {};
    return reference.substr(0, colon);
}

std::size_t PathStart(std::string_view url)
{
    const std::size_t scheme = SchemeOf(url).size();
    if (scheme == 0 || url.substr(scheme, 3) != "://")
        return 0;
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    return end == std::string_view::npos ? url.size() : end;
}

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference)
{
    reference = reference.substr(0, reference.find('#'));
    const std::string_view scheme = SchemeOf(reference);
    std::string target;
    if (!scheme.empty()) {
        target = reference;
    } else {
        const std::size_t authorityStart = base.find("//") + 2;
        const std::size_t pathStart = std::min(base.find('/', authorityStart), base.size());
        const std::string_view origin = base.substr(0, pathStart);
        std::string_view basePath = base.substr(pathStart);
        basePath = basePath.substr(0, basePath.find('?'));
        if (reference.starts_with("//"))
            target = std::string(base.substr(0, authorityStart - 2)) + std::string(reference);
        else if (reference.starts_with("/"))
            target = std::string(origin) + std::string(reference);
        else if (reference.empty())
            target = base.substr(0, base.find('#'));
        else if (reference.starts_with("?"))
            target = std::string(origin) + std::string(basePath.empty() ? "/" : basePath) + std::string(reference);
        else
            target = std::string(origin) + std::string(basePath.substr(0, basePath.rfind('/') + 1)) +
                     std::string(reference);
    }
    // Tested on the joined target, so one check serves both absolute and relative references.
    // Lowering keeps the length, so lowerScheme.size() is also an offset into target.
    const std::string lowerScheme = AsciiLower(SchemeOf(target));
    if (lowerScheme != "http" && lowerScheme != "https")
        return std::nullopt;
    const std::size_t authorityStart = lowerScheme.size() + 3;
    if (target.compare(lowerScheme.size(), 3, "://") != 0)
        return std::nullopt;
    const std::size_t pathStart = std::min(target.find_first_of("/?", authorityStart), target.size());
    if (pathStart == authorityStart)
        return std::nullopt;  // no host
    // The query is split off before dot segments go, so a "/../" inside it stays as written.
    const std::size_t queryStart = std::min(target.find('?', pathStart), target.size());
    std::string_view path = std::string_view(target).substr(pathStart, queryStart - pathStart);
    std::string out = target.substr(0, pathStart);
    out += EncodeUnsafe(RemoveDotSegments(path.empty() ? "/" : path));
    out += EncodeUnsafe(std::string_view(target).substr(queryStart));
    return out;
}


std::string ComparableUrl(std::string_view url)
{
    url = url.substr(0, url.find('#'));
    const std::size_t path = PathStart(url);
    std::string out = AsciiLower(url.substr(0, path));
    // A default port names the same host.
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        const std::string_view port = scheme.size() == 7 ? ":80" : ":443";
        if (out.starts_with(scheme) && out.ends_with(port))
            out.resize(out.size() - port.size());
    }
    const std::string_view rest = url.substr(path);
    if (rest.empty() || rest.front() != '/')
        out += '/';
    out += NormalisePercentEncoding(rest);
    return out;
}

std::optional<std::string> PathBelowBase(std::string_view baseUrl, std::string_view url)
{
    const std::string base = ComparableUrl(baseUrl);
    std::string comparable = ComparableUrl(url);
    // Without a "?" find gives npos, and the minimum leaves the string whole.
    comparable.resize(std::min(comparable.size(), comparable.find('?')));
    if (!comparable.starts_with(base))
        return std::nullopt;
    // For the base URL itself this is an empty string, which differs from nothing.
    return comparable.substr(base.size());
}

}  // namespace sitemap
