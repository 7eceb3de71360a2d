// Titles read in the encoding their page is written in, as a browser finds it, and handed to
// the HTML map in UTF-8.
#include "sitemap/pageencoding.h"

#include "sitemap/pagereader.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

// The extension in file is part of the case: the same kind of title is dropped from code.php and
// kept in code.html.
struct TitleCase {
    const char* what;
    const char* file;
    std::string page;
    std::string mapTitle;  // UTF-8
};

// GoogleTest finds this overload by argument-dependent lookup. The suite is instantiated without a
// name generator, so its cases are numbered, and the file name printed here tells which one
// failed.
void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.file;
}

// This makes 4 + 1100 + 4 = 1108 bytes. After "<head>" the meta tag in late.html starts at offset
// 1114, past the 1,024 bytes searched. It must stay above kTitleCases: both are built at run time
// in order of definition, and the table copies this string.
const std::string kComment1100 = "<!--" + std::string(1100, '-') + "-->\n";

// Non-ASCII input is written as hex escapes so that the exact bytes are fixed. A literal is split
// where the next letter is a hex digit: "\xAB" "chez" would otherwise take the c into the escape.
// In broken.html, E9 before Z gives one U+FFFD, the cut F0 9F 98 gives one, and ED A0 80, a
// surrogate that UTF-8 forbids, gives one for each of its three bytes.
const TitleCase kTitleCases[] = {
    {"UTF-8 without a declaration", "utf8.html", "<html><head><title>Caf\xC3\xA9 \xE2\x82\xAC</title>", "Café €"},
    {"UTF-8 byte-order mark", "bom.html", "\xEF\xBB\xBF<title>Caf\xC3\xA9</title>", "Café"},
    {"the byte-order mark beats the meta tag", "bom-meta.html",
     "\xEF\xBB\xBF<meta charset=\"windows-1251\"><title>Caf\xC3\xA9</title>", "Café"},
    {"windows-1252 by <meta charset>", "cp1252.html",
     "<head>\n<META CHARSET='windows-1252'>\n<title>Caf\xE9 \x80 \x93quoted\x94</title>", "Café € “quoted”"},
    {"ISO-8859-1 by http-equiv is read as windows-1252", "equiv.html",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n<title>\x80 Caf\xE9</title>",
     "€ Café"},
    {"quoted charset in the content", "equiv-quoted.html",
     "<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type><title>\xC1</title>", "а"},
    {"undeclared Latin-1 falls back to windows-1252", "latin1.html", "<title>Fran\xE7ois \xAB" "chez\xBB</title>",
     "François «chez»"},
    {"Shift_JIS declared", "sjis.html",
     "<meta http-equiv=\"content-type\" content=\"text/html; charset=Shift_JIS\">\n<title>\x93\xFA\x96\x7B\x8C\xEA</title>",
     "日本語"},
    {"a Shift_JIS label of the Windows set", "sjis2.html", "<meta charset=x-sjis><title>\x87\x40</title>", "①"},
    {"a declaration after the first 1,024 bytes is not seen", "late.html",
     "<head>" + kComment1100 + "<meta charset=\"windows-1251\"><title>Caf\xC3\xA9</title>", "Café"},
    {"a commented-out declaration is not seen", "commented.html",
     "<!-- <meta charset=\"koi8-r\"> --><title>Caf\xE9</title>", "Café"},
    {"an unknown label is passed over", "unknown.html",
     "<meta charset=\"no-such\"><meta charset=\"koi8-r\"><title>\xC1</title>", "а"},
    {"declared UTF-8 with broken bytes: one U+FFFD for each cut sequence, as browsers read it", "broken.html",
     "<meta charset=\"utf-8\"><title>A\xE9Z \xF0\x9F\x98 \xED\xA0\x80</title>",
     "A\xEF\xBF\xBDZ \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"Shift_JIS cut in the middle of a character", "sjis-cut.html",
     "<meta charset=\"shift_jis\"><title>\x93\xFA\x96</title>", "日\xEF\xBF\xBD"},
    {"a declared UTF-16 is read as UTF-8", "utf16.html", "<meta charset=\"utf-16\"><title>Caf\xC3\xA9</title>",
     "Café"},
    {"references stay for the map's decoder", "refs.html", "<meta charset=\"windows-1252\"><title>&eacute;\xE9</title>",
     "&eacute;é"},
    {"markup in a title is kept as text for the map to escape", "markup.html",
     "<title><script>alert(1)</script></title>", "<script>alert(1)</script>"},
    {"a PHP title made by code is no title", "code.php", "<title><?php echo $t; ?></title>", ""},
    {"so is one of a .PHP page", "code2.PHP", "<title>Site <?= $name ?></title>", ""},
    {"an HTML page keeps such a title", "code.html", "<title>a <? b</title>", "a <? b"},
    {"a PHP page with a plain title keeps it", "plain.php", "<title>Plain</title>", "Plain"},
};

