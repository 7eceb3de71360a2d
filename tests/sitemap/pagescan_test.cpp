// A page's facts come out the same however its bytes are cut into the pieces read: lines, line
// ends, cut lines and the head's limit do not depend on where one read ends and the next begins.
#include "sitemap/pagescan.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

// Rows are filled by position, so a new field belongs at the end or every row has to change. title
// holds the page's own bytes and mapTitle their UTF-8 form, which is why the two differ in the
// rows with \xe9.
struct ScanCase {
    const char* name;
    std::string page;
    std::string title;
    std::string mapTitle;
    bool noindex = false;
    std::string canonical;
    std::string language;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

// The text in UTF-16 after its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

constexpr std::u16string_view kUtf16Head =
    u"<html lang=de><head>\r\n<title>Gr\u00FC\u00DFe \U0001F600</title>\r\n"
    u"<meta name=robots content=noindex><link rel=canonical href=\"/a\">\r\n</head><body>x</body>";

// Lines that fill a head up to the size it is read to.
const std::string kHeadOfLines = [] {
    std::string lines;
    while (lines.size() < PageScan::kMaxHeadBytes)
        lines += std::string(63, 'x') + '\n';
    return lines;
}();
const std::string kNoindex = "<meta name=robots content=noindex>";
const std::string kLongStyle = "<style>\n" + std::string(300 * 1024, 'a') + "\n</style>\n";

// Feeds the page to one PageScan, piece by piece, and flags the piece that reaches the end. With
// 10 bytes and pieces of 7 the scan gets 7 bytes, then 3 with the flag set. An empty page is fed
// once, as an empty last piece. The piece size must not be zero, or the position would stand
// still.
PageFacts ScanInPieces(std::string_view page, std::size_t piece)
{
    PageScan scan;
    std::size_t at = 0;
    for (;;) {
        const std::string_view part = page.substr(at, piece);
        at += part.size();
        // This is the sole way out of the loop, so Feed has to return false for the last piece at
        // the latest; it may do so sooner, and the rest of the page is then not fed.
        if (!scan.Feed(part, at == page.size()))
            break;
    }
    // The name matches the file written by the test below, so rules that go by the extension, as
    // for PHP pages, act alike in both readings.
    return scan.Facts("page.html");
}

class PageScanPieces : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PageScanPieces, FactsDoNotDependOnThePieces)
{
    const ScanCase& c = GetParam();
    TestTree site;
    WriteFile(site / "page.html", c.page);
    const PageFacts read = ReadPageFacts(site / "page.html");
    // Pieces of one byte put a cut inside every tag and between CR and LF. The page size plus one
    // gives the whole page at once, and stays above zero even for an empty page.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, c.page.size() + 1}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        const PageFacts facts = ScanInPieces(c.page, piece);
        EXPECT_EQ(facts.title, c.title);
        EXPECT_EQ(facts.mapTitle, c.mapTitle);
        EXPECT_EQ(facts.robotsNoindex, c.noindex);
        EXPECT_EQ(facts.canonical, c.canonical);
        EXPECT_EQ(facts.languageLinks.language, c.language);
        // The table has no column for alternates, so the reading from the file is the yardstick
        // here.
        EXPECT_EQ(facts.languageLinks.alternates, read.languageLinks.alternates);
        EXPECT_EQ(facts.title, read.title) << "a file is read as the pieces are";
        EXPECT_EQ(facts.robotsNoindex, read.robotsNoindex);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageScanPieces,
    ::testing::Values(
        ScanCase{"WholeHead",
                 "<html lang=de><head>\r\n<title>Haus</title>\r\n<meta name=robots content=\"noindex\">\r\n"
                 "<link rel=canonical href=\"/a\">\r\n<link rel=alternate hreflang=en href=\"/en\">\r\n"
                 "</head><body>x</body>",
                 "Haus", "Haus", true, "/a", "de"},
        ScanCase{"TitleOverTwoLines", "<title>First\r\nsecond</title>\r\n", "First second", "First second", false, "", ""},
        ScanCase{"LoneCrAtTheEnd", "<title>Tail\r", "", "", false, "", ""},
        ScanCase{"LoneCrInsideIsABlank", "<title>A\rB</title>\r\n", "A B", "A B", false, "", ""},
        // The title's opening tag and text over lines without a "<", then the rest of the head.
        ScanCase{"TitleOverFiveLines",
                 "<head>\r\n<title\r\n  data-rh=\"true\">\r\n  Docs\r\n\r\n  home\r\n</title>\r\n"
                 "<meta name=robots content=noindex>\r\n</head>\r\n<body>",
                 "Docs home", "Docs home", true, "", ""},
        // ESC is no blank: ISO-2022-JP text starts with one.
        ScanCase{"Iso2022JpTitle", "<meta charset=iso-2022-jp><title> \x1B$B$\"\x1B(B </title>", "\x1B$B$\"\x1B(B",
                 "\xE3\x81\x82", false, "", ""},
        ScanCase{"NoTagAtAll", "lorem ipsum\ndolor", "", "", false, "", ""},
        ScanCase{"TagsAfterTheHeadLimit",
                 "<head>\n" + kHeadOfLines + "<meta name=robots content=noindex><title>T</title>",
                 "T", "T", false, "", ""},
        // The head ends at a real end tag: inline style sheets and scripts of any size, and a
        // "<body" in a comment, a script, an attribute or a template, do not end it.
        ScanCase{"NoindexAfterALongStyleSheet", "<head><title>T</title>" + kLongStyle + kNoindex + "</head>", "T", "T",
                 true, "", ""},
        ScanCase{"BodyInAComment", "<head><!-- <body> -->" + kNoindex, "", "", true, "", ""},
        ScanCase{"BodyInACommentOverLines", "<head><!--\n<body>\n-->\n" + kNoindex, "", "", true, "", ""},
        ScanCase{"BodyInAScriptString", "<head><script>var s = \"<body>\";\n</script>" + kNoindex, "", "", true, "",
                 ""},
        ScanCase{"HeadEndInAnAttribute", "<head><meta name=x content=\"</head>\">\n" + kNoindex, "", "", true, "", ""},
        ScanCase{"BodyInATemplate", "<head><template><body></template>" + kNoindex, "", "", true, "", ""},
        // A tag in a title's text, a script or a template is none of the head's.
        ScanCase{"MetaInTheTitle", "<head><title>Write " + kNoindex + "</title></head>", "Write " + kNoindex,
                 "Write " + kNoindex, false, "", ""},
        ScanCase{"MetaInAScript", "<head><script>\ndocument.write('" + kNoindex + "');\n</script></head>", "", "",
                 false, "", ""},
        ScanCase{"CanonicalInATemplate", "<template><link rel=canonical href=/t></template><link rel=canonical href=/c>",
                 "", "", false, "/c", ""},
        // A UTF-16 page is read in UTF-8, its surrogate pairs cut by any piece.
        ScanCase{"Utf16LittleEndian", Utf16(kUtf16Head, false), "Gr\u00FC\u00DFe \U0001F600", "Gr\u00FC\u00DFe \U0001F600",
                 true, "/a", "de"},
        ScanCase{"Utf16BigEndian", Utf16(kUtf16Head, true), "Gr\u00FC\u00DFe \U0001F600", "Gr\u00FC\u00DFe \U0001F600",
                 true, "/a", "de"},
        ScanCase{"Utf16LoneSurrogate", Utf16(u"<title>a\xD800" u"b</title>", false), "a\uFFFDb", "a\uFFFDb", false, "", ""},
        // An ISO-2022-JP title that starts with its escape sequence, with and without a declaration.
        ScanCase{"Iso2022JpTitleFirstByteEscapeDeclared", "<meta charset=iso-2022-jp><title>\x1B$B$\"$$\x1B(B</title>",
                 "\x1B$B$\"$$\x1B(B", "\u3042\u3044", false, "", ""},
        ScanCase{"Iso2022JpTitleFirstByteEscapeUndeclared", "<title>\x1B$B$\"$$\x1B(B abc</title>",
                 "\x1B$B$\"$$\x1B(B abc", "\u3042\u3044 abc", false, "", ""},
        ScanCase{"HeadMarkEndsTheHead", "<head></head>\n<meta name=robots content=noindex>", "", "", false, "", ""},
        ScanCase{"CutJustPastTheOpeningTag", std::string((1 << 20) - 7, 'x') + "<title>Cut\nline</title>", "line",
                 "line", false, "", ""},
        ScanCase{"TitleAfterAnEndlessLine", std::string(3 << 20, 'x') + "\n<title>Next</title>", "Next", "Next", false, "", ""},
        // Text before the head's first "<" moves a later declaration out of its window.
        ScanCase{"DeclarationAfterShortText", "text\n<meta charset=koi8-r><meta name=robots content=noindex>"
                 "<title>Caf\xe9</title>", "Caf\xe9", "Caf\xd0\x98", true, "", ""},
        ScanCase{"DeclarationAfterLongText", std::string(1500, 'x') + "\n<meta charset=koi8-r>"
                 "<meta name=robots content=noindex><title>Caf\xe9</title>", "Caf\xe9", "Caf\xc3\xa9", true, "", ""},
        ScanCase{"DeclaredEncoding", "<meta charset=iso-8859-1><title>Caf\xe9</title>", "Caf\xe9", "Caf\xc3\xa9", false, "",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
