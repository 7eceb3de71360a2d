// brindle-cli map on what real sites hold: the maps it wrote before, pages left out by URL,
// folders skipped below the site, dates in the future, and a site below its host's root.
#include "tests/cli/cli_process.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

using sitemap::testing::ReadFile;
using sitemap::testing::SetLastWriteTime;
using sitemap::testing::WriteFile;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::SplitLines;
using testsupport::TestTree;
namespace fs = std::filesystem;

// In UTC this is 2017-07-14T02:40:00, the stamp the future-dates test looks for in the XML map.
constexpr std::int64_t kOld = 1500000000;

// The maps go into the very folder that is mapped, so a second run in a test meets the files of
// the first one as possible pages. Anything that must not lie among the pages goes to a tree of
// its own instead.
class MapSiteFaults : public testing::Test {
protected:
    // Members are built before this body runs, so home has its folder already although it is
    // declared further down. Setting the variable here puts it in place before the first run of a
    // test.
    MapSiteFaults() { ::setenv("BRINDLE_HOME", home.Root().c_str(), 1); }
    // The variable is removed, not put back: a value set before the tests is gone for whatever
    // runs later in this process.
    ~MapSiteFaults() override { ::unsetenv("BRINDLE_HOME"); }

    // The run with the maps in the site folder, as a deploy of the folder wants them.
    CliResult Map(std::vector<std::string> extra, const std::string& url = "https://example.org/")
    {
        std::vector<std::string> args{"map", "--url", url, "--xml", site / "sitemap.xml", "--html",
                                      site / "sitemap.html", "--txt", site / "urls.txt"};
        // Options come before the site folder, which stays the last argument. An option and its
        // value are two elements, as in {"--skip-folder", "drafts"}.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(site.Root());
        return RunCli(args);
    }
    // The lines stand in the order the run wrote them. Tests that care only about which pages are
    // listed sort them first.
    std::vector<std::string> Listed() const { return SplitLines(ReadFile(site / "urls.txt")); }

    TestTree site{{{"index.html", "<title>Home</title>"}, {"about.html", "<title>About</title>"}}};
    TestTree home;
    // Lies outside the site, for reports and folders that must not be taken for part of it.
    TestTree out;
};

TEST_F(MapSiteFaults, TheMapsNeverListThemselves)
{
    // Every file in the site folder is a page to the masks: the maps, the list, the report and
    // the ledger the runs write there are not.
    const std::vector<std::string> all = {"--masks", "*", "--explain", site / "left-out.tsv", "--lastmod-from",
                                          "content"};
    for (const char* style : {"--classic", "--no-clean-urls"}) {
        SCOPED_TRACE(style);
        std::vector<std::string> args = all;
        args.push_back(style);
        // The first run creates the maps, the list, the report and the ledger; only the second
        // finds them in the folder and could list them. The checks below therefore look at the
        // second run's output.
        for (int run = 0; run < 2; ++run) {
            const CliResult r = Map(args);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        // Without this check the test would also pass if no ledger had been written, and its
        // absence from the list would prove nothing.
        EXPECT_TRUE(fs::exists(site / "sitemap.xml.dates"));
        std::vector<std::string> listed = Listed();
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> pages = {"https://example.org/", "https://example.org/about.html"};
        // Classic lists the home page under both addresses, the other style only as the folder.
        // The extra address sorts after about.html, so appending it keeps the expected list in
        // order.
        if (std::string(style) == "--classic")
            pages.push_back("https://example.org/index.html");
        EXPECT_EQ(listed, pages);
        const std::string html = ReadFile(site / "sitemap.html");
        // The first pattern covers sitemap.xml, sitemap.html and sitemap.xml.dates at once.
        for (const char* own : {"/sitemap.", "/urls.txt", "/left-out.tsv"})
            EXPECT_EQ(html.find(own), std::string::npos) << own << " in\n" << html;
    }
    // An HTML map of today's style says in its head that it is ours, under any name.
    fs::rename(site / "sitemap.html", site / "old-map.html");
    // The renamed map came from the last --no-clean-urls run, and the one renamed next comes from
    // this plain run. The final run thus meets two earlier maps under names that its own options
    // don't mention.
    ASSERT_EQ(Map({}).status, 0);
    fs::rename(site / "sitemap.html", site / "older-map.html");
    const CliResult again = Map({});
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<std::string> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"https://example.org/", "https://example.org/about.html"}));
}

