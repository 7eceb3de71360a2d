#include "sitemap/pagedates.h"

#include "sitemap/contentdating.h"
#include "sitemap/dateledger.h"
#include "sitemap/entryrules.h"
#include "sitemap/fileerror.h"
#include "sitemap/gitdates.h"
#include "sitemap/googlemap.h"
#include "sitemap/pagereader.h"
#include "sitemap/readahead.h"
#include "sitemap/timestamp.h"
#include "sitemap/urlescape.h"
#include "sysio/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace sitemap {

namespace {

constexpr std::size_t kCopyWarningMinimum = 20;
// Pages whose hash and facts may wait to be taken: enough for the helpers to read on while
// the ledger is read, a few MB.
constexpr std::size_t kContentReadAhead = 16 * 1024;

// The rows that give an entry, the first of each URL: those whose dates the map shows. A URL is
// the base URL and the percent-encoded link path, and the encoding keeps different link paths
// apart, so the link paths alone tell the URLs apart.
struct Entry {
    std::size_t row;
    std::string rowPath;
};

std::vector<Entry> Entries(const MapOptions& options, const std::string& siteFolder, std::span<const Row> rows)
{
    std::vector<Entry> entries;
    // The set looks into the entries' own strings, which must not move.
    entries.reserve(rows.size());
    std::unordered_set<std::string_view> links;
    links.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string rowPath = RowPath(rows[i]);
        if (rowPath.empty())
            continue;
        const Entry& entry = entries.emplace_back(Entry{i, std::move(rowPath)});
        const std::string_view link =
            std::string_view(entry.rowPath).substr(0, PolicyLinkLength(entry.rowPath, options, siteFolder));
        if (!links.insert(link).second)
            entries.pop_back();
    }
    return entries;
}

void DateFromGit(const RunValues& values, const MapOptions& options, const std::vector<Entry>& entries,
                 DatedRows& dated, GitHistoryReader* history)
{
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (const Entry& entry : entries)
        paths.push_back(entry.rowPath);
    GitDates git = history ? history->Dates(paths) : ReadGitDates(values.siteFolder, paths);
    std::size_t outOfYears = 0;
    std::string firstOutOfYears;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::optional<std::int64_t>& date = git.dates[i];
        // A commit's time is what its maker wrote; one no time stamp can show is no date.
        if (date && !HasFourDigitYear(*date, values.zoneHours)) {
            if (outOfYears++ == 0)
                firstOutOfYears = EntryUrl(values, options, entries[i].rowPath);
            date.reset();
        }
        Row& row = dated.rows[entries[i].row];
        row.lastWriteTime = date ? *date : FileTime(values, row, entries[i].rowPath);
        row.datedByHistory = date.has_value();
    }
    if (outOfYears > 0)
        dated.warnings.push_back(std::to_string(outOfYears) +
                                 " page(s) carry a commit time outside the years 0000 to 9999, the first " +
                                 firstOutOfYears + ": dated by their file times");
    if (git.cutOff > 0)
        dated.warnings.push_back("the git history is shallow: " + std::to_string(git.cutOff) +
                                 " page(s) whose history is cut off carry the date of the oldest commit present");
}

// Dates every entry from the ledger's and the pages' contents.
void DateFromContent(const RunValues& values, const MapOptions& options,
                                          std::span<const Row> rows, const std::string& ledgerPath,
                                          DatedRows& dated)
{
    // Every page is read once, whole, for its hash and for the facts the maps show, by a few
    // helpers that start at once: reading is bound by system calls, and they read on while the
    // ledger is read and the URLs are made.
    std::vector<std::size_t> reading;
    reading.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!RowPath(rows[i]).empty())
            reading.push_back(i);
    ReadAhead<std::size_t, std::optional<WholePage>> pages(
        std::move(reading),
        [&values, rows](std::size_t i) { return ReadWholePage(values.siteFolder + RowPath(rows[i])); },
        SuitablePageReaders(),
        kContentReadAhead);
    ContentDating dating(values, options, ledgerPath, ContentDating::NewLedger::Text);
    if (dating.CorruptLines() > 0)
        dated.warnings.push_back("skipped " + std::to_string(dating.CorruptLines()) +
                                 " corrupt line(s) of the ledger " + ledgerPath);
    if (!dating.LeftAlone().empty())
        dated.warnings.push_back(dating.LeftAlone());
    auto memo = std::make_shared<PageFactsMemo>();
    memo->folder = values.siteFolder;
    memo->facts.resize(rows.size());
    while (auto next = pages.Next()) {
        const std::size_t i = next->first;
        std::optional<WholePage> page = std::move(next->second);
        const std::string rowPath = RowPath(rows[i]);
        if (!page)
            throw FileError("Cannot read", values.siteFolder + rowPath, ENOENT);
        Row& row = dated.rows[i];
        row.lastWriteTime = dating.Date(row, rowPath, page->contentHash);
        memo->facts[i] = std::move(page->facts);
    }
    memo->complete = true;
    dated.pageFacts = std::move(memo);
    if (dating.LeftAlone().empty()) {
        dated.ledgerPath = ledgerPath;
        dated.ledgerText = dating.LedgerText();
    }
}

}  // namespace

