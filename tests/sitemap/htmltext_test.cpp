// Page titles as the HTML map writes them: references read as browsers read them, and no
// markup of a page carried into the map.
#include "sitemap/htmltext.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

// The texts are std::string and not const char*, because one title contains a zero byte.
struct TitleCase {
    const char* name;
    std::string title;  // as the page holds it
    std::string html;   // as the map writes it
};

// Keeps failure output to the case's name. It must stay in the namespace of TitleCase to be found.
void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class TitleText : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleText, AsTheMapWritesIt)
{
    // The two functions must agree, and the appending one may not disturb what the line already
    // holds.
    EXPECT_EQ(TitleAsHtmlText(GetParam().title), GetParam().html);
    std::string line = "<li>";
    AppendTitleAsHtmlText(line, GetParam().title);
    EXPECT_EQ(line, "<li>" + GetParam().html) << "appended after what is there";
}

// References are decoded first and the result is escaped, so "&#60;" ends as "&lt;". Without a
// full match the longest old name counts: "&notit;" gives the sign for "not" followed by "it;",
// while "&notin;" is a name of its own. Zero, surrogates and numbers past 0x10FFFF become U+FFFD,
// even those too large for 32 bits. The control case passes its length of 6, since the zero would
// otherwise end the string; its last byte and "&#1;" give the two blanks before d.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleText,
    testing::Values(
        TitleCase{"Plain", "My Site", "My Site"},
        TitleCase{"ScriptIsText", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        TitleCase{"TagBreakout", "x</a><img src=x onerror=alert(2)>", "x&lt;/a&gt;&lt;img src=x onerror=alert(2)&gt;"},
        TitleCase{"QuoteEscapedApostropheKept", "Bob's \"best\"", "Bob's &quot;best&quot;"},
        TitleCase{"WellFormedReferencesUnchanged", "Fish &amp; Chips &lt;3 &gt; &quot;", "Fish &amp; Chips &lt;3 &gt; &quot;"},
        TitleCase{"EncodedMarkupStaysText", "&lt;b&gt;bold&lt;/b&gt;", "&lt;b&gt;bold&lt;/b&gt;"},
        TitleCase{"BareAmpersand", "Tom & Jerry", "Tom &amp; Jerry"},
        TitleCase{"NamedReference", "Caf&eacute; &copy; 2020", "Caf\xc3\xa9 \xc2\xa9 2020"},
        TitleCase{"LegacyNameWithoutSemicolon", "&copy 2020 &AMP", "\xc2\xa9 2020 &amp;"},
        TitleCase{"LongestLegacyPrefix", "&notit; &notin;", "\xc2\xacit; \xe2\x88\x89"},
        TitleCase{"UnknownNameStays", "&bogus; &", "&amp;bogus; &amp;"},
        TitleCase{"DecimalAndHex", "&#233;&#xE9;&#XE9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
        TitleCase{"NumberOfAnAngleBracket", "&#60;script&#x3e;", "&lt;script&gt;"},
        TitleCase{"Windows1252Range", "&#128;&#150;", "\xe2\x82\xac\xe2\x80\x93"},
        TitleCase{"NoCharacterGivesReplacement", "&#0;&#xD800;&#x110000;&#99999999999;",
                  "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        TitleCase{"NoDigits", "&#; &#x; &#", "&amp;#; &amp;#x; &amp;#"},
        TitleCase{"ControlBytesBecomeSpaces", std::string("a\0b\tc\x7f", 6) + "&#1;d", "a b c  d"},
        TitleCase{"Utf8Untouched", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
