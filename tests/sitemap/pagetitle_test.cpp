/*
 * Writes pages into a temporary tree and compares what GetPageTitle and SiteTitle return with
 * exact strings. The table pins the reading rules: which tags count, how far a title may run over
 * lines, and how much of a long line is looked at. The file tests separate two outcomes: a path
 * with no regular file behind it gives an empty title, while a file that fails during reading
 * raises FileError. SiteTitle is then checked for its choice between the two index names.
 */
#include "sitemap/pagetitle.h"

#include "sitemap/commonmap.h"
#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

// name doubles as the test's name through the generator below, so it must be unique and made of
// letters, digits or underscores. Another test source has a TitleCase with other fields; the
// unnamed namespace keeps the two types apart.
struct TitleCase {
    const char* name;
    std::string page;
    std::string title;
};

// Some pages here run to 3 MiB, so a failure shows the name instead of the contents.
void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}


class PageTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PageTitle, Read)
{
    TestTree dir;
    WriteFile(dir / "page.html", GetParam().page);
    EXPECT_EQ(GetPageTitle(dir / "page.html"), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PageTitle,
    ::testing::Values(
        TitleCase{"OneLine", "<html><head><title>Home page</title></head>\r\n", "Home page"},
        TitleCase{"CapitalTags", "<HTML><HEAD><TITLE>My Site</TITLE></HEAD>\r\n", "My Site"},
        TitleCase{"MixedCaseTags", "<Title>Mixed</tItLe>", "Mixed"},
        TitleCase{"TrimmedBlanksAndTabs", "<title> \t Spaced  out \t</title>", "Spaced  out"},
        TitleCase{"ClosingOnNextLine", "<head><title>\r\nHome</title></head>\r\n", "Home"},
        TitleCase{"TwoLinesJoinedByBlank", "<title>First part\r\nsecond part</title>\r\n", "First part second part"},
        TitleCase{"LfOnlyLineEnds", "<title>First part\nsecond part</title>\n", "First part second part"},
        TitleCase{"ThreeLinesGivenUp", "<title>One\r\ntwo\r\nthree</title>\r\n", ""},
        TitleCase{"LaterTitleAfterGivenUp", "<title>One\r\ntwo\r\nthree</title>\r\n<title>Later</title>\r\n", "Later"},
        TitleCase{"OpeningOnSkippedLineIgnored", "<title>One\r\n<title>two\r\n<title>Third</title>\r\n", "Third"},
        TitleCase{"AttributeInTag", "<title lang=\"en\">Not found</title>\r\n", ""},
        TitleCase{"BlankInsideTag", "<title >Not found</title>\r\n", ""},
        TitleCase{"EmptyTitle", "<title></title>\r\n<title>Second</title>\r\n", ""},
        TitleCase{"NoTitle", "<html><body>Nothing here</body></html>\r\n", ""},
        TitleCase{"EmptyFile", "", ""},
        TitleCase{"OpeningAtEndOfFile", "<html>\r\n<title>Unclosed", ""},
        TitleCase{"EntitiesKept", "<title>Fish &amp; Chips &lt;3</title>", "Fish &amp; Chips &lt;3"},
        TitleCase{"FirstClosingTagCuts", "<title>A</title>B</title>", "A"},
        TitleCase{"TextBeforeTagDropped", "junk <title>Real</title>", "Real"},
        TitleCase{"Utf8Kept", "<title>Caf\xc3\xa9</title>", "Caf\xc3\xa9"},
        TitleCase{"LoneCrAtEnd", "<title>Tail\r", ""},
        TitleCase{"LongLineAcrossBuffers", std::string(40000, 'x') + "<title>Far</title>", "Far"},
        // A line past a megabyte counts as its first megabyte: a title beyond is not read,
        // one on the lines after it is.
        TitleCase{"TitleWithinTheFirstMegabyte", "<title>Near</title>" + std::string(3 << 20, 'x'), "Near"},
        TitleCase{"TitleBeyondTheFirstMegabyteOfALine", std::string(2 << 20, 'x') + "<title>Far</title>", ""},
        TitleCase{"TitleAfterAnEndlessLine", std::string(3 << 20, 'x') + "\n<title>Next</title>", "Next"},
        // The cut line ends with the opening tag; the next line closes the element.
        TitleCase{"CutJustPastTheOpeningTag", std::string((1 << 20) - 7, 'x') + "<title>Cut\nline</title>", "line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageTitleFile, MissingOrNotAFileGivesEmpty)
{
    TestTree dir;
    std::filesystem::create_directory(dir / "folder.html");
    EXPECT_EQ(GetPageTitle(dir / "absent.html"), "");
    EXPECT_EQ(GetPageTitle(dir / "folder.html"), "");
    EXPECT_EQ(GetPageTitle(""), "");
    // Asserted, because without the FIFO the next check would pass merely as one more missing
    // file.
    ASSERT_EQ(::mkfifo((dir / "fifo.html").c_str(), 0644), 0);
    EXPECT_EQ(GetPageTitle(dir / "fifo.html"), "") << "a FIFO is not opened: it could block";
}

TEST(PageTitleFile, UnreadablePageRaisesNamingIt)
{
    TestTree dir;
    // /proc/self/mem is a regular file whose first page cannot be read: a read error even as root.
    std::filesystem::create_symlink("/proc/self/mem", dir / "broken.html");
    try {
        // The result is of no interest; reaching the next line means that the read error was
        // swallowed.
        GetPageTitle(dir / "broken.html");
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The error carries the path the caller passed, not the target of the symbolic link.
        EXPECT_EQ(e.path(), dir / "broken.html");
    }
}

TEST(SiteTitle, IndexHtmlBeforeIndexHtm)
{
    TestTree site;
    EXPECT_EQ(SiteTitle(site.Root()), "");
    WriteFile(site / "index.htm", "<title>From htm</title>");
    EXPECT_EQ(SiteTitle(site.Root()), "From htm");
    WriteFile(site / "index.html", "<p>no title</p>");
    EXPECT_EQ(SiteTitle(site.Root()), "") << "index.html exists, so index.htm is not read";
}

}  // namespace
}  // namespace sitemap