std::optional<DateSource> DateSourceFromName(std::string_view name)
{
    for (const DateSource source : {DateSource::Mtime, DateSource::Git, DateSource::Content})
        if (DateSourceName(source) == name)
            return source;
    return std::nullopt;
}

std::string_view DateSourceName(DateSource source)
{
    switch (source) {
    case DateSource::Git:
        return "git";
    case DateSource::Content:
        return "content";
    case DateSource::Mtime:
        break;
    }
    return "mtime";
}

std::int64_t FileTime(const RunValues& values, const Row& row, const std::string& rowPath)
{
    return row.lastWriteTime ? *row.lastWriteTime : LastWriteTime(values.siteFolder + rowPath);
}

std::string EntryUrl(const RunValues& values, const MapOptions& options, const std::string& rowPath)
{
    std::string url;
    AssignEntryUrl(url, values, options, rowPath);
    return url;
}

void AssignEntryUrl(std::string& url, const RunValues& values, const MapOptions& options, std::string_view rowPath)
{
    url.assign(values.baseUrl);
    AppendEncodedPath(url, rowPath.substr(0, PolicyLinkLength(rowPath, options, values.siteFolder)));
}

DatedRows DateRows(DateSource source, const RunValues& values, const MapOptions& options,
                   std::span<const Row> rows, const std::string& ledgerPath, GitHistoryReader* gitHistory)
{
    DatedRows dated;
    // The rows carry their file times already.
    if (source == DateSource::Mtime)
        return dated;
    dated.rows.assign(rows.begin(), rows.end());
    if (source == DateSource::Content)
        DateFromContent(values, options, rows, ledgerPath, dated);
    else
        DateFromGit(values, options, Entries(options, values.siteFolder, rows), dated, gitHistory);
    return dated;
}

std::optional<std::string> WriteLedger(const DatedRows& dated)
{
    if (dated.ledgerPath.empty())
        return std::nullopt;
    // The desktop writes the ledger beside the map saved, which need not be where it was read.
    if (auto leftAlone = LedgerLeftAlone(dated.ledgerPath))
        return leftAlone;
    sysio::ReplaceWholeFile(dated.ledgerPath, dated.ledgerText);
    return std::nullopt;
}

std::optional<std::string> CopiedTreeWarning(DateSource source, std::span<const std::int64_t> fileTimes,
                                             std::size_t entries, bool inGitWorkTree)
{
    if (fileTimes.size() < kCopyWarningMinimum)
        return std::nullopt;
    std::unordered_map<std::int64_t, std::size_t> perSecond;
    std::size_t most = 0;
    for (const std::int64_t date : fileTimes)
        most = std::max(most, ++perSecond[date]);
    // 90 % or more of the map's entries, counted in whole entries.
    if (most * 10 < entries * 9)
        return std::nullopt;
    std::string text = "the last modification dates look like those of a copy or a fresh build: " + std::to_string(most) + " of " +
                       std::to_string(entries) + " entries fall in the same second";
    if (source == DateSource::Git)
        text += "; they are the file times of pages with no commit yet";
    else if (inGitWorkTree)
        text += "; the dates can come from the git history instead";
    return text;
}

}  // namespace sitemap
