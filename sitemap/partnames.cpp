/*
 * Builds the file names and URLs of a split map's parts, and reads part numbers back out of such
 * names and URLs. Both directions take the map's name apart with the same helper, so what one
 * builds the other recognises. A URL is matched by removing the URL of the map's folder, decoding
 * the rest, reading it as a part name, then building and encoding that name again for comparison.
 * The file system is consulted just to place the map's folder below the site folder.
 */
#include "sitemap/partnames.h"

#include "sitemap/urlescape.h"

#include <algorithm>
#include <filesystem>

namespace sitemap {

namespace {

constexpr std::string_view kGzipSuffix = ".gz";

std::string_view NameOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The map's name taken apart around the place of "-N": before it, and the extension after it
// (without the ".gz" that gzip adds).
struct NameParts {
    std::string_view stem;
    std::string_view extension;
};

NameParts SplitMapName(std::string_view name, bool gzip)
{
    // With gzip, "ours.xml.gz" gives "ours" and ".xml". Without it the same name gives "ours.xml"
    // and ".gz", so its part 1 would be "ours.xml-1.gz".
    if (gzip && name.ends_with(kGzipSuffix))
        name.remove_suffix(kGzipSuffix.size());
    const std::size_t dot = name.rfind('.');
    // A dot at the very start begins no extension: ".xml" is all stem, and its part 1 is ".xml-1".
    if (dot == std::string_view::npos || dot == 0)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// The path made absolute and its links resolved, as far as it exists.
std::filesystem::path Resolved(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    // On an error the path is tidied as text alone, so it may stay relative and keep its links.
    return ec ? std::filesystem::path(path).lexically_normal() : resolved;
}

}  // namespace

std::string PartFileName(std::string_view mapFile, int number, bool gzip)
{
    const NameParts parts = SplitMapName(NameOf(mapFile), gzip);
    std::string name(parts.stem);
    name += '-';
    name += std::to_string(number);
    name += parts.extension;
    if (gzip)
        name += kGzipSuffix;
    return name;
}

std::optional<int> PartNumberOf(std::string_view name, std::string_view mapFile, bool gzip)
{
    const NameParts parts = SplitMapName(NameOf(mapFile), gzip);
    if (gzip) {
        if (!name.ends_with(kGzipSuffix))
            return std::nullopt;
        name.remove_suffix(kGzipSuffix.size());
    }
    // The size test also keeps stem and extension from overlapping. For the map "a.b.b" the name
    // "a.b" starts with the stem "a.b" and ends with ".b", but has 3 characters where 5 are taken,
    // and the subtraction below would wrap.
    if (!name.starts_with(parts.stem) || !name.ends_with(parts.extension) ||
        name.size() <= parts.stem.size() + parts.extension.size())
        return std::nullopt;
    name = name.substr(parts.stem.size(), name.size() - parts.stem.size() - parts.extension.size());
    // "-N" as PartFileName writes it: no sign, no leading zero, no more parts than an index holds.
    if (name.size() < 2 || name.size() > 6 || name[0] != '-' || name[1] == '0' ||
        !std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // At most five digits are left here, so stoi cannot overflow; 50001 to 99999 still get this
    // far and fall to kMaxParts.
    const int number = std::stoi(std::string(name.substr(1)));
    return number <= kMaxParts ? std::optional(number) : std::nullopt;
}

bool IsXmlMapFile(std::string_view path, std::string_view target, bool gzip)
{
    if (path == target)
        return true;
    // Folders are compared as text: "./sitemap-1.xml" is no part of the target "sitemap.xml".
    return FolderOf(path) == FolderOf(target) && PartNumberOf(NameOf(path), target, gzip).has_value();
}

std::string PartUrl(const RunValues& values, const std::string& mapFile, const std::string& partName)
{
    const std::filesystem::path site = Resolved(values.siteFolder);
    const std::filesystem::path folder = Resolved(std::string(FolderOf(mapFile)).empty() ? "." : std::string(FolderOf(mapFile)));
    // With the site in "/srv/www", a map folder "/srv/www/maps" gives "maps" and the path
    // "maps/sitemap-1.xml"; "/srv/out" gives "../out", and the name stands alone. The site folder
    // itself gives ".", which adds nothing.
    const std::filesystem::path relative = folder.lexically_relative(site);
    std::string path;
    if (!relative.empty() && *relative.begin() != "..") {
        const std::string below = relative.generic_string();
        if (below != ".")
            path = below + "/";
    }
    path += partName;
    return values.baseUrl + PercentEncodePath(path);
}

// An empty part name makes PartUrl give the folder's URL. The initializer reads mapFile_, since
// the parameter is moved from by then, so mapFile_ must stay declared before folderUrl_.
PartUrls::PartUrls(const RunValues& values, std::string mapFile)
    : mapFile_(std::move(mapFile)), folderUrl_(PartUrl(values, mapFile_, std::string()))
{
}

std::optional<PartUrls::Part> PartUrls::Find(std::string_view url) const
{
    if (!url.starts_with(folderUrl_))
        return std::nullopt;
    const std::string_view encoded = url.substr(folderUrl_.size());
    const std::string name = PercentDecode(encoded);
    // Tested after decoding, so an escaped slash is refused like a plain one: parts lie directly
    // beside the map.
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    for (const bool gzip : {false, true}) {
        const std::optional<int> number = PartNumberOf(name, mapFile_, gzip);
        if (!number)
            continue;
        // Spelled exactly as this run spells it: no other escapes of the same name.
        std::string part = PartFileName(mapFile_, *number, gzip);
        if (PercentEncodePath(part) == encoded)
            return Part{std::string(FolderOf(mapFile_)) + part, *number};
    }
    return std::nullopt;
}

}  // namespace sitemap
