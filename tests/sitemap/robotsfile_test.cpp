/*
 * Covers the upkeep of the map's line in robots.txt. WithSitemapLine edits the text alone and is
 * checked byte for byte by the table; WriteSitemapLine brings the same edit to the file in the
 * site's root. The other tests check that ReadSiteRobotsTxt tells a missing file from an
 * unreadable one, and how LocateMap turns the map's path into its URL.
 */
#include "sitemap/robotsfile.h"

#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::ReadFile;
using testing::WriteFile;

// The last part, sitemap.xml, decides which existing lines count as older lines for this map.
constexpr const char* kUrl = "https://example.com/sitemap.xml";

struct LineCase {
    const char* name;
    const char* before;
    const char* after;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SitemapLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SitemapLine, ExactlyOneForTheMap)
{
    EXPECT_EQ(WithSitemapLine(GetParam().before, kUrl), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SitemapLine,
    ::testing::Values(
        LineCase{"Empty", "", "Sitemap: https://example.com/sitemap.xml\n"},
        LineCase{"AddedAtTheEnd", "User-agent: *\nDisallow: /x\n",
                 "User-agent: *\nDisallow: /x\nSitemap: https://example.com/sitemap.xml\n"},
        LineCase{"LastLineWithoutBreak", "User-agent: *\r\nDisallow: /x",
                 "User-agent: *\r\nDisallow: /x\r\nSitemap: https://example.com/sitemap.xml\r\n"},
        LineCase{"OldLineReplacedInPlace",
                 "# rules\r\nsitemap:http://old.example.com/sitemap.xml   # old host\r\nUser-agent: *\r\n\r\nDisallow:  /tmp \r\n",
                 "# rules\r\nSitemap: https://example.com/sitemap.xml\r\nUser-agent: *\r\n\r\nDisallow:  /tmp \r\n"},
        LineCase{"LaterOldLinesGo",
                 "Sitemap: https://example.com/sitemap.xml\nAllow: /\nSitemap: https://example.com/a/sitemap.xml\n",
                 "Sitemap: https://example.com/sitemap.xml\nAllow: /\n"},
        LineCase{"OtherMapsKept", "Sitemap: https://example.com/news.xml\n",
                 "Sitemap: https://example.com/news.xml\nSitemap: https://example.com/sitemap.xml\n"},
        LineCase{"GzipIsAnotherName", "Sitemap: https://example.com/sitemap.xml.gz\n",
                 "Sitemap: https://example.com/sitemap.xml.gz\nSitemap: https://example.com/sitemap.xml\n"},
        LineCase{"AlreadyThere", "Sitemap: https://example.com/sitemap.xml\n",
                 "Sitemap: https://example.com/sitemap.xml\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobotsFile, WrittenWithOtherBytesKept)
{
    TestTree site;
    // The last line has no break on purpose: as the old Sitemap line is replaced in place, nothing
    // may be added at the end.
    const std::string rules = "User-agent: *\r\nDisallow: /private/\t# keep out\r\n\r\n"
                              "Sitemap: http://example.com/sitemap.xml\r\nUser-agent: x\r\nDisallow: /";
    WriteFile(site / "robots.txt", rules);
    WriteSitemapLine(site.Root(), kUrl);
    EXPECT_EQ(ReadFile(site / "robots.txt"),
              "User-agent: *\r\nDisallow: /private/\t# keep out\r\n\r\n"
              "Sitemap: https://example.com/sitemap.xml\r\nUser-agent: x\r\nDisallow: /");
    // With no robots.txt in the folder, the file is created with the one line.
    TestTree empty;
    WriteSitemapLine(empty.Root(), kUrl);
    EXPECT_EQ(ReadFile(empty / "robots.txt"), "Sitemap: https://example.com/sitemap.xml\n");
}

TEST(RobotsFile, ReadRulesOrNone)
{
    TestTree site;
    EXPECT_EQ(ReadSiteRobotsTxt(site.Root()), nullptr) << "a missing robots.txt allows all";
    WriteFile(site / "robots.txt", "User-agent: *\nDisallow: /a\n");
    const auto robots = ReadSiteRobotsTxt(site.Root());
    // Asserted, since the next line dereferences the pointer.
    ASSERT_NE(robots, nullptr);
    // Disallow matches by prefix, so /a also covers /a.html.
    EXPECT_FALSE(robots->Check("/a.html").allowed);
    // The file has to go first, as a directory cannot be created under a name already taken. A
    // directory makes reading fail for root too, which taking away permissions would not.
    std::filesystem::remove(site / "robots.txt");
    std::filesystem::create_directory(site / "robots.txt");
    try {
        ReadSiteRobotsTxt(site.Root());
        ADD_FAILURE() << "a robots.txt that cannot be read is an error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "robots.txt");
    }
}

// Inside the site, the path below the root is appended to the base URL with the blank encoded as
// %20. Outside it, no such path exists, so the bare file name is put at the top of the site and
// outsideSite is set.
TEST(RobotsFile, MapUrlFollowsWhereTheMapIs)
{
    const MapLocation inside = LocateMap("/srv/site/", "https://example.com/", "/srv/site/maps/site map.xml");
    EXPECT_EQ(inside.url, "https://example.com/maps/site%20map.xml");
    EXPECT_FALSE(inside.outsideSite);
    const MapLocation outside = LocateMap("/srv/site/", "https://example.com/", "/tmp/out/sitemap.xml.gz");
    EXPECT_EQ(outside.url, "https://example.com/sitemap.xml.gz");
    EXPECT_TRUE(outside.outsideSite);
}

}  // namespace
}  // namespace sitemap
