// Dates kept by the content ledger: a copied site keeps its map byte for byte, an edited page
// alone takes a new date, a corrupt ledger line is skipped with one warning; and the warning on
// entries whose file times all fall in one second.
#include "sitemap/dateledger.h"
#include "sitemap/fileerror.h"
#include "sitemap/mapjob.h"
#include "sitemap/pagedates.h"

#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::SetLastWriteTime;
using testing::WriteFile;
namespace fs = std::filesystem;

constexpr std::int64_t kOld = 1500000000;

std::vector<Row> SiteRows()
{
    return {{"index.html", ""}, {"a.html", ""}, {"b.html", "docs"}, {"c d.html", "docs"}};
}

void MakeSite(const std::string& root, std::int64_t time)
{
    for (const Row& row : SiteRows()) {
        const std::string path = root + RowPath(row);
        WriteFile(path, "<html><title>" + row.caption + "</title></html>");
        SetLastWriteTime(path, time);
    }
}

// Dates the site's rows from its content, writes the XML map with lastmod lines, then the
// ledger beside it, as a run does; returns the map's bytes.
std::string MapWithContentDates(const std::string& site, const std::string& map, std::vector<std::string>* warnings = nullptr)
{
    const RunValues values = MakeRunValues(site, "https://example.com", 0);
    const DatedRows dated = DateRows(DateSource::Content, values, {}, SiteRows(), LedgerPathFor(map));
    MapJob job{MapKind::Google, values, "/nonexistent/", [] { return true; }, {}};
    WriteMapTo(job, dated.rows, {}, map);
    WriteLedger(dated);
    if (warnings)
        *warnings = dated.warnings;
    return ReadFile(map);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ContentDates, ACopiedSiteKeepsItsMapAndAnEditedPageAloneChangesItsDate)
{
    testsupport::TestTree original, copy, out;
    MakeSite(original.Root(), kOld);
    const std::string map = out / "sitemap.xml";
    const std::string first = MapWithContentDates(original.Root(), map);
    EXPECT_NE(first.find("<lastmod>2017-07-14T02:40:00+00:00</lastmod>"), std::string::npos) << first;
    const std::string ledger = ReadFile(LedgerPathFor(map));
    EXPECT_NE(ledger.find("https://example.com/docs/c%20d.html\t"), std::string::npos) << ledger;
    EXPECT_NE(ledger.find("\t2017-07-14T02:40:00Z\n"), std::string::npos) << ledger;

    // The copy has every file new: same bytes, new times.
    MakeSite(copy.Root(), kOld + 86400 * 400);
    EXPECT_EQ(MapWithContentDates(copy.Root(), map), first);
    EXPECT_EQ(ReadFile(LedgerPathFor(map)), ledger);

    const std::int64_t edited = kOld + 86400 * 500;
    WriteFile(copy / "docs/b.html", "<html><title>new</title></html>");
    SetLastWriteTime(copy / "docs/b.html", edited);
    const std::vector<std::string> before = Lines(first), after = Lines(MapWithContentDates(copy.Root(), map));
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differing.push_back(i);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(after[differing[0] - 1], "<loc>https://example.com/docs/b.html</loc>\r");
    EXPECT_EQ(after[differing[0]], "<lastmod>2018-11-26T02:40:00+00:00</lastmod>\r");
}

