/*
 * Checks the user's folder and URL texts, makes the values of a run from them, and walks the rows
 * into a map writer. MakeRunValues lets BaseUrlProblem judge the URL before it uses it. WriteMap
 * puts a walk between the writer's head and tail; WriteTemporaryMap and WriteMapFile differ only
 * in the file they give it. WalkRows either has each page read on helper threads ahead of its row,
 * or goes on one thread with recalled or empty facts. The page facts memo in the hooks is what the
 * walks share: a full walk fills it, and later ones over the same rows read from it.
 */
#include "sitemap/run.h"

#include "sitemap/atomicfile.h"
#include "sitemap/commonmap.h"
#include "sitemap/contentdating.h"
#include "sitemap/fileerror.h"
#include "sitemap/idnahost.h"
#include "sitemap/googlemap.h"
#include "sitemap/readahead.h"
#include "sitemap/textutil.h"
#include "sitemap/treemap.h"
#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"
#include "sitemap/urllist.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <cstdlib>

namespace sitemap {

std::optional<std::string> MissingInputMessage(std::string_view folderText, std::string_view urlText)
{
    // The folder is asked for first: with both texts empty, only its message comes back.
    if (folderText.empty())
        return "Enter the path to the local Web site folder !";
    if (urlText.empty())
        return "Enter the Web Site URL !";
    return std::nullopt;
}

std::string NormaliseSiteFolder(std::string_view folderText)
{
    std::string folder(folderText);
    // The empty test must stand first, since back() needs at least one byte. An empty text becomes
    // "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix)
{
    // Only text is lowered, so the prefix must be given in lower case already.
    return text.size() >= lowerPrefix.size() && AsciiLower(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

// Where the scheme's "//" ends, or npos for a scheme other than http and https.
std::size_t AuthorityStart(std::string_view url)
{
    if (StartsWithNoCase(url, "http://"))
        return 7;
    if (StartsWithNoCase(url, "https://"))
        return 8;
    return std::string_view::npos;
}

// Takes an unsigned byte: where char is signed, a byte from 0x80 on would be negative and fail the
// last test.
bool IsHostByte(unsigned char c)
{
    // Letters (those beyond ASCII too, for a host to be written in its ASCII form later),
    // digits, and the few marks a registered name may hold.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '~' || c == '%' || c >= 0x80;
}

bool IsValidHost(std::string_view host)
{
    // The first byte that is no hex digit, ":" or "." must be the closing bracket: in "[::1]" it
    // is found at 4, which is size - 1. "[::1]x]" also stops at 4, but its last byte is at 6, so
    // it is refused. Only the bytes are looked at, not whether they form an address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return IsHostByte(c); });
}

bool IsValidPort(std::string_view port)
{
    // The tests run left to right, and std::stoi comes last: it then gets one to five digits, so
    // it can neither throw nor overflow. "65535" passes, "65536" does not.
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos &&
           std::stoi(std::string(port)) <= 65535;
}

}  // namespace

std::string NormaliseBaseUrl(std::string_view urlText)
{
    std::string url;
    const std::string lower = AsciiLower(urlText);
    if (lower.find("http://") == std::string::npos && lower.find("https://") == std::string::npos)
        url = "http://";
    url += urlText;
    // The path as a row path is written; the scheme and the host stay as they are.
    const std::size_t authority = AuthorityStart(url);
    const std::size_t path = authority == std::string::npos ? std::string::npos : url.find('/', authority);
    if (path != std::string::npos) {
        std::string encoded = url.substr(0, path);
        // Goes byte by byte so that each "%" can be passed through untouched: "/a%20b c" becomes
        // "/a%20b%20c", and normalising the result again changes nothing in it.
        for (std::size_t i = path; i < url.size(); ++i)
            encoded += url[i] == '%' ? std::string("%") : PercentEncodePath(std::string_view(url).substr(i, 1));
        url = std::move(encoded);
    }
    // The URL holds at least a scheme by now, even for an empty text, so back() has a byte to look
    // at.
    if (url.back() != '/')
        url += '/';
    return url;
}

std::optional<std::string> BaseUrlProblem(std::string_view urlText)
{
    // Without the cast, bytes from 0x80 on would be negative where char is signed and be refused
    // as control characters.
    if (std::any_of(urlText.begin(), urlText.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "The Web Site URL must not hold control characters";
    // Looked for before the path is encoded, which would hide them.
    if (urlText.find_first_of("?#") != std::string_view::npos)
        return "The Web Site URL must not hold a query (?) or a fragment (#)";
    // "ftp://host/" would otherwise be taken for a host "ftp" under http.
    const std::string_view scheme = SchemeOf(urlText);
    // Only a scheme followed by "://" is refused here, so "localhost:8080" goes on to be checked
    // as a host with a port.
    if (!scheme.empty() && urlText.substr(scheme.size()).starts_with("://") && !EqualsNoCase(scheme, "http") &&
        !EqualsNoCase(scheme, "https"))
        return "The Web Site URL must use the http or https scheme, not " + std::string(scheme);
    // The remaining checks look at the normalised URL, the same text that MakeRunValues goes on to
    // use.
    const std::string url = NormaliseBaseUrl(urlText);
    const std::size_t authorityStart = AuthorityStart(url);
    if (authorityStart == std::string::npos)
        return "The Web Site URL must begin with http:// or https://";
    std::string_view authority = std::string_view(url).substr(authorityStart);
    authority = authority.substr(0, authority.find('/'));
    if (authority.find('@') != std::string_view::npos)
        return "The Web Site URL must not hold a user name or password (before an @)";
    // A port follows the last ":" that is not inside an IPv6 address's brackets.
    const std::size_t colon = authority.rfind(':');
    // In "[::1]:8080" the last ":" is at 5 with no "]" after it, so a port follows. In "[::1]" it
    // is at 2 with the "]" behind it, so the whole text is the host.
    const bool hasPort = colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    const std::string_view host = hasPort ? authority.substr(0, colon) : authority;
    if (host.empty())
        return "The Web Site URL has no host name";
    if (!IsValidHost(host))
        return "The Web Site URL has an invalid host name";
    // A ":" with nothing behind it counts as a port too, and is refused as an empty one.
    if (hasPort && !IsValidPort(authority.substr(colon + 1)))
        return "The Web Site URL has an invalid port";
    // The last check must be this one: MakeRunValues takes the value out of the same call without
    // testing it again.
    if (!WithAsciiHost(url))
        return "The Web Site URL has an invalid host name";
    return std::nullopt;
}
std::string ZoneDesignator(int zoneHours)
{
    std::string digits = std::to_string(std::abs(zoneHours));
    // The digits come from the absolute value and the sign is put in front afterwards, so -5 gives
    // "05" and then "-05:00". Zero counts as positive: "+00:00".
    if (zoneHours > -10 && zoneHours < 10)
        digits.insert(0, 1, '0');
    return (zoneHours > -1 ? "+" : "-") + digits + ":00";
}

RunValues MakeRunValues(std::string_view folderText, std::string_view urlText, int zoneHours, MapStyle style)
{
    // Must come before the conversion below, which dereferences a result that is empty for a host
    // with no ASCII form.
    if (const auto problem = BaseUrlProblem(urlText))
        throw BadBaseUrl(*problem);
    // Search engines take URLs whose host is written in ASCII.
    std::string baseUrl = *WithAsciiHost(NormaliseBaseUrl(urlText));
    if (style == MapStyle::Modern) {
        const std::size_t path = PathStart(baseUrl);
        baseUrl = AsciiLower(std::string_view(baseUrl).substr(0, path)) + baseUrl.substr(path);
    }
    // The clock is read once here, so all the maps made from these values share one bound for
    // their lastmods.
    return RunValues{NormaliseSiteFolder(folderText), std::move(baseUrl), zoneHours, ZoneDesignator(zoneHours),
                     static_cast<std::int64_t>(std::time(nullptr))};
}

std::string RowPath(const Row& row)
{
    std::string path;
    AssignRowPath(path, row);
    return path;
}

void AssignRowPath(std::string& path, const Row& row)
{
    // The caller's string still holds the path of the row before, so it must be emptied, not just
    // left.
    if (!row.regularFile) {
        path.clear();
        return;
    }
    // One assignment serves both cases: an empty folder leaves the caption alone, and an empty
    // caption leaves an empty path, which means no entry even when there is a folder.
    if (row.relativeFolder.empty() || row.caption.empty()) {
        path = row.caption;
        return;
    }
    path.assign(row.relativeFolder);
    path += '/';
    path += row.caption;
}

const MapTraits& TraitsOf(MapKind kind)
{
    // The tables are static, so the returned reference stays valid for as long as the program
    // runs.
    static const MapTraits google{"Google Site Map", "sitemaptemp.xml", "Google Site Map: ",
                                  "Save Google Site Map file", "xml", 1, "sitemap.xml"};
    static const MapTraits common{"Common Site Map", "sitemaptemp.html", "Common Site Map: ",
                                  "Save Common Site Map file", "html", 2, "sitemap.html"};
    static const MapTraits urlList{"URL List", "sitemaptemp.txt", "URL List: ", "Save URL List file", "txt", 3,
                                   "sitemap.txt"};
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

// Only the Google writer gets lastModTicked; for the other kinds it is dropped. The layout option
// matters only for the Common map.
std::unique_ptr<MapWriter> MakeWriter(MapKind kind, const RunValues& values, const std::string& programFolder,
                                      std::function<bool()> lastModTicked, const MapOptions& options)
{
    switch (kind) {
    case MapKind::Google:
        return std::make_unique<GoogleMapWriter>(values, programFolder, std::move(lastModTicked), options);
    case MapKind::Common:
        if (options.htmlLayout == HtmlLayout::Tree)
            return std::make_unique<TreeMapWriter>(values, programFolder, options);
        return std::make_unique<CommonMapWriter>(values, programFolder, options);
    case MapKind::UrlList:
        break;
    }
    return std::make_unique<UrlListWriter>(values, options);
}

namespace {

// The two overloads let WalkReadingAhead treat a pointer item and a copied row alike. The
// reference is good only as long as the row or the item behind it.
const Row& RowOf(const Row* row)
{
    return *row;
}

const Row& RowOf(const Row& row)
{
    return row;
}

// A page's facts, or why they could not be read.
struct PageRead {
    std::string path;  // the row path, made once on the reading thread
    PageFacts facts;
    std::string contentHash;  // when the page was read whole
    std::exception_ptr error;
};

// Nothing is thrown from here: the error travels in the result to the walking thread, which deals
// with it when the row's turn comes, so errors surface in row order.
PageRead ReadPage(const std::string& file, bool whole)
{
    PageRead read;
    try {
        if (!whole) {
            read.facts = ReadPageFacts(file);
            return read;
        }
        std::optional<WholePage> page = ReadWholePage(file);
        // A page with no bytes to hash cannot be dated: it went between the search and now.
        if (!page)
            throw FileError("Cannot read", file, ENOENT);
        read.facts = std::move(page->facts);
        read.contentHash = std::move(page->contentHash);
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// The walk with each row's page read on helper threads ahead of its turn. Item is a pointer to
// a row that stays valid, or a copy of one that does not. Returns the rows walked, or nothing
// when the walk was stopped.
template <typename Item>
std::optional<std::size_t> WalkReadingAhead(RowSource& rows, const WalkHooks& hooks, const std::string& pagesFolder,
                                            const RowEntry& entry, std::vector<PageFacts>* kept)
{
    ReadAhead<Item, PageRead> pages(
        [&rows]() -> std::optional<Item> {
            const Row* row = rows.Next();
            if (!row)
                return std::nullopt;
            if constexpr (std::is_pointer_v<Item>)
                return row;
            else
                return *row;
        },
        [&pagesFolder, whole = hooks.contentDates != nullptr](const Item& item) {
            // Runs on the helper threads, so it works only on its own item and on values that do
            // not change during the walk. A row without a path reads no page but still gives a
            // result, which keeps the count of rows right.
            std::string path = RowPath(RowOf(item));
            PageRead read = path.empty() ? PageRead{} : ReadPage(pagesFolder + path, whole);
            read.path = std::move(path);
            return read;
        },
        SuitablePageReaders());
    const std::size_t total = rows.Total().value_or(0);
    std::size_t done = 0;
    for (;;) {
        // A stopped walk returns nothing instead of its count, so that WalkRows does not take the
        // facts read so far for a full set.
        if (hooks.stopRequested && hooks.stopRequested())
            return std::nullopt;
        auto next = pages.Next();
        if (!next)
            return done;
        const Row& row = RowOf(next->first);
        PageRead& read = next->second;
        const std::string& path = read.path;
        std::optional<std::int64_t> date;
        // Dating is done on the walking thread, in row order, and only for pages that were read.
        // If it fails, the row is treated below like one whose page could not be read.
        if (hooks.contentDates && !read.error && !path.empty()) {
            try {
                date = hooks.contentDates->Date(row, path, read.contentHash);
            } catch (...) {
                read.error = std::current_exception();
            }
        }
        // Without a pageUnread hook the first error ends the walk, before the row's entry is
        // written.
        if (read.error && !hooks.pageUnread)
            std::rethrow_exception(read.error);
        if (read.error) {
            hooks.pageUnread(row, path, read.error);
        } else if (!path.empty() && hooks.contentDates) {
            // A pointer leads to the caller's const row, so the date goes into a copy; a row the
            // item already owns is dated in place.
            if constexpr (std::is_pointer_v<Item>) {
                Row dated = row;
                dated.lastWriteTime = date;
                entry(dated, path, read.facts);
            } else {
                next->first.lastWriteTime = date;
                entry(next->first, path, read.facts);
            }
        } else if (!path.empty()) {
            entry(row, path, read.facts);
        }
        // Facts are kept for each row walked, also one without a path or with an unread page, so
        // that facts[i] belongs to row i when they are recalled. They are moved out only now,
        // after entry has used them.
        if (kept)
            kept->push_back(std::move(read.facts));
        ++done;
        if (hooks.progress)
            hooks.progress(done, total);
    }
}

}  // namespace

void WalkRows(RowSource& rows, const WalkHooks& hooks, const std::string& pagesFolder, const RowEntry& entry)
{
    PageFactsMemo* memo = pagesFolder.empty() ? nullptr : hooks.pageFacts.get();
    const std::optional<std::size_t> known = rows.Total();
    // The facts are recalled only when the memo is complete, was filled from the same folder and
    // has as many facts as there are rows. The rows themselves are not compared, so a memo must be
    // used with one list of rows only.
    const bool recall = !hooks.contentDates && memo && memo->complete && memo->folder == pagesFolder && known && memo->facts.size() == *known;
    if (!pagesFolder.empty() && !recall) {
        std::vector<PageFacts> kept;
        const std::optional<std::size_t> walked =
            rows.Stable() ? WalkReadingAhead<const Row*>(rows, hooks, pagesFolder, entry, memo ? &kept : nullptr)
                          : WalkReadingAhead<Row>(rows, hooks, pagesFolder, entry, memo ? &kept : nullptr);
        // A stopped walk gives an empty value, which never equals a known total: leaving after 7
        // of 120 rows keeps the memo as it was. With no total known ahead the facts are not stored
        // either.
        if (memo && known && walked == known) {
            memo->folder = pagesFolder;
            memo->facts = std::move(kept);
            memo->complete = true;
        }
        return;
    }
    const PageFacts none;
    const std::size_t total = known.value_or(0);
    std::size_t done = 0;
    std::string path;
    for (;;) {
        if (hooks.stopRequested && hooks.stopRequested())
            break;
        const Row* row = rows.Next();
        if (!row)
            break;
        AssignRowPath(path, *row);
        if (!path.empty())
            entry(*row, path, recall ? memo->facts[done] : none);
        // The index counts rows, not entries, since done also goes up for rows without a path;
        // this matches the way the facts were kept.
        ++done;
        if (hooks.progress)
            hooks.progress(done, total);
    }
}

void WalkRows(std::span<const Row> rows, const WalkHooks& hooks, const std::string& pagesFolder,
              const RowEntry& entry)
{
    // A list's rows stay valid, so the helpers get pointers instead of copies, and progress has
    // its total.
    RowList list(rows);
    WalkRows(list, hooks, pagesFolder, entry);
}

void WriteMap(MapWriter& writer, LineWriter& out, std::span<const Row> rows, const WalkHooks& hooks)
{
    // A stop request ends the walk normally and the tail still closes the map; an error skips the
    // tail.
    writer.Head(out);
    WalkRows(rows, hooks, writer.PagesToRead(),
             [&](const Row& row, const std::string& path, const PageFacts& facts) { writer.Entry(out, row, path, facts); });
    writer.Tail(out);
}

std::string WriteTemporaryMap(MapKind kind, MapWriter& writer, const std::string& programFolder,
                              std::span<const Row> rows, const WalkHooks& hooks)
{
    // Each kind has its own temporary name, so the maps of one run do not overwrite each other,
    // while the next run replaces them.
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
    // Reached only when the whole map was written; an error on the way leaves the function before
    // the target is replaced.
    file.Commit();
}

}  // namespace sitemap
