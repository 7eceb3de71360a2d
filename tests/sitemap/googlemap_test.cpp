/*
 * Writes Google maps for a small site on disk and compares the resulting bytes with golden files
 * or with expected pieces. The fixture's Write turns rows into a finished temporary map and leaves
 * its path in mapPath, so the checks for well-formed and valid XML must come after it. The failure
 * tests read the partly written file from the program folder instead, to see how far the writer
 * got.
 */
#include "sitemap/googlemap.h"

#include "sitemap/fileerror.h"
#include "sitemap/run.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testing::Golden;
using testing::IsWellFormedXml;
using testing::ReadFile;
using testsupport::TestTree;
using testing::SetLastWriteTime;
using testing::UtcSeconds;
using testing::WriteFile;

// A small site two levels deep; one row has a blank caption and gives no entry.
class GoogleMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(site / "index.html", "<title>Home</title>");
        WriteFile(site / "docs/guide/intro.htm", "");
        WriteFile(site / "docs/notes.php", "");
        // The times are given in UTC. The last two are late enough that adding three hours passes
        // midnight, and for notes.php also the end of the year, so a date that is not moved along
        // with the clock would show up.
        SetLastWriteTime(site / "index.html", UtcSeconds(2008, 6, 24, 14, 5, 9));
        SetLastWriteTime(site / "docs/guide/intro.htm", UtcSeconds(2008, 6, 24, 23, 30, 0));
        SetLastWriteTime(site / "docs/notes.php", UtcSeconds(2008, 12, 31, 22, 0, 0));
    }

    // Writes the map through the desktop frame and returns its bytes.
    std::string Write(const std::vector<Row>& rows, bool lastMod, int zone = 3,
                      const std::string& url = "www.example.com")
    {
        const RunValues values = MakeRunValues(site.Root(), url, zone);
        GoogleMapWriter writer(values, home.Root(), [lastMod] { return lastMod; });
        // When the writer throws, this assignment doesn't happen and mapPath stays empty. That is
        // why the failure tests name sitemaptemp.xml themselves.
        mapPath = WriteTemporaryMap(MapKind::Google, writer, home.Root(), rows);
        return ReadFile(mapPath);
    }

    TestTree site;
    TestTree home;  // the program folder
    std::string mapPath;
    // Each row is a file name and its folder relative to the site. The entry for the site's root
    // has no row here, as the writer adds it by itself.
    const std::vector<Row> rows = {{"index.html", ""}, {"intro.htm", "docs/guide"}, {"", ""}, {"notes.php", "docs"}};
};

TEST_F(GoogleMap, EmptyListGivesHeadRootAndTail)
{
    EXPECT_EQ(Write({}, true), Golden("google_empty.xml"));
    EXPECT_TRUE(IsWellFormedXml(mapPath));
    EXPECT_VALID_SITEMAP(mapPath);
}

TEST_F(GoogleMap, RowsWithoutLastmod)
{
    EXPECT_EQ(Write(rows, false), Golden("google_rows.xml"));
    EXPECT_TRUE(IsWellFormedXml(mapPath));
    EXPECT_VALID_SITEMAP(mapPath);
}

TEST_F(GoogleMap, RowsWithLastmodInTheZonesClock)
{
    EXPECT_EQ(Write(rows, true), Golden("google_rows_lastmod.xml"));
    EXPECT_TRUE(IsWellFormedXml(mapPath));
    EXPECT_VALID_SITEMAP(mapPath);
}

TEST_F(GoogleMap, LastmodBoxReadForEveryEntry)
{
    // The counter answers yes to the second question alone, which belongs to intro.htm. Three
    // questions for four rows show that neither the blank row nor the root entry asks.
    int asked = 0;
    const RunValues values = MakeRunValues(site.Root(), "www.example.com", 0);
    GoogleMapWriter writer(values, home.Root(), [&asked] { return ++asked == 2; });
    const std::string map = ReadFile(WriteTemporaryMap(MapKind::Google, writer, home.Root(), rows));
    EXPECT_EQ(asked, 3);
    // The first and last positions are equal when there is one lastmod, but also when there is
    // none. The next check rules out the second case.
    EXPECT_EQ(map.find("<lastmod>"), map.rfind("<lastmod>")) << map;
    EXPECT_NE(map.find("<loc>http://www.example.com/docs/guide/intro.htm</loc>\r\n<lastmod>2008-06-24T23:30:00+00:00"),
              std::string::npos)
        << map;
}

TEST_F(GoogleMap, CapitalUrlKeptInEveryLoc)
{
    // The scheme has to be recognised whatever its case, while the address is written as it was
    // given, apart from the slash added at its end.
    const std::string map = Write(rows, false, 0, "HTTP://WWW.Example.COM");
    EXPECT_NE(map.find("<loc>HTTP://WWW.Example.COM/</loc>"), std::string::npos);
    EXPECT_NE(map.find("<loc>HTTP://WWW.Example.COM/docs/notes.php</loc>"), std::string::npos);
    EXPECT_EQ(map.find("http://HTTP://"), std::string::npos) << "no second scheme was added";
}

