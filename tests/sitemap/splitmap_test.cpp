// The XML map past the protocol's limits (lowered here to a few URLs or bytes), and gzip.
#include "sitemap/splitmap.h"

#include "sitemap/atomicfile.h"
#include "sitemap/fileerror.h"
#include "sitemap/mapchanges.h"
#include "tests/sitemap/optionstestsupport.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sitemap {
namespace {

using testing::Gunzip;
using testing::IsWellFormedXml;
using testing::ReadFile;
using testsupport::TestTree;
using testing::SetLastWriteTime;
using testing::UtcSeconds;
using testing::WriteFile;

namespace fs = std::filesystem;

// Seven pages p1.html to p7.html, page n last written on day n of May 2020.
class SplitMap : public ::testing::Test {
protected:
    // Page n is stamped at noon UTC on day n, so the expected times below follow from its number:
    // p5 comes out as 2020-05-05T14:00:00+02:00. The files are empty because only their names and
    // times reach the map.
    void SetUp() override
    {
        for (int n = 1; n <= 7; ++n) {
            const std::string name = "p" + std::to_string(n) + ".html";
            WriteFile(site / name, "");
            SetLastWriteTime(site / name, UtcSeconds(2020, 5, n, 12, 0, 0));
            rows.push_back({name, ""});
        }
    }

    // The 2 shifts written times to +02:00, which turns noon UTC into 14:00. The home folder is
    // where a header.xml template is picked up, and lastMod answers the writer's question whether
    // entries carry a lastmod line.
    GoogleMapWriter Writer(const MapOptions& options, bool lastMod = true)
    {
        return GoogleMapWriter(MakeRunValues(site.Root(), "www.example.com", 2), home.Root(),
                               [lastMod] { return lastMod; }, options);
    }

    // Writes through the command line's frame into out/sitemap.xml.
    void WriteFiles(const MapOptions& options, const std::string& name = "sitemap.xml", bool lastMod = true)
    {
        // A fresh writer per call keeps repeated runs in one test independent, so what carries
        // over between them is just the files already in the folder.
        GoogleMapWriter writer = Writer(options, lastMod);
        WriteXmlMapFiles(writer, out / name, rows, {}, options);
    }

    // Directory iteration has no fixed order, hence the sort. Since '-' sorts before '.', the
    // parts "sitemap-1.xml" and so on come ahead of "sitemap.xml" in the expected lists.
    std::vector<std::string> FilesIn(const TestTree& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Root()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Counting "<url>" with its closing bracket leaves the "<urlset" of the head out of the total.
    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // Three separate folders: the pages being mapped, the program's own folder for templates and
    // temporary maps, and the target. Keeping the target apart lets FilesIn(out) show exactly what
    // a run left behind.
    TestTree site;
    TestTree home;
    TestTree out;
    // Lists the seven pages but not the root, which the writer adds itself. A map of these rows
    // therefore holds eight entries, the number behind the part counts in these tests.
    std::vector<Row> rows;
};

// With the byte limit left at its default, these tiny maps split by URL count alone. A test that
// wants the byte limit to decide passes a high count such as 1000.
MapOptions Limits(std::size_t urls, std::uint64_t bytes = kMaxBytesPerMap)
{
    MapOptions options;
    options.limits = {urls, bytes};
    return options;
}

TEST_F(SplitMap, WithinTheLimitsOneFileAsBefore)
{
    // Eight entries at a limit of eight pins the boundary: a map that exactly fills its limit is
    // not split, and no index is written.
    WriteFiles(Limits(8));  // the root and seven pages
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"sitemap.xml"});
    const std::string map = ReadFile(out / "sitemap.xml");
    EXPECT_EQ(Count(map, "<url>"), 8u);
    EXPECT_NE(map.find("<urlset"), std::string::npos);
}

