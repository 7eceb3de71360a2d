// Dates kept by the content ledger: a copied site keeps its map byte for byte, an edited page
// alone takes a new date, a corrupt ledger line is skipped with one warning; and the warning on
// entries whose file times all fall in one second.
#include "sitemap/contentdating.h"
#include "sitemap/dateledger.h"
#include "sitemap/fileerror.h"
#include "sitemap/mapjob.h"
#include "sitemap/pagedates.h"

#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::ReplaceAll;
using testing::SetLastWriteTime;
using testing::WriteFile;
namespace fs = std::filesystem;

// Seconds since the epoch: 1500000000 is 2017-07-14T02:40:00Z, the stamp the tests look for in
// maps and ledgers.
constexpr std::int64_t kOld = 1500000000;

// The second field is the page's folder, empty for the root, so the last row is the page docs/c
// d.html. Its space makes the URL need escaping, as docs/c%20d.html in the ledger.
std::vector<Row> SiteRows()
{
    return {{"index.html", ""}, {"a.html", ""}, {"b.html", "docs"}, {"c d.html", "docs"}};
}

// The bytes of a page come from its caption alone, so two sites made here differ only in file
// times. The time is set after the write, since writing would stamp the file with the present.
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
    // The base URL is the same whichever site folder is given, so a copy in another folder yields
    // the same URLs and finds its ledger lines again.
    const RunValues values = MakeRunValues(site, "https://example.com", 0);
    // Reads the ledger an earlier call left beside the same map. That is how dates carry over from
    // one call to the next, so a test has to keep using one map path to see them kept.
    const DatedRows dated = DateRows(DateSource::Content, values, {}, SiteRows(), LedgerPathFor(map));
    MapJob job{MapKind::Google, values, "/nonexistent/", [] { return true; }, {}};
    WriteMapTo(job, dated.rows, {}, map);
    WriteLedger(dated);
    // The caller's list is replaced, not added to, so after several calls it holds the last run's
    // warnings alone.
    if (warnings)
        *warnings = dated.warnings;
    return ReadFile(map);
}

// Splits at the line feed and leaves the carriage return on, which is why map lines are compared
// with a closing \r below. A last line without a line feed counts too, and empty text gives no
// lines.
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
    // The map path is unchanged, so the ledger of the first run is read. The hashes match and the
    // 2017 dates stay, although the copy's files are 400 days newer (2018-08-18).
    EXPECT_EQ(MapWithContentDates(copy.Root(), map), first);
    EXPECT_EQ(ReadFile(LedgerPathFor(map)), ledger);

    // 500 days after 2017-07-14 is 2018-11-26 at the same time of day, the lastmod expected at the
    // end. It also differs from the copy's other file times, so the new date can only be that of
    // the edited file.
    const std::int64_t edited = kOld + 86400 * 500;
    WriteFile(copy / "docs/b.html", "<html><title>new</title></html>");
    SetLastWriteTime(copy / "docs/b.html", edited);
    const std::vector<std::string> before = Lines(first), after = Lines(MapWithContentDates(copy.Root(), map));
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differing.push_back(i);
    // Must be an ASSERT: the lines below index with the one element found here.
    ASSERT_EQ(differing.size(), 1u);
    // The loc line stands right before its lastmod line, so the line ahead of the changed one
    // names the page whose date moved.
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
    // Overwrites the first four digits of the hash, which starts right after the tab that ends the
    // URL. The length stays the same, so it is the letters z, no hex digits, that make the line
    // corrupt.
    ledger.replace(ledger.find('\t', a) + 1, 4, "zzzz");
    // Three more wrong forms: no fields at all, a hash of two digits, and a well-formed hash with
    // a day that does not exist, 30 February. With the broken line of a.html that makes the four
    // the warning counts.
    ledger += "no tabs here\nhttps://example.com/x\t00\t2017-07-14T02:40:00Z\n"
              "https://example.com/y\t0123456789abcdef0123456789abcdef\t2017-02-30T00:00:00Z\n";
    WriteFile(LedgerPathFor(map), ledger);
    // One minute later than the ledger's date, so the map shows which was used: 02:41 is the file
    // time, 02:40 would be the ledger's.
    SetLastWriteTime(site / "a.html", kOld + 60);

    std::vector<std::string> warnings;
    const std::string again = MapWithContentDates(site.Root(), map, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("4 corrupt line(s)"), std::string::npos) << warnings[0];
    // a.html lost its ledger line and takes its file time; the others keep theirs.
    EXPECT_NE(again.find("<loc>https://example.com/a.html</loc>\r\n<lastmod>2017-07-14T02:41:00+00:00"),
              std::string::npos)
        << again;
    // The run above wrote the ledger anew from its dated rows, so the corrupt lines are gone and
    // the next run has nothing to warn about.
    EXPECT_EQ(ReadLedger(LedgerPathFor(map)).corruptLines, 0u);
}

