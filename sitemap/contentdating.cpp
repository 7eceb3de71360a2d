/*
 * Gives a row the date the old ledger holds for its unchanged page, or else its file time, and
 * writes the new ledger line as it goes. The old ledger is read in the constructor, the first new
 * line opens the new file, and a write failure is stored so that dating goes on until Commit
 * throws it.
 */
#include "sitemap/contentdating.h"

#include "sitemap/pagedates.h"

namespace sitemap {

ContentDating::ContentDating(const RunValues& values, const MapOptions& options, std::string ledgerPath,
                             NewLedger newLedger)
    : values_(values),
      options_(options),
      ledgerPath_(std::move(ledgerPath)),
      old_(ReadLedger(ledgerPath_)),
      newLedger_(newLedger)
{
}

std::optional<std::int64_t> ContentDating::Date(const Row& row, const std::string& rowPath,
                                               const std::string& contentHash)
{
    AssignEntryUrl(url_, values_, options_, rowPath);
    // Also keeps a repeated URL from getting a second ledger line.
    if (!urls_.Claim(url_))
        return row.lastWriteTime;
    const std::optional<std::int64_t> kept = old_.KeptDate(url_, contentHash);
    const std::int64_t date = kept ? *kept : FileTime(values_, row, rowPath);
    if (newLedger_ == NewLedger::Text) {
        AppendLedgerLine(ledgerText_, url_, contentHash, date);
        return date;
    }
    if (ledgerError_ || !LeftAlone().empty())
        return date;
    try {
        if (!ledger_)
            ledger_.emplace(ledgerPath_);
        ledgerText_.clear();
        AppendLedgerLine(ledgerText_, url_, contentHash, date);
        ledger_->writer().Write(ledgerText_);
    } catch (const FileError& e) {
        ledgerError_ = e;
        // Drops the unfinished file; the stored error keeps later rows from opening another.
        ledger_.reset();
    }
    return date;
}

void ContentDating::Commit()
{
    if (ledgerError_)
        throw *ledgerError_;
    if (!LeftAlone().empty())
        return;
    if (!ledger_)
        ledger_.emplace(ledgerPath_);  // no entries: an empty ledger, as the maps are empty
    ledger_->Commit();
}

}  // namespace sitemap