TEST(ContentDates, CorruptLedgerLinesAreSkippedWithOneWarning)
{
    testsupport::TestTree site, out;
    MakeSite(site.Root(), kOld);
    const std::string map = out / "sitemap.xml";
    const std::string good = MapWithContentDates(site.Root(), map);
    std::string ledger = ReadFile(LedgerPathFor(map));
    // Break the line of a.html, add lines of other wrong forms.
    const std::size_t a = ledger.find("https://example.com/a.html\t");
    ledger.replace(ledger.find('\t', a) + 1, 4, "zzzz");
    ledger += "no tabs here\nhttps://example.com/x\t00\t2017-07-14T02:40:00Z\n"
              "https://example.com/y\t0123456789abcdef0123456789abcdef\t2017-02-30T00:00:00Z\n";
    WriteFile(LedgerPathFor(map), ledger);
    SetLastWriteTime(site / "a.html", kOld + 60);

    std::vector<std::string> warnings;
    const std::string again = MapWithContentDates(site.Root(), map, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("4 corrupt line(s)"), std::string::npos) << warnings[0];
    // a.html lost its ledger line and takes its file time; the others keep theirs.
    EXPECT_NE(again.find("<loc>https://example.com/a.html</loc>\r\n<lastmod>2017-07-14T02:41:00+00:00"),
              std::string::npos)
        << again;
    EXPECT_EQ(ReadLedger(LedgerPathFor(map)).corruptLines, 0u);
}

TEST(ContentDates, TheMapsRecallTheFactsReadWithTheHashes)
{
    testsupport::TestTree site, out;
    MakeSite(site.Root(), kOld);
    std::vector<Row> rows = SiteRows();
    rows.push_back({"", ""});   // no page
    rows.push_back(rows[1]);    // a second row of one URL: no entry of its own, its page still shown
    const RunValues values = MakeRunValues(site.Root(), "https://example.com", 0);
    const DatedRows dated = DateRows(DateSource::Content, values, {}, rows, LedgerPathFor(out / "sitemap.xml"));
    ASSERT_TRUE(dated.pageFacts);
    EXPECT_EQ(Lines(dated.ledgerText).size(), 4u);
    // A page changed after the dating: the maps show what the one reading saw, with its hash.
    WriteFile(site / "a.html", "<title>Changed</title>");
    WalkHooks hooks;
    hooks.pageFacts = dated.pageFacts;
    std::vector<std::string> titles;
    WalkRows(dated.rows, hooks, values.siteFolder,
             [&](const Row&, const std::string&, const PageFacts& facts) { titles.push_back(facts.mapTitle); });
    EXPECT_EQ(titles, (std::vector<std::string>{"index.html", "a.html", "b.html", "c d.html", "a.html"}));
    // The other sources read no page.
    EXPECT_FALSE(DateRows(DateSource::Mtime, values, {}, rows).pageFacts);
}