TEST(ContentDates, ALedgerWithCrLfLineEndsKeepsItsDates)
{
    testsupport::TestTree original, copy, out;
    MakeSite(original.Root(), kOld);
    const std::string map = out / "sitemap.xml";
    const std::string first = MapWithContentDates(original.Root(), map);
    std::string ledger = ReadFile(LedgerPathFor(map));
    ReplaceAll(ledger, "\n", "\r\n");  // as git's autocrlf checks it out
    WriteFile(LedgerPathFor(map), ledger);
    MakeSite(copy.Root(), kOld + 86400 * 400);
    std::vector<std::string> warnings;
    EXPECT_EQ(MapWithContentDates(copy.Root(), map, &warnings), first);
    // The streamed part is evaluated only when the check fails, that is when there is a first
    // warning to show, so the index is never out of range.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

TEST(ContentDates, TheLedgerIsNamedAfterTheMapWithoutGz)
{
    // Switching gzip on or off must find the same ledger.
    EXPECT_EQ(LedgerPathFor("/srv/out/sitemap.xml"), "/srv/out/sitemap.xml.dates");
    EXPECT_EQ(LedgerPathFor("/srv/out/sitemap.xml.gz"), "/srv/out/sitemap.xml.dates");
    EXPECT_EQ(LedgerPathFor("map.gz"), "map.dates");
}

// A copy of the system's account list, the kind of file a link could lead the ledger to.
std::string PasswdCopy(const std::string& path)
{
    // With an error code the copy returns false instead of throwing, for instance where the system
    // has no such file, and two lines of the same form are written in its place.
    std::error_code ec;
    if (!fs::copy_file("/etc/passwd", path, ec))
        WriteFile(path, "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    return ReadFile(path);
}

// One way for something other than the map's own ledger to stand at the ledger's path. The maker
// is a plain function pointer, so the lambdas given for it cannot capture and get all they need as
// arguments.
struct ForeignCase {
    const char* name;
    // Puts something at the ledger's place in out, elsewhere being a folder outside it that
    // holds a real ledger (sitemap.xml.dates); returns the file that must stay as it is.
    std::string (*make)(const std::string& ledger, const testsupport::TestTree& out,
                        const testsupport::TestTree& elsewhere);
    const char* message;
};

// GoogleTest finds this overload by the type's namespace and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ForeignCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForeignLedger : public ::testing::TestWithParam<ForeignCase> {};

// Takes one foreign file through three routes: dating all rows and then writing, writing a ledger
// that was never read, and streaming row by row. After each, the file must hold the same bytes.
TEST_P(ForeignLedger, IsLeftAsItIsAndKeepsNoDates)
{
    testsupport::TestTree original, copy, out, elsewhere;
    MakeSite(original.Root(), kOld);
    // Leaves a real ledger in the other folder, with the same URLs and hashes as the copy's pages.
    // If it were read through a link, the 2017 dates would turn up in the map.
    MapWithContentDates(original.Root(), elsewhere / "sitemap.xml");
    const std::string map = out / "sitemap.xml";
    const std::string ledger = LedgerPathFor(map);
    const std::string kept = GetParam().make(ledger, out, elsewhere);
    const std::string before = ReadFile(kept);
    // Noted so that a link replaced by a plain file is noticed too; comparing the bytes of the
    // file it led to would not show that.
    const bool link = fs::is_symlink(ledger);
    MakeSite(copy.Root(), kOld + 86400 * 400);

    // Dated as the desktop and a dry run date: every row first.
    std::vector<std::string> warnings;
    const std::string xml = MapWithContentDates(copy.Root(), map, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the ledger " + ledger), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(GetParam().message), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("so it is left as it is and no dates are kept"), std::string::npos) << warnings[0];
    // The copy's files date from 2018-08-18, so a 2017-07-14 in the map could only have come from
    // a ledger.
    EXPECT_EQ(xml.find("2017-07-14"), std::string::npos) << "no date came from the file: " << xml;
    EXPECT_EQ(ReadFile(kept), before);
    EXPECT_EQ(fs::is_symlink(ledger), link);

    // The desktop writes the ledger beside the map saved, which it did not read.
    DatedRows dated;
    // Filled by hand, without DateRows, so no earlier reading has judged the file at this path.
    // WriteLedger has to look at it itself, and returns the message when it leaves it alone.
    dated.ledgerPath = ledger;
    dated.ledgerText = ReadFile(elsewhere / "sitemap.xml.dates");
    const std::optional<std::string> told = WriteLedger(dated);
    ASSERT_TRUE(told);
    EXPECT_NE(told->find(GetParam().message), std::string::npos) << *told;
    EXPECT_EQ(ReadFile(kept), before);

    // Dated as the command line streams the rows.
    const RunValues values = MakeRunValues(copy.Root(), "https://example.com", 0);
    ContentDating dating(values, {}, ledger);
    // The refusal is known as soon as the object is made, before a row is dated.
    EXPECT_NE(dating.LeftAlone().find(GetParam().message), std::string::npos) << dating.LeftAlone();
    // A foreign file is refused as a whole; its lines are not counted as corrupt ledger lines.
    EXPECT_EQ(dating.CorruptLines(), 0u);
    // With no ledger to go by, a row gets its file time, 400 days after kOld, even though its hash
    // is in the ledger of the other folder.
    for (const Row& row : SiteRows())
        EXPECT_EQ(dating.Date(row, RowPath(row), ContentHash(ReadFile(copy / RowPath(row)))), kOld + 86400 * 400);
    // Commit would normally save the ledger; here it must write neither to the file nor over the
    // link.
    dating.Commit();
    EXPECT_EQ(ReadFile(kept), before);
    EXPECT_EQ(fs::is_symlink(ledger), link);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignLedger,
    ::testing::Values(
        ForeignCase{"LinkToACopyOfPasswd",
                    [](const std::string& ledger, const testsupport::TestTree&, const testsupport::TestTree& elsewhere) {
                        const std::string victim = elsewhere / "passwd";
                        PasswdCopy(victim);
                        fs::create_symlink(victim, ledger);
                        return victim;
                    },
                    "is a link leading out of the map's folder (to "},
        // A real ledger, but not the map's own: it is not read either.
        ForeignCase{"LinkToAnotherMapsLedger",
                    [](const std::string& ledger, const testsupport::TestTree&, const testsupport::TestTree& elsewhere) {
                        // A relative link is resolved from the folder it stands in, so this leads
                        // up from out and into the other tree. It resolves only while both trees
                        // lie in the same parent folder.
                        fs::create_symlink("../" + elsewhere.Folder().filename().string() + "/sitemap.xml.dates", ledger);
                        return elsewhere / "sitemap.xml.dates";
                    },
                    "is a link leading out of the map's folder"},
        ForeignCase{"OtherFileInItsPlace",
                    [](const std::string& ledger, const testsupport::TestTree&, const testsupport::TestTree&) {
                        PasswdCopy(ledger);
                        return ledger;
                    },
                    "holds no ledger line"},
        ForeignCase{"LinkWithinTheFolderToAnotherFile",
                    [](const std::string& ledger, const testsupport::TestTree& out, const testsupport::TestTree&) {
                        const std::string other = out / "etc/passwd";
                        // Has to come first, as copying a file does not create its parent folders.
                        fs::create_directories(out / "etc");
                        PasswdCopy(other);
                        // The link stays within the map's folder, so it passes the check on where
                        // it leads, and the refusal comes from the content instead.
                        fs::create_symlink("etc/passwd", ledger);
                        return other;
                    },
                    "holds no ledger line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentDates, ALinkWithinTheMapsFolderIsFollowedAndAnEmptyFileIsALedger)
{
    testsupport::TestTree original, copy, out;
    MakeSite(original.Root(), kOld);
    const std::string map = out / "sitemap.xml";
    const std::string first = MapWithContentDates(original.Root(), map);
    const std::string ledger = ReadFile(LedgerPathFor(map));
    fs::create_directories(out / "dates");
    // The ledger is moved away before the link is made, because creating a link fails where a file
    // already stands.
    fs::rename(LedgerPathFor(map), out / "dates/ledger");
    fs::create_symlink("dates/ledger", LedgerPathFor(map));
    MakeSite(copy.Root(), kOld + 86400 * 400);
    std::vector<std::string> warnings;
    EXPECT_EQ(MapWithContentDates(copy.Root(), map, &warnings), first) << "the dates kept";
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    // The new ledger went through the link into dates/ledger; replacing the link itself would have
    // left a plain file here.
    EXPECT_TRUE(fs::is_symlink(LedgerPathFor(map)));
    EXPECT_EQ(ReadFile(out / "dates/ledger"), ledger);

    // An empty file is taken as a ledger without entries, unlike a file with text but no ledger
    // line, which is refused. The pages then take their 2018 file times, and four lines, one for
    // each row, are written back.
    WriteFile(out / "dates/ledger", "");
    EXPECT_NE(MapWithContentDates(copy.Root(), map, &warnings), first) << "no dates to keep";
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(Lines(ReadFile(out / "dates/ledger")).size(), 4u);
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
    // Six rows but four lines: the empty row has no page and the repeated a.html shares the URL of
    // an earlier row.
    EXPECT_EQ(Lines(dated.ledgerText).size(), 4u);
    // A page changed after the dating: the maps show what the one reading saw, with its hash.
    WriteFile(site / "a.html", "<title>Changed</title>");
    WalkHooks hooks;
    hooks.pageFacts = dated.pageFacts;
    std::vector<std::string> titles;
    WalkRows(dated.rows, hooks, values.siteFolder,
             [&](const Row&, const std::string&, const PageFacts& facts) { titles.push_back(facts.mapTitle); });
    // Five titles for six rows: the empty row is passed over, while the second a.html is shown
    // again at the end. Had the walk read the pages anew, both a.html entries would say Changed.
    EXPECT_EQ(titles, (std::vector<std::string>{"index.html", "a.html", "b.html", "c d.html", "a.html"}));
    // The other sources read no page.
    EXPECT_FALSE(DateRows(DateSource::Mtime, values, {}, rows).pageFacts);
}

TEST(ContentDates, HashAndStampsHaveOneForm)
{
    // Pins the hash to a fixed value. Ledgers on disk hold these hashes, so another result for the
    // same bytes would make unchanged pages look edited and give them new dates.
    EXPECT_EQ(ContentHash(""), "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(ContentHash("a").size(), 32u);
    EXPECT_NE(ContentHash("a"), ContentHash("b"));
    // Pieces hash to the same value as the bytes at once.
    std::string large(700 * 1024, 'x');
    // One odd byte in the first piece keeps the input from being uniform. The 700 KiB are fed as
    // 256, 256 and 188 KiB, so a short last piece is covered as well.
    large[123456] = 'y';
    ContentHasher pieces;
    for (std::size_t at = 0; at < large.size(); at += 256 * 1024)
        pieces.Add(std::string_view(large).substr(at, 256 * 1024));
    EXPECT_EQ(pieces.Hash(), ContentHash(large));
    std::int64_t seconds = 0;
    EXPECT_TRUE(ParseUtcStamp(UtcStamp(kOld), seconds));
    EXPECT_EQ(seconds, kOld);
    // In order: empty, no closing Z, a space for the T, month 13, 29 February in a year that is no
    // leap year, a trailing space, and a sign where a digit belongs, which a lenient number parser
    // would accept.
    for (const char* bad : {"", "2017-07-14T02:40:00", "2017-07-14 02:40:00Z", "2017-13-14T02:40:00Z",
                            "2017-02-29T00:00:00Z", "2017-07-14T02:40:00Z ", "+017-07-14T02:40:00Z"})
        EXPECT_FALSE(ParseUtcStamp(bad, seconds)) << bad;
}

// Counts that make up one map: entries sharing a single second, entries with a second of their
// own, and entries in the total that have no file time to offer.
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
    // Starts one second after kOld and steps by one, so these times match neither the shared one
    // nor each other.
    for (std::size_t i = 0; i < GetParam().spread; ++i)
        dates.push_back(kOld + 1 + static_cast<std::int64_t>(i));
    // Entries dated by commits enlarge the total but add no date: 25 shared times among 125
    // entries are a fifth and give no warning, while 95 of 100 do.
    const std::size_t entries = dates.size() + GetParam().committed;
    const auto warning = CopiedTreeWarning(DateSource::Mtime, dates, entries, false);
    EXPECT_EQ(warning.has_value(), GetParam().warned);
    if (warning) {
        EXPECT_NE(warning->find(std::to_string(GetParam().same) + " of " + std::to_string(entries)), std::string::npos)
            << *warning;
    }
}

// The pairs sit on both sides of two limits. Nine in ten: 90 of 100 warns, 89 does not. A least
// number of entries: 19 alike give no warning, 20 do, and 18 of 20 is enough, so that limit is on
// the entries, not on those sharing a time.
INSTANTIATE_TEST_SUITE_P(Counts, CopiedTree,
                         ::testing::Values(CopyCase{19, 0, 0, false}, CopyCase{20, 0, 0, true},
                                           CopyCase{18, 2, 0, true}, CopyCase{17, 3, 0, false},
                                           CopyCase{0, 30, 0, false}, CopyCase{90, 10, 0, true},
                                           CopyCase{89, 11, 0, false}, CopyCase{25, 0, 100, false},
                                           CopyCase{95, 0, 5, true}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             // Test names must be unique and free of punctuation, so the three
                             // counts are spelled into one, as in 18Same2Spread0Committed.
                             return std::to_string(info.param.same) + "Same" + std::to_string(info.param.spread) +
                                    "Spread" + std::to_string(info.param.committed) + "Committed";
                         });

TEST(CopiedTree, NamesOnlyASourceThatWouldHelp)
{
    // Parentheses matter: thirty copies of kOld. Braces would make a list of the two numbers 30
    // and kOld.
    const std::vector<std::int64_t> dates(30, kOld);
    const auto plain = CopiedTreeWarning(DateSource::Mtime, dates, 30, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->find("git"), std::string::npos) << "no work tree, so no git history to offer: " << *plain;
    EXPECT_EQ(plain->find("content"), std::string::npos) << "a ledger keeps a copy's dates too: " << *plain;
    // The last argument tells whether the site lies in a git work tree; only then is git history
    // worth naming as another source.
    const auto inGit = CopiedTreeWarning(DateSource::Content, dates, 30, true);
    ASSERT_TRUE(inGit);
    EXPECT_NE(inGit->find("git history"), std::string::npos) << *inGit;
    // Dates already come from git here, so the message speaks of files without a commit, the ones
    // that fall back to file times.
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
    // These share the file time of the 25 pages above but are left out of the map as noindex. Were
    // they counted, the warning would read 55 of 55.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "gone" + std::to_string(i) + ".html";
        SetLastWriteTime(site.Add(name, R"(<meta name="robots" content="noindex">)"), kOld);
        rows.push_back({name, ""});
    }
    const RunValues values = MakeRunValues(site.Root(), "example.com", 0, MapStyle::Modern);
    testsupport::TestTree out;
    // Writes the map to the same path each time and collects the messages of that one run in a
    // list of its own.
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
    // Other warnings may come first, so only a minimum is asked for and the last one is examined.
    ASSERT_GE(mtime.size(), 1u);
    EXPECT_NE(mtime.back().find("25 of 25 entries"), std::string::npos) << mtime.back();
    // The same rows, now dated by history and all in one second, as a single commit would date
    // them. None counts as a file time, so no warning may speak of a copy.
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