TEST_F(SplitMap, PartsBesideTheIndexEachAWholeMap)
{
    // Eight entries at three per part give 3 + 3 + 2: the root, p1 and p2, then p3 to p5, then p6
    // and p7.
    WriteFiles(Limits(3));
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml", "sitemap.xml"}));
    const std::string part1 = ReadFile(out / "sitemap-1.xml");
    const std::string part3 = ReadFile(out / "sitemap-3.xml");
    EXPECT_EQ(Count(part1, "<url>"), 3u);
    EXPECT_NE(part1.find("<loc>http://www.example.com/</loc>"), std::string::npos) << "the root opens part 1";
    EXPECT_EQ(Count(ReadFile(out / "sitemap-2.xml"), "<url>"), 3u);
    EXPECT_EQ(Count(part3, "<url>"), 2u);
    EXPECT_EQ(part3.find("<loc>http://www.example.com/</loc>"), std::string::npos) << "the root only once";
    // Compares the text before the first entry, so a head that is missing or differs in a later
    // part fails here.
    EXPECT_EQ(part3.substr(0, part3.find("<url>")), part1.substr(0, part1.find("<url>"))) << "same head";
    for (const char* part : {"sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml"}) {
        EXPECT_TRUE(IsWellFormedXml(out / part));
        EXPECT_VALID_SITEMAP(out / part);
    }
}

TEST_F(SplitMap, IndexNamesEveryPartWithItsNewestEntry)
{
    WriteFiles(Limits(3));
    // The lastmod of a part is the newest time among its entries: p2 for part 1, p5 for part 2, p7
    // for part 3. The comparison is byte for byte, CRLF line ends included.
    EXPECT_EQ(ReadFile(out / "sitemap.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<sitemapindex xmlns=\"http://www.google.com/schemas/sitemap/0.84\"\r\n"
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
              "xsi:schemaLocation=\"http://www.google.com/schemas/sitemap/0.84\r\n"
              "http://www.google.com/schemas/sitemap/0.84/siteindex.xsd\">\r\n"
              "<sitemap>\r\n<loc>http://www.example.com/sitemap-1.xml</loc>\r\n"
              "<lastmod>2020-05-02T14:00:00+02:00</lastmod>\r\n</sitemap>\r\n"
              "<sitemap>\r\n<loc>http://www.example.com/sitemap-2.xml</loc>\r\n"
              "<lastmod>2020-05-05T14:00:00+02:00</lastmod>\r\n</sitemap>\r\n"
              "<sitemap>\r\n<loc>http://www.example.com/sitemap-3.xml</loc>\r\n"
              "<lastmod>2020-05-07T14:00:00+02:00</lastmod>\r\n</sitemap>\r\n"
              "</sitemapindex>\r\n");
    EXPECT_VALID_AGAINST(out / "sitemap.xml", "siteindex-0.9.xsd");
}

TEST_F(SplitMap, NewestEntryNotTheLastOne)
{
    // p4 is the first entry of part 2 and now newer than p5 to p7, so taking the time of the last
    // entry would give 7 May 2020 instead. Midnight UTC is written as 02:00 at +02:00.
    SetLastWriteTime(site / "p4.html", UtcSeconds(2021, 1, 1, 0, 0, 0));
    WriteFiles(Limits(4));  // part 2 holds p4 to p7
    EXPECT_NE(ReadFile(out / "sitemap.xml").find("<lastmod>2021-01-01T02:00:00+02:00</lastmod>"), std::string::npos);
}

TEST_F(SplitMap, Protocol09IndexValidates)
{
    MapOptions options = Limits(3);
    options.protocol = Protocol::V09;
    // With lastmod off, the entries have no times from which the index could take a newest one, so
    // the element is left out of the index as well.
    WriteFiles(options, "sitemap.xml", false);
    const std::string index = ReadFile(out / "sitemap.xml");
    EXPECT_NE(index.find("<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\""), std::string::npos);
    EXPECT_NE(index.find("http://www.sitemaps.org/schemas/sitemap/0.9/siteindex.xsd\">"), std::string::npos);
    EXPECT_EQ(index.find("<lastmod>"), std::string::npos) << "no lastmod without the box";
    EXPECT_VALID_AGAINST(out / "sitemap.xml", "siteindex-0.9.xsd");
    EXPECT_VALID_AGAINST(out / "sitemap-2.xml", "sitemap-0.9.xsd");
}

TEST_F(SplitMap, ByteLimitCountsHeadEntriesAndTail)
{
    // Measure one whole map, then allow a little less than it: it must split, and no part
    // may pass the limit.
    WriteFiles(Limits(1000));
    // Must be read before the next run, which puts an index at this same path.
    const std::uint64_t whole = fs::file_size(out / "sitemap.xml");
    // One byte short of the whole map: eight entries no longer fit, but seven with head and tail
    // do. That gives exactly two parts.
    const std::uint64_t limit = whole - 1;
    WriteFiles(Limits(1000, limit));
    ASSERT_TRUE(fs::exists(out / "sitemap-2.xml"));
    EXPECT_FALSE(fs::exists(out / "sitemap-3.xml"));
    const std::string lastEntry = "<url>\r\n<loc>http://www.example.com/p7.html</loc>\r\n"
                                  "<lastmod>2020-05-07T14:00:00+02:00</lastmod>\r\n</url>\r\n";
    // Equality here shows that head and tail count towards the size: part 1 is the whole map less
    // one entry, with both ends still present.
    EXPECT_EQ(fs::file_size(out / "sitemap-1.xml"), whole - lastEntry.size()) << "the last entry moved to part 2";
    EXPECT_LE(fs::file_size(out / "sitemap-1.xml"), limit);
    EXPECT_LE(fs::file_size(out / "sitemap-2.xml"), limit);
}

TEST_F(SplitMap, EntryLargerThanTheLimitStillWritten)
{
    // Ten bytes do not even hold the head. A part still takes one entry before the limit can close
    // it, so eight entries give eight parts rather than an error or an endless run of empty ones.
    WriteFiles(Limits(1000, 10));
    EXPECT_TRUE(fs::exists(out / "sitemap-8.xml")) << "the root alone, then one page per part";
    EXPECT_FALSE(fs::exists(out / "sitemap-9.xml"));
}

TEST_F(SplitMap, TemplateHeadOpensEveryPart)
{
    WriteFile(home / "header.xml", "<urlset>");
    WriteFiles(Limits(4));
    // The 15 characters are 8 for the template's "<urlset>", 2 for the line end added after it,
    // and 5 for "<url>".
    EXPECT_EQ(ReadFile(out / "sitemap-2.xml").substr(0, 15), "<urlset>\r\n<url>");
    EXPECT_EQ(ReadFile(out / "sitemap.xml").substr(0, 5), "<?xml") << "the index keeps its own head";
}

TEST_F(SplitMap, FailureLeavesOldFilesAndNoTemporaryOnes)
{
    WriteFile(out / "sitemap.xml", "old map");
    // The page is gone from disk but still in rows, so reading its time fails. It would open part
    // 3, which means six entries are already written by then, and none of that may show up in the
    // target folder.
    fs::remove(site / "p6.html");
    EXPECT_THROW(WriteFiles(Limits(3)), FileError);
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"sitemap.xml"});
    EXPECT_EQ(ReadFile(out / "sitemap.xml"), "old map");
}

