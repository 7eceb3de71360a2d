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
        TitleCase{"BlankRunsCollapsedAndTrimmed", "<title> \t Spaced \x01\x1f out \t</title>", "Spaced out"},
        TitleCase{"ClosingOnNextLine", "<head><title>\r\nHome</title></head>\r\n", "Home"},
        TitleCase{"TwoLinesJoinedByBlank", "<title>First part\r\nsecond part</title>\r\n", "First part second part"},
        TitleCase{"LfOnlyLineEnds", "<title>First part\nsecond part</title>\n", "First part second part"},
        TitleCase{"ThreeLinesJoined", "<title>One\r\ntwo\r\nthree</title>\r\n", "One two three"},
        TitleCase{"FiveIndentedLines",
                  "<head>\n  <title>\n    Getting started\n\t\t&mdash;\n    Project docs\n  </title>\n</head>\n",
                  "Getting started &mdash; Project docs"},
        // The first element decides: a browser reads no later one, not even after an empty one.
        TitleCase{"LaterTitleIgnored", "<title>One\r\ntwo\r\nthree</title>\r\n<title>Later</title>\r\n", "One two three"},
        TitleCase{"EmptyTitle", "<title></title>\r\n<title>Second</title>\r\n", ""},
        TitleCase{"OnlyBlanksIsEmpty", "<title> \r\n\t </title>\r\n<title>Second</title>\r\n", ""},
        TitleCase{"OpeningTagInsideTheTextIsText", "<title>One\r\n<title>two\r\n<title>Third</title>\r\n",
                  "One <title>two <title>Third"},
        // The opening tag with attributes, in any case and over line ends.
        TitleCase{"AttributeInTag", "<title lang=\"en\">English</title>\r\n", "English"},
        TitleCase{"ReactHelmet", "<head><title data-rh=\"true\">Intro | My Docs</title><meta data-rh=\"true\">",
                  "Intro | My Docs"},
        TitleCase{"BlankInsideTag", "<title >Blank</title>\r\n", "Blank"},
        TitleCase{"SlashEndsTheName", "<title/>Slashed</title>", "Slashed"},
        TitleCase{"TagOverALineEnd", "<TITLE\n lang=en>\nSplit tag</TITLE>", "Split tag"},
        TitleCase{"GreaterThanInQuotedValue", "<title data-x=\"a>b\">T</title>", "T"},
        TitleCase{"SingleQuotedValueOverALineEnd", "<title data-x='a\n>b' lang = 'x>y'>T</title>", "T"},
        // Only a quote just after "=" starts a value: one in a name or an unquoted value does not.
        TitleCase{"QuoteOutsideAValueIsNoQuote", "<title a\"b c=d'e>T</title>", "T"},
        TitleCase{"LongerNamesAreOtherTags", "<titles>No</titles><title-x>No</title-x>\n<title>Yes</title>", "Yes"},
        TitleCase{"NoTitle", "<html><body>Nothing here</body></html>\r\n", ""},
        TitleCase{"EmptyFile", "", ""},
        TitleCase{"OpeningAtEndOfFile", "<html>\r\n<title>Unclosed", ""},
        // An element never closed holds the rest of the page and gives no title.
        TitleCase{"ElementNeverClosed", "<head><title>Never\nclosed</head>\n<body><h1>Body</h1>\n", ""},
        TitleCase{"TagNeverEnded", "<title lang=\"en>T</title>\n", ""},
        TitleCase{"EntitiesKept", "<title>Fish &amp; Chips &lt;3</title>", "Fish &amp; Chips &lt;3"},
        TitleCase{"FirstClosingTagCuts", "<title>A</title>B</title>", "A"},
        TitleCase{"TextBeforeTagDropped", "junk <title>Real</title>", "Real"},
        TitleCase{"Utf8Kept", "<title>Caf\xc3\xa9</title>", "Caf\xc3\xa9"},
        TitleCase{"LoneCrAtEnd", "<title>Tail\r", ""},
        TitleCase{"LongLineAcrossBuffers", std::string(40000, 'x') + "<title>Far</title>", "Far"},
        // Pages are read in pieces of 64 KB: the element goes on into the next piece.
        TitleCase{"ClosingInALaterPiece", "<title>Start" + std::string(70 * 1024, '\n') + "  End\n</title>", "Start End"},
        // A line past a megabyte counts as its first megabyte: a title beyond is not read,
        // one on the lines after it is.
        TitleCase{"TitleWithinTheFirstMegabyte", "<title>Near</title>" + std::string(3 << 20, 'x'), "Near"},
        TitleCase{"TitleBeyondTheFirstMegabyteOfALine", std::string(2 << 20, 'x') + "<title>Far</title>", ""},
        TitleCase{"TitleAfterAnEndlessLine", std::string(3 << 20, 'x') + "\n<title>Next</title>", "Next"},
        // The cut line ends with the opening tag, its text dropped; the next line closes the element.
        TitleCase{"CutJustPastTheOpeningTag", std::string((1 << 20) - 7, 'x') + "<title>Cut\nline</title>", "line"},
        // The text keeps its first megabyte; the closing tag far beyond still ends the element.
        TitleCase{"TextCutAtAMegabyte",
                  "<title>" + std::string(600 * 1024, 'a') + "\n" + std::string(900 * 1024, 'b') + "\n</title>",
                  std::string(600 * 1024, 'a') + " " + std::string((1 << 20) - 600 * 1024 - 1, 'b')}),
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
