// brindle-cli map with the switches that keep pages search engines would not index out of the
// maps, the URL policy and the robots.txt Sitemap line.
#include "tests/cli/cli_process.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using sitemap::testing::ReadFile;
using sitemap::testing::WriteFile;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::SplitLines;
using testsupport::TestTree;
namespace fs = std::filesystem;


// The locs of a map with CR LF or LF line ends.
std::vector<std::string> Locations(const std::string& xml)
{
    std::vector<std::string> found;
    for (std::string line : SplitLines(xml, "\n")) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.starts_with("<loc>"))
            found.push_back(line.substr(5, line.size() - 11));
    }
    return found;
}

// A site with a page for every reason to leave one out, and the maps beside it.
class MapIndexable : public testing::Test {
protected:
    // Set before a test can start the command, and cleared in the destructor so that later tests
    // do not inherit it.
    MapIndexable() { ::setenv("BRINDLE_HOME", home.Root().c_str(), 1); }
    ~MapIndexable() override { ::unsetenv("BRINDLE_HOME"); }

    // Names all three outputs on each run, so a test adds just the switches it is about. The site
    // folder goes last, after those switches.
    CliResult Map(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"map", "--url", "https://example.com", "--xml", out.PathOf("sitemap.xml"), "--html",
                                   out.PathOf("sitemap.html"), "--txt", out.PathOf("urls.txt")});
        args.push_back(site.Root());
        return RunCli(args);
    }

    // about.html names itself as canonical, with the host in upper case and without the extension,
    // so it should stay. print.html and moved.html both point to that page and should go. The
    // folder docs has two index pages that share one address once --clean-urls shortens it.
    TestTree site{{{"index.html", "<title>Home</title>"},
                   {"about.html", "<head><link rel=\"canonical\" href=\"https://EXAMPLE.com/about\"></head>"},
                   {"hidden.html", "<head><meta name='googlebot' content='noarchive,noindex'></head>"},
                   {"moved.html", "<meta http-equiv=\"refresh\" content=\"0; url=/about\">"},
                   {"print.html", "<link rel=\"canonical\" href=\"/about\">"},
                   {"404.html", "<title>Not found</title>"},
                   {"private/secret.html", "<title>Secret</title>"},
                   {"docs/default.htm", "<title>Docs</title>"},
                   {"docs/Index.html", "<title>Docs again</title>"}}};
    TestTree home;
    TestTree out;
};

TEST_F(MapIndexable, LeavesOutWhatSearchEnginesWouldNotIndexAndExplains)
{
    WriteFile(site / "robots.txt", "User-agent: *\nDisallow: /private/\n");
    const std::string explain = out.PathOf("left-out.tsv");
    const CliResult r = Map({"--indexable-only", "--explain", explain, "--clean-urls", "--drop-extension"});
    ASSERT_EQ(r.status, 0) << r.err;

    // In the order the search reports the rows: the site's index page gives the root entry, and
    // docs/ is its Index.html, for today's hosts serve no default.htm for a folder.
    const std::vector<std::string> kept = {"https://example.com/about", "https://example.com/",
                                           "https://example.com/docs/default", "https://example.com/docs/"};
    EXPECT_EQ(Locations(ReadFile(out.PathOf("sitemap.xml"))), kept);
    std::vector<std::string> listed = SplitLines(ReadFile(out.PathOf("urls.txt")), "\n");
    EXPECT_EQ(listed, kept);
    const std::string html = ReadFile(out.PathOf("sitemap.html"));
    for (const char* gone : {"hidden", "moved", "print", "404", "secret"})
        EXPECT_EQ(html.find(gone), std::string::npos) << gone;

    // One line per page, in the order the search reported them, whatever the maps' number.
    std::vector<std::string> told = SplitLines(ReadFile(explain), "\n");
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::string>{
                        "https://example.com/404\terror-page\t",
                        "https://example.com/hidden\tnoindex\t",
                        "https://example.com/moved\tredirect\thttps://example.com/about",
                        "https://example.com/print\tcanonical\thttps://example.com/about",
                        "https://example.com/private/secret\trobots.txt\tDisallow: /private/",
                    }));
    EXPECT_NE(r.err.find("5 page(s) left out, listed in " + explain), std::string::npos) << r.err;

    // The classic style knows default.htm as an index page, and the first page found keeps the URL.
    const CliResult classic = Map({"--classic", "--indexable-only", "--explain", explain, "--clean-urls"});
    ASSERT_EQ(classic.status, 0) << classic.err;
    EXPECT_NE(ReadFile(explain).find("https://example.com/docs/\tduplicate\thttps://example.com/docs/default.htm\n"),
              std::string::npos)
        << ReadFile(explain);

}