TEST(SplitMapFiles, PartsAreNamedAfterTheirMap)
{
    // The number goes before the extension, and a name without one just gets it at the end. The
    // ".gz" follows the gzip flag rather than the given name, as "/out/a.b.xml" becoming
    // "a.b-1.xml.gz" shows.
    EXPECT_EQ(PartFileName("/out/sitemap.xml", 1, false), "sitemap-1.xml");
    EXPECT_EQ(PartFileName("/out/ours.xml", 12, false), "ours-12.xml");
    EXPECT_EQ(PartFileName("ours.xml.gz", 2, true), "ours-2.xml.gz");
    EXPECT_EQ(PartFileName("/out/map", 3, false), "map-3");
    EXPECT_EQ(PartFileName("/out/a.b.xml", 1, true), "a.b-1.xml.gz");

    // A file belongs to the map if it is the map itself or a part in the same folder, with the
    // same stem and the matching gzip ending. The number must be plain decimal from 1 to 50000,
    // without sign or leading zero, so that a number has just one spelling. Looser matching would
    // claim files such as "map-01.xml" that this map never writes.
    const struct {
        const char* path;
        bool gzip;
        bool own;
    } cases[] = {
        {"/out/map.xml", false, true},        {"/out/map-12.xml", false, true},
        {"/out/map-1.xml.gz", true, true},    {"/out/map-1.xml.gz", false, false},
        {"/out/map-1.xml", true, false},      {"/out/map-.xml", false, false},
        {"/out/map-1a.xml", false, false},    {"/other/map-1.xml", false, false},
        {"/out/sub/map-1.xml", false, false}, {"/out/header.xml", false, false},
        {"/out/sitemap-1.xml", false, false},  // another map's part
        {"/out/map-01.xml", false, false},     {"/out/map-0.xml", false, false},
        {"/out/map-50000.xml", false, true},   {"/out/map-50001.xml", false, false},
        {"/out/map-+1.xml", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsXmlMapFile(c.path, "/out/map.xml", c.gzip), c.own) << c.path << " gzip " << c.gzip;
}

TEST_F(SplitMap, TwoMapsInOneFolderKeepTheirOwnParts)
{
    WriteFiles(Limits(3));
    // The second run must leave the first map's parts alone even though they share the folder.
    // Part 2 of both maps is identical because the map's name appears in the index, not in the
    // parts.
    WriteFiles(Limits(3), "ours.xml");
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"ours-1.xml", "ours-2.xml", "ours-3.xml", "ours.xml",
                                                      "sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml",
                                                      "sitemap.xml"}));
    EXPECT_NE(ReadFile(out / "ours.xml").find("<loc>http://www.example.com/ours-3.xml</loc>"), std::string::npos);
    EXPECT_EQ(ReadFile(out / "ours-2.xml"), ReadFile(out / "sitemap-2.xml"));
}