TEST_F(GoogleMap, HttpsUrlGetsNoHttpPrefix)
{
    const std::string map = Write({}, false, 0, "HTTPS://www.example.com");
    EXPECT_NE(map.find("<loc>HTTPS://www.example.com/</loc>"), std::string::npos) << map;
}

TEST_F(GoogleMap, UnsafeNamesEncodedAndEscaped)
{
    // Two encodings meet here. Blanks, '#', '<', '>' and '%' are percent-encoded, so "100%"
    // becomes "100%25", while '&' and the apostrophe stay in the address and are escaped for XML.
    // The UTF-8 letter is encoded byte by byte, as %C3%A9.
    const std::string name = "Tom & Jerry's #1 <b> 100%.html";
    const std::string utf8 = "caf\xc3\xa9 menu.html";
    WriteFile(site / ("a b/" + name), "");
    WriteFile(site / utf8, "");
    const std::string map =
        Write({{name, "a b"}, {utf8, ""}}, true, 0, "http://www.example.com/shop&co's");
    EXPECT_NE(map.find("<loc>http://www.example.com/shop&amp;co&apos;s/</loc>"), std::string::npos) << map;
    EXPECT_NE(map.find("<loc>http://www.example.com/shop&amp;co&apos;s/a%20b/"
                       "Tom%20&amp;%20Jerry&apos;s%20%231%20%3Cb%3E%20100%25.html</loc>"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("/caf%C3%A9%20menu.html</loc>"), std::string::npos) << map;
    EXPECT_TRUE(IsWellFormedXml(mapPath));
    EXPECT_VALID_SITEMAP(mapPath);
}

TEST_F(GoogleMap, TemplateHeadReplacesBuiltInHead)
{
    // The template has bare line feeds and no line end after its last line. The map must have CRLF
    // throughout, and one after the head.
    WriteFile(home / "header.xml", "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.google.com/schemas/sitemap/0.84\">");
    EXPECT_EQ(Write({{"index.html", ""}}, false),
              "<?xml version=\"1.0\"?>\r\n<urlset xmlns=\"http://www.google.com/schemas/sitemap/0.84\">\r\n"
              "<url>\r\n<loc>http://www.example.com/</loc>\r\n</url>\r\n"
              "<url>\r\n<loc>http://www.example.com/index.html</loc>\r\n</url>\r\n</urlset>\r\n");
    EXPECT_TRUE(IsWellFormedXml(mapPath));
}

TEST_F(GoogleMap, EmptyTemplateStartsWithRootEntry)
{
    // An empty template still counts as a template. The built-in head is not put in its place, so
    // the map starts at the root entry.
    WriteFile(home / "header.xml", "");
    EXPECT_EQ(Write({}, false), "<url>\r\n<loc>http://www.example.com/</loc>\r\n</url>\r\n</urlset>\r\n");
}

TEST_F(GoogleMap, UnreadableTemplateStopsWithFileNamed)
{
    // On Linux this link can be opened, but reading it from offset 0 fails because nothing is
    // mapped there. That tests a read error rather than a missing file.
    std::filesystem::create_symlink("/proc/self/mem", home / "header.xml");
    try {
        Write(rows, false);
        // FAIL returns from the test and throws nothing, so the handler below can't swallow it.
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), home / "header.xml");
    }
    // No byte of the map may have been written before the head was read.
    EXPECT_EQ(ReadFile(home / "sitemaptemp.xml"), "");
}

TEST_F(GoogleMap, DeletedFileStopsInsideItsEntry)
{
    // The row still lists the file, and its time is needed because lastmod is on. The failure
    // therefore comes in the middle of an entry.
    std::filesystem::remove(site / "docs/guide/intro.htm");
    try {
        Write(rows, true);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "docs/guide/intro.htm");
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
    // The address is written before the time is read, so the partial file ends right after the loc
    // line. Everything before that must match the complete map.
    const std::string expected = Golden("google_rows_lastmod.xml");
    const std::string upToLoc = "<loc>http://www.example.com/docs/guide/intro.htm</loc>\r\n";
    EXPECT_EQ(ReadFile(home / "sitemaptemp.xml"), expected.substr(0, expected.find(upToLoc) + upToLoc.size()));
}

TEST_F(GoogleMap, TimeCarriedByTheRowIsWrittenWithoutReadingTheFile)
{
    // The rows of a fresh search carry the times it read; the files need not be read again.
    std::vector<Row> known = rows;
    // The blank row gets a time too, which must not make it an entry. Rows 1 and 3 are then set to
    // the times their files have in SetUp.
    for (Row& row : known)
        row.lastWriteTime = UtcSeconds(2008, 6, 24, 14, 5, 9);
    known[1].lastWriteTime = UtcSeconds(2008, 6, 24, 23, 30, 0);
    known[3].lastWriteTime = UtcSeconds(2008, 12, 31, 22, 0, 0);
    // With the file gone, a writer that still read its time would throw, as in the test before.
    std::filesystem::remove(site / "docs/guide/intro.htm");
    EXPECT_EQ(Write(known, true), Golden("google_rows_lastmod.xml"));
}

}  // namespace
}  // namespace sitemap
