// brindle-cli map and the files it writes: no two of them one file, only its own parts removed,
// a FIFO among them written and never read, one run at a time on a map, and what a killed run
// left removed by the next.
#include "tests/cli/cli_process.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using sitemap::testing::ReadFile;
using sitemap::testing::WriteFile;
using testsupport::CliProcess;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;
namespace fs = std::filesystem;

// Long enough for any run here; only a run that hangs comes near it.
constexpr std::chrono::milliseconds kHang = std::chrono::seconds(60);

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HoldsTemporaryFile(const std::string& folder)
{
    for (const std::string& name : FilesIn(folder))
        if (name.starts_with(".brindle-") && name.ends_with(".tmp"))
            return true;
    return false;
}

// The bytes a FIFO holds now, read without waiting.
std::string Drain(int fifo)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fifo, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

class MapOutputs : public testing::Test {
protected:
    MapOutputs() { ::setenv("BRINDLE_HOME", home.Root().c_str(), 1); }
    ~MapOutputs() override { ::unsetenv("BRINDLE_HOME"); }

    std::vector<std::string> Args(std::vector<std::string> extra, const std::string& url = "https://example.org/") const
    {
        std::vector<std::string> args{"map", "--url", url};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(site.Root());
        return args;
    }
    std::vector<std::string> Maps() const { return {"--xml", out / "sitemap.xml", "--html", out / "sitemap.html"}; }

    TestTree site{{{"index.html", "<title>Home</title>"}, {"about.html", "<title>About</title>"}}};
    TestTree home;
    TestTree out;
};

struct ClashCase {
    const char* name;
    std::vector<std::string> args;  // OUT/ and SITE/ stand for the folders; LINK/ for a link to OUT/
    const char* message;
};

