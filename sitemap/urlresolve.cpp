#include "sitemap/urlresolve.h"

#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

namespace sitemap {

namespace {

// The scheme's length when the reference begins with one ("https:" gives 5); 0 otherwise.
std::size_t SchemeLength(std::string_view url)
{
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == ':')
            return i;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return 0;
    }
    return 0;
}

// Drops "." and ".." segments from a path.
std::string RemoveDotSegments(std::string_view path)
{
    std::string out;
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            const std::size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            const std::size_t next = path.find('/', 1);
            const std::size_t stop = next == std::string_view::npos ? path.size() : next;
            out += path.substr(0, stop);
            path.remove_prefix(stop);
        }
    }
    return out;
}

}  // namespace

std::size_t PathStart(std::string_view url)
{
    const std::size_t scheme = SchemeLength(url);
    if (scheme == 0 || url.substr(scheme, 3) != "://")
        return 0;
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    return end == std::string_view::npos ? url.size() : end;
}

std::string ResolveUrl(std::string_view baseUrl, std::string_view reference)
{
    if (SchemeLength(reference) > 0) {
        const std::size_t path = PathStart(reference);
        return std::string(reference.substr(0, path)) + RemoveDotSegments(reference.substr(path));
    }
    const std::size_t scheme = SchemeLength(baseUrl);
    if (reference.starts_with("//"))
        return std::string(baseUrl.substr(0, scheme + 1)) + std::string(reference);
    const std::size_t pathStart = PathStart(baseUrl);
    const std::string_view origin = baseUrl.substr(0, pathStart);
    std::string_view basePath = baseUrl.substr(pathStart);
    basePath = basePath.substr(0, basePath.find('#'));
    if (reference.empty())
        return std::string(baseUrl.substr(0, pathStart + basePath.size()));
    if (reference.front() == '#')
        return std::string(origin) + std::string(basePath) + std::string(reference);
    const std::string_view basePathOnly = basePath.substr(0, basePath.find('?'));
    if (reference.front() == '?')
        return std::string(origin) + std::string(basePathOnly) + std::string(reference);
    // The query and fragment do not take part in removing dot segments.
    const std::size_t tailStart = reference.find_first_of("?#");
    const std::string_view refPath = reference.substr(0, tailStart);
    const std::string_view tail = tailStart == std::string_view::npos ? std::string_view() : reference.substr(tailStart);
    std::string merged;
    if (refPath.front() == '/') {
        merged = refPath;
    } else if (basePathOnly.empty()) {
        merged = "/" + std::string(refPath);
    } else {
        merged = basePathOnly.substr(0, basePathOnly.rfind('/') + 1);
        merged += refPath;
    }
    return std::string(origin) + RemoveDotSegments(merged) + std::string(tail);
}

std::string ComparableUrl(std::string_view url)
{
    url = url.substr(0, url.find('#'));
    const std::size_t path = PathStart(url);
    std::string out = AsciiLower(url.substr(0, path));
    const std::string_view rest = url.substr(path);
    if (rest.empty() || rest.front() != '/')
        out += '/';
    out += NormalisePercentEncoding(rest);
    return out;
}

}  // namespace sitemap
