#include "tests/cli/cli_process.h"

#include "tests/sitemap/optionstestsupport.h"
#include "tests/support/files.h"
#include "tests/support/testtree.h"
#include "sitemap/urlescape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <cstring>
#include <regex>
#include <thread>

namespace {

using sitemap::testing::Golden;
using sitemap::testing::Gunzip;
using sitemap::testing::IsWellFormedXml;
using sitemap::testing::ReadFile;
using sitemap::testing::SetLastWriteTime;
using sitemap::testing::UtcSeconds;
using sitemap::testing::WriteFile;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::SplitLines;
using testsupport::TestTree;
namespace fs = std::filesystem;


// Lines of a map (CR LF or LF) that start with prefix, prefix and the closing tag taken off.
std::vector<std::string> Tagged(const std::string& map, const std::string& prefix, const std::string& close)
{
    std::vector<std::string> found;
    for (std::string line : SplitLines(map, "\n")) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.starts_with(prefix) && line.ends_with(close))
            found.push_back(line.substr(prefix.size(), line.size() - prefix.size() - close.size()));
    }
    return found;
}

// Counts direct children, files and folders alike, without descending. The empty braces become a
// default directory_iterator, which is the end marker. A folder that does not exist makes the
// iterator throw, which fails the test.
std::size_t EntriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// A site, a program folder (BRINDLE_HOME, for the templates) and a folder for the maps.
class MapCommand : public testing::Test {
protected:
    // The members are already built when this body runs, so home.Root() is a real path here. The
    // variable has to be set before the command starts, since a child process takes its
    // environment at that moment.
    MapCommand()
    {
        ::setenv("BRINDLE_HOME", home.Root().c_str(), 1);
        // Fixed times make the lastmod values exact. With --zone 3, 14:05:09 UTC becomes
        // 17:05:09+03:00, while 23:30:00 on the next file crosses midnight and becomes 02:30:00 on
        // the 25th.
        SetLastWriteTime(site.PathOf("index.html"), UtcSeconds(2008, 6, 24, 14, 5, 9));
        SetLastWriteTime(site.PathOf("docs/guide/intro.htm"), UtcSeconds(2008, 6, 24, 23, 30, 0));
    }
    // The environment belongs to the whole test process, so a value left behind would leak this
    // fixture's folder into later tests.
    ~MapCommand() override { ::unsetenv("BRINDLE_HOME"); }

    // Puts the subcommand first and the site folder last, so callers pass just the options between
    // them. The vector is taken by value, which leaves the caller's copy unchanged for reuse.
    CliResult Map(std::vector<std::string> args)
    {
        args.insert(args.begin(), "map");
        args.push_back(site.Root());
        return RunCli(args);
    }
    // These two names are also the command's defaults, and DefaultNamesInTheCurrentFolder relies
    // on that.
    std::string Xml() const { return out.PathOf("sitemap.xml"); }
    std::string Html() const { return out.PathOf("sitemap.html"); }
    std::vector<std::string> OutputArgs() const { return {"--xml", Xml(), "--html", Html()}; }

    // The pages cover upper-case tags, a title broken over two lines and a nested folder. The
    // style sheet must not be counted: the summary line is expected to say 2 files found.
    TestTree site{{{"index.html", "<HTML><HEAD><TITLE>My Site</TITLE></HEAD>\r\n"},
                   {"docs/guide/intro.htm", "<title>First part\r\nsecond part</title>\r\n"},
                   {"style.css"}}};
    // Starts empty, so after a run its entry count shows leftovers directly, apart from the
    // templates a test put there itself.
    TestTree home;
    TestTree out;
};

