/*
 * Finds the local file that answers a URL path. ServedFile decodes and checks the path, then tries
 * it as a file, a folder with an index page, or a page named without its extension, with
 * FirstIndexPage testing the index names in order. Nothing is remembered between calls: each one
 * asks the disk.
 */
#include "sitemap/servedfile.h"

#include "sitemap/indexnames.h"
#include "sitemap/linereader.h"
#include "sitemap/urlescape.h"

#include <sys/stat.h>

namespace sitemap {

namespace {

enum class Kind { None, File, Folder };

Kind KindOf(const std::string& path)
{
    struct stat st;
    // Symbolic links are followed, so a link counts as what it leads to.
    if (::stat(path.c_str(), &st) != 0)
        return Kind::None;
    return S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::None;
}

bool Climbs(std::string_view path)
{
    // Compares whole segments: "a/../b" climbs, "a..b" does not.
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (path.substr(at, slash - at) == "..")
            return true;
        at = slash + 1;
    }
    return false;
}

// The index page of the folder at rowFolder ("" or ending in "/").
std::optional<std::string> IndexPageOf(const std::string& siteFolder, const std::string& rowFolder, MapStyle style)
{
    const std::optional<std::size_t> first = FirstIndexPage(siteFolder + rowFolder, style);
    if (!first)
        return std::nullopt;
    return rowFolder + std::string(IndexPageNames(style)[*first]);
}

}  // namespace

std::optional<std::size_t> FirstIndexPage(std::string folder, MapStyle style, std::size_t before)
{
    const std::span<const std::string_view> names = IndexPageNames(style);
    const std::size_t folderLength = folder.size();
    for (std::size_t rank = 0; rank < names.size() && rank < before; ++rank) {
        // Cuts off the name tried before.
        folder.resize(folderLength);
        folder += names[rank];
        if (IsExistingFile(folder))
            return rank;
    }
    return std::nullopt;
}

std::optional<std::string> ServedFile(const std::string& siteFolder, std::string_view urlPath, MapStyle style)
{
    const std::string path = PercentDecode(urlPath);
    // Tested after decoding, so that "%2e%2e/x" is found to climb too.
    if (path.find('\0') != std::string::npos || Climbs(path) || path.starts_with('/'))
        return std::nullopt;
    if (path.empty() || path.back() == '/')
        return IndexPageOf(siteFolder, path, style);
    switch (KindOf(siteFolder + path)) {
    case Kind::File:
        return path;
    case Kind::Folder:
        // The server sends the reader on to the folder's URL with its slash.
        return IndexPageOf(siteFolder, path + '/', style);
    case Kind::None:
        break;
    }
    // Reached only when nothing has the bare name: a folder "about" without an index page has
    // already given nothing, even beside "about.html".
    for (const char* extension : {".html", ".htm"})
        if (KindOf(siteFolder + path + extension) == Kind::File)
            return path + extension;
    return std::nullopt;
}

}  // namespace sitemap
