#include "sitemap/run.h"

#include "sitemap/atomicfile.h"
#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testing::ReadFile;
using testsupport::TestTree;
using testing::WriteFile;

// Input and expected text for the folder and base URL tables, which differ only in the function
// they call.
struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}


// GoogleTest builds the test name from this, so names must be unique within a suite and hold just
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

class SiteFolder : public ::testing::TestWithParam<TextCase> {};

TEST_P(SiteFolder, Normalises)
{
    EXPECT_EQ(NormaliseSiteFolder(GetParam().input), GetParam().expected);
}

// The folder gets one closing slash unless it already has one. Nothing is trimmed, so two blanks
// become a folder named by two blanks, and a closing backslash does not count as a separator.
INSTANTIATE_TEST_SUITE_P(Cases, SiteFolder,
                         ::testing::Values(TextCase{"EndsInSeparator", "/srv/site/", "/srv/site/"},
                                           TextCase{"NoSeparator", "/srv/site", "/srv/site/"},
                                           TextCase{"Relative", "site", "site/"},
                                           TextCase{"BlanksKept", "  ", "  /"},
                                           TextCase{"BackslashIsAName", "/srv/site\\", "/srv/site\\/"}),
                         CaseName);

class BaseUrl : public ::testing::TestWithParam<TextCase> {};