TEST_F(SplitMap, PartsInsideTheSiteAreNamedByTheirUrl)
{
    GoogleMapWriter writer = Writer(Limits(3));
    // The space in the folder name checks that the path below the site root is escaped for the
    // URL: "a b" becomes "a%20b".
    fs::create_directories(site / "maps/a b");
    WriteXmlMapFiles(writer, site / "maps/a b/sitemap.xml", rows, {}, Limits(3));
    const std::string index = ReadFile(site / "maps/a b/sitemap.xml");
    EXPECT_NE(index.find("<loc>http://www.example.com/maps/a%20b/sitemap-1.xml</loc>"), std::string::npos) << index;
    EXPECT_NE(index.find("<loc>http://www.example.com/maps/a%20b/sitemap-3.xml</loc>"), std::string::npos);
    // Outside the site, the map is meant for the site's root.
    WriteFiles(Limits(3));
    EXPECT_NE(ReadFile(out / "sitemap.xml").find("<loc>http://www.example.com/sitemap-1.xml</loc>"),
              std::string::npos);
}

TEST_F(SplitMap, AShrinkingMapRemovesThePartsItsOldIndexListedAndNothingElse)
{
    WriteFiles(Limits(3));                    // three parts
    WriteFile(out / "sitemap-9.xml", "mine");  // never listed by an index
    // Eight entries at four per part need two parts. The index being replaced listed three, so
    // sitemap-3.xml is removed, while sitemap-9.xml fits the naming pattern but was never listed
    // and stays.
    WriteFiles(Limits(4));                    // two parts: the third goes
    EXPECT_EQ(FilesIn(out),
              (std::vector<std::string>{"sitemap-1.xml", "sitemap-2.xml", "sitemap-9.xml", "sitemap.xml"}));
    WriteFiles(Limits(100));  // one file: every listed part goes
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap-9.xml", "sitemap.xml"}));
    WriteFiles(Limits(100));  // an old map that was no index lists nothing
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap-9.xml", "sitemap.xml"}));

    // The same for gzip-compressed maps, and through the desktop's copy.
    MapOptions packed = Limits(3);
    packed.gzip = true;
    WriteFiles(packed, "sitemap.xml.gz");
    EXPECT_TRUE(fs::exists(out / "sitemap-3.xml.gz"));
    GoogleMapWriter writer = Writer({});
    MapOptions packedWhole;
    packedWhole.gzip = true;
    // Copying must clean up like a direct run: the index replaced here listed three compressed
    // parts, and they go. The plain sitemap.xml beside it is a different map and is untouched.
    CopyXmlMapFiles(WriteTemporaryXmlMap(writer, home.Root(), rows, {}, packedWhole), out / "sitemap.xml.gz");
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap-9.xml", "sitemap.xml", "sitemap.xml.gz"}));
}

