#include "run.h"

#include "atomicfile.h"
#include "commonmap.h"
#include "googlemap.h"
#include "textutil.h"
#include "urllist.h"

#include <cstdlib>

namespace sitemap {

std::optional<std::string> MissingInputMessage(std::string_view folderText, std::string_view urlText)
{
    if (folderText.empty())
        return "Enter the path to the local Web site folder !";
    if (urlText.empty())
        return "Enter the Web Site URL !";
    return std::nullopt;
}

std::string NormaliseSiteFolder(std::string_view folderText)
{
    std::string folder(folderText);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string NormaliseBaseUrl(std::string_view urlText)
{
    std::string url;
    const std::string lower = AsciiLower(urlText);
    if (lower.find("http://") == std::string::npos && lower.find("https://") == std::string::npos)
        url = "http://";
    url += urlText;
    if (url.back() != '/')
        url += '/';
    return url;
}

std::string ZoneDesignator(int zoneHours)
{
    std::string digits = std::to_string(std::abs(zoneHours));
    if (zoneHours > -10 && zoneHours < 10)
        digits.insert(0, 1, '0');
    return (zoneHours > -1 ? "+" : "-") + digits + ":00";
}

RunValues MakeRunValues(std::string_view folderText, std::string_view urlText, int zoneHours)
{
    return RunValues{NormaliseSiteFolder(folderText), NormaliseBaseUrl(urlText), zoneHours,
                     ZoneDesignator(zoneHours)};
}

std::string RowPath(const Row& row)
{
    if (row.relativeFolder.empty() || row.caption.empty())
        return row.caption;
    std::string path = row.relativeFolder;
    path += '/';
    path += row.caption;
    return path;
}

const MapTraits& TraitsOf(MapKind kind)
{
    static const MapTraits google{"sitemaptemp.xml", "Google Site Map: ", "Save Google Site Map file", "xml", 1,
                                  "sitemap.xml"};
    static const MapTraits common{"sitemaptemp.html", "Common Site Map: ", "Save Common Site Map file", "html", 2,
                                  "sitemap.html"};
    static const MapTraits urlList{"sitemaptemp.txt", "URL List: ", "Save URL List file", "txt", 3, "sitemap.txt"};
    switch (kind) {
    case MapKind::Google:
        return google;
    case MapKind::Common:
        return common;
    case MapKind::UrlList:
        break;
    }
    return urlList;
}

std::string ProgressText(MapKind kind, std::size_t done, std::size_t total)
{
    std::string text(TraitsOf(kind).progressLabel);
    text += std::to_string(done);
    text += " of ";
    text += std::to_string(total);
    return text;
}

std::unique_ptr<MapWriter> MakeWriter(MapKind kind, const RunValues& values, const std::string& programFolder,
                                      std::function<bool()> lastModTicked, const MapOptions& options)
{
    switch (kind) {
    case MapKind::Google:
        return std::make_unique<GoogleMapWriter>(values, programFolder, std::move(lastModTicked), options);
    case MapKind::Common:
        return std::make_unique<CommonMapWriter>(values, programFolder, options);
    case MapKind::UrlList:
        break;
    }
    return std::make_unique<UrlListWriter>(values, options);
}

void WalkRows(std::span<const Row> rows, const WalkHooks& hooks,
              const std::function<void(const Row& row, const std::string& rowPath)>& entry)
{
    const std::size_t total = rows.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (hooks.stopRequested && hooks.stopRequested())
            break;
        const std::string path = RowPath(rows[i]);
        if (!path.empty())
            entry(rows[i], path);
        if (hooks.progress)
            hooks.progress(i + 1, total);
    }
}

void WriteMap(MapWriter& writer, LineWriter& out, std::span<const Row> rows, const WalkHooks& hooks)
{
    writer.Expect(rows);
    writer.Head(out);
    WalkRows(rows, hooks, [&](const Row& row, const std::string& path) { writer.Entry(out, row, path); });
    writer.Tail(out);
}

std::string WriteTemporaryMap(MapKind kind, MapWriter& writer, const std::string& programFolder,
                              std::span<const Row> rows, const WalkHooks& hooks)
{
    std::string path = programFolder + std::string(TraitsOf(kind).temporaryName);
    LineWriter out = LineWriter::Create(path);
    WriteMap(writer, out, rows, hooks);
    out.Close();
    return path;
}

void WriteMapFile(MapWriter& writer, const std::string& target, std::span<const Row> rows, const WalkHooks& hooks)
{
    AtomicFile file(target);
    WriteMap(writer, file.writer(), rows, hooks);
    file.Commit();
}

}  // namespace sitemap
