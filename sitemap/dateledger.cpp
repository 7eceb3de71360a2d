/*
 * Reads and writes the ledger text, one line per URL with its content hash and a UTC date
 * separated by tabs, and computes those hashes. Reading goes from the link check through the line
 * splitter and ParseLine into a table keyed by the URL's hash, which KeptDate later asks. Parsing
 * accepts only the form AppendLedgerLine writes, apart from a CR at the line's end. A file with
 * text but no valid line is marked to be left alone rather than taken for an empty ledger.
 */
#include "sitemap/dateledger.h"

#include "sitemap/fileerror.h"
#include "sitemap/timestamp.h"
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace sitemap {

namespace {

bool IsLowerHex(std::string_view text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The line's three fields, or false when it has another form.
bool ParseLine(std::string_view line, LedgerLine& out)
{
    // A checkout may have turned the line ends into CR LF.
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::size_t first = line.find('\t');
    // A tab at position 0 would mean an empty URL.
    if (first == std::string_view::npos || first == 0)
        return false;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string_view::npos)
        return false;
    const std::string_view hash = line.substr(first + 1, second - first - 1);
    // 128 bits at four to a digit make 32 digits.
    if (hash.size() != 32 || !IsLowerHex(hash))
        return false;
    // The last check, and it sets the date only on success, so a refused line leaves out
    // untouched.
    if (!ParseUtcStamp(line.substr(second + 1), out.date))
        return false;
    out.url = line.substr(0, first);
    out.hash = hash;
    return true;
}

std::string HexOf(XXH128_hash_t hash)
{
    XXH128_canonical_t canonical;
    // The canonical form has a fixed byte order, so the text is the same on every machine and a
    // ledger can move between them.
    XXH128_canonicalFromHash(&canonical, hash);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const unsigned char byte : canonical.digest) {
        // High half first: the byte 0xa7 gives "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Calls take with each line of the text (the last one's line end may be missing) until it
// returns false.
template <class Take>
void ForEachLine(std::string_view text, Take take)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line end, end is npos and substr takes all that is left. "a\nb" gives "a" and
        // "b", while "a\n" gives just "a", with no empty line after it.
        if (!take(text.substr(0, end)))
            return;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

// Why the ledger at path is left as it is when it is a link leading out of its folder: one
// replaced through it could have any file replaced.
std::optional<std::string> LinkLeftAlone(const std::string& path)
{
    const auto end = sysio::LinkEndOutside(path, sysio::FolderOf(path));
    if (!end)
        return std::nullopt;
    return "the ledger " + path + " is a link leading out of the map's folder (to " + *end +
           "), so it is left as it is and no dates are kept";
}

// Why the ledger at path is left as it is when its text (not empty) holds not one ledger line:
// some other file stands where the ledger belongs.
std::string ForeignFileLeftAlone(const std::string& path)
{
    return "the ledger " + path + " holds no ledger line, so it is left as it is and no dates are kept";
}

}  // namespace

std::string ContentHash(std::string_view bytes)
{
    return HexOf(XXH3_128bits(bytes.data(), bytes.size()));
}

ContentHasher::ContentHasher() : state_(XXH3_createState(), &XXH3_freeState)
{
    if (!state_ || XXH3_128bits_reset(state_.get()) != XXH_OK)
        throw std::bad_alloc();
}

void ContentHasher::Add(std::string_view piece)
{
    // Pieces added in order hash like their joined bytes passed to ContentHash, so it does not
    // matter how a page was cut up while being read.
    XXH3_128bits_update(state_.get(), piece.data(), piece.size());
}

std::string ContentHasher::Hash() const
{
    return HexOf(XXH3_128bits_digest(state_.get()));
}

void Ledger::Keep(const LedgerLine& line)
{
    Known known{{}, line.date};
    std::copy_n(line.hash.begin(), std::min(line.hash.size(), known.contentHash.size()), known.contentHash.begin());
    // When a URL stands on several lines, the last one wins.
    byUrl_.insert_or_assign(UrlHashOf(line.url), known);
}

std::optional<std::int64_t> Ledger::KeptDate(std::string_view url, std::string_view contentHash) const
{
    const auto found = byUrl_.find(UrlHashOf(url));
    // A changed page counts as unknown, so the caller has to find it a new date.
    if (found == byUrl_.end() ||
        std::string_view(found->second.contentHash.data(), found->second.contentHash.size()) != contentHash)
        return std::nullopt;
    return found->second.date;
}

std::string LedgerPathFor(const std::string& xmlMapFile)
{
    const std::string_view map = xmlMapFile;
    // Both "map.xml" and "map.xml.gz" lead to "map.xml.dates": the longer name has 10 characters
    // and loses its last 3. Turning compression on or off thus keeps the dates.
    return std::string(map.ends_with(".gz") ? map.substr(0, map.size() - 3) : map) + ".dates";
}

Ledger ParseLedger(std::string_view text)
{
    Ledger ledger;
    ForEachLine(text, [&ledger](std::string_view line) {
        LedgerLine parsed;
        if (ParseLine(line, parsed))
            ledger.Keep(parsed);
        else
            ++ledger.corruptLines;
        return true;
    });
    return ledger;
}

Ledger ReadLedger(const std::string& path)
{
    Ledger ledger;
    // Checked before the read, so that text from behind such a link never dates a page.
    if (auto leftAlone = LinkLeftAlone(path)) {
        ledger.leftAlone = std::move(*leftAlone);
        return ledger;
    }
    const std::optional<std::string> text = sysio::ReadWholeFile(path);
    if (!text)
        return ledger;
    ledger = ParseLedger(*text);
    // An empty file has no corrupt lines and passes as an empty ledger. A single valid line makes
    // the whole file count as a ledger, and its bad lines are then only counted.
    if (ledger.Size() == 0 && ledger.corruptLines > 0) {
        ledger.corruptLines = 0;
        ledger.leftAlone = ForeignFileLeftAlone(path);
    }
    return ledger;
}

std::optional<std::string> LedgerLeftAlone(const std::string& path)
{
    if (auto leftAlone = LinkLeftAlone(path))
        return leftAlone;
    const std::optional<std::string> text = sysio::ReadWholeFile(path);
    if (!text || text->empty())
        return std::nullopt;
    bool holdsLine = false;
    ForEachLine(*text, [&holdsLine](std::string_view line) {
        LedgerLine parsed;
        holdsLine = ParseLine(line, parsed);
        return !holdsLine;
    });
    if (holdsLine)
        return std::nullopt;
    return ForeignFileLeftAlone(path);
}

void AppendLedgerLine(std::string& text, std::string_view url, std::string_view hash, std::int64_t date)
{
    text += url;
    text += '\t';
    text += hash;
    text += '\t';
    AppendTimeStamp(text, date, 0, "Z");
    text += '\n';
}

std::string LedgerText(const std::vector<LedgerLine>& lines)
{
    std::string text;
    std::size_t size = 0;
    // The stamp takes 20 characters for a four-digit year, and 2 + 20 + 1 = 23. A sum that falls
    // short costs only a reallocation.
    for (const LedgerLine& line : lines)
        size += line.url.size() + line.hash.size() + 23;  // two tabs, the stamp, the line end
    text.reserve(size);
    for (const LedgerLine& line : lines)
        AppendLedgerLine(text, line.url, line.hash, line.date);
    return text;
}

std::string UtcStamp(std::int64_t unixSeconds)
{
    std::string stamp;
    AppendTimeStamp(stamp, unixSeconds, 0, "Z");
    return stamp;
}

bool ParseUtcStamp(std::string_view text, std::int64_t& unixSeconds)
{
    // Exactly "YYYY-MM-DDTHH:MM:SSZ" naming a moment that exists, so that it prints back the same.
    if (text.size() != 20)
        return false;
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    // A 'd' in the shape stands for a digit, and the other characters must match themselves. After
    // this loop, number can subtract '0' without checking.
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != kShape[i])
            return false;
    const auto number = [&text](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    using namespace std::chrono;
    const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                              day(static_cast<unsigned>(number(8, 2)))};
    // The shape lets through 30 February, month 00 or a second of 60; they are refused here.
    if (!date.ok() || number(11, 2) > 23 || number(14, 2) > 59 || number(17, 2) > 59)
        return false;
    // "1970-01-02T01:01:01Z" is one day after the epoch and a little more: 86400 + 3600 + 60 + 1 =
    // 90061.
    unixSeconds = static_cast<std::int64_t>(sys_days(date).time_since_epoch().count()) * 86400 +
                  number(11, 2) * 3600 + number(14, 2) * 60 + number(17, 2);
    return true;
}

}  // namespace sitemap
