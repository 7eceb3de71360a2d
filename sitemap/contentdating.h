// Content dates for rows as they come, with no row held: each page, read whole by the walk,
// keeps the date the old ledger gives its URL while its bytes hash the same, and takes its
// file time when it is new or changed. The new ledger is written as the entries come and put
// in place only on Commit, so a run that fails keeps the old one.
#pragma once

#include "sitemap/atomicfile.h"
#include "sitemap/claimset.h"
#include "sitemap/dateledger.h"
#include "sitemap/fileerror.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sitemap {

class ContentDating {
public:
    // Where the new ledger goes: a file beside the old one, or a text kept for the caller (a
    // dry run compares it with the file).
    enum class NewLedger { File, Text };

    // Reads the old ledger at ledgerPath: FileError when it exists but cannot be read. A file
    // that is no ledger (LeftAlone) dates nothing and is not replaced.
    ContentDating(const RunValues& values, const MapOptions& options, std::string ledgerPath,
                  NewLedger newLedger = NewLedger::File);

    const std::string& LedgerPath() const { return ledgerPath_; }
    std::size_t CorruptLines() const { return old_.corruptLines; }
    // Why the file at LedgerPath is left as it is (ReadLedger's leftAlone); empty for a ledger.
    const std::string& LeftAlone() const { return old_.leftAlone; }

    // The date of row's entry, its page's bytes hashing to contentHash. The first row of a URL
    // dates that URL's entry and gives its ledger line; a later one gives no entry and keeps
    // its time. FileError when a new page's file time cannot be read.
    std::optional<std::int64_t> Date(const Row& row, const std::string& rowPath, const std::string& contentHash);

    // Puts the new ledger in place, unless LeftAlone. FileError when it could not be written.
    void Commit();
    // NewLedger::Text: the new ledger's text so far.
    const std::string& LedgerText() const { return ledgerText_; }

private:
    RunValues values_;
    MapOptions options_;
    std::string ledgerPath_;
    Ledger old_;
    ClaimSet urls_;
    // Opened with the first line; a failure is kept for Commit, which the maps do not wait for.
    std::optional<AtomicFile> ledger_;
    std::optional<FileError> ledgerError_;
    NewLedger newLedger_;
    std::string ledgerText_;  // NewLedger::Text: all of it; File: the line being written
    std::string url_;         // Date's, used again for every row
};

}  // namespace sitemap
