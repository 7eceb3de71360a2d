// Where the XML map's lastmod dates come from: the files' times, the git history, or the
// ledger of page contents. The dates are put into the rows once, before the maps are written,
// so every writer reads them as it reads a file time.
#pragma once

#include "sitemap/factsmemo.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

class GitHistoryReader;

// "mtime", "git" or "content"; nothing for another word.
std::optional<DateSource> DateSourceFromName(std::string_view name);
std::string_view DateSourceName(DateSource source);

struct DatedRows {
    // As given, each carrying its date as lastWriteTime (and, from the git history,
    // datedByHistory); empty for the file times, which the rows carry already.
    std::vector<Row> rows;
    std::vector<std::string> warnings;  // for the person running, each said once
    // Content: the ledger to write at ledgerPath once the maps are in place; empty otherwise,
    // and when the file there is no ledger (a warning says so).
    std::string ledgerPath;
    std::string ledgerText;
    // Content: the facts of every row's page, read in the same reading as its hash, for the
    // maps to recall (WalkHooks::pageFacts) instead of opening every page again.
    std::shared_ptr<PageFactsMemo> pageFacts;
};

// The row's file time: the one it carries, else its page's. FileError when the page is gone.
std::int64_t FileTime(const RunValues& values, const Row& row, const std::string& rowPath);

// The URL a row's entry names, as the ledger keys it: the base URL and the percent-encoded
// link path under the URL options (PolicyLinkPath), as the maps write it.
std::string EntryUrl(const RunValues& values, const MapOptions& options, const std::string& rowPath);
// The same into url, whose room is kept from one row to the next.
void AssignEntryUrl(std::string& url, const RunValues& values, const MapOptions& options, std::string_view rowPath);

// Dates the rows from source. ledgerPath is where the content ledger lives (LedgerPathFor the
// XML map). Throws GitDatesError when git is chosen outside a work tree, FileError when a page
// or the ledger cannot be read. gitHistory, when given, is a reader of the site folder's
// history started before the rows were found.
DatedRows DateRows(DateSource source, const RunValues& values, const MapOptions& options,
                   std::span<const Row> rows, const std::string& ledgerPath = {},
                   GitHistoryReader* gitHistory = nullptr);

// Writes the ledger, if any, whole or not at all. A file at ledgerPath that is no ledger
// (LedgerLeftAlone) is left as it is, and the warning saying so returned. FileError on failure.
std::optional<std::string> WriteLedger(const DatedRows& dated);

// A warning when at least 20 of the XML map's entries carry a file time (rather than a commit's)
// and 90 % of its entries fall in one second, as after a copy or a checkout; it names the git
// history as a better source when the site lies in a work tree and the dates do not come from it.
std::optional<std::string> CopiedTreeWarning(DateSource source, std::span<const std::int64_t> fileTimes,
                                             std::size_t entries, bool inGitWorkTree);

}  // namespace sitemap