// An index made by hand (or by another program) at the map's place names files of their own
// beside ours: only a URL that is exactly the one this run gives a part names a part of ours,
// and each is read once however often it is listed.
TEST_F(SplitMap, AnIndexMadeByHandGivesUpOnlyThePartsOfOursItNames)
{
    const std::vector<std::string> names = {"sitemap-01.xml", "sitemap-2023.xml", "sitemap-3.xml", "sitemap-1.xml",
                                            "sitemap-2.xml"};
    // Each file holds one URL carrying its own name, so the list read below tells which files were
    // opened.
    for (const std::string& name : names)
        WriteFile(out / name, "<urlset><url><loc>http://www.example.com/from/" + name + "</loc></url></urlset>");
    std::string index = "<?xml version=\"1.0\"?>\n<sitemapindex>\n";
    // These differ from a real part's URL in one respect or another: a leading zero, a foreign
    // host, a different folder. 2023 lies within the accepted number range, yet that file is not
    // taken either, so the form of the name is not enough. Only the last one names a part of ours.
    for (const char* url : {"http://www.example.com/sitemap-01.xml", "http://www.example.com/sitemap-2023.xml",
                            "http://other.example.org/sitemap-3.xml", "http://www.example.com/archive/sitemap-3.xml",
                            "http://www.example.com/sitemap-1.xml"})
        index += std::string("<sitemap><loc>") + url + "</loc></sitemap>\n";
    // Part 2 is listed 2000 times but must give its URL once.
    for (int i = 0; i < 2000; ++i)
        index += "<sitemap><loc>http://www.example.com/sitemap-2.xml</loc></sitemap>\n";
    WriteFile(out / "sitemap.xml", index + "</sitemapindex>\n");
    const RunValues values = MakeRunValues(site.Root(), "www.example.com", 2);

    std::vector<std::string> read;
    // Reading an index yields the entries of the parts it names, in the order they are first
    // listed, not the index's own part URLs.
    for (const MapUrl& entry : ReadMapUrls(out / "sitemap.xml", values))
        read.push_back(entry.url);
    EXPECT_EQ(read, (std::vector<std::string>{"http://www.example.com/from/sitemap-1.xml",
                                              "http://www.example.com/from/sitemap-2.xml"}));

    // Removal follows the same rule as reading. The new map is a single file, so parts 1 and 2 go,
    // and the three files that were not recognised as ours remain.
    WriteFiles(Limits(100));
    EXPECT_EQ(FilesIn(out),
              (std::vector<std::string>{"sitemap-01.xml", "sitemap-2023.xml", "sitemap-3.xml", "sitemap.xml"}));
}

// Two runs on one split map: the first compares its parts with the old ones and finds some the
// same, the second replaces them all, then the first puts its map in place. The first must not
// keep "unchanged" parts that are now the second's: its index would name another map's parts.
TEST_F(SplitMap, PartsKeptAsUnchangedAreReplacedWhenAnotherRunChangedThemMeanwhile)
{
    WriteFiles(Limits(3));
    // p1 stands in part 1, so parts 2 and 3 come out with the same text as the files already on
    // disk. Those are the ones the first run finds unchanged.
    SetLastWriteTime(site / "p1.html", UtcSeconds(2020, 4, 1, 12, 0, 0));  // part 1 and the index change
    GoogleMapWriter first = Writer(Limits(3));
    // Using the target files directly splits the run in two: WriteXmlMap prepares and compares,
    // and Commit puts the result in place. The other run can then be slipped in between.
    XmlTargetFiles firstFiles(out / "sitemap.xml", false, first.values());
    WriteXmlMap(first, firstFiles, rows, {}, Limits(3));

    // Another host under the same file names changes the text of every part and of the index.
    GoogleMapWriter second(MakeRunValues(site.Root(), "second.example.com", 2), home.Root(), [] { return true; },
                           Limits(3));
    WriteXmlMapFiles(second, out / "sitemap.xml", rows, {}, Limits(3));
    // The earlier comparison is out of date by now. Commit has to put back parts 2 and 3 as well,
    // or the index would point at parts listing second.example.com.
    firstFiles.Commit();

    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml", "sitemap.xml"}));
    for (const std::string& file : FilesIn(out)) {
        const std::string text = ReadFile(out / file);
        EXPECT_NE(text.find("http://www.example.com/"), std::string::npos) << file;
        EXPECT_EQ(text.find("second.example.com"), std::string::npos) << file;
    }
}

// What went into a FIFO is gone: it cannot become the first part of a map split later.
TEST_F(SplitMap, AMapIntoAFifoCannotBeSplit)
{
    const std::string fifo = out / "sitemap.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end without blocking succeeds before there is a writer, and having a reader
    // lets the run open the FIFO for writing instead of waiting forever.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const testsupport::TFifoRescue rescue(fifo);  // should the run read the FIFO after all
    EXPECT_THROW(WriteFiles(Limits(3)), FileError);
    ::close(reader);
    // The one name left is the FIFO itself: the failed run neither replaced it with a regular file
    // nor left parts beside it.
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"sitemap.xml"});
}

