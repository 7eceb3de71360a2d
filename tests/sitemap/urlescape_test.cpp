/*
 * Checks how URL paths are percent-encoded, how the result is escaped for XML and HTML, and how
 * two spellings of a path are brought to one form. The table drives two parameterized tests: a row
 * goes through the plain encoder, then through the appending function once per markup form. The
 * tests after it pin the entity spellings, the handling of text already in the buffer, and the
 * normal form.
 */
#include "sitemap/urlescape.h"

#include <gtest/gtest.h>

#include <utility>

namespace sitemap {
namespace {

struct EscapeCase {
    // Becomes part of the generated test name, so GoogleTest needs it unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    std::string input;
    std::string encoded;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// EscapeCase.
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}


class PathEncoding : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PathEncoding, Encodes)
{
    EXPECT_EQ(PercentEncodePath(GetParam().input), GetParam().encoded);
}

TEST_P(PathEncoding, AppendedInMarkupAsEscapedAfterEncoding)
{
    const std::string& encoded = GetParam().encoded;
    // An ampersand and a single quote survive percent-encoding, so the markup step still has to
    // change them; a double quote or an angle bracket has become %22, %3C or %3E by then.
    const std::pair<UrlMarkup, std::string> forms[] = {
        {UrlMarkup::Plain, encoded}, {UrlMarkup::Xml, XmlEscape(encoded)}, {UrlMarkup::Html, HtmlEscape(encoded)}};
    for (const auto& [markup, expected] : forms) {
        std::string out = "<a>";
        AppendEncodedPath(out, GetParam().input, markup);
        EXPECT_EQ(out, "<a>" + expected) << static_cast<int>(markup);
    }
}

// The rows with control bytes and a NUL pass an explicit length: without the 3, "a\0b" would end
// at the NUL and test just "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathEncoding,
    ::testing::Values(
        EscapeCase{"PlainPathUntouched", "docs/guide/intro-1_2.~x.htm", "docs/guide/intro-1_2.~x.htm"},
        EscapeCase{"SubDelimsAndColonAtKept", "!$&'()*+,;=:@", "!$&'()*+,;=:@"},
        EscapeCase{"Space", "my page.html", "my%20page.html"},
        EscapeCase{"PercentHashQuestion", "100%#1?.html", "100%25%231%3F.html"},
        // A name saved with an escape in it is served by that name: its "%" is a character.
        EscapeCase{"EscapeInAName", "my%20page.html", "my%2520page.html"},
        EscapeCase{"Backslash", "a\\b.html", "a%5Cb.html"},
        EscapeCase{"QuoteAndAngles", "\"<a>\".html", "%22%3Ca%3E%22.html"},
        EscapeCase{"ControlBytes", std::string("a\x01\x7f\tb", 5), "a%01%7F%09b"},
        EscapeCase{"NulByte", std::string("a\0b", 3), "a%00b"},
        EscapeCase{"Utf8UpperHex", "caf\xc3\xa9.html", "caf%C3%A9.html"},
        EscapeCase{"HighBytes", "\x80\xff", "%80%FF"},
        EscapeCase{"Brackets", "[x]{y}|^`", "%5Bx%5D%7By%7D%7C%5E%60"},
        // Kept bytes are looked at eight at a time: escapes on either side of such a block.
        EscapeCase{"EscapesBetweenLongRunsOfKeptBytes", "abcdefgh ijklmnopq&'r s", "abcdefgh%20ijklmnopq&'r%20s"},
        EscapeCase{"EscapeRightAfterEightKeptBytes", "abcdefgh\x80", "abcdefgh%80"},
        EscapeCase{"SixteenKeptBytes", "abcdefghijklmnop", "abcdefghijklmnop"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupEscaping, XmlAndHtml)
{
    EXPECT_EQ(XmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(HtmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(XmlEscape("&amp;"), "&amp;amp;") << "text is escaped as it stands";
    EXPECT_EQ(XmlEscape("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(MarkupEscaping, AppendedAfterWhatIsThere)
{
    std::string out = "x";
    AppendEncodedPath(out, "a&b'c d<e", UrlMarkup::Xml);
    EXPECT_EQ(out, "xa&amp;b&apos;c%20d%3Ce");
    out = "x";
    AppendEncodedPath(out, "a&b'c", UrlMarkup::Html);
    EXPECT_EQ(out, "xa&amp;b&#39;c");
    out = "x";
    AppendHtmlEscaped(out, "a&b<c>d\"e'f");
    EXPECT_EQ(out, "xa&amp;b&lt;c&gt;d&quot;e&#39;f");
    out = "x";
    // With true as the third argument both quotes stay as they are, while the angle brackets are
    // still escaped.
    AppendHtmlEscaped(out, "'<b>'", true);
    EXPECT_EQ(out, "x'&lt;b&gt;'");
    out = "x";
    AppendHtmlEscaped(out, "");
    EXPECT_EQ(out, "x");
}

TEST(PercentEncoding, NormalisedForComparing)
{
    EXPECT_EQ(NormalisePercentEncoding("/a b/caf\xc3\xa9"), "/a%20b/caf%C3%A9");
    // Hex digits go to upper case, and an escape is undone where the byte needs none: %7e becomes
    // ~ and %41 becomes A, but %2f stays an escape, %2F, because a bare slash would separate
    // names.
    EXPECT_EQ(NormalisePercentEncoding("/%c3%a9%2f%7e%41"), "/%C3%A9%2F~A");
    EXPECT_EQ(NormalisePercentEncoding("/100%/%2"), "/100%/%2") << "a lone % stays";
    EXPECT_EQ(NormalisePercentEncoding("/a?b=c&d"), "/a?b=c&d");
}

}  // namespace
}  // namespace sitemap
