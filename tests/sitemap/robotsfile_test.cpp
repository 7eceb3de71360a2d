#include "sitemap/robotsfile.h"

#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>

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
        LineCase{"AnotherHostsMapOfTheSameNameKept",
                 "# rules\r\nsitemap:http://old.example.com/sitemap.xml   # old host\r\nUser-agent: *\r\n\r\nDisallow:  /tmp \r\n",
                 "# rules\r\nsitemap:http://old.example.com/sitemap.xml   # old host\r\nUser-agent: *\r\n\r\nDisallow:  /tmp \r\n"
                 "Sitemap: https://example.com/sitemap.xml\r\n"},
        LineCase{"OtherSitesMapsOfTheSameNameKept",
                 "Sitemap: https://example.com/blog/sitemap.xml\nSitemap: https://shop.example.com/sitemap.xml\n"
                 "Sitemap: https://example.com/sitemap.xml?v=2\n",
                 "Sitemap: https://example.com/blog/sitemap.xml\nSitemap: https://shop.example.com/sitemap.xml\n"
                 "Sitemap: https://example.com/sitemap.xml?v=2\nSitemap: https://example.com/sitemap.xml\n"},
        LineCase{"OwnLineKeptAsWrittenItsRepeatsGo",
                 "sitemap:https://example.com/sitemap.xml # main\nAllow: /\nSitemap: https://example.com/sitemap.xml\r\n"
                 "Sitemap: https://example.com/a/sitemap.xml\nSITEMAP :  https://example.com/sitemap.xml",
                 "sitemap:https://example.com/sitemap.xml # main\nAllow: /\nSitemap: https://example.com/a/sitemap.xml\n"},
        LineCase{"OwnLineAfterAByteOrderMark", "\xEF\xBB\xBFSitemap: https://example.com/sitemap.xml\nAllow: /\n",
                 "\xEF\xBB\xBFSitemap: https://example.com/sitemap.xml\nAllow: /\n"},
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
    const std::string rules = "User-agent: *\r\nDisallow: /private/\t# keep out\r\n\r\n"
                              "Sitemap: http://example.com/sitemap.xml\r\nUser-agent: x\r\nDisallow: /";
    WriteFile(site / "robots.txt", rules);
    WriteSitemapLine(site.Root(), kUrl);
    EXPECT_EQ(ReadFile(site / "robots.txt"),
              "User-agent: *\r\nDisallow: /private/\t# keep out\r\n\r\n"
              "Sitemap: http://example.com/sitemap.xml\r\nUser-agent: x\r\nDisallow: /\r\n"
              "Sitemap: https://example.com/sitemap.xml\r\n");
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
    ASSERT_NE(robots, nullptr);
    EXPECT_FALSE(robots->Check("/a.html").allowed);
    std::filesystem::remove(site / "robots.txt");
    std::filesystem::create_directory(site / "robots.txt");
    try {
        ReadSiteRobotsTxt(site.Root());
        ADD_FAILURE() << "a robots.txt that cannot be read is an error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "robots.txt");
    }
    std::filesystem::remove(site / "robots.txt");
    ASSERT_EQ(::mkfifo((site / "robots.txt").c_str(), 0600), 0);
    testsupport::TFifoRescue rescue(site / "robots.txt");
    EXPECT_THROW(ReadSiteRobotsTxt(site.Root()), FileError) << "a FIFO is no robots.txt to wait on";
}

// text with a comment line added that makes it size bytes long.
std::string FilledTo(std::string text, std::size_t size)
{
    text += '#';
    text.append(size - text.size() - 1, 'x');
    text += '\n';
    return text;
}

