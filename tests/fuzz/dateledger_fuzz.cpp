// Fuzzes the content ledger's reader: any file is read without a fault, each line counts once,
// a date reads back as it was written, and a ledger made of the input's lines reads back whole.
#include "tests/fuzz/fuzzcheck.h"

#include "sitemap/dateledger.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzz::Require;

// The lines as the ledger splits them: at LF, an empty remainder after the last LF no line.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// A date the stamps can write, from year 0 to 9999, picked by the line's bytes.
std::int64_t DateFor(std::string_view line)
{
    constexpr std::int64_t kYear0 = -62167219200, kYear10000 = 253402300800;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : line)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return kYear0 + static_cast<std::int64_t>(hash % static_cast<std::uint64_t>(kYear10000 - kYear0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::TextOf(data, size);
    const std::vector<std::string_view> lines = LinesOf(text);
    const sitemap::Ledger ledger = sitemap::ParseLedger(text);
    Require(ledger.Size() + ledger.corruptLines <= lines.size(), "each line is one entry or one corrupt line");

    // A stamp that reads prints back the same, so a ledger kept unchanged is written unchanged.
    for (const std::string_view line : lines) {
        const std::string_view stamp = line.substr(line.rfind('\t') + 1);
        std::int64_t date = 0;
        if (sitemap::ParseUtcStamp(stamp, date))
            Require(sitemap::UtcStamp(date) == stamp, "a stamp read prints back as it was");
    }

    // The input's lines as URLs (less their tabs), each with its own hash and date, written and
    // read back: nothing is corrupt and each URL keeps its last line's hash and date.
    std::vector<sitemap::LedgerLine> written;
    std::map<std::string, const sitemap::LedgerLine*> last;
    for (const std::string_view line : lines) {
        std::string url(line);
        url.erase(std::remove(url.begin(), url.end(), '\t'), url.end());
        if (url.empty())
            continue;
        written.push_back({url, sitemap::ContentHash(line), DateFor(line)});
    }
    for (const sitemap::LedgerLine& line : written)
        last[line.url] = &line;
    const sitemap::Ledger read = sitemap::ParseLedger(sitemap::LedgerText(written));
    Require(read.corruptLines == 0, "a written ledger has no corrupt line");
    Require(read.Size() == last.size(), "a written ledger holds each URL once");
    for (const auto& [url, line] : last) {
        Require(read.KeptDate(url, line->hash) == line->date, "a written date reads back");
        Require(!read.KeptDate(url, sitemap::ContentHash(url + "\n")), "another content gets no date");
    }
    return 0;
}
