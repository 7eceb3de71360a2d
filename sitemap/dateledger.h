// The ledger of page contents kept beside the XML map ("sitemap.xml.dates"): per URL the hash
// of the page's bytes and the date that content was first seen. A page whose bytes are
// unchanged keeps its date whatever its file time says, so a copied site keeps its dates.
#pragma once

#include "sitemap/urlhash.h"

#include <xxhash.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sitemap {

// XXH3-128 of the bytes as 32 lower-case hex digits.
std::string ContentHash(std::string_view bytes);

// ContentHash of bytes handed over piece by piece, so that no page is held whole.
class ContentHasher {
public:
    ContentHasher();
    void Add(std::string_view piece);
    // The hash of all pieces added so far.
    std::string Hash() const;

private:
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
};

struct LedgerLine {
    std::string url;
    std::string hash;
    std::int64_t date = 0;  // seconds since 1970, UTC
};

// The old ledger as the dating asks it: per URL (by its 128-bit hash, so that a long URL costs
// no more than a short one) the content hash and the date.
class Ledger {
public:
    // The date the ledger gives url while the page's bytes still hash to contentHash.
    std::optional<std::int64_t> KeptDate(std::string_view url, std::string_view contentHash) const;
    // A later line of a URL replaces an earlier one.
    void Keep(const LedgerLine& line);
    std::size_t Size() const { return byUrl_.size(); }

    std::size_t corruptLines = 0;
    // Why the file is no ledger of ours, which the run neither dates from nor replaces; empty
    // for a ledger, or none.
    std::string leftAlone;

private:
    struct Known {
        std::array<char, 32> contentHash;
        std::int64_t date;
    };

    std::unordered_map<UrlHash, Known, UrlHashLow> byUrl_;
};

// The ledger's file: the XML map's file name without ".gz", with ".dates" appended, so that the
// dates stay when gzip is switched on or off.
std::string LedgerPathFor(const std::string& xmlMapFile);

// Reads the lines "URL<TAB>HASH<TAB>DATE" (DATE as 2024-05-01T12:00:00Z, a line ending in LF or
// CR LF, the last one may lack it); lines of another form are counted in corruptLines and skipped.
Ledger ParseLedger(std::string_view text);

// ParseLedger of the file's text. A missing or empty file is an empty ledger; one that cannot be
// read raises FileError. A file that is no ledger gives an empty ledger with leftAlone saying so:
// one none of whose lines is a ledger line, or a link leading out of the ledger's folder (the XML
// map's), which is not read either.
Ledger ReadLedger(const std::string& path);

// Why no ledger may be written at path (ReadLedger's leftAlone); nothing when one may.
std::optional<std::string> LedgerLeftAlone(const std::string& path);

// One line of the ledger, appended to text.
void AppendLedgerLine(std::string& text, std::string_view url, std::string_view hash, std::int64_t date);

// The ledger's text, one line per entry in the order given.
std::string LedgerText(const std::vector<LedgerLine>& lines);

// "2024-05-01T12:00:00Z"; ParseUtcStamp gives false for anything else.
std::string UtcStamp(std::int64_t unixSeconds);
bool ParseUtcStamp(std::string_view text, std::int64_t& unixSeconds);

}  // namespace sitemap