TEST_F(MapCommand, WritesBothMapsAsTheDesktopRunWould)
{
    auto args = OutputArgs();
    args.insert(args.end(), {"--classic", "--url", "www.example.com", "--lastmod", "--zone", "3"});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string googleHead = Golden("google_empty.xml").substr(0, Golden("google_empty.xml").find("</urlset>"));
    EXPECT_EQ(ReadFile(Xml()), googleHead +
                                   "<url>\r\n<loc>http://www.example.com/index.html</loc>\r\n"
                                   "<lastmod>2008-06-24T17:05:09+03:00</lastmod>\r\n</url>\r\n"
                                   "<url>\r\n<loc>http://www.example.com/docs/guide/intro.htm</loc>\r\n"
                                   "<lastmod>2008-06-25T02:30:00+03:00</lastmod>\r\n</url>\r\n</urlset>\r\n");
    EXPECT_TRUE(IsWellFormedXml(Xml()));
    EXPECT_VALID_SITEMAP(Xml());

    const std::string goldenHtml = Golden("common_rows.html");
    std::string expectedHtml = goldenHtml;
    const std::string notesLine = "<li><a href=\"http://www.example.com/docs/notes.php\">notes.php</a></li>\r\n";
    expectedHtml.erase(expectedHtml.find(notesLine), notesLine.size());
    EXPECT_EQ(ReadFile(Html()), expectedHtml);

    EXPECT_EQ(EntriesIn(home.Root()), 0u) << "no temporary maps in the program folder";
    EXPECT_EQ(EntriesIn(out.Root()), 2u) << "no temporary files beside the maps";
    const std::regex err(R"(\d+ folder\(s\) searched and 2 file\(s\) found - \d+\.\d{3} second\(s\)\n)"
                         "Google Site Map written to .*sitemap\\.xml\n"
                         "Common Site Map written to .*sitemap\\.html\n");
    EXPECT_TRUE(std::regex_match(r.err, err)) << r.err;
}

TEST_F(MapCommand, UnreadableFolderIsLeftOutSaidAndTheMapsStillWritten)
{
    const bool asRoot = ::geteuid() == 0;
    if (asRoot && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv to become another user";
    site.Add("private/p.html");
    for (const std::string& folder : {site.Root(), site.PathOf("docs"), site.PathOf("docs/guide")})
        ::chmod(folder.c_str(), 0755);
    for (const char* page : {"index.html", "docs/guide/intro.htm"})
        ::chmod(site.PathOf(page).c_str(), 0644);
    ::chmod(out.Root().c_str(), 0777);
    ::chmod(site.PathOf("private").c_str(), 0);

    auto args = OutputArgs();
    args.insert(args.begin(), "map");
    args.insert(args.end(), {"--classic", "--url", "example.com", site.Root()});
    const CliResult r = RunCli(args, asRoot);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("brindle-cli map: cannot read '" + site.PathOf("private") + "': Permission denied\n"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the maps leave out 1 folder(s) and 0 file(s) that could not be read"), std::string::npos)
        << r.err;
    EXPECT_EQ(Tagged(ReadFile(Xml()), "<loc>", "</loc>"),
              (std::vector<std::string>{"http://example.com/", "http://example.com/index.html",
                                        "http://example.com/docs/guide/intro.htm"}));
    EXPECT_TRUE(fs::exists(Html()));
}

TEST_F(MapCommand, QuietPrintsNothingButErrors)
{
    auto args = OutputArgs();
    args.insert(args.end(), {"--url", "example.com", "--quiet"});
    const CliResult r = Map(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(Xml()) && fs::exists(Html()));

    // The second run replaces the whole argument list and sends the XML map to a folder that does
    // not exist. Requiring the error at the very start of the output shows that --quiet held back
    // the search summary too.
    args = {"--xml", out.PathOf("missing/a.xml"), "--html", Html(), "--url", "example.com", "--quiet"};
    const CliResult failed = Map(args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.starts_with("brindle-cli map: Cannot create")) << failed.err;
    EXPECT_EQ(failed.err.find("written"), std::string::npos) << failed.err;
}

TEST_F(MapCommand, RowsAreWhatFindReportsInItsOrder)
{
    site.Add("b.php");
    site.Add("a b&c #1.html");
    site.Add("docs/skip me/x.html");
    site.Add("docs/old.htm");
    site.Add("docs/caf\xc3\xa9.html");
    site.Add(" lead.html");  // a blank is part of the name: %20lead.html, not lead.html
    const std::vector<std::string> search = {"--masks", "*.html;*.php;*.htm", "--exclude", "old.htm",
                                             "--skip-folder", site.PathOf("docs/skip me")};
    std::vector<std::string> findArgs = {"find"};
    findArgs.insert(findArgs.end(), search.begin(), search.end());
    findArgs.push_back(site.Root());
    const CliResult found = RunCli(findArgs);
    ASSERT_EQ(found.status, 0) << found.err;
    std::vector<std::string> expected = {"https://example.com/"};
    for (const std::string& path : SplitLines(found.out))
        expected.push_back("https://example.com/" +
                           sitemap::XmlEscape(sitemap::PercentEncodePath(path.substr(site.Root().size()))));
    ASSERT_GE(expected.size(), 7u);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "https://example.com/%20lead.html"), expected.end());

    auto args = OutputArgs();
    args.insert(args.end(), search.begin(), search.end());
    args.insert(args.end(), {"--classic", "--url", "https://example.com", "--type", "google"});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string map = ReadFile(Xml());
    EXPECT_EQ(Tagged(map, "<loc>", "</loc>"), expected);
    EXPECT_TRUE(IsWellFormedXml(Xml()));
    EXPECT_VALID_SITEMAP(Xml());
    EXPECT_FALSE(fs::exists(Html())) << "--type google writes no HTML map";
}