TEST_P(BaseUrl, Normalises)
{
    EXPECT_EQ(NormaliseBaseUrl(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseUrl,
    ::testing::Values(TextCase{"NoScheme", "www.example.com", "http://www.example.com/"},
                      TextCase{"SchemeAndSlash", "http://example.com/", "http://example.com/"},
                      TextCase{"CapitalSchemeKept", "HTTP://Example.COM", "HTTP://Example.COM/"},
                      TextCase{"SchemeInsideCounts", "proxy/http://example.com", "proxy/http://example.com/"},
                      TextCase{"PathBlanksAndLettersEncoded", "example.com/My Site/caf\xc3\xa9",
                               "http://example.com/My%20Site/caf%C3%A9/"},
                      TextCase{"EscapesInThePathStay", "example.com/a%20b", "http://example.com/a%20b/"},
                      TextCase{"HttpsGetsNoHttp", "https://example.com", "https://example.com/"},
                      TextCase{"CapitalHttps", "HTTPS://Example.com/a", "HTTPS://Example.com/a/"},
                      TextCase{"MixedCaseHttps", "hTtPs://example.com/", "hTtPs://example.com/"},
                      TextCase{"OtherSchemeGetsHttp", "ftp://example.com", "http://ftp://example.com/"},
                      TextCase{"PathKept", "example.com/docs/v1.0", "http://example.com/docs/v1.0/"}),
    CaseName);

struct UrlCheckCase {
    const char* name;
    std::string url;
    const char* problem;  // empty: the URL is fine
};

void PrintTo(const UrlCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class BaseUrlCheck : public ::testing::TestWithParam<UrlCheckCase> {};

TEST_P(BaseUrlCheck, RefusesWhatWouldBreakTheMap)
{
    const auto problem = BaseUrlProblem(GetParam().url);
    EXPECT_EQ(problem.value_or(""), GetParam().problem);
    // The check and the run must agree: a URL with a named problem must not yield run values, or a
    // map with broken addresses could be written.
    if (problem) {
        EXPECT_THROW(MakeRunValues("/srv/site", GetParam().url, 0), BadBaseUrl);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseUrlCheck,
    ::testing::Values(
        UrlCheckCase{"PlainHost", "www.example.com", ""},
        UrlCheckCase{"HttpsWithPortAndPath", "https://example.com:8443/site", ""},
        UrlCheckCase{"Ipv6", "http://[2001:db8::1]:8080/", ""},
        UrlCheckCase{"NonAsciiHost", "http://b\xc3\xbc" "cher.example/", ""},
        UrlCheckCase{"NoInternationalName", "http://snow\xe2\x98\x83" "man.example/",
                     "The Web Site URL has an invalid host name"},
        UrlCheckCase{"ControlByte", "http://example.com/\x01", "The Web Site URL must not hold control characters"},
        UrlCheckCase{"LineBreak", "example.com\n", "The Web Site URL must not hold control characters"},
        UrlCheckCase{"ScriptGetsNoHost", "javascript:alert(1)//", "The Web Site URL has an invalid port"},
        UrlCheckCase{"OtherScheme", "ftp://example.com", "The Web Site URL must use the http or https scheme, not ftp"},
        UrlCheckCase{"OtherSchemeInCapitals", "FILE:///srv/site", "The Web Site URL must use the http or https scheme, not FILE"},
        UrlCheckCase{"UserAndPassword", "https://user:secret@Example.ORG/",
                     "The Web Site URL must not hold a user name or password (before an @)"},
        UrlCheckCase{"UserAlone", "http://me@example.org/", "The Web Site URL must not hold a user name or password (before an @)"},
        UrlCheckCase{"SchemeNotFirst", "proxy/http://example.com", "The Web Site URL must begin with http:// or https://"},
        UrlCheckCase{"NoHost", "http:///path", "The Web Site URL has no host name"},
        UrlCheckCase{"BlankHost", " example.com", "The Web Site URL has an invalid host name"},
        UrlCheckCase{"Query", "example.com/?page=1", "The Web Site URL must not hold a query (?) or a fragment (#)"},
        UrlCheckCase{"Fragment", "example.com/#top", "The Web Site URL must not hold a query (?) or a fragment (#)"},
        UrlCheckCase{"PortTooLarge", "example.com:70000", "The Web Site URL has an invalid port"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase {
    const char* name;
    int hours;
    const char* designator;
};

void PrintTo(const ZoneCase& c, std::ostream* os)
{
    *os << c.name;
}


class Zone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(Zone, Designator)
{
    EXPECT_EQ(ZoneDesignator(GetParam().hours), GetParam().designator);
}

// The sign is written even for zero, and the hour is padded to two digits after the sign: -9 gives
// -09:00, not -9:00 or 0-9:00.
INSTANTIATE_TEST_SUITE_P(Values, Zone,
                         ::testing::Values(ZoneCase{"Minus12", -12, "-12:00"}, ZoneCase{"Minus10", -10, "-10:00"},
                                           ZoneCase{"Minus9", -9, "-09:00"}, ZoneCase{"Minus1", -1, "-01:00"},
                                           ZoneCase{"Zero", 0, "+00:00"}, ZoneCase{"Plus3", 3, "+03:00"},
                                           ZoneCase{"Plus9", 9, "+09:00"}, ZoneCase{"Plus10", 10, "+10:00"},
                                           ZoneCase{"Plus13", 13, "+13:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row is given as caption, then folder; the expected path has them the other way round.
struct RowCase {
    const char* name;
    Row row;
    const char* path;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}


class RowPaths : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowPaths, Derived)
{
    EXPECT_EQ(RowPath(GetParam().row), GetParam().path);
}

// Folder and caption are joined by a slash, and an empty folder adds none. An empty caption
// without a folder gives an empty path, which the frame takes as a row to skip.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowPaths,
    ::testing::Values(RowCase{"SiteFolderFile", {"index.html", ""}, "index.html"},
                      RowCase{"ThreeFolders", {"c.htm", "a/b/c"}, "a/b/c/c.htm"},
                      // Blanks and control bytes are part of a name here: another page's
                      // path must not come of trimming them.
                      RowCase{"BlankCaption", {"   ", ""}, "   "},
                      RowCase{"ControlCharsKept", {"\tpage.html\r", ""}, "\tpage.html\r"},
                      RowCase{"LeadingAndTrailingBlanksKept", {"page.html ", " docs"}, " docs/page.html "},
                      RowCase{"InnerBlanksKept", {"my page.html", "old docs"}, "old docs/my page.html"},
                      RowCase{"BlankCaptionInFolder", {" ", "docs"}, "docs/ "},
                      RowCase{"EmptyCaption", {"", ""}, ""},
                      RowCase{"BackslashKept", {"a\\b.html", ""}, "a\\b.html"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunInputs, FirstMissingInputNamed)
{
    // The folder is asked for before the URL, so with both missing just the folder is named. A
    // single blank counts as input, in line with blanks being kept in folder names.
    EXPECT_EQ(MissingInputMessage("", ""), "Enter the path to the local Web site folder !");
    EXPECT_EQ(MissingInputMessage("", "example.com"), "Enter the path to the local Web site folder !");
    EXPECT_EQ(MissingInputMessage("/srv", ""), "Enter the Web Site URL !");
    EXPECT_EQ(MissingInputMessage(" ", " "), std::nullopt);
}

TEST(RunValues, ComputedTogether)
{
    const RunValues v = MakeRunValues("/srv/site", "example.com", -5);
    EXPECT_EQ(v.siteFolder, "/srv/site/");
    EXPECT_EQ(v.baseUrl, "http://example.com/");
    EXPECT_EQ(v.zoneHours, -5);
    EXPECT_EQ(v.zoneDesignator, "-05:00");
    EXPECT_TRUE(v.runStart && *v.runStart > 1'700'000'000) << "the run starts now: no lastmod is later";
}

TEST(RunValues, TheModernStyleWritesSchemeAndHostInLowerCase)
{
    EXPECT_EQ(MakeRunValues("/srv/site", "HTTPS://Example.ORG:8443/Docs", 0, MapStyle::Modern).baseUrl,
              "https://example.org:8443/Docs/");
    EXPECT_EQ(MakeRunValues("/srv/site", "HTTPS://Example.ORG/Docs", 0).baseUrl, "HTTPS://Example.ORG/Docs/")
        << "the classic maps keep the URL as typed";
}

TEST(Progress, TextAndTraits)
{
    // Each map kind has its own title, temporary name and final name; the temporary names keep the
    // extension of the final ones.
    EXPECT_EQ(ProgressText(MapKind::Google, 7, 120), "Google Site Map: 7 of 120");
    EXPECT_EQ(ProgressText(MapKind::Common, 1, 1), "Common Site Map: 1 of 1");
    EXPECT_EQ(TraitsOf(MapKind::Google).temporaryName, "sitemaptemp.xml");
    EXPECT_EQ(TraitsOf(MapKind::Common).temporaryName, "sitemaptemp.html");
    EXPECT_EQ(TraitsOf(MapKind::Google).fileName, "sitemap.xml");
    EXPECT_EQ(TraitsOf(MapKind::Common).fileName, "sitemap.html");
}

// Records what the frame hands to a writer.
class RecordingWriter : public MapWriter {
public:
    void Head(LineWriter& out) override { out.WriteLine("head"); }
    // Writes its line before the failure below, so a test can tell that the frame reached the
    // failing row. The caption before the equals sign comes from the row, the path after it from
    // the frame.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts&) override
    {
        out.WriteLine(row.caption + "=" + rowPath);
        // An empty failOn equals the caption of the empty row in kRows, so an Entry call for that
        // row would throw. The tests without a failure rely on the frame skipping it.
        if (failOn == row.caption)
            throw FileError("Cannot read the time stamp of", rowPath, ENOENT);
    }
    void Tail(LineWriter& out) override { out.WriteLine("tail"); }
    std::string failOn;
};

// The second row has an empty path: it counts in the total of 4 but yields no line.
const std::vector<Row> kRows = {{"a.html", ""}, {"", ""}, {"b.html", "x"}, {"c.html", "x/y"}};

TEST(WriterFrame, WalksRowsWithProgressAndSkipsEmptyPaths)
{
    TestTree home;
    RecordingWriter writer;
    std::vector<std::string> progress;
    WalkHooks hooks;
    hooks.progress = [&](std::size_t done, std::size_t total) {
        progress.push_back(ProgressText(MapKind::Google, done, total));
    };
    const std::string temp = WriteTemporaryMap(MapKind::Google, writer, home.Root(), kRows, hooks);
    EXPECT_EQ(temp, home / "sitemaptemp.xml");
    // Three entries for four rows, each line closed by CR and LF.
    EXPECT_EQ(ReadFile(temp), "head\r\na.html=a.html\r\nb.html=x/b.html\r\nc.html=x/y/c.html\r\ntail\r\n");
    // The skipped row still reports its progress, so the count runs up to the total without a gap.
    EXPECT_EQ(progress, (std::vector<std::string>{"Google Site Map: 1 of 4", "Google Site Map: 2 of 4",
                                                   "Google Site Map: 3 of 4", "Google Site Map: 4 of 4"}));
}

TEST(WriterFrame, StopLeavesWalkButWritesTail)
{
    TestTree home;
    RecordingWriter writer;
    int tests = 0;
    std::size_t lastProgress = 0;
    WalkHooks hooks;
    // The hook is asked once before each row. The first two calls return false, the third true, so
    // rows one and two are handled and row three is not; row two is the empty one, which leaves a
    // single entry in the file.
    hooks.stopRequested = [&] { return ++tests > 2; };  // stop before the third row
    hooks.progress = [&](std::size_t done, std::size_t) { lastProgress = done; };
    const std::string temp = WriteTemporaryMap(MapKind::Common, writer, home.Root(), kRows, hooks);
    EXPECT_EQ(ReadFile(temp), "head\r\na.html=a.html\r\ntail\r\n");
    // Progress stays at the last row handled, as the row that was stopped reports nothing.
    EXPECT_EQ(lastProgress, 2u);
    EXPECT_EQ(tests, 3);
}

TEST(WriterFrame, ErrorKeepsWhatWasWrittenInTemporaryFile)
{
    TestTree home;
    // A longer old file must be emptied first, or its end would remain behind the new lines.
    WriteFile(home / "sitemaptemp.xml", "old contents that must go");
    RecordingWriter writer;
    writer.failOn = "b.html";
    EXPECT_THROW(WriteTemporaryMap(MapKind::Google, writer, home.Root(), kRows), FileError);
    // The line of the failing row is there because Entry wrote it before throwing. There is no
    // tail: an error, unlike a stop, leaves the walk without closing the map.
    EXPECT_EQ(ReadFile(home / "sitemaptemp.xml"), "head\r\na.html=a.html\r\nb.html=x/b.html\r\n");
}

TEST(WriterFrame, UnwritableTemporaryFileNamed)
{
    TestTree home;
    RecordingWriter writer;
    try {
        WriteTemporaryMap(MapKind::Google, writer, home / "missing/", kRows);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The error names the complete file, not just the folder that was passed in.
        EXPECT_EQ(e.path(), home / "missing/sitemaptemp.xml");
        EXPECT_NE(std::string(e.what()).find("sitemaptemp.xml"), std::string::npos) << e.what();
    }
}

TEST(WriterFrame, FullDiskReported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TestTree home;
    // /dev/full accepts an open but fails writes with a full-disk error. Through the link the
    // frame opens it under the usual temporary name. The map is short, so the error may show only
    // when buffered text is flushed, and it must be reported then too.
    std::filesystem::create_symlink("/dev/full", home / "sitemaptemp.xml");
    RecordingWriter writer;
    EXPECT_THROW(WriteTemporaryMap(MapKind::Google, writer, home.Root(), kRows), FileError);
}

TEST(MapFile, WrittenAtomically)
{
    TestTree out;
    WriteFile(out / "sitemap.xml", "previous map");
    RecordingWriter writer;
    WriteMapFile(writer, out / "sitemap.xml", kRows);
    EXPECT_EQ(ReadFile(out / "sitemap.xml"), "head\r\na.html=a.html\r\nb.html=x/b.html\r\nc.html=x/y/c.html\r\ntail\r\n");
    // Counts the folder's entries: the map alone may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Root()), {}), 1) << "temporary file left";
}

TEST(MapFile, FailureLeavesTargetAndNoTemporaryFile)
{
    TestTree out;
    WriteFile(out / "sitemap.xml", "previous map");
    RecordingWriter writer;
    writer.failOn = "b.html";
    // The failure comes after the head and two entries were produced, so the old map survives only
    // if those went to another file first.
    EXPECT_THROW(WriteMapFile(writer, out / "sitemap.xml", kRows), FileError);
    EXPECT_EQ(ReadFile(out / "sitemap.xml"), "previous map");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Root()), {}), 1) << "temporary file left";
}

TEST(MapFile, MissingOutputFolderNamesTheFile)
{
    TestTree out;
    RecordingWriter writer;
    try {
        WriteMapFile(writer, out / "nowhere/sitemap.xml", kRows);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The caller's target is named, not the temporary file whose creation failed.
        EXPECT_EQ(e.path(), out / "nowhere/sitemap.xml");
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
}

TEST(CopyMap, ReplacesTargetWhole)
{
    TestTree dir;
    // 204800 bytes, so a copy that handles a single block would come out short.
    const std::string big(200 * 1024, 'x');  // more than one copy buffer
    WriteFile(dir / "sitemaptemp.xml", big);
    WriteFile(dir / "sitemap.xml", "old");
    CopyMapFile(dir / "sitemaptemp.xml", dir / "sitemap.xml");
    EXPECT_EQ(ReadFile(dir / "sitemap.xml"), big);
    EXPECT_EQ(ReadFile(dir / "sitemaptemp.xml"), big) << "the temporary map stays";
    struct stat st;
    ASSERT_EQ(::stat((dir / "sitemap.xml").c_str(), &st), 0);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the expected mode is 0644; a temporary file left at the usual private mode 0600
    // would fail here.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a map must be readable like any new file";
}

TEST(CopyMap, FailuresReportedAndTargetKept)
{
    TestTree dir;
    WriteFile(dir / "sitemaptemp.xml", "new");
    WriteFile(dir / "sitemap.xml", "old");
    // The three failures are a source that is absent, a target folder that is absent, and a target
    // that is itself a folder. None may touch the existing map.
    EXPECT_THROW(CopyMapFile(dir / "absent.xml", dir / "sitemap.xml"), FileError);
    EXPECT_THROW(CopyMapFile(dir / "sitemaptemp.xml", dir / "missing/sitemap.xml"), FileError);
    std::filesystem::create_directory(dir / "folder.xml");
    EXPECT_THROW(CopyMapFile(dir / "sitemaptemp.xml", dir / "folder.xml"), FileError) << "a folder is no target";
    EXPECT_EQ(ReadFile(dir / "sitemap.xml"), "old");
    // The three entries are the temporary map, the old map and the folder made above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root()), {}), 3) << "temporary file left";
}

}  // namespace
}  // namespace sitemap