TEST(ContentDates, HashAndStampsHaveOneForm)
{
    EXPECT_EQ(ContentHash(""), "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(ContentHash("a").size(), 32u);
    EXPECT_NE(ContentHash("a"), ContentHash("b"));
    // Pieces hash to the same value as the bytes at once.
    std::string large(700 * 1024, 'x');
    large[123456] = 'y';
    ContentHasher pieces;
    for (std::size_t at = 0; at < large.size(); at += 256 * 1024)
        pieces.Add(std::string_view(large).substr(at, 256 * 1024));
    EXPECT_EQ(pieces.Hash(), ContentHash(large));
    std::int64_t seconds = 0;
    EXPECT_TRUE(ParseUtcStamp(UtcStamp(kOld), seconds));
    EXPECT_EQ(seconds, kOld);
    for (const char* bad : {"", "2017-07-14T02:40:00", "2017-07-14 02:40:00Z", "2017-13-14T02:40:00Z",
                            "2017-02-29T00:00:00Z", "2017-07-14T02:40:00Z ", "+017-07-14T02:40:00Z"})
        EXPECT_FALSE(ParseUtcStamp(bad, seconds)) << bad;
}

struct CopyCase {
    std::size_t same;
    std::size_t spread;
    std::size_t committed;  // entries dated by commits, not counted as file times
    bool warned;
};

class CopiedTree : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopiedTree, WarnsWhenNineInTenEntriesShareOneFileTime)
{
    std::vector<std::int64_t> dates(GetParam().same, kOld);
    for (std::size_t i = 0; i < GetParam().spread; ++i)
        dates.push_back(kOld + 1 + static_cast<std::int64_t>(i));
    const std::size_t entries = dates.size() + GetParam().committed;
    const auto warning = CopiedTreeWarning(DateSource::Mtime, dates, entries, false);
    EXPECT_EQ(warning.has_value(), GetParam().warned);
    if (warning) {
        EXPECT_NE(warning->find(std::to_string(GetParam().same) + " of " + std::to_string(entries)), std::string::npos)
            << *warning;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, CopiedTree,
                         ::testing::Values(CopyCase{19, 0, 0, false}, CopyCase{20, 0, 0, true},
                                           CopyCase{18, 2, 0, true}, CopyCase{17, 3, 0, false},
                                           CopyCase{0, 30, 0, false}, CopyCase{90, 10, 0, true},
                                           CopyCase{89, 11, 0, false}, CopyCase{25, 0, 100, false},
                                           CopyCase{95, 0, 5, true}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             return std::to_string(info.param.same) + "Same" + std::to_string(info.param.spread) +
                                    "Spread" + std::to_string(info.param.committed) + "Committed";
                         });

TEST(CopiedTree, NamesOnlyASourceThatWouldHelp)
{
    const std::vector<std::int64_t> dates(30, kOld);
    const auto plain = CopiedTreeWarning(DateSource::Mtime, dates, 30, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->find("git"), std::string::npos) << "no work tree, so no git history to offer: " << *plain;
    EXPECT_EQ(plain->find("content"), std::string::npos) << "a ledger keeps a copy's dates too: " << *plain;
    const auto inGit = CopiedTreeWarning(DateSource::Content, dates, 30, true);
    ASSERT_TRUE(inGit);
    EXPECT_NE(inGit->find("git history"), std::string::npos) << *inGit;
    const auto fromGit = CopiedTreeWarning(DateSource::Git, dates, 30, true);
    ASSERT_TRUE(fromGit);
    EXPECT_NE(fromGit->find("no commit yet"), std::string::npos) << *fromGit;
}

// The XML map counts its own entries: pages it leaves out and rows dated by commits do not count.
TEST(CopiedTree, TheMapWarnsOnceCountingItsEntries)
{
    testsupport::TestTree site;
    std::vector<Row> rows;
    for (int i = 0; i < 25; ++i) {
        const std::string name = "p" + std::to_string(i) + ".html";
        SetLastWriteTime(site.Add(name, name), kOld);
        rows.push_back({name, ""});
    }
    for (int i = 0; i < 30; ++i) {
        const std::string name = "gone" + std::to_string(i) + ".html";
        SetLastWriteTime(site.Add(name, R"(<meta name="robots" content="noindex">)"), kOld);
        rows.push_back({name, ""});
    }
    const RunValues values = MakeRunValues(site.Root(), "example.com", 0, MapStyle::Modern);
    testsupport::TestTree out;
    auto warningsOf = [&](const std::vector<Row>& mapped, DateSource source) {
        MapOptions options;
        options.indexableOnly = true;
        options.dateSource = source;
        MapJob job{MapKind::Google, values, "/nonexistent/", [] { return true; }, options};
        std::vector<std::string> warnings;
        WalkHooks hooks;
        hooks.warning = [&warnings](const std::string& message) { warnings.push_back(message); };
        WriteMapTo(job, mapped, hooks, out / "m.xml");
        return warnings;
    };
    const std::vector<std::string> mtime = warningsOf(rows, DateSource::Mtime);
    ASSERT_GE(mtime.size(), 1u);
    EXPECT_NE(mtime.back().find("25 of 25 entries"), std::string::npos) << mtime.back();
    std::vector<Row> committed = rows;
    for (Row& row : committed) {
        row.lastWriteTime = kOld;
        row.datedByHistory = true;
    }
    for (const std::string& warning : warningsOf(committed, DateSource::Git))
        EXPECT_EQ(warning.find("copy"), std::string::npos) << "one deploy commit is a true date: " << warning;
}

}  // namespace
}  // namespace sitemap