TEST_F(MapCommand, TypeCommonAndTemplatesFromTheProgramFolder)
{
    WriteFile(home.PathOf("header.html"), "<html><body>");
    WriteFile(home.PathOf("footer.html"), "</body></html>");
    WriteFile(home.PathOf("header.xml"), "not used for the HTML map");
    auto args = OutputArgs();
    args.insert(args.end(), {"--classic", "--url", "http://example.com/", "--type", "common", "--no-subfolders"});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(Html()), "<html><body>\r\n<ul>\r\n"
                                "<li><a href=\"http://example.com/index.html\">My Site</a></li>\r\n"
                                "</ul>\r\n</body></html>\r\n");
    EXPECT_FALSE(fs::exists(Xml()));
    EXPECT_EQ(EntriesIn(home.Root()), 3u) << "no temporary maps in the program folder";
}

TEST_F(MapCommand, DefaultNamesInTheCurrentFolder)
{
    // The destructor restores the folder even when an ASSERT leaves the test early. It also runs
    // before the fixture's trees are destroyed, so the process is no longer standing in one of
    // them by then.
    struct CurrentFolder {
        fs::path before = fs::current_path();
        ~CurrentFolder() { fs::current_path(before); }
    } restore;
    fs::current_path(out.Root());
    const CliResult r = Map({"--url", "example.com"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(Xml()));
    EXPECT_TRUE(fs::exists(Html()));
}

// A map that cannot be created does not stop the other one, but the status still becomes 1. An
// unreadable template, tested next, ends the run instead.
TEST_F(MapCommand, MissingOutputFolderReportedAndOtherMapStillWritten)
{
    const std::string lost = out.PathOf("missing/sitemap.xml");
    const CliResult r = Map({"--url", "example.com", "--xml", lost, "--html", Html()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("brindle-cli map: Cannot create \"" + lost + "\": No such file or directory\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(Html()));
}

TEST_F(MapCommand, UnreadableTemplateStopsAndLeavesOldMaps)
{
    // The old contents act as markers: if a map were truncated or replaced before the template
    // error, they would be gone.
    WriteFile(Xml(), "old xml");
    WriteFile(Html(), "old html");
    // A regular file whose first page cannot be read, also for root.
    fs::create_symlink("/proc/self/mem", home.PathOf("header.xml"));
    auto args = OutputArgs();
    args.insert(args.end(), {"--url", "example.com"});
    const CliResult r = Map(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("brindle-cli map: Cannot read \"" + home.PathOf("header.xml") + "\""), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(Xml()), "old xml");
    EXPECT_EQ(ReadFile(Html()), "old html") << "the run stops before the second map";
    EXPECT_EQ(EntriesIn(out.Root()), 2u) << "no half-written files left";
}

TEST_F(MapCommand, OptionsBeyondTheClassicMaps)
{
    site.Add("docs/index.php", "<title>Docs</title>\r\n");
    site.Add("draft.html", "<html><head><META content=\"NoIndex, follow\" name=\"ROBOTS\"></head></html>\r\n");
    const std::string txt = out.PathOf("urls.txt");
    auto args = OutputArgs();
    args.insert(args.end(), {"--classic", "--url", "https://example.com", "--protocol", "0.9", "--gzip",
                             "--clean-urls", "--respect-noindex", "--txt", txt});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;

    // --gzip adds ".gz" to the XML map's name; the plain name is not written.
    EXPECT_FALSE(fs::exists(Xml()));
    const std::string xml = Gunzip(Xml() + ".gz");
    EXPECT_NE(xml.find("xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\""), std::string::npos) << xml;
    // The site's own index page is the root entry; the docs index is named by its folder; the
    // noindex draft is left out everywhere.
    const std::vector<std::string> urls = {"https://example.com/", "https://example.com/docs/",
                                           "https://example.com/docs/guide/intro.htm"};
    EXPECT_EQ(Tagged(xml, "<loc>", "</loc>"), urls);
    WriteFile(out.PathOf("unpacked.xml"), xml);
    EXPECT_VALID_SITEMAP(out.PathOf("unpacked.xml"));

    // The list is for xargs and curl: LF alone, in the classic style too.
    std::vector<std::string> listed = SplitLines(ReadFile(txt), "\n");
    if (!listed.empty() && listed.back().empty())
        listed.pop_back();
    EXPECT_EQ(listed, urls);

    const std::string html = ReadFile(Html());
    EXPECT_NE(html.find("<a href=\"https://example.com/docs/\">Docs</a>"), std::string::npos) << html;
    EXPECT_EQ(html.find("draft.html"), std::string::npos) << html;
    EXPECT_NE(r.err.find("URL List written to " + txt + "\n"), std::string::npos) << r.err;

    // A name that already ends in ".gz" keeps it.
    const CliResult again = Map({"--url", "example.com", "--type", "google", "--gzip", "--xml", out.PathOf("m.xml.gz")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(Gunzip(out.PathOf("m.xml.gz")).empty());
    EXPECT_FALSE(fs::exists(out.PathOf("m.xml.gz.gz")));
}

TEST_F(MapCommand, LanguageVersionsAndTheirWarnings)
{
    WriteFile(site.PathOf("en.html"), "<html lang=en><head><link rel=alternate hreflang=de href=de.html></head>");
    WriteFile(site.PathOf("de.html"), "<html lang=de><head><link rel=alternate hreflang=en href=en.html></head>");
    WriteFile(site.PathOf("fr.html"), "<html lang=fr><head><link rel=alternate hreflang=de href=de.html></head>");
    auto args = OutputArgs();
    args.insert(args.end(), {"--url", "https://example.com", "--hreflang", "--type", "google", "--no-lastmod"});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string map = ReadFile(Xml());
    EXPECT_NE(map.find("<loc>https://example.com/en.html</loc>\n"
                       "<xhtml:link rel=\"alternate\" hreflang=\"de\" href=\"https://example.com/de.html\"/>\n"
                       "<xhtml:link rel=\"alternate\" hreflang=\"en\" href=\"https://example.com/en.html\"/>\n"),
              std::string::npos)
        << map;
    EXPECT_NE(r.err.find("brindle-cli map: warning: https://example.com/fr.html: language alternates: "
                         "https://example.com/de.html does not name it back\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("warning: https://example.com/en.html"), std::string::npos) << r.err;
    EXPECT_VALID_AGAINST(Xml(), "sitemap-0.9-xhtml.xsd");
}

TEST_F(MapCommand, PageBytesInWarningsReachTheTerminalEscaped)
{
    // A language value that would set the terminal's title, and a line break in an href.
    WriteFile(site.PathOf("en.html"), "<html lang=en><head><link rel=alternate hreflang=\"de\x1b]0;pwned\x07-x\" "
                                      "href=de.html><link rel=alternate hreflang=fr href=\"javascript:a\x1b[2J\"></head>");
    auto args = OutputArgs();
    args.insert(args.end(), {"--url", "https://example.com", "--hreflang", "--type", "google", "--no-lastmod"});
    const CliResult r = Map(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("brindle-cli map: warning: https://example.com/en.html: language alternates: cannot use the "
                         "alternate \"de\\x1b]0;pwned\\x07-x de.html\"; cannot use the alternate \"fr javascript:a\\x1b[2J\"\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
}

struct UsageCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // and requires each name to be unique.
    const char* name;
    // Each case spells out the rest of its command line. The word SITE is replaced by the site
    // folder, and a leading OUT by the output folder.
    std::vector<std::string> args;  // FOLDER is appended unless the case names "NOFOLDER"
    int status;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(MapErrors, ExitWithStatusAndMessage)
{
    TestTree site{{{"index.html"}}};
    TestTree out;
    std::vector<std::string> args = {"map", "--xml", out.PathOf("a.xml"), "--html", out.PathOf("a.html")};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // "OUTa.xml" turns into the same path as --xml above. "OUT/./a.html" names the --html file
    // with another spelling, so a plain text comparison of the two would miss the clash.
    for (auto& a : args) {
        if (a == "SITE")
            a = site.Root();
        if (a.starts_with("OUT"))
            a = out.Root() + a.substr(3);
    }
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // A refused run must not leave even an empty or temporary file.
    EXPECT_EQ(EntriesIn(out.Root()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapErrors,
    testing::Values(UsageCase{"NoUrl", {"SITE"}, 2, "--url is required"},
                    UsageCase{"EmptyUrl", {"--url", "", "SITE"}, 2, "Enter the Web Site URL !"},
                    UsageCase{"NoFolder", {"--url", "x.com"}, 2, "FOLDER is required"},
                    UsageCase{"ZoneTooHigh", {"--url", "x.com", "--zone", "14", "SITE"}, 2, "--zone"},
                    UsageCase{"ZoneTooLow", {"--url", "x.com", "--zone=-13", "SITE"}, 2, "--zone"},
                    UsageCase{"ZoneNotWhole", {"--url", "x.com", "--zone", "1.5", "SITE"}, 2, "--zone"},
                    UsageCase{"UnknownType", {"--url", "x.com", "--type", "xml", "SITE"}, 2, "--type"},
                    UsageCase{"UnknownProtocol", {"--url", "x.com", "--protocol", "1.0", "SITE"}, 2, "--protocol"},
                    UsageCase{"HreflangWith084", {"--url", "x.com", "--protocol", "0.84", "--hreflang", "SITE"}, 2,
                              "brindle-cli map: --hreflang needs --protocol 0.9"},
                    UsageCase{"HreflangClassic", {"--url", "x.com", "--classic", "--hreflang", "SITE"}, 2,
                              "brindle-cli map: --hreflang needs --protocol 0.9"},
                    UsageCase{"FtpUrl", {"--url", "ftp://example.org/", "SITE"}, 2,
                              "brindle-cli map: The Web Site URL must use the http or https scheme, not ftp"},
                    UsageCase{"PasswordInUrl", {"--url", "https://user:secret@Example.ORG/", "SITE"}, 2,
                              "brindle-cli map: The Web Site URL must not hold a user name or password"},
                    UsageCase{"BadUrlPattern", {"--url", "x.com", "--exclude-url", "a//b", "SITE"}, 2,
                              "brindle-cli map: --exclude-url 'a//b': "},
                    UsageCase{"BlankUrlPattern", {"--url", "x.com", "--exclude-url", " ", "SITE"}, 2,
                              "brindle-cli map: --exclude-url ' ': "},
                    UsageCase{"NoLastmodButASource", {"--url", "x.com", "--no-lastmod", "--lastmod-from", "git", "SITE"},
                              2, "brindle-cli map: --no-lastmod and --lastmod-from say the opposite"},
                    UsageCase{"UnknownLayout", {"--url", "x.com", "--html-layout", "list", "SITE"}, 2,
                              "--html-layout"},
                    UsageCase{"XmlAndTxtOneFile", {"--url", "x.com", "--txt", "OUTa.xml", "SITE"}, 2,
                              "brindle-cli map: --xml and --txt name the same file"},
                    UsageCase{"HtmlAndTxtOneFile", {"--url", "x.com", "--txt", "OUT/./a.html", "SITE"}, 2,
                              "brindle-cli map: --html and --txt name the same file"},
                    UsageCase{"UrlWithControlByte", {"--url", "x.com/\x01", "SITE"}, 2,
                              "brindle-cli map: The Web Site URL must not hold control characters"},
                    UsageCase{"UrlWithoutHost", {"--url", "javascript:alert(1)//", "SITE"}, 2,
                              "brindle-cli map: The Web Site URL has an invalid port"},
                    UsageCase{"FolderMissing", {"--url", "x.com", "/nonexistent/site"}, 1,
                              "brindle-cli map: cannot search '/nonexistent/site': No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a temporary file of a map being written lies in folder.
bool HoldsTemporaryFile(const std::string& folder)
{
    // A .tmp ending marks a map in progress; the finished target ends in .html and does not match.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".tmp"))
            return true;
    return false;
}

TEST(MapInterrupt, TermAndHangupLeaveTheTargetAndNoTemporaryFile)
{
    // Enough pages that reading their titles takes a while.
    TestTree site;
    // The work has to last long enough for the loop below to see the temporary file and send the
    // signal before the map is complete.
    for (int i = 0; i < 20000; ++i)
        site.Add("p" + std::to_string(i) + ".html", "<title>Page " + std::to_string(i) + "</title>");
    TestTree out;
    // The name is 245 bytes long, and Linux file systems commonly allow 255. A temporary name made
    // by adding a long suffix to it would not fit.
    const std::string target = out.PathOf(std::string(240, 'm') + ".html");  // a long name still gets a short temporary one
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        WriteFile(target, "old map");
        // CliProcess is used here because RunCli returns after the end of the run, while this test
        // needs the process id during it.
        testsupport::CliProcess cli({"map", "--url", "example.com", "--type", "common", "--html", target, site.Root()});
        // Waits until writing has begun. A signal sent sooner could arrive before there is a
        // temporary file to clean up, and the test would prove nothing.
        while (!HoldsTemporaryFile(out.Root()))
            std::this_thread::yield();
        ASSERT_EQ(::kill(cli.Pid(), signal), 0);
        const CliResult r = cli.Finish();
        // Follows the shell convention for a process ended by a signal: SIGTERM gives 128 + 15 =
        // 143 and SIGHUP 128 + 1 = 129.
        EXPECT_EQ(r.status, 128 + signal) << r.err;
        EXPECT_NE(r.err.find("interrupted; " + target + " left as it was"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(target), "old map");
        EXPECT_EQ(EntriesIn(out.Root()), 1u) << "no temporary file left";
    }
}

}  // namespace
