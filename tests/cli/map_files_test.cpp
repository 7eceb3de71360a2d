// brindle-cli map and the files it keeps beside the maps: the content ledger and the site's
// robots.txt, read as crawlers read it and written only where it is the site's own file.
#include "tests/cli/cli_process.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace {

using sitemap::testing::ReadFile;
using sitemap::testing::SetLastWriteTime;
using sitemap::testing::WriteFile;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;
namespace fs = std::filesystem;

constexpr std::int64_t kOld = 1500000000;  // 2017-07-14T02:40:00Z
constexpr const char* kOldDate = "<lastmod>2017-07-14T02:40:00+00:00</lastmod>";

std::string Gunzipped(const std::string& path)
{
    gzFile in = ::gzopen(path.c_str(), "rb");
    if (!in)
        return {};
    std::string text;
    char buffer[4096];
    for (int n; (n = ::gzread(in, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::gzclose(in);
    return text;
}

// A copy of the system's account list, the kind of file a link could lead a write to.
std::string PasswdCopy(const std::string& path)
{
    std::error_code ec;
    if (!fs::copy_file("/etc/passwd", path, ec))
        WriteFile(path, "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    return ReadFile(path);
}

// text with a comment line added that makes it size bytes long.
std::string FilledTo(std::string text, std::size_t size)
{
    text += '#';
    text.append(size - text.size() - 1, 'x');
    text += '\n';
    return text;
}

class MapFiles : public testing::Test {
protected:
    MapFiles()
    {
        ::setenv("BRINDLE_HOME", home.Root().c_str(), 1);
        Date(kOld);
    }
    ~MapFiles() override { ::unsetenv("BRINDLE_HOME"); }

    // Gives every page the time, as a copy or a checkout does.
    void Date(std::int64_t time)
    {
        for (const char* page : {"index.html", "a.html", "docs/b.html"})
            SetLastWriteTime(site / page, time);
    }

    CliResult Map(std::vector<std::string> extra)
    {
        std::vector<std::string> args{"map", "--url", "https://example.com/", "--type", "google", "--xml", Xml(),
                                      "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(site.Root());
        return RunCli(args);
    }
    std::string Xml() const { return out / "sitemap.xml"; }
    std::string Ledger() const { return out / "sitemap.xml.dates"; }

    TestTree site{{{"index.html", "<title>Home</title>"}, {"a.html", "<title>A</title>"},
                   {"docs/b.html", "<title>B</title>"}}};
    TestTree home, out, elsewhere;
};

TEST_F(MapFiles, ALedgerThatIsNotOursIsLeftAsItIs)
{
    struct Case {
        const char* name;
        bool link;  // the ledger a link to elsewhere, else the file in its place
        std::string message;
    };
    for (const Case& c : {Case{"link out of the map's folder", true,
                               "is a link leading out of the map's folder (to " + elsewhere / "passwd" + ")"},
                          Case{"another file in its place", false, "holds no ledger line"}}) {
        SCOPED_TRACE(c.name);
        fs::remove(Ledger());
        const std::string kept = c.link ? elsewhere / "passwd" : Ledger();
        const std::string before = PasswdCopy(kept);
        if (c.link)
            fs::create_symlink(kept, Ledger());
        const std::string warning = "brindle-cli map: warning: the ledger " + Ledger() + " " + c.message +
                                    ", so it is left as it is and no dates are kept\n";
        for (const char* check : {"", "--check"}) {
            std::vector<std::string> args{"--lastmod-from", "content"};
            if (*check)
                args.push_back(check);
            const CliResult r = Map(args);
            EXPECT_EQ(r.status, 0) << check << r.err;
            EXPECT_NE(r.err.find(warning), std::string::npos) << check << r.err;
            EXPECT_EQ(r.err.find("corrupt"), std::string::npos) << check << r.err;
            EXPECT_EQ(ReadFile(kept), before) << check;
            EXPECT_EQ(fs::is_symlink(Ledger()), c.link) << check;
        }
    }
}

TEST_F(MapFiles, ALedgerLinkWithinTheMapsFolderKeepsTheDates)
{
    fs::create_directories(out / "dates");
    WriteFile(out / "dates/ledger", "");
    fs::create_symlink("dates/ledger", Ledger());
    ASSERT_EQ(Map({"--lastmod-from", "content"}).status, 0);
    EXPECT_EQ(testsupport::SplitLines(ReadFile(out / "dates/ledger")).size(), 3u);
    Date(kOld + 86400 * 400);
    const CliResult r = Map({"--lastmod-from", "content"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ReadFile(Xml()).find(kOldDate), std::string::npos) << ReadFile(Xml());
    EXPECT_TRUE(fs::is_symlink(Ledger()));
}

TEST_F(MapFiles, GzipKeepsTheLedgerAndItsDates)
{
    ASSERT_EQ(Map({"--lastmod-from", "content"}).status, 0);
    const std::string ledger = ReadFile(Ledger());
    Date(kOld + 86400 * 400);
    const CliResult r = Map({"--lastmod-from", "content", "--gzip"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Gunzipped(Xml() + ".gz").find(kOldDate), std::string::npos) << Gunzipped(Xml() + ".gz");
    EXPECT_EQ(ReadFile(Ledger()), ledger);
    EXPECT_FALSE(fs::exists(Xml() + ".gz.dates"));
}

TEST_F(MapFiles, RobotsTxtIsReadAsCrawlersReadIt)
{
    // A byte order mark before the first line hides no rule.
    WriteFile(site / "robots.txt", "\xEF\xBB\xBFUser-agent: *\nDisallow: /docs/\n");
    CliResult r = Map({"--indexable-only"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(Xml()).find("docs/b.html"), std::string::npos) << ReadFile(Xml());

    // Past 500 KiB crawlers read no rule.
    WriteFile(site / "robots.txt", FilledTo("User-agent: *\nDisallow: /a.html\n", 500 * 1024) + "Disallow: /docs/\n");
    r = Map({"--indexable-only"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("brindle-cli map: warning: " + site / "robots.txt" + " is larger than 500 KiB"),
              std::string::npos)
        << r.err;
    const std::string xml = ReadFile(Xml());
    EXPECT_EQ(xml.find("/a.html"), std::string::npos) << xml;
    EXPECT_NE(xml.find("/docs/b.html"), std::string::npos) << xml;
}

TEST_F(MapFiles, OtherMapsSitemapLinesStay)
{
    const std::string rules = "User-agent: *\nSitemap: https://example.com/blog/sitemap.xml\n"
                              "Sitemap: https://shop.example.com/sitemap.xml\n";
    WriteFile(site / "robots.txt", rules);
    const CliResult r = Map({"--robots-txt-sitemap"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(site / "robots.txt"), rules + "Sitemap: https://example.com/sitemap.xml\n");
}

TEST_F(MapFiles, RobotsTxtThatIsNoFileOfTheSiteIsNotRewritten)
{
    struct Case {
        const char* name;
        std::string (*make)(const TestTree& site, const TestTree& elsewhere);  // the file that must stay
        std::string reason;
    };
    const Case cases[] = {
        {"LinkOutOfTheSite",
         [](const TestTree& site, const TestTree& elsewhere) {
             PasswdCopy(elsewhere / "passwd");
             fs::create_symlink(elsewhere / "passwd", site / "robots.txt");
             return elsewhere / "passwd";
         },
         "it is a link leading out of the site folder (to " + elsewhere / "passwd" + ")"},
        {"Fifo",
         [](const TestTree& site, const TestTree&) {
             if (::mkfifo((site / "robots.txt").c_str(), 0600) != 0)
                 throw std::runtime_error("mkfifo");
             return site / "robots.txt";
         },
         "it is no regular file"},
        {"LargerThanCrawlersRead",
         [](const TestTree& site, const TestTree&) {
             WriteFile(site / "robots.txt", FilledTo("User-agent: *\n", 600 * 1024));
             return site / "robots.txt";
         },
         "it is larger than the 500 KiB crawlers read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(site / "robots.txt");
        fs::remove(Xml());
        const std::string kept = c.make(site, elsewhere);
        const bool fifo = testsupport::IsFifo(kept);
        const std::string before = fifo ? std::string() : ReadFile(kept);
        // Should the FIFO be opened after all, the run fails rather than hangs.
        std::optional<testsupport::TFifoRescue> rescue;
        if (fifo)
            rescue.emplace(kept);
        const CliResult r = Map({"--no-indexable-only", "--robots-txt-sitemap"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("brindle-cli map: Cannot write \"" + site / "robots.txt" + "\": " + c.reason +
                             ", so it is left as it is\n"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(fs::exists(Xml())) << "the map is written all the same";
        if (fifo)
            EXPECT_TRUE(testsupport::IsFifo(kept));
        else
            EXPECT_EQ(ReadFile(kept), before);
    }
}

}  // namespace