// The leading :: is needed: inside namespace sitemap a plain testing would find sitemap::testing,
// the helpers' namespace, before GoogleTest's.
class PageEncoding : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PageEncoding, MapTitleInUtf8)
{
    TestTree site;
    WriteFile(site / GetParam().file, GetParam().page);
    const PageFacts facts = ReadPageFacts(site / GetParam().file);
    EXPECT_EQ(facts.mapTitle, GetParam().mapTitle) << GetParam().what;
    // The comparison above would pass if a table row itself held broken UTF-8 and the reader
    // returned the same bytes; this check would not.
    EXPECT_TRUE(IsValidUtf8(facts.mapTitle)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageEncoding, ::testing::ValuesIn(kTitleCases));

// PageFacts carries the title twice: title keeps the byte E9 as the page has it, while mapTitle is
// the converted form the table above checks. Converting title as well would break this.
TEST(PageEncoding, WindowListKeepsThePageBytes)
{
    TestTree site;
    WriteFile(site / "cp.html", "<meta charset=windows-1252><title>Caf\xE9</title>");
    EXPECT_EQ(ReadPageFacts(site / "cp.html").title, "Caf\xE9");
}

// Lookup trims blanks and ignores letter case, and a label can lead to a wider encoding than it
// names, as Latin1 does to windows-1252. An unknown or empty label gives an empty string, which
// differs from "replacement", a real answer for encodings browsers refuse to decode.
TEST(PageEncoding, LabelsAsBrowsersName)
{
    const std::pair<const char*, const char*> labels[] = {
        {" Latin1 ", "windows-1252"}, {"US-ASCII", "windows-1252"}, {"iso-8859-9", "windows-1254"},
        {"SJIS", "Shift_JIS"},        {"utf8", "UTF-8"},            {"gb2312", "GBK"},
        {"ks_c_5601-1987", "EUC-KR"}, {"iso-2022-kr", "replacement"}, {"x-mac-roman", "macintosh"},
        {"utf-8x", ""},               {"", ""},
    };
    for (const auto& [label, encoding] : labels)
        EXPECT_EQ(EncodingForLabel(label), encoding) << label;
}

TEST(PageEncoding, ConvertsEveryFamily)
{
    EXPECT_EQ(ToUtf8("\xE0\xF0", "windows-1251"), "ар");
    EXPECT_EQ(ToUtf8("\xC7\xD1\xB1\xDB", "EUC-KR"), "한글");
    EXPECT_EQ(ToUtf8("\xD6\xD0\xCE\xC4", "GBK"), "中文");
    // ESC $ B switches to two-byte JIS X 0208, where 24 22 is the kana, and ESC ( B switches back
    // to ASCII. The escapes themselves leave nothing in the output.
    EXPECT_EQ(ToUtf8("\x1B$B$\"\x1B(B", "ISO-2022-JP"), "あ");
    EXPECT_EQ(ToUtf8("\xA4\xA4", "Big5"), "中");
    EXPECT_EQ(ToUtf8("\x81\x8D", "windows-1252"), "\xC2\x81\xC2\x8D") << "the C1 gaps as browsers read them";
    // Bytes from 80 up map to U+F780 plus their distance from 80, so 80 becomes U+F780, which is
    // EF 9E 80 in UTF-8; ASCII stays as it is.
    EXPECT_EQ(ToUtf8("a\x80", "x-user-defined"), "a\xEF\x9E\x80");
    // The input is not decoded byte by byte: three bytes give a single U+FFFD.
    EXPECT_EQ(ToUtf8("abc", "replacement"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sitemap