// A run that changes one part replaces that part only: the others and the index keep their
// files (inode and time), for servers and deploys to see them unchanged.
TEST_F(SplitMap, OnlyThePartsThatChangeAreReplaced)
{
    for (const bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        MapOptions options = Limits(3);
        options.gzip = gzip;
        const std::string name = gzip ? "sitemap.xml.gz" : "sitemap.xml";
        const std::string suffix = gzip ? ".xml.gz" : ".xml";
        WriteFiles(options, name);
        // The index comes first, so position n in the inode lists below is part n.
        const std::vector<std::string> files{name, "sitemap-1" + suffix, "sitemap-2" + suffix, "sitemap-3" + suffix};
        // A replaced file gets a new inode and a kept one does not, which tells them apart even
        // when their contents are equal. The check inside is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value.
        auto inodes = [&] {
            std::vector<ino_t> numbers;
            for (const std::string& file : files) {
                struct stat st {};
                EXPECT_EQ(::stat((out / file).c_str(), &st), 0);
                numbers.push_back(st.st_ino);
            }
            return numbers;
        };
        const std::vector<ino_t> first = inodes();

        WriteFiles(options, name);
        EXPECT_EQ(inodes(), first) << "nothing changed";

        // p4 stands in part 2, whose newest entry (p5) stays, so the index stays too.
        SetLastWriteTime(site / "p4.html", UtcSeconds(2020, 5, 3, 12, 0, 0));
        WriteFiles(options, name);
        const std::vector<ino_t> second = inodes();
        EXPECT_EQ(second[0], first[0]);
        EXPECT_EQ(second[1], first[1]);
        EXPECT_NE(second[2], first[2]);
        EXPECT_EQ(second[3], first[3]);
        // The gzip round runs in the same folder, where the four plain files remain, so it ends
        // with eight.
        EXPECT_EQ(FilesIn(out).size(), 4u * (gzip ? 2 : 1)) << "no temporary file is left";
        // Restores the original time so that the gzip round starts from the same pages as the
        // plain one.
        SetLastWriteTime(site / "p4.html", UtcSeconds(2020, 5, 4, 12, 0, 0));
    }
    // The plain part 2 still shows p4 on 3 May: the gzip round wrote compressed files only and did
    // not touch the plain map.
    EXPECT_NE(ReadFile(out / "sitemap-2.xml").find("<lastmod>2020-05-03T14:00:00+02:00</lastmod>"),
              std::string::npos);
}

TEST_F(SplitMap, GzipEveryFileAndNameParts)
{
    MapOptions plain = Limits(3);
    WriteFiles(plain);
    MapOptions packed = plain;
    packed.gzip = true;
    WriteFiles(packed, "sitemap.xml.gz");
    for (const char* name : {"sitemap.xml", "sitemap-1.xml", "sitemap-2.xml", "sitemap-3.xml"}) {
        const std::string gz = out / (std::string(name) + ".gz");
        ASSERT_TRUE(fs::exists(gz)) << gz;
        std::string expected = ReadFile(out / name);
        // Only the index differs between the two forms, because it must name the compressed parts.
        // The parts themselves unpack to the plain text unchanged.
        if (std::string(name) == "sitemap.xml")
            testing::ReplaceAll(expected, ".xml</loc>", ".xml.gz</loc>");
        EXPECT_EQ(Gunzip(gz), expected) << name;
    }
}

TEST_F(SplitMap, GzipSingleMapSmallerAndSameText)
{
    MapOptions packed;
    packed.gzip = true;
    WriteFiles({});
    WriteFiles(packed, "sitemap.xml.gz");
    EXPECT_EQ(Gunzip(out / "sitemap.xml.gz"), ReadFile(out / "sitemap.xml"));
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"sitemap.xml", "sitemap.xml.gz"}));
}

