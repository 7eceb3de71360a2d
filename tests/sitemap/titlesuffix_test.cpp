// The ending a site's titles share, found on titles as the map shows them.
#include "sitemap/titlesuffix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sitemap {
namespace {

struct SuffixCase {
    const char* name;
    std::vector<std::string_view> titles;
    std::string_view home;
    std::string_view suffix;
};

void PrintTo(const SuffixCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedSuffix : public testing::TestWithParam<SuffixCase> {};

TEST_P(SharedSuffix, LongestEndingAtASeparator)
{
    EXPECT_EQ(SharedTitleSuffix(GetParam().titles, GetParam().home), GetParam().suffix);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, SharedSuffix,
    testing::Values(
        SuffixCase{"Bar", {"About | Site name", "Blog | Site name"}, "", " | Site name"},
        SuffixCase{"Hyphen", {"std::vector - cppreference.com", "std::map - cppreference.com"}, "", " - cppreference.com"},
        SuffixCase{"EmDash", {"os \xE2\x80\x94 Files \xE2\x80\x94 Python 3.11", "Glossary \xE2\x80\x94 Python 3.11"},
                   "", " \xE2\x80\x94 Python 3.11"},
        SuffixCase{"LongestOfSeveral", {"A \xC2\xBB Guide \xC2\xB7 Docs", "B \xC2\xBB Guide \xC2\xB7 Docs"}, "",
                   " \xC2\xBB Guide \xC2\xB7 Docs"},
        SuffixCase{"DoubleColon", {"Lists :: Manual", "Maps :: Manual"}, "", " :: Manual"},
        SuffixCase{"ColonAndEnDash", {"Start : Wiki \xE2\x80\x93 Home", "End : Wiki \xE2\x80\x93 Home"}, "",
                   " : Wiki \xE2\x80\x93 Home"},
        SuffixCase{"SharedWordsBeforeTheSeparatorStay", {"Big cats | Zoo", "Small cats | Zoo"}, "", " | Zoo"},
        SuffixCase{"OnePageIsNotEnough", {"About | Site"}, "", ""},
        SuffixCase{"HomeCountsAsTheSecond", {"About | Site"}, "Home | Site", " | Site"},
        SuffixCase{"HomeTitledOtherwiseIsShownWhole", {"About | Site", "Blog | Site"}, "Welcome!", " | Site"},
        SuffixCase{"PagesNamedBySiteNameAlone", {"Site", "About | Site", "Site", "Blog | Site"}, "", " | Site"},
        SuffixCase{"OneTitleWithout", {"About | Site", "Blog | Site", "Contact"}, "", ""},
        SuffixCase{"OneTitleOfOtherSite", {"About | Site", "Blog | Site", "Blog | Other Site"}, "", ""},
        SuffixCase{"WouldLeaveATitleEmpty", {"| Site", "About | Site"}, "", ""},
        SuffixCase{"ShorterEndingKeepsEveryTitle", {" - Guide | Site", "X - Guide | Site", "Y | Site"}, "", " | Site"},
        SuffixCase{"NoSeparatorNoSuffix", {"Site about", "Site blog about"}, "", ""},
        SuffixCase{"HyphenInsideAWordIsNone", {"Well-known", "Little-known"}, "", ""},
        SuffixCase{"BlankOnOneSideIsNone", {"A |Site", "B |Site"}, "", ""},
        SuffixCase{"EscapedTextComparedAsShown", {"Tom &amp; Jerry | Fish &amp; Chips", "Pie | Fish &amp; Chips"}, "",
                   " | Fish &amp; Chips"},
        SuffixCase{"NoTitles", {}, "Home | Site", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiteNameOfSuffix, IsTheEndingWithoutItsSeparator)
{
    EXPECT_EQ(SiteNameOfSuffix(" | Site name"), "Site name");
    EXPECT_EQ(SiteNameOfSuffix(" \xE2\x80\x94 Python 3.11"), "Python 3.11");
    EXPECT_EQ(SiteNameOfSuffix(" :: Manual"), "Manual");
    EXPECT_EQ(SiteNameOfSuffix(""), "");
}

}  // namespace
}  // namespace sitemap