TEST_F(MapSiteFaults, PagesLeftOutByTheirUrlArePatternsExcluded)
{
    // Each pattern has a near miss that must stay: posts/ beside its numbered pages, tags/ itself
    // beside tags/go/, and research.html, which merely ends in "search.html".
    for (const char* page : {"posts/page/2/index.html", "posts/page/3/index.html", "posts/index.html",
                             "tags/go/index.html", "tags/index.html", "search.html", "docs/search.html",
                             "research.html"})
        site.Add(page, "<title>x</title>");
    const std::string explain = out / "left-out.tsv";
    const CliResult r = Map({"--exclude-url", "**/page/*/", "--exclude-url", "tags/**", "--exclude-url",
                             "search.html", "--explain", explain});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"https://example.org/", "https://example.org/about.html",
                                                "https://example.org/posts/", "https://example.org/research.html",
                                                "https://example.org/tags/"}));
    std::vector<std::string> told = SplitLines(ReadFile(explain));
    std::sort(told.begin(), told.end());
    // A report line holds the address, the reason and the pattern as it was given, parted by tabs.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "https://example.org/docs/search.html\texcluded\tsearch.html",
                        "https://example.org/posts/page/2/\texcluded\t**/page/*/",
                        "https://example.org/posts/page/3/\texcluded\t**/page/*/",
                        "https://example.org/search.html\texcluded\tsearch.html",
                        "https://example.org/tags/go/\texcluded\ttags/**",
                    }));
    EXPECT_NE(ReadFile(site / "sitemap.html").find("research.html"), std::string::npos);
    EXPECT_EQ(ReadFile(site / "sitemap.html").find("posts/page/"), std::string::npos);
}

TEST_F(MapSiteFaults, ARelativeSkipFolderLiesInTheSiteAndAMissingOneIsSaid)
{
    site.Add("drafts/new.html", "<title>Draft</title>");
    site.Add("blog/drafts/old.html", "<title>Old draft</title>");
    // The working folder holds a folder of the same name: it is not the one meant.
    struct CurrentFolder {
        // The working folder belongs to the whole process. The destructor puts it back even when
        // an ASSERT leaves the test early, and before the fixture's trees, one of which is the
        // working folder by then, are destroyed.
        fs::path before = fs::current_path();
        ~CurrentFolder() { fs::current_path(before); }
    } restore;
    // If "drafts" were looked up from the working folder, it would be found here, no warning would
    // come, and the site's drafts/new.html would still be listed.
    fs::create_directories(out / "drafts");
    fs::current_path(out.Root());
    const CliResult r = Map({"--skip-folder", "drafts", "--skip-folder", "gone"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "https://example.org/drafts/new.html"), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "https://example.org/blog/drafts/old.html"), 1)
        << "only the site's own top folder of that name";
    EXPECT_NE(r.err.find("brindle-cli map: warning: --skip-folder gone: no such folder in " + site.Root() + "\n"),
              std::string::npos)
        << r.err;
    // A folder that was found must not be warned about, so the warning belongs to "gone" alone.
    EXPECT_EQ(r.err.find("--skip-folder drafts"), std::string::npos) << r.err;
}