TEST_F(SplitMap, DesktopWritesTemporaryPartsAndCopiesThemBesideTheChosenFile)
{
    GoogleMapWriter writer = Writer(Limits(3));
    const TemporaryXmlMap temp = WriteTemporaryXmlMap(writer, home.Root(), rows, {}, Limits(3));
    EXPECT_EQ(temp.map, home / "sitemaptemp.xml");
    EXPECT_EQ(temp.parts, (std::vector<std::string>{home / "sitemaptemp-1.xml", home / "sitemaptemp-2.xml",
                                                    home / "sitemaptemp-3.xml"}));
    // The temporary index already names its parts "sitemap-", not "sitemaptemp-", so its URLs do
    // not match the temporary files. The copy below adapts them to the chosen name.
    EXPECT_NE(ReadFile(temp.map).find("<loc>http://www.example.com/sitemap-3.xml</loc>"), std::string::npos);
    const std::vector<std::string> written = CopyXmlMapFiles(temp, out / "map.xml");
    // The parts are listed before the index that refers to them.
    EXPECT_EQ(written, (std::vector<std::string>{out / "map-1.xml", out / "map-2.xml", out / "map-3.xml",
                                                 out / "map.xml"}));
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"map-1.xml", "map-2.xml", "map-3.xml", "map.xml"}));
    EXPECT_EQ(ReadFile(out / "map-3.xml"), ReadFile(home / "sitemaptemp-3.xml"));
    // The index names the parts where they were put.
    std::string expected = ReadFile(home / "sitemaptemp.xml");
    // The leading slash and the hyphen confine the replacement to part URLs. The schema addresses
    // contain "/sitemap/" and stay as they are.
    testing::ReplaceAll(expected, "/sitemap-", "/map-");
    EXPECT_EQ(ReadFile(out / "map.xml"), expected);
}

TEST_F(SplitMap, DesktopSingleMapIsTheClassicTemporaryFile)
{
    GoogleMapWriter writer = Writer({});
    const TemporaryXmlMap temp = WriteTemporaryXmlMap(writer, home.Root(), rows, {}, {});
    GoogleMapWriter classic = Writer({});
    // The classic map goes to another folder so that it does not overwrite the one it is compared
    // with.
    const std::string classicMap = ReadFile(WriteTemporaryMap(MapKind::Google, classic, out.Root(), rows));
    EXPECT_EQ(temp.map, home / "sitemaptemp.xml");
    EXPECT_TRUE(temp.parts.empty());
    EXPECT_EQ(ReadFile(temp.map), classicMap);
}

TEST_F(SplitMap, DesktopErrorKeepsWhatWasWritten)
{
    // The entry's loc line is written before its time is looked up, so the failure falls in the
    // middle of the p2 entry.
    fs::remove(site / "p2.html");
    GoogleMapWriter writer = Writer({});
    EXPECT_THROW(WriteTemporaryXmlMap(writer, home.Root(), rows, {}, {}), FileError);
    const std::string kept = ReadFile(home / "sitemaptemp.xml");
    // The last 43 characters are that loc line with its CRLF. Unlike a direct run, which leaves
    // the target untouched on failure, the temporary file is kept up to the point of the error.
    EXPECT_EQ(kept.substr(kept.size() - 43), "<loc>http://www.example.com/p2.html</loc>\r\n");
}

TEST(GzipLineWriter, StreamEndedAlsoWhenAbandoned)
{
    TestTree dir;
    {
        LineWriter out = LineWriter::Create(dir / "a.gz");
        out.CompressWithGzip();
        out.WriteLine(std::string(200 * 1024, 'x'));  // more than one flush
        out.WriteLine("end");
        // The count is of text before compression, line ends included: 204800 + 2 for the first
        // line and 5 for "end" with its CRLF. Compressed size would be useless for a limit on the
        // map's text.
        EXPECT_EQ(out.TextBytes(), 200u * 1024 + 2 + 5);
    }  // no Close: as after an error
    // The writer has to be out of scope before this read, because its destructor flushes the
    // remaining data and ends the gzip stream. Without that the file would be cut off and could
    // not be unpacked in full.
    EXPECT_EQ(testing::Gunzip(dir / "a.gz"), std::string(200 * 1024, 'x') + "\r\nend\r\n");
}

TEST(GzipLineWriter, NothingWrittenAfterTheStreamEnds)
{
    TestTree dir;
    AtomicFile file(dir / "a.gz");
    file.writer().CompressWithGzip();
    file.writer().WriteLine("text");
    // Sync ends the gzip stream, so a later line has no place to go and must fail loudly rather
    // than be lost or follow the end of the stream.
    file.writer().Sync();
    EXPECT_THROW(file.writer().WriteLine("late"), FileError);
    // The refused write does not spoil the file: it can still be committed, and it holds just the
    // text from before the Sync.
    file.Commit();
    EXPECT_EQ(testing::Gunzip(dir / "a.gz"), "text\r\n");
}

}  // namespace
}  // namespace sitemap
