// brindle-cli map --lastmod-from, --check and --changes on a small site.
#include "tests/cli/cli_process.h"

#include "sitemap/gitobjects.h"
#include "sitemap/timestamp.h"
#include "tests/sitemap/gittestsupport.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using sitemap::testing::CommitAtTime;
using sitemap::testing::CommitWithFolder;
using sitemap::testing::Git;
using sitemap::testing::NestedTrees;
using sitemap::testing::ReadFile;
using sitemap::testing::SetLastWriteTime;
using sitemap::testing::UtcSeconds;
using sitemap::testing::WriteFile;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;
namespace fs = std::filesystem;

// Runs the map command on a three-page site in temporary folders and judges it by exit status,
// standard error and the files it leaves. The fixture's constructor lays out the site, Map()
// builds a command line around each case's options, and the tests call it repeatedly, so that one
// run's output is the state the next run is compared with. Derived fixtures commit the same site
// to git, and some then damage the repository. Dates stay tellable apart because file times,
// commit times and the time of the run lie years from each other.
constexpr std::int64_t kOld = 1500000000;

// Every file of a folder with its bytes and time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const std::string& folder)
{
    // Keyed by bare file name, without descending into folders. Holding the time beside the bytes
    // lets a comparison also catch a file rewritten with identical content.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename()] = {ReadFile(entry.path()), entry.last_write_time()};
    return files;
}

// The lines of standard error that name a file that would change.
std::vector<std::string> WouldChange(const std::string& err)
{
    // The suffix " would change" is 13 characters, so "/t/map.xml would change" yields
    // "/t/map.xml". Order of appearance is kept, which makes the tests pin the order of the report
    // too.
    std::vector<std::string> files;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.ends_with(" would change"))
            files.push_back(line.substr(0, line.size() - 13));
    return files;
}

class MapLastmod : public testing::Test {
protected:
    MapLastmod()
    {
        ::setenv("BRINDLE_HOME", home.Root().c_str(), 1);
        // Each page's title is its own path, and the pages share one file time, so a page that a
        // test edits stands out.
        for (const char* page : {"index.html", "a.html", "docs/b.html"})
            SetLastWriteTime(site.Add(page, std::string("<title>") + page + "</title>"), kOld);
    }
    ~MapLastmod() override { ::unsetenv("BRINDLE_HOME"); }

    // The site folder must stay the last argument, after the options. The search for
    // "--lastmod-from" matches a whole argument: a case that passes it separately from its value
    // keeps its own source, while any other gets "content" added, which also brings the ".dates"
    // ledger beside the XML map.
    CliResult Map(std::vector<std::string> extra)
    {
        std::vector<std::string> args{"map", "--url", "example.com", "--xml", Xml(), "--html", out / "map.html",
                                      "--txt", out / "urls.txt", "--quiet"};
        // Content dates unless the case names its own source.
        if (std::find(extra.begin(), extra.end(), "--lastmod-from") == extra.end())
            extra.insert(extra.end(), {"--lastmod-from", "content"});
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(site.Root());
        return RunCli(args);
    }
    std::string Xml() const { return out / "map.xml"; }

    // Separate folders: the outputs don't land among the pages being mapped, and an empty output
    // folder proves that a run wrote nothing there.
    TestTree site, home, out;
};

