// The ending or beginning a site's titles share, found on titles as the map shows them.
#include "sitemap/titlesuffix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sitemap {
namespace {

// The views point at string literals, which live as long as the program; a view of a temporary
// string would dangle by the time the test runs.
struct PartCase {
    const char* name;
    std::vector<std::string_view> titles;
    std::string_view home;
    std::string_view part;
    // Rows that leave it out ask for a suffix.
    bool atStart = false;  // sought as a beginning
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedPart : public testing::TestWithParam<PartCase> {};

TEST_P(SharedPart, LongestPartAtASeparator)
{
    const PartCase& c = GetParam();
    // An empty part stands for nothing shared; a part that is found includes its separator with
    // the blanks around it.
    EXPECT_EQ(c.atStart ? SharedTitlePrefix(c.titles, c.home) : SharedTitleSuffix(c.titles, c.home), c.part);
}

// A part must start at a separator, so " cats | Zoo" shrinks to " | Zoo". Each title must keep
// some words: the longer ending would leave " - Guide | Site" empty, and "Y | Site" lacks it, so "
// | Site" wins. A title that is the site name alone, like "Site", doesn't stop the others, while
// "Contact" does. Home may be the second witness for a lone title, yet a home titled "Welcome!"
// takes nothing away, and home without other titles gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Sites, SharedPart,
    testing::Values(
        PartCase{"Bar", {"About | Site name", "Blog | Site name"}, "", " | Site name"},
        PartCase{"Hyphen", {"std::vector - cppreference.com", "std::map - cppreference.com"}, "", " - cppreference.com"},
        PartCase{"EmDash", {"os \xE2\x80\x94 Files \xE2\x80\x94 Python 3.11", "Glossary \xE2\x80\x94 Python 3.11"},
                   "", " \xE2\x80\x94 Python 3.11"},
        PartCase{"LongestOfSeveral", {"A \xC2\xBB Guide \xC2\xB7 Docs", "B \xC2\xBB Guide \xC2\xB7 Docs"}, "",
                   " \xC2\xBB Guide \xC2\xB7 Docs"},
        PartCase{"DoubleColon", {"Lists :: Manual", "Maps :: Manual"}, "", " :: Manual"},
        PartCase{"ColonAndEnDash", {"Start : Wiki \xE2\x80\x93 Home", "End : Wiki \xE2\x80\x93 Home"}, "",
                   " : Wiki \xE2\x80\x93 Home"},
        PartCase{"SharedWordsBeforeTheSeparatorStay", {"Big cats | Zoo", "Small cats | Zoo"}, "", " | Zoo"},
        PartCase{"OnePageIsNotEnough", {"About | Site"}, "", ""},
        PartCase{"HomeCountsAsTheSecond", {"About | Site"}, "Home | Site", " | Site"},
        PartCase{"HomeTitledOtherwiseIsShownWhole", {"About | Site", "Blog | Site"}, "Welcome!", " | Site"},
        PartCase{"PagesNamedBySiteNameAlone", {"Site", "About | Site", "Site", "Blog | Site"}, "", " | Site"},
        PartCase{"OneTitleWithout", {"About | Site", "Blog | Site", "Contact"}, "", ""},
        PartCase{"OneTitleOfOtherSite", {"About | Site", "Blog | Site", "Blog | Other Site"}, "", ""},
        PartCase{"WouldLeaveATitleEmpty", {"| Site", "About | Site"}, "", ""},
        PartCase{"ShorterEndingKeepsEveryTitle", {" - Guide | Site", "X - Guide | Site", "Y | Site"}, "", " | Site"},
        PartCase{"NoSeparatorNoSuffix", {"Site about", "Site blog about"}, "", ""},
        PartCase{"HyphenInsideAWordIsNone", {"Well-known", "Little-known"}, "", ""},
        PartCase{"BlankOnOneSideIsNone", {"A |Site", "B |Site"}, "", ""},
        PartCase{"EscapedTextComparedAsShown", {"Tom &amp; Jerry | Fish &amp; Chips", "Pie | Fish &amp; Chips"}, "",
                   " | Fish &amp; Chips"},
        PartCase{"NoTitles", {}, "Home | Site", ""},
        PartCase{"Prefix", {"Journal - About", "Journal - Tags"}, "Journal", "Journal - ", true},
        PartCase{"LongestPrefix", {"Docs \xC2\xBB Guide \xC2\xBB A", "Docs \xC2\xBB Guide \xC2\xBB B"}, "",
                   "Docs \xC2\xBB Guide \xC2\xBB ", true},
        PartCase{"PrefixOfSomeTitlesOnly", {"Journal - About", "Journal - Tags", "Tags - Journal"}, "", "", true},
        PartCase{"PrefixNeedsWordsAfterIt", {"Journal - ", "Journal - Tags"}, "", "", true},
        PartCase{"PrefixNamedAloneIsShownWhole", {"Journal", "Journal :: About", "Journal :: Tags"}, "",
                   "Journal :: ", true},
        PartCase{"SuffixIsNoPrefix", {"About | Site", "Blog | Site"}, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// These take the result of the shared-part search, so a suffix loses its leading separator and a
// prefix its trailing one.
TEST(SiteNameOfPart, IsThePartWithoutItsSeparator)
{
    EXPECT_EQ(SiteNameOfPrefix("Journal - "), "Journal");
    // Only the separator at the end goes: the bar inside "A | B" belongs to the name.
    EXPECT_EQ(SiteNameOfPrefix("A | B :: "), "A | B");
    EXPECT_EQ(SiteNameOfSuffix(" | Site name"), "Site name");
    EXPECT_EQ(SiteNameOfSuffix(" \xE2\x80\x94 Python 3.11"), "Python 3.11");
    EXPECT_EQ(SiteNameOfSuffix(" :: Manual"), "Manual");
    // An empty part, the answer when nothing is shared, gives an empty name.
    EXPECT_EQ(SiteNameOfSuffix(""), "");
}

}  // namespace
}  // namespace sitemap
