#include "sitemap/robotsfile.h"

#include "sitemap/fileerror.h"
#include "sitemap/linereader.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

namespace sitemap {

namespace {

constexpr std::string_view kReadLimitText = "500 KiB";
static_assert(kRobotsTxtReadLimit == 500 * 1024, "kReadLimitText names the limit");

// What crawlers read of the file at path: its first kRobotsTxtReadLimit bytes, and when more
// follow, of them the whole lines (truncated set); nothing when there is no file. A file that is
// no regular file is an error, and is never opened, so that a FIFO cannot hold the run.
std::optional<std::string> ReadAsCrawlersDo(const std::string& path, bool& truncated)
{
    truncated = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError("Cannot open", path, errno);
    }
    if (!S_ISREG(st.st_mode))
        throw FileError("Cannot read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    const sysio::RegularFile file = sysio::OpenRegularFile(path, sysio::LookFirst::No);
    if (!file)
        throw FileError("Cannot open", path, ENOENT);  // gone, or replaced, since the look
    // One byte past the limit tells whether more follow, and whether a line ends at the limit.
    std::string text;
    text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, kRobotsTxtReadLimit + 1)));
    char buffer[64 * 1024];
    while (text.size() <= kRobotsTxtReadLimit) {
        const ssize_t n =
            sysio::ReadSome(file.fd.get(), buffer, std::min(sizeof buffer, kRobotsTxtReadLimit + 1 - text.size()));
        if (n < 0)
            throw FileError("Cannot read", path, errno);
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    truncated = true;
    const bool lineEndsAtLimit = text[kRobotsTxtReadLimit] == '\n' || text[kRobotsTxtReadLimit] == '\r';
    text.resize(kRobotsTxtReadLimit);
    // A rule cut by the limit could forbid more than it says.
    if (!lineEndsAtLimit) {
        const std::size_t lastEnd = text.find_last_of("\r\n");
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return text;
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

// Whether the base URL names its host's root, the one place crawlers look for robots.txt.
bool AtHostRoot(std::string_view baseUrl)
{
    const std::size_t path = PathStart(baseUrl);
    return path == baseUrl.size() || baseUrl.substr(path) == "/";
}

}  // namespace

std::string RobotsTxtPath(const std::string& siteFolder)
{
    return siteFolder + "robots.txt";
}

std::shared_ptr<const RobotsTxt> ReadSiteRobotsTxt(const std::string& siteFolder, bool* truncated)
{
    bool cut = false;
    const std::optional<std::string> text = ReadAsCrawlersDo(RobotsTxtPath(siteFolder), cut);
    if (truncated)
        *truncated = cut;
    if (!text)
        return nullptr;
    return std::make_shared<const RobotsTxt>(RobotsTxt::Parse(*text));
}

std::string RobotsTxtTruncatedWarning(const std::string& siteFolder)
{
    const std::string limit(kReadLimitText);
    return RobotsTxtPath(siteFolder) + " is larger than " + limit + ": its rules past the first " + limit +
           " are not applied, as crawlers read no further";
}

MapLocation LocateMap(const std::string& siteFolder, const std::string& baseUrl, const std::string& mapFile)
{
    // A path equal to the site folder has no name below it and goes on to the second case.
    if (mapFile.starts_with(siteFolder) && mapFile.size() > siteFolder.size())
        return {baseUrl + PercentEncodePath(mapFile.substr(siteFolder.size())), false};
    const std::size_t slash = mapFile.rfind('/');
    return {baseUrl + PercentEncodePath(slash == std::string::npos ? mapFile : mapFile.substr(slash + 1)), true};
}

std::string WithSitemapLine(std::string_view robots, std::string_view mapUrl)
{
    std::string out;
    bool named = false;
    std::size_t at = 0;
    while (at < robots.size()) {
        std::size_t end = robots.find('\n', at);
        end = end == std::string_view::npos ? robots.size() : end + 1;
        const std::string_view whole = robots.substr(at, end - at);
        std::string_view text = whole;
        if (at == 0 && text.starts_with(kUtf8ByteOrderMark))
            text.remove_prefix(kUtf8ByteOrderMark.size());
        at = end;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        // Lines of other maps stay, whatever their names: another site's map on the same host
        // (https://ex.org/blog/sitemap.xml) or another host's, are no old lines of this one.
        if (SitemapLineUrl(text) != mapUrl) {
            out += whole;
            continue;
        }
        if (!named)
            out += whole;
        named = true;
    }
    if (!named) {
        const std::string_view lineBreak = robots.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
        if (!out.empty() && out.back() != '\n')
            out += lineBreak;
        out += "Sitemap: ";
        out += mapUrl;
        out += lineBreak;
    }
    return out;
}

void WriteSitemapLine(const std::string& siteFolder, std::string_view mapUrl)
{
    const std::string path = RobotsTxtPath(siteFolder);
    const std::string limit(kReadLimitText);
    const auto refusal = [&path](int error, const std::string& why) {
        return FileError("Cannot write", path, error, why + ", so it is left as it is");
    };
    // The file is replaced through a link: one leading away could have any file rewritten.
    if (const auto end = sysio::LinkEndOutside(path, siteFolder))
        throw refusal(EPERM, "it is a link leading out of the site folder (to " + *end + ")");
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw refusal(EINVAL, "it is no regular file");
        if (static_cast<std::uint64_t>(st.st_size) > kRobotsTxtReadLimit)
            throw refusal(EFBIG, "it is larger than the " + limit + " crawlers read");
    }
    const std::string old = sysio::ReadWholeFile(path).value_or(std::string());
    const std::string updated = WithSitemapLine(old, mapUrl);
    if (updated.size() > kRobotsTxtReadLimit)
        throw refusal(EFBIG, "with the Sitemap line it would be larger than the " + limit + " crawlers read");
    if (updated != old)
        sysio::ReplaceWholeFile(path, updated);
}

std::shared_ptr<const RobotsTxt> ReadCrawlerRules(const std::string& siteFolder, std::string_view baseUrl,
                                                  bool* ignored, bool* truncated)
{
    const bool atRoot = AtHostRoot(baseUrl);
    if (ignored)
        *ignored = !atRoot && IsExistingFile(RobotsTxtPath(siteFolder));
    if (truncated)
        *truncated = false;
    return atRoot ? ReadSiteRobotsTxt(siteFolder, truncated) : nullptr;
}

std::optional<std::string> RobotsTxtOutOfReach(std::string_view baseUrl, std::string_view mapUrl)
{
    if (AtHostRoot(baseUrl))
        return std::nullopt;
    const std::size_t path = PathStart(baseUrl);
    return "the site lies below its host's root (" + std::string(baseUrl) +
           "), and crawlers read only the host's own robots.txt: the site folder's is left as it is; add the line "
           "\"Sitemap: " + std::string(mapUrl) + "\" to " + std::string(baseUrl.substr(0, path)) + "/robots.txt";
}

}  // namespace sitemap
