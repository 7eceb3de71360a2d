#include "sitemap/robotsfile.h"

#include "sitemap/linereader.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

namespace sitemap {

namespace {

// The URL's last path name: "https://x.org/maps/sitemap.xml" gives "sitemap.xml".
std::string_view FileNameOf(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

// The URL of a "Sitemap:" line (key in any letter case, comment kept out); empty for another line.
std::string_view SitemapLineUrl(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || AsciiLower(TrimBlanks(line.substr(0, colon))) != "sitemap")
        return {};
    std::string_view value = line.substr(colon + 1);
    value = value.substr(0, value.find('#'));
    return TrimBlanks(value);
}

}  // namespace

std::string RobotsTxtPath(const std::string& siteFolder)
{
    return siteFolder + "robots.txt";
}

std::shared_ptr<const RobotsTxt> ReadSiteRobotsTxt(const std::string& siteFolder)
{
    const std::optional<std::string> text = sysio::ReadWholeFile(RobotsTxtPath(siteFolder));
    if (!text)
        return nullptr;
    return std::make_shared<const RobotsTxt>(RobotsTxt::Parse(*text));
}

MapLocation LocateMap(const std::string& siteFolder, const std::string& baseUrl, const std::string& mapFile)
{
    if (mapFile.starts_with(siteFolder) && mapFile.size() > siteFolder.size())
        return {baseUrl + PercentEncodePath(mapFile.substr(siteFolder.size())), false};
    const std::size_t slash = mapFile.rfind('/');
    return {baseUrl + PercentEncodePath(slash == std::string::npos ? mapFile : mapFile.substr(slash + 1)), true};
}

std::string WithSitemapLine(std::string_view robots, std::string_view mapUrl)
{
    const std::string line = "Sitemap: " + std::string(mapUrl);
    const std::string_view name = FileNameOf(mapUrl);
    std::string out;
    bool placed = false;
    std::size_t at = 0;
    while (at < robots.size()) {
        std::size_t end = robots.find('\n', at);
        end = end == std::string_view::npos ? robots.size() : end + 1;
        const std::string_view whole = robots.substr(at, end - at);
        at = end;
        std::string_view text = whole;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        const std::string_view url = SitemapLineUrl(text);
        if (url.empty() || FileNameOf(url) != name) {
            out += whole;
            continue;
        }
        if (!placed) {
            out += line;
            out += whole.substr(text.size());
            placed = true;
        }
    }
    if (!placed) {
        const std::string_view lineBreak = robots.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
        if (!out.empty() && out.back() != '\n')
            out += lineBreak;
        out += line;
        out += lineBreak;
    }
    return out;
}

void WriteSitemapLine(const std::string& siteFolder, std::string_view mapUrl)
{
    const std::string path = RobotsTxtPath(siteFolder);
    const std::string old = sysio::ReadWholeFile(path).value_or(std::string());
    const std::string updated = WithSitemapLine(old, mapUrl);
    if (updated != old)
        sysio::ReplaceWholeFile(path, updated);
}

std::shared_ptr<const RobotsTxt> ReadCrawlerRules(const std::string& siteFolder, std::string_view baseUrl,
                                                  bool* ignored)
{
    const std::size_t path = PathStart(baseUrl);
    const bool atRoot = path == baseUrl.size() || baseUrl.substr(path) == "/";
    if (ignored)
        *ignored = !atRoot && IsExistingFile(RobotsTxtPath(siteFolder));
    return atRoot ? ReadSiteRobotsTxt(siteFolder) : nullptr;
}

std::optional<std::string> RobotsTxtOutOfReach(std::string_view baseUrl, std::string_view mapUrl)
{
    const std::size_t path = PathStart(baseUrl);
    if (path == baseUrl.size() || baseUrl.substr(path) == "/")
        return std::nullopt;
    return "the site lies below its host's root (" + std::string(baseUrl) +
           "), and crawlers read only the host's own robots.txt: the site folder's is left as it is; add the line "
           "\"Sitemap: " + std::string(mapUrl) + "\" to " + std::string(baseUrl.substr(0, path)) + "/robots.txt";
}

}  // namespace sitemap