TEST_F(MapSiteFaults, DatesInTheFutureAreTheRunsStart)
{
    SetLastWriteTime(site / "index.html", kOld);
    const std::int64_t future = sitemap::testing::UtcSeconds(2100, 1, 1, 0, 0, 0);
    SetLastWriteTime(site / "about.html", future);
    // A second future page, a minute after the first, lets the warning's count differ from the one
    // address it names.
    SetLastWriteTime(site.Add("later.html", "<title>Later</title>"), future + 60);
    // Taken before the run, so the run's start cannot be earlier.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const CliResult r = Map({});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string xml = ReadFile(site / "sitemap.xml");
    EXPECT_EQ(xml.find("2100-"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<lastmod>2017-07-14T02:40:00+00:00</lastmod>"), std::string::npos) << xml;
    // Both future pages carry the run's start: a stamp of this minute or the next.
    std::tm now{};
    const std::time_t t = static_cast<std::time_t>(before);
    ::gmtime_r(&t, &now);
    char year[8];
    std::strftime(year, sizeof year, "%Y-", &now);
    const std::vector<std::string> lines = SplitLines(xml);
    // The page from 2017 doesn't match the current year, so a count of two means about.html and
    // later.html.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.starts_with(std::string("<lastmod>") + year); }),
              2)
        << xml;
    // The warning quotes the file's own date, though the map carries another.
    EXPECT_NE(r.err.find("brindle-cli map: warning: 2 page(s) are dated in the future, the first "
                         "https://example.org/about.html (2100-01-01T00:00:00+00:00): written with the run's start\n"),
              std::string::npos)
        << r.err;
}

TEST_F(MapSiteFaults, OnlyRegularFilesArePages)
{
    // A FIFO and a device under page names: no server serves them, and reading them could hang.
    ASSERT_EQ(::mkfifo((site / "fifo.html").c_str(), 0644), 0);
    // Reading this device never comes to an end. The name is an ordinary page name, so only the
    // kind of file behind the link can rule it out.
    fs::create_symlink("/dev/zero", site / "zero.html");
    // The first element spells out its type because the list's element type is deduced from it;
    // the bare braces after it could not give one.
    for (const std::vector<std::string>& style :
         {std::vector<std::string>{}, {"--classic"}, {"--lastmod-from", "content"}}) {
        SCOPED_TRACE(style.empty() ? "modern" : style[0]);
        const CliResult r = Map(style);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> listed = Listed();
        for (const std::string& url : listed)
            EXPECT_TRUE(url.find("fifo") == std::string::npos && url.find("zero") == std::string::npos) << url;
        EXPECT_EQ(ReadFile(site / "sitemap.html").find("fifo.html"), std::string::npos);
    }
}

TEST_F(MapSiteFaults, ASiteBelowItsHostsRootGetsTheRobotsLineToAddThere)
{
    // Crawlers never read /blog/robots.txt: it names no map, and it leaves out no page.
    WriteFile(site / "robots.txt", "User-agent: *\nDisallow: /\n");
    // The robots.txt in the folder forbids everything. Had it been obeyed, the list would be
    // empty, so the two pages expected below show that it was not.
    const CliResult r = Map({"--robots-txt-sitemap"}, "https://example.org/blog/");
    ASSERT_EQ(r.status, 0) << r.err;
    // The option asks for a Sitemap line, yet the file must stay as it was, byte for byte.
    EXPECT_EQ(ReadFile(site / "robots.txt"), "User-agent: *\nDisallow: /\n");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"https://example.org/blog/about.html", "https://example.org/blog/"}));
    EXPECT_NE(r.err.find("brindle-cli map: warning: " + site / "robots.txt" +
                         " is not read: crawlers read only the robots.txt at the root of https://example.org/blog/'s host"),
              std::string::npos)
        << r.err;
    // The line names the map below /blog/, but the file it is to be added to is the one at the
    // host's root.
    EXPECT_NE(r.err.find("add the line \"Sitemap: https://example.org/blog/sitemap.xml\" to "
                         "https://example.org/robots.txt\n"),
              std::string::npos)
        << r.err;
    // With no robots.txt in the folder, the same option must not create one either.
    fs::remove(site / "robots.txt");
    ASSERT_EQ(Map({"--robots-txt-sitemap"}, "https://example.org/blog/").status, 0);
    EXPECT_FALSE(fs::exists(site / "robots.txt"));
}

}  // namespace