TEST(RobotsFile, RulesPastWhatCrawlersReadAreNotApplied)
{
    constexpr std::size_t kLimit = kRobotsTxtReadLimit;
    const std::string head = "\xEF\xBB\xBFUser-agent: *\nDisallow: /early\n";
    struct Case {
        const char* name;
        std::string text;
        bool truncated;
        std::vector<std::pair<const char*, bool>> allowed;
    };
    const std::vector<Case> cases{
        {"SmallFile", head + "Disallow: /late\n", false, {{"/early", false}, {"/late", false}}},
        {"ExactlyTheLimit", FilledTo(head, kLimit - 16) + "Disallow: /edge\n", false, {{"/edge", false}}},
        // The rule's line ends where the limit does: it is whole.
        {"LineEndingAtTheLimit", FilledTo(FilledTo(head, kLimit - 15) + "Disallow: /edge\nDisallow: /late\n", 600 * 1024),
         true, {{"/early", false}, {"/edge", false}, {"/late", true}}},
        // "Disallow: /s" is all of the rule before the limit: it would forbid far more.
        {"LineCutByTheLimit", FilledTo(FilledTo(head, kLimit - 12) + "Disallow: /straddle\n", 600 * 1024), true,
         {{"/early", false}, {"/straddle", true}, {"/shop", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree site;
        WriteFile(site / "robots.txt", c.text);
        bool truncated = !c.truncated;
        const auto robots = ReadCrawlerRules(site.Root(), "https://example.com/", nullptr, &truncated);
        ASSERT_NE(robots, nullptr);
        EXPECT_EQ(truncated, c.truncated);
        for (const auto& [path, allowed] : c.allowed)
            EXPECT_EQ(robots->Check(path).allowed, allowed) << path;
    }
    EXPECT_NE(RobotsTxtTruncatedWarning("/srv/site/").find("/srv/site/robots.txt is larger than 500 KiB"),
              std::string::npos);
}

TEST(RobotsFile, ALinkWithinTheSiteIsWrittenThrough)
{
    TestTree site;
    WriteFile(site / "conf/robots.txt", "User-agent: *\n");
    std::filesystem::create_symlink("conf/robots.txt", site / "robots.txt");
    WriteSitemapLine(site.Root(), kUrl);
    EXPECT_TRUE(std::filesystem::is_symlink(site / "robots.txt"));
    EXPECT_EQ(ReadFile(site / "conf/robots.txt"), "User-agent: *\nSitemap: https://example.com/sitemap.xml\n");
}

struct LeftAloneCase {
    const char* name;
    // Makes the site's robots.txt, with elsewhere a folder outside the site; returns the file
    // that must stay as it is.
    std::string (*make)(const TestTree& site, const TestTree& elsewhere);
    const char* reason;
};

void PrintTo(const LeftAloneCase& c, std::ostream* os)
{
    *os << c.name;
}

class RobotsFileLeftAlone : public ::testing::TestWithParam<LeftAloneCase> {};

TEST_P(RobotsFileLeftAlone, IsNotRewritten)
{
    TestTree site, elsewhere;
    const std::string kept = GetParam().make(site, elsewhere);
    const bool fifo = testsupport::IsFifo(kept);
    const std::string before = fifo ? std::string() : ReadFile(kept);
    const int entries = testsupport::CountEntries(site.Folder());
    // Should the FIFO be opened for reading after all, the test fails rather than hangs.
    std::optional<testsupport::TFifoRescue> rescue;
    if (fifo)
        rescue.emplace(kept);
    try {
        WriteSitemapLine(site.Root(), kUrl);
        ADD_FAILURE() << "written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "robots.txt");
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(", so it is left as it is"), std::string::npos) << e.what();
    }
    if (fifo)
        EXPECT_TRUE(testsupport::IsFifo(kept));
    else
        EXPECT_EQ(ReadFile(kept), before);
    EXPECT_EQ(testsupport::CountEntries(site.Folder()), entries) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RobotsFileLeftAlone,
    ::testing::Values(
        LeftAloneCase{"LinkOutOfTheSite",
                      [](const TestTree& site, const TestTree& elsewhere) {
                          const std::string victim = elsewhere / "passwd";
                          WriteFile(victim, "root:x:0:0:root:/root:/bin/sh\n");
                          std::filesystem::create_symlink(victim, site / "robots.txt");
                          return victim;
                      },
                      "it is a link leading out of the site folder (to "},
        LeftAloneCase{"LinkThroughTheSiteToOutside",
                      [](const TestTree& site, const TestTree& elsewhere) {
                          const std::string victim = elsewhere / "robots.txt";
                          WriteFile(victim, "User-agent: *\n");
                          std::filesystem::create_symlink(victim, site / "shared");
                          std::filesystem::create_symlink("shared", site / "robots.txt");
                          return victim;
                      },
                      "leading out of the site folder"},
        LeftAloneCase{"Fifo",
                      [](const TestTree& site, const TestTree&) {
                          const std::string fifo = site / "robots.txt";
                          if (::mkfifo(fifo.c_str(), 0600) != 0)
                              throw std::runtime_error("mkfifo");
                          return fifo;
                      },
                      "it is no regular file"},
        LeftAloneCase{"LargerThanCrawlersRead",
                      [](const TestTree& site, const TestTree&) {
                          const std::string file = site / "robots.txt";
                          WriteFile(file, FilledTo("User-agent: *\n", 600 * 1024));
                          return file;
                      },
                      "it is larger than the 500 KiB crawlers read"},
        LeftAloneCase{"WouldGrowPastTheLimit",
                      [](const TestTree& site, const TestTree&) {
                          const std::string file = site / "robots.txt";
                          WriteFile(file, FilledTo("User-agent: *\n", kRobotsTxtReadLimit - 10));
                          return file;
                      },
                      "with the Sitemap line it would be larger than the 500 KiB"}),
    [](const auto& info) { return std::string(info.param.name); });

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