TEST_F(MapIndexable, ExplainShowsAPagesControlBytesEscaped)
{
    // A page whose name would set the terminal's title, left out by a pattern that names it: the
    // URL is percent-encoded as in the maps, the pattern shown escaped.
    const std::string name = "x\x1b]0;pwned\x07\tb.html";
    WriteFile(site / name, "<title>x</title>");
    const std::string explain = out.PathOf("left-out.tsv");
    const CliResult r = Map({"--explain", explain, "--exclude-url", "*\x1b]0;pwned*"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(explain).find("https://example.com/x%1B%5D0;pwned%07%09b.html\texcluded\t*\\x1b]0;pwned*\n"),
              std::string::npos)
        << ReadFile(explain);
}

TEST_F(MapIndexable, WithoutTheNewOptionsEveryPageStays)
{
    WriteFile(site / "robots.txt", "User-agent: *\nDisallow: /\n");
    const CliResult r = Map({"--classic", "--type", "google"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> locations = Locations(ReadFile(out.PathOf("sitemap.xml")));
    std::sort(locations.begin(), locations.end());
    EXPECT_EQ(locations, (std::vector<std::string>{
                             "https://example.com/", "https://example.com/404.html", "https://example.com/about.html",
                             "https://example.com/docs/Index.html", "https://example.com/docs/default.htm",
                             "https://example.com/hidden.html", "https://example.com/index.html",
                             "https://example.com/moved.html", "https://example.com/print.html",
                             "https://example.com/private/secret.html"}));
    EXPECT_EQ(ReadFile(site / "robots.txt"), "User-agent: *\nDisallow: /\n");
}

TEST_F(MapIndexable, RobotsTxtNamesTheMap)
{
    const std::string rules = "User-agent: *\r\nDisallow: /private/\r\nSitemap: http://old.example.com/sitemap.xml\r\n"
                              "Sitemap: https://example.com/news.xml\r\n";
    WriteFile(site / "robots.txt", rules);
    // A map inside the site folder is named by its place there.
    const CliResult inside = RunCli({"map", "--classic", "--url", "https://example.com", "--type", "google", "--xml",
                                     site.PathOf("maps/sitemap.xml"), "--robots-txt-sitemap", "--quiet", site.Root()});
    EXPECT_EQ(inside.status, 1) << "the map's folder is missing: " << inside.err;
    EXPECT_EQ(ReadFile(site / "robots.txt"), rules) << "robots.txt names no map that was not written";
    fs::create_directories(site / "maps");
    const CliResult again = RunCli({"map", "--classic", "--url", "https://example.com", "--type", "google", "--xml",
                                    site.PathOf("maps/sitemap.xml"), "--robots-txt-sitemap", "--quiet", site.Root()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    // Every other map's line stays, another host's of the same name too.
    EXPECT_EQ(ReadFile(site / "robots.txt"), rules + "Sitemap: https://example.com/maps/sitemap.xml\r\n");
    // Outside, by its name at the site's root, with a warning; the gzip map is another name.
    const CliResult outside = Map({"--type", "google", "--gzip", "--robots-txt-sitemap"});
    ASSERT_EQ(outside.status, 0) << outside.err;
    EXPECT_NE(outside.err.find("the file must be uploaded to the site's root"), std::string::npos) << outside.err;
    EXPECT_EQ(ReadFile(site / "robots.txt"), rules + "Sitemap: https://example.com/maps/sitemap.xml\r\n"
                                                     "Sitemap: https://example.com/sitemap.xml.gz\r\n");
}

TEST_F(MapIndexable, Errors)
{
    // A common run writes no XML map that robots.txt could name, so the combination is refused as
    // a usage error with status 2.
    const CliResult common = Map({"--type", "common", "--robots-txt-sitemap"});
    EXPECT_EQ(common.status, 2);
    EXPECT_NE(common.err.find("--robots-txt-sitemap names the XML map"), std::string::npos) << common.err;

    // A folder under this name cannot be read as a file, even by root, so no permission change is
    // needed.
    fs::create_directory(site / "robots.txt");
    const CliResult unreadable = Map({"--indexable-only"});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find(site / "robots.txt"), std::string::npos) << unreadable.err;
    EXPECT_FALSE(fs::exists(out / "sitemap.xml")) << "no map without the robots.txt rules";
    // Clears the obstacle so that the next run can fail for its own reason alone.
    fs::remove(site / "robots.txt");

    // A report that cannot be written makes the status 1 but does not hold back the maps, unlike
    // the unreadable rules above, without which the choice of pages could not be made.
    const CliResult noReport = Map({"--explain", out.PathOf("missing/left.tsv")});
    EXPECT_EQ(noReport.status, 1);
    EXPECT_NE(noReport.err.find(out.PathOf("missing/left.tsv")), std::string::npos) << noReport.err;
    EXPECT_TRUE(fs::exists(out / "sitemap.xml")) << "the maps are written all the same";
}

}  // namespace