void PrintTo(const ClashCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapOutputClash : public MapOutputs, public testing::WithParamInterface<ClashCase> {};

// Any two files of a run that are one are refused before anything is written.
TEST_P(MapOutputClash, ExitsWithTwoAndWritesNothing)
{
    fs::create_directory_symlink(out.Root(), home / "link");
    WriteFile(site / "robots.txt", "User-agent: *\n");
    std::vector<std::string> args = {"--xml", out / "a.xml"};
    if (std::find(GetParam().args.begin(), GetParam().args.end(), "--html") == GetParam().args.end())
        args.insert(args.end(), {"--html", out / "a.html"});
    for (std::string arg : GetParam().args) {
        for (const auto& [token, folder] : {std::pair{"OUT/", out.Root()}, std::pair{"SITE/", site.Root()},
                                            std::pair{"LINK/", home / "link/"}})
            if (arg.starts_with(token))
                arg = folder + arg.substr(std::string(token).size());
        args.push_back(arg);
    }
    const CliResult r = RunCli(Args(args));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(std::string("brindle-cli map: ") + GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(FilesIn(out.Root()).empty());
    EXPECT_EQ(FilesIn(site.Root()), (std::vector<std::string>{"about.html", "index.html", "robots.txt"}));
    EXPECT_EQ(ReadFile(site / "robots.txt"), "User-agent: *\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapOutputClash,
    testing::Values(
        ClashCase{"ExplainIsTheXmlMap", {"--explain", "OUT/a.xml"}, "--xml and --explain name the same file"},
        ClashCase{"ChangesIsTheHtmlMapThroughALink", {"--changes", "LINK/a.html"},
                  "--html and --changes name the same file"},
        ClashCase{"ExplainAndChangesOneFile", {"--explain", "OUT/r.txt", "--changes", "OUT/./r.txt"},
                  "--explain and --changes name the same file"},
        ClashCase{"TxtIsTheLedger", {"--lastmod-from", "content", "--txt", "OUT/a.xml.dates"},
                  "--txt and the ledger (--lastmod-from content) name the same file"},
        ClashCase{"ExplainIsTheGzipLedger", {"--gzip", "--lastmod-from", "content", "--explain", "OUT/a.xml.dates"},
                  "the ledger (--lastmod-from content) and --explain name the same file"},
        ClashCase{"ExplainIsRobotsTxt", {"--robots-txt-sitemap", "--explain", "SITE/robots.txt"},
                  "--explain and robots.txt (--robots-txt-sitemap) name the same file"},
        ClashCase{"HtmlMapIsRobotsTxt", {"--robots-txt-sitemap", "--html", "SITE/./robots.txt"},
                  "--html and robots.txt (--robots-txt-sitemap) name the same file"},
        ClashCase{"TxtIsAPart", {"--txt", "OUT/a-2.xml"}, "--txt names a part of the --xml map"},
        ClashCase{"ChangesIsAPartThroughALink", {"--changes", "LINK/a-12.xml"},
                  "--changes names a part of the --xml map"},
        ClashCase{"HtmlMapIsAGzipPart", {"--gzip", "--html", "OUT/a-1.xml.gz"}, "--html names a part of the --xml map"},
        ClashCase{"ExplainIsTheLock", {"--explain", "OUT/.a.xml.lock"}, "--explain and the map's lock name the same file"}),
    [](const testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

TEST_F(MapOutputs, FilesThatOnlyLookAlikeAreNoClash)
{
    // robots.txt without --robots-txt-sitemap, and a name beside the parts' that no part has.
    const CliResult r = RunCli(Args({"--xml", out / "a.xml", "--html", out / "a.html", "--explain",
                                     site / "robots.txt", "--txt", out / "a-01.xml"}));
    EXPECT_EQ(r.status, 0) << r.err;
}

// An index made by hand at the map's place lists files of the user's own: a run removes, and
// reads for --changes, only the parts under the URLs it gives them itself.
TEST_F(MapOutputs, OnlyItsOwnPartsAreRemovedAndReadForTheChanges)
{
    for (const char* name : {"sitemap-01.xml", "sitemap-2023.xml", "sitemap-3.xml", "sitemap-1.xml", "sitemap-2.xml"})
        WriteFile(out / name, std::string("<urlset><url><loc>https://example.org/from/") + name + "</loc></url></urlset>");
    std::string index = "<?xml version=\"1.0\"?>\n<sitemapindex>\n";
    for (const char* url : {"https://example.org/sitemap-01.xml", "https://example.org/sitemap-2023.xml",
                            "https://other.example.net/sitemap-3.xml", "https://example.org/archive/sitemap-3.xml",
                            "https://example.org/sitemap-1.xml"})
        index += std::string("<sitemap><loc>") + url + "</loc></sitemap>\n";
    for (int i = 0; i < 2000; ++i)
        index += "<sitemap><loc>https://example.org/sitemap-2.xml</loc></sitemap>\n";
    WriteFile(out / "sitemap.xml", index + "</sitemapindex>\n");

    const CliResult r = RunCli(Args({"--type", "google", "--xml", out / "sitemap.xml", "--changes", out / "changes.txt"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FilesIn(out.Root()), (std::vector<std::string>{"changes.txt", "sitemap-01.xml", "sitemap-2023.xml",
                                                             "sitemap-3.xml", "sitemap.xml"}));
    std::vector<std::string> changes = testsupport::SplitLines(ReadFile(out / "changes.txt"));
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::string>{"added\thttps://example.org/", "added\thttps://example.org/about.html",
                                                 "removed\thttps://example.org/from/sitemap-1.xml",
                                                 "removed\thttps://example.org/from/sitemap-2.xml"}));
}

struct FifoCase {
    const char* name;
    const char* option;  // the map that goes into the FIFO
    bool reader;         // a program reads it; else none comes, and the run is stopped
};

void PrintTo(const FifoCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapIntoFifo : public MapOutputs, public testing::WithParamInterface<FifoCase> {};

// A map written into a FIFO goes to its reader, and the run never reads the FIFO back (for an
// old index, old bytes, or the changes); waiting for a reader that does not come, it ends on
// SIGTERM, the other map left as it was.
TEST_P(MapIntoFifo, IsWrittenNeverReadAndTheWaitEndsOnASignal)
{
    const FifoCase& c = GetParam();
    const std::string fifo = out / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(out / "other", "old map");
    const std::string other = std::string(c.option) == "--xml" ? "--html" : "--xml";
    const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::vector<std::string> args = {c.option, fifo, other, out / "other"};
    if (std::string(c.option) == "--xml")
        args.insert(args.end(), {"--changes", out / "changes.txt"});
    CliProcess cli(Args(args));
    if (!c.reader) {
        ASSERT_TRUE(cli.ReadErrorUntil(" file(s) found")) << "the search ended";
        ASSERT_EQ(::kill(cli.Pid(), SIGTERM), 0);
    }
    const CliResult r = cli.Finish({}, kHang);
    ASSERT_FALSE(r.stuck) << r.err;
    if (c.reader) {
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string map = Drain(reader);
        ::close(reader);
        EXPECT_NE(map.find("https://example.org/about.html"), std::string::npos) << map;
        EXPECT_NE(ReadFile(out / "other"), "old map");
    } else {
        EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
        EXPECT_NE(r.err.find("interrupted; " + fifo + " left as it was"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(out / "other"), "old map");
    }
    EXPECT_TRUE(testsupport::IsFifo(fifo));
    EXPECT_FALSE(HoldsTemporaryFile(out.Root()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MapIntoFifo,
                         testing::Values(FifoCase{"XmlMapRead", "--xml", true}, FifoCase{"XmlMapUnread", "--xml", false},
                                         FifoCase{"HtmlMapRead", "--html", true},
                                         FifoCase{"HtmlMapUnread", "--html", false}),
                         [](const testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

// Everything the writer of a FIFO sends until it closes it, read as it comes, so that a writer
// of more than a pipe holds never waits on the test; nothing more after kHang.
std::string ReadToWritersEnd(int fifo)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + kHang;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{fifo, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fifo, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Two runs on one split map: the second waits while the first holds the map (here waiting for
// a reader of its HTML map), or with --no-wait gives up, and in the end the index and every
// part are the second's.
TEST_F(MapOutputs, ASecondRunOnTheMapWaitsForTheFirstOrGivesUp)
{
    for (int i = 0; i < 50000; ++i)
        std::ofstream(site / ("p" + std::to_string(i) + ".html"));
    ASSERT_EQ(RunCli(Args({"--classic", "--type", "google", "--xml", out / "sitemap.xml"})).status, 0);
    ASSERT_EQ(FilesIn(out.Root()), (std::vector<std::string>{"sitemap-1.xml", "sitemap-2.xml", "sitemap.xml"}));

    TestTree pipes;
    const std::string fifo = pipes / "map.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CliProcess first(Args({"--classic", "--xml", out / "sitemap.xml", "--html", fifo}));
    while (!HoldsTemporaryFile(out.Root()))
        std::this_thread::yield();

    const std::vector<std::string> second = Args(
        {"--classic", "--xml", out / "sitemap.xml", "--html", out / "sitemap.html"}, "https://second.example.org/");
    std::vector<std::string> noWait = second;
    noWait.insert(noWait.begin() + 1, "--no-wait");
    const CliResult refused = RunCli(noWait);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("brindle-cli map: another run is writing " + out / "sitemap.xml" +
                               "; not waiting (--no-wait)\n"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(out / "sitemap.html"));

    CliProcess waiting(second);
    ASSERT_TRUE(waiting.ReadErrorUntil("another run is writing " + out / "sitemap.xml" + "; waiting for it to end\n"));
    EXPECT_FALSE(fs::exists(out / "sitemap.html")) << "nothing written while it waits";
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_NE(ReadToWritersEnd(reader).find("https://example.org/p49999.html"), std::string::npos);
    ::close(reader);
    const CliResult one = first.Finish({}, kHang);
    EXPECT_EQ(one.status, 0) << one.err;
    const CliResult two = waiting.Finish({}, kHang);
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(FilesIn(out.Root()),
              (std::vector<std::string>{"sitemap-1.xml", "sitemap-2.xml", "sitemap.html", "sitemap.xml"}));
    for (const char* file : {"sitemap.xml", "sitemap-1.xml", "sitemap-2.xml"}) {
        const std::string map = ReadFile(out / file);
        EXPECT_NE(map.find("https://second.example.org/"), std::string::npos) << file;
        EXPECT_EQ(map.find("https://example.org/"), std::string::npos) << file << " holds the first run's URLs";
    }
}

// A run killed while it writes leaves its temporary files; the next run on the map removes
// them, and no file another run could still be writing, nor the user's own.
TEST_F(MapOutputs, TheNextRunRemovesWhatAKilledOneLeft)
{
    TestTree pipes;
    const std::string fifo = pipes / "map.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        CliProcess killed(Args({"--xml", out / "sitemap.xml", "--html", fifo}));
        while (!HoldsTemporaryFile(out.Root()))
            std::this_thread::yield();
        ASSERT_EQ(::kill(killed.Pid(), SIGKILL), 0);
        EXPECT_EQ(killed.Finish({}, kHang).status, 128 + SIGKILL);
    }
    std::vector<std::string> left = FilesIn(out.Root());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], ".sitemap.xml.lock");
    for (const char* other : {".brindle-fedcba9876543210-0.tmp", ".brindle-notes.tmp"})
        WriteFile(out / other, "another run's, and the user's");

    const CliResult r = RunCli(Args(Maps()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Removed 1 temporary file(s) that a stopped run on " + out / "sitemap.xml" + " left\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(FilesIn(out.Root()), (std::vector<std::string>{".brindle-fedcba9876543210-0.tmp", ".brindle-notes.tmp",
                                                             "sitemap.html", "sitemap.xml"}));
}

}  // namespace