TEST_F(MapLastmod, CheckWritesNothingAndNamesEveryFileThatWouldChange)
{
    CliResult r = Map({"--check"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(WouldChange(r.err),
              (std::vector<std::string>{Xml(), out / "map.html", out / "urls.txt", Xml() + ".dates"}));
    // Covers leftovers as well as maps: a lock or temporary file that outlived the check would
    // fail here.
    EXPECT_TRUE(fs::is_empty(out.Folder()));

    r = Map({});
    ASSERT_EQ(r.status, 0) << r.err;
    // The three maps and the ledger. This state is the reference for the comparison that ends the
    // test, hence the fatal assertion on its size.
    const auto written = Snapshot(out.Root());
    ASSERT_EQ(written.size(), 4u);
    r = Map({"--check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(WouldChange(r.err).empty()) << r.err;

    // New bytes in one page: its lastmod and its ledger line change, the HTML map and the list not.
    WriteFile(site / "a.html", "<title>a.html</title>edited");
    // WriteFile leaves the current time, so a fixed one is set, an hour after the old.
    SetLastWriteTime(site / "a.html", kOld + 3600);
    r = Map({"--check"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(WouldChange(r.err), (std::vector<std::string>{Xml(), Xml() + ".dates"}));
    // Bytes and times both match, so the check that found differences didn't touch the files
    // either.
    EXPECT_EQ(Snapshot(out.Root()), written);
}

// robots.txt and the report of the pages left out are files of the run too: a check names them.
TEST_F(MapLastmod, CheckCountsRobotsTxtAndTheReportOfThePagesLeftOut)
{
    // A page that asks not to be indexed gives the report something to list.
    SetLastWriteTime(site.Add("draft.html", "<meta name=robots content=noindex>"), kOld);
    const std::string report = out / "left-out.tsv";
    const std::vector<std::string> run = {"--robots-txt-sitemap", "--explain", report};
    std::vector<std::string> check = run;
    check.push_back("--check");
    CliResult r = Map(check);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(WouldChange(r.err), (std::vector<std::string>{Xml(), out / "map.html", out / "urls.txt", Xml() + ".dates",
                                                            report, site / "robots.txt"}));
    // This file belongs in the site folder, so looking at the output folder alone would miss it.
    EXPECT_FALSE(fs::exists(site / "robots.txt"));

    ASSERT_EQ(Map(run).status, 0);
    r = Map(check);
    EXPECT_EQ(r.status, 0) << r.err;

    // Kept to be put back below: with the report restored, robots.txt is the only difference left
    // for the last check.
    const std::string written = ReadFile(report);
    ASSERT_NE(written.find("draft.html"), std::string::npos) << written;
    WriteFile(report, "");
    r = Map(check);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(WouldChange(r.err), std::vector<std::string>{report});
    WriteFile(report, written);

    WriteFile(site / "robots.txt", "User-agent: *\nDisallow:\n");
    r = Map(check);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(WouldChange(r.err), std::vector<std::string>{site / "robots.txt"});
    EXPECT_EQ(ReadFile(site / "robots.txt"), "User-agent: *\nDisallow:\n");
}

TEST_F(MapLastmod, ChangesListAddedChangedAndRemovedLast)
{
    const std::string changes = out / "changes.txt";
    // No earlier map exists in the output folder, so each page counts as added.
    ASSERT_EQ(Map({"--changes", changes}).status, 0);
    // In map order: the search's, files before folders; the site's index page is the root entry.
    EXPECT_EQ(ReadFile(changes), "added\thttp://example.com/a.html\nadded\thttp://example.com/\n"
                                 "added\thttp://example.com/docs/b.html\n");

    // A copy's new file times change nothing.
    SetLastWriteTime(site / "index.html", kOld + 7200);
    ASSERT_EQ(Map({"--changes", changes}).status, 0);
    // The file is rewritten as empty; the three lines of the first run don't linger.
    EXPECT_EQ(ReadFile(changes), "");

    fs::remove(site / "a.html");
    WriteFile(site / "docs/b.html", "new");
    SetLastWriteTime(site.Add("c.html", "c"), kOld);
    ASSERT_EQ(Map({"--changes", changes}).status, 0);
    // Although a.html would sort before c.html, its removal comes after the pages that are in the
    // new map.
    EXPECT_EQ(ReadFile(changes), "added\thttp://example.com/c.html\nchanged\thttp://example.com/docs/b.html\n"
                                 "removed\thttp://example.com/a.html\n");
}

struct UsageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

class MapLastmodUsage : public MapLastmod, public testing::WithParamInterface<UsageCase> {};

TEST_P(MapLastmodUsage, ExitsWithTwoAndSaysWhy)
{
    const CliResult r = Map(GetParam().args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out.Folder()));
}

// ContentWithoutXmlMap names no source because Map() adds "content" for it. ChangesWithoutXmlMap
// passes "mtime" to keep that default away, so that only the rule about --changes is broken.
// GitOutsideAWorkTree relies on the temporary folder not lying inside a repository.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapLastmodUsage,
    testing::Values(UsageCase{"CheckWithChanges", {"--check", "--changes", "x"}, "excludes"},
                    UsageCase{"UnknownSource", {"--lastmod-from", "ctime"}, "--lastmod-from"},
                    UsageCase{"ContentWithoutXmlMap", {"--type", "common"}, "--lastmod-from content needs the XML map"},
                    UsageCase{"ChangesWithoutXmlMap",
                              {"--lastmod-from", "mtime", "--type", "common", "--changes", "x"},
                              "--changes needs the XML map"},
                    UsageCase{"GitOutsideAWorkTree", {"--lastmod-from", "git"}, "lies in no git work tree"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// The site as a git work tree, every page committed.
class MapLastmodGit : public MapLastmod {
protected:
    // The base constructor has already written the pages, so the first commit picks them up.
    MapLastmodGit() { Git(site.Root(), "init -q -b main && git add -A && git commit -qm first", kCommitted); }

    static constexpr std::int64_t kCommitted = 1600000000;
};

// A commit time no time stamp can show is dropped before the map is written, the page taking
// its file time; one far ahead but within the years is written as the run's start.
TEST_F(MapLastmodGit, CommitTimesOutsideTheYearsTakeFileTimesAndFutureOnesTheRunsStart)
{
    WriteFile(site / "a.html", "<title>a.html</title>2");
    // About 3.2 million years after 1970, far beyond a four-digit year.
    CommitAtTime(site.Root(), "99999999999999");
    WriteFile(site / "docs/b.html", "<title>docs/b.html</title>2");
    CommitAtTime(site.Root(), std::to_string(UtcSeconds(9000, 1, 1, 0, 0, 0)));
    // Set after the edit, which had moved the file time to now; this is the date the page must
    // fall back to.
    SetLastWriteTime(site / "a.html", kOld);
    // Taken just before and just after the run, these bracket its start, which the test can't know
    // exactly.
    const std::string before = sitemap::TimeStamp(std::time(nullptr), 0, "+00:00");
    const CliResult r = Map({"--lastmod-from", "git"});
    const std::string after = sitemap::TimeStamp(std::time(nullptr), 0, "+00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: 1 page(s) carry a commit time outside the years 0000 to 9999, the first "
                         "http://example.com/a.html: dated by their file times"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("warning: 1 page(s) are dated in the future, the first http://example.com/docs/b.html "
                         "(9000-01-01T00:00:00+00:00): written with the run's start"),
              std::string::npos)
        << r.err;
    const std::string xml = ReadFile(Xml());
    // Takes the first lastmod after the page's loc, so it counts on the page having one. The tag
    // is 9 characters, and a stamp such as "2017-07-14T02:40:00+00:00" is 25. A URL that isn't
    // found gives an empty string, which fails the comparisons below.
    const auto lastmodOf = [&xml](const std::string& url) {
        const std::size_t at = xml.find("<loc>" + url + "</loc>");
        const std::size_t open = xml.find("<lastmod>", at);
        return at == std::string::npos || open == std::string::npos ? std::string()
                                                                    : xml.substr(open + 9, 25);
    };
    EXPECT_EQ(lastmodOf("http://example.com/a.html"), "2017-07-14T02:40:00+00:00") << xml;  // kOld
    EXPECT_EQ(lastmodOf("http://example.com/"), "2020-09-13T12:26:40+00:00") << xml;       // kCommitted
    const std::string runStart = lastmodOf("http://example.com/docs/b.html");
    // Stamps of equal width and offset sort as text in time order, so string comparison is enough;
    // the year 9000 would fail the upper bound.
    EXPECT_GE(runStart, before) << xml;
    EXPECT_LE(runStart, after) << xml;
}

struct DamageCase {
    std::string name;
    std::function<void(const std::string& top)> damage;
    std::string message;
};

// GoogleTest finds this overload by argument type and shows the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapLastmodDamagedGit : public MapLastmodGit, public testing::WithParamInterface<DamageCase> {};

// A repository whose history cannot be read as it should is an error, as a site outside any
// work tree is.
TEST_P(MapLastmodDamagedGit, ExitsWithTwoAndSaysWhy)
{
    // The repository was whole and committed when the fixture was built, so the failure comes from
    // this damage alone.
    GetParam().damage(site.Root());
    const CliResult r = Map({"--lastmod-from", "git"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out.Folder()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapLastmodDamagedGit,
    testing::Values(DamageCase{"HeadNamesNoBranch",
                               [](const std::string& top) { WriteFile(top + "/.git/HEAD", "ref: refs/heads/none\n"); },
                               "git HEAD names refs/heads/none, which holds no commit"},
                    DamageCase{"HeadIsGarbage", [](const std::string& top) { WriteFile(top + "/.git/HEAD", "x\n"); },
                               "Cannot read the git HEAD"},
                    DamageCase{"TreeTooDeep",
                               [](const std::string& top) {
                                   // One level past the limit, taken from the constant so that the
                                   // case follows it if it changes; the expected message leaves
                                   // out the number for the same reason.
                                   const auto nested = NestedTrees(top, sitemap::git::kMaxTreeDepth + 1);
                                   CommitWithFolder(top, "HEAD", nested.back(), 1700000000);
                               },
                               "folders deep"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
