#include "sitemap/robotstxt.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

// The robots.txt of RFC 9309's examples, with rules of its other sections in the group for
// every crawler; the named crawlers' groups must not count.
constexpr const char* kRobots =
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "Allow: /this/*/exactly # comment in line\n"
    "Disallow: /this/\n"
    "Allow: /example/page/\n"
    "Disallow: /example/page/disallowed.gif\n"
    "# comment on its own line\n"
    "Disallow: /foo/bar/\xE3\x83\x84\n"
    "Disallow: /baz/%62%61%7A\n"
    "Allow: /tie\n"
    "Disallow: /tie\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: bazbot\n"
    "Disallow: /example/page.html\n"
    "\n"
    "User-Agent: quxbot\n";

struct PathCase {
    const char* name;
    const char* path;
    bool allowed;
    // Holds the rule as written but without its trailing comment, and is empty when the path is
    // allowed with no rule deciding.
    const char* line;  // the rule that decided
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class RobotsTxtRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(RobotsTxtRules, Check)
{
    // Static, so the text is parsed once and the same object answers all the cases; Check
    // therefore must not depend on earlier calls.
    static const RobotsTxt robots = RobotsTxt::Parse(kRobots);
    const RobotsTxt::Verdict verdict = robots.Check(GetParam().path);
    EXPECT_EQ(verdict.allowed, GetParam().allowed) << GetParam().path;
    EXPECT_EQ(verdict.line, GetParam().line);
}

// The longest matching pattern decides, not the first one. For /example/page/disallowed.gif the
// patterns /example/ (9 characters), /example/page/ (14) and the full path (28) match, so the last
// one forbids it. For /publications/a.gif the 14 characters of the Allow beat the 6 of *.gif$.
INSTANTIATE_TEST_SUITE_P(
    Rfc9309, RobotsTxtRules,
    ::testing::Values(
        PathCase{"NoRuleMatches", "/index.html", true, ""},
        PathCase{"OtherCrawlersRulesDoNotCount", "/", true, ""},
        PathCase{"PrefixMatch", "/example/page.html", false, "Disallow: /example/"},
        PathCase{"FinalDollarEndsThePath", "/img/a.gif", false, "Disallow: *.gif$"},
        PathCase{"FinalDollarNotAtTheEnd", "/img/a.gif?size=2", true, ""},
        PathCase{"LongerAllowWins", "/publications/a.gif", true, "Allow: /publications/"},
        PathCase{"LongestMatchAllow", "/example/page/", true, "Allow: /example/page/"},
        PathCase{"LongestMatchDisallow", "/example/page/disallowed.gif", false,
                 "Disallow: /example/page/disallowed.gif"},
        PathCase{"StarInTheMiddle", "/this/any/way/exactly", true, "Allow: /this/*/exactly"},
        PathCase{"StarNeedsTheRest", "/this/any/way", false, "Disallow: /this/"},
        PathCase{"RawUtf8RuleMatchesEncodedPath", "/foo/bar/%E3%83%84", false, "Disallow: /foo/bar/\xE3\x83\x84"},
        PathCase{"LowerCaseEscapes", "/foo/bar/%e3%83%84", false, "Disallow: /foo/bar/\xE3\x83\x84"},
        PathCase{"RawUtf8Path", "/foo/bar/\xE3\x83\x84", false, "Disallow: /foo/bar/\xE3\x83\x84"},
        PathCase{"EscapedUnreservedLetters", "/baz/baz", false, "Disallow: /baz/%62%61%7A"},
        PathCase{"AllowWinsATie", "/tie", true, "Allow: /tie"},
        PathCase{"RobotsTxtAlwaysAllowed", "/robots.txt", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobotsTxt, GroupsForEveryCrawler)
{
    // A group naming several crawlers, * among them, and a second group for * later on; an
    // empty Disallow forbids nothing; keys in any letter case.
    const RobotsTxt robots = RobotsTxt::Parse(
        "user-AGENT: foobot\r\nUser-agent: *\r\nDISALLOW: /private\r\nDisallow:\r\n"
        "User-agent: barbot\r\nDisallow: /bar\r\n"
        "User-agent: *\r\nSitemap: https://x.org/s.xml\r\nDisallow: /late");
    // Adjacent User-agent lines share the rules that follow, so the * after foobot makes /private
    // count here.
    EXPECT_FALSE(robots.Check("/private/a.html").allowed);
    EXPECT_TRUE(robots.Check("/bar/a.html").allowed);
    // Rules of both * groups are merged, and the Sitemap line in between does not cut the second
    // group short.
    EXPECT_FALSE(robots.Check("/late").allowed);
    EXPECT_TRUE(robots.Check("/public").allowed);
    // A text whose rules all belong to a named crawler leaves nothing to apply.
    EXPECT_TRUE(RobotsTxt::Parse("User-agent: foobot\nDisallow: /\n").Empty());
}

TEST(RobotsTxt, AByteOrderMarkIsNoPartOfTheFirstLine)
{
    const RobotsTxt robots = RobotsTxt::Parse("\xEF\xBB\xBFUser-agent: *\r\nDisallow: /private\r\n");
    EXPECT_FALSE(robots.Check("/private/a.html").allowed);
    // Only at the start: elsewhere the bytes belong to the line.
    EXPECT_TRUE(RobotsTxt::Parse("User-agent: *\n\xEF\xBB\xBF" "Disallow: /private\n").Check("/private").allowed);
}

TEST(RobotsTxt, PatternMatching)
{
    EXPECT_TRUE(RobotsPatternMatches("/a*b*c", "/axxbyyc/more"));
    EXPECT_FALSE(RobotsPatternMatches("/a*b*c$", "/axxbyyc/more"));
    // The first c after a b stands at index 4, but $ needs the one at index 7, so a matcher that
    // settles for the first hit would fail.
    EXPECT_TRUE(RobotsPatternMatches("/a*b*c$", "/axbcxbc"));
    EXPECT_TRUE(RobotsPatternMatches("*", ""));
    EXPECT_TRUE(RobotsPatternMatches("/$", "/"));
    EXPECT_FALSE(RobotsPatternMatches("/$", "/a"));
}

}  // namespace
}  // namespace sitemap
