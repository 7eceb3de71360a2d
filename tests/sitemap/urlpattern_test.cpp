/*
 * Checks which URL paths a list of gitignore-style patterns leaves out, and which patterns are
 * refused before they join the list. The first table feeds a pattern list and one path to the
 * matcher and compares the deciding pattern as well as the yes-or-no verdict. The second table
 * holds malformed patterns next to a few odd but valid ones, and requires the checking function
 * and the adding method to agree on them. Separate tests cover the root's empty path, an empty
 * list, and a list that has refused a pattern between two good ones.
 */
#include "sitemap/urlpattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace sitemap {
namespace {

struct PatternCase {
    // Serves as the test name's suffix through the lambda at the end of the table, so it must be
    // unique there and hold just letters, digits and underscores.
    const char* name;
    std::vector<std::string> patterns;  // added in this order
    std::string urlPath;
    // Compared as the full original text, including a leading slash, backslashes and trailing
    // blanks: the row with two spaces after a.html expects those two spaces back.
    const char* leftOutBy;  // the pattern that leaves the path out, as given; nullptr: it stays
};

// Makes GoogleTest print the row's name in place of the object's raw bytes; the lookup is by
// argument type, so it belongs in the same namespace as PatternCase.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds the list in the given order, which matters because a later match overrides an earlier
// one: "!a.html" followed by "*.html" leaves a.html out. A malformed pattern makes Add throw
// std::invalid_argument, which passes through to the calling test.
UrlPatterns Patterns(const std::vector<std::string>& patterns)
{
    UrlPatterns compiled;
    for (const std::string& pattern : patterns)
        compiled.Add(pattern);
    return compiled;
}

// Each row's verdict is git's: the patterns as a .gitignore, the URL path as a file (or, ending
// in "/", a folder) of a scratch repository, asked with "git check-ignore --no-index -v".
class UrlPatternRules : public ::testing::TestWithParam<PatternCase> {};

TEST_P(UrlPatternRules, AsGitIgnoreJudges)
{
    // Kept in a named local so that the pointer returned below is read while the patterns it came
    // from still exist.
    const UrlPatterns patterns = Patterns(GetParam().patterns);
    const std::string* by = patterns.MatchingPattern(GetParam().urlPath);
    if (GetParam().leftOutBy) {
        // Fatal on purpose: the next line dereferences the pointer, so the test has to stop here
        // when no pattern matched.
        ASSERT_NE(by, nullptr);
        EXPECT_EQ(*by, GetParam().leftOutBy);
    } else {
        // The streamed *by is evaluated just when the check fails, and then the pointer is not
        // null, so a passing row never dereferences null.
        EXPECT_EQ(by, nullptr) << *by;
    }
    // Ties the two queries together: Excludes must be true exactly when a deciding pattern is
    // reported. A path that matched and was then re-included gives null and false, the same as a
    // path that no pattern touched.
    EXPECT_EQ(patterns.Excludes(GetParam().urlPath), GetParam().leftOutBy != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    GitIgnore, UrlPatternRules,
    ::testing::Values(
        PatternCase{"PaginatorAtTheRoot", {"**/page/*/"}, "page/2/", "**/page/*/"},
        PatternCase{"PaginatorInASection", {"**/page/*/"}, "posts/page/3/", "**/page/*/"},
        PatternCase{"PaginatorsParentStays", {"**/page/*/"}, "posts/page/", nullptr},
        PatternCase{"PaginatorsIndexFile", {"**/page/*/"}, "posts/page/3/index.html", "**/page/*/"},
        PatternCase{"PaginatorPatternWantsAFolder", {"**/page/*/"}, "posts/page/3.html", nullptr},
        PatternCase{"TrailingStarsTakeWhatIsInside", {"tags/**"}, "tags/go/", "tags/**"},
        PatternCase{"TrailingStarsTakePagesInside", {"tags/**"}, "tags/go/index.html", "tags/**"},
        PatternCase{"TrailingStarsTakeTheIndexFile", {"tags/**"}, "tags/index.html", "tags/**"},
        PatternCase{"TrailingStarsLeaveTheFolder", {"tags/**"}, "tags/", nullptr},
        PatternCase{"TrailingStarsAnchored", {"tags/**"}, "blog/tags/go/", nullptr},
        PatternCase{"TrailingStarsFolderOnly", {"tags/**/"}, "tags/go.html", nullptr},
        PatternCase{"TrailingStarsFolderOnlyBelow", {"tags/**/"}, "tags/go/index.html", "tags/**/"},
        PatternCase{"NameAtTheRoot", {"search.html"}, "search.html", "search.html"},
        PatternCase{"NameAtAnyDepth", {"search.html"}, "docs/api/search.html", "search.html"},
        PatternCase{"NameWhole", {"search.html"}, "research.html", nullptr},
        PatternCase{"NameMatchesAFolder", {"search.html"}, "search.html/", "search.html"},
        PatternCase{"LeadingSlashAtTheRoot", {"/search.html"}, "search.html", "/search.html"},
        PatternCase{"LeadingSlashRootOnly", {"/search.html"}, "docs/search.html", nullptr},
        PatternCase{"ExtensionAnywhere", {"*.pdf"}, "docs/manual/b.pdf", "*.pdf"},
        PatternCase{"LetterCaseCounts", {"*.pdf"}, "a.PDF", nullptr},
        PatternCase{"ExtensionAtTheEnd", {"*.pdf"}, "a.pdf.html", nullptr},
        PatternCase{"ClassInAFolder", {"docs/v[0-9]*/"}, "docs/v2/", "docs/v[0-9]*/"},
        PatternCase{"ClassInAFolderPagesBelow", {"docs/v[0-9]*/"}, "docs/v10.1/intro.html", "docs/v[0-9]*/"},
        PatternCase{"ClassFolderOnly", {"docs/v[0-9]*/"}, "docs/v2.html", nullptr},
        PatternCase{"ClassWantsADigit", {"docs/v[0-9]*/"}, "docs/vx/", nullptr},
        PatternCase{"MiddleSlashAnchors", {"docs/v[0-9]*/"}, "api/docs/v2/", nullptr},
        PatternCase{"FolderItself", {"drafts/"}, "drafts/", "drafts/"},
        PatternCase{"FolderPageBelow", {"drafts/"}, "drafts/post.html", "drafts/"},
        PatternCase{"FolderDeepBelow", {"drafts/"}, "drafts/x/y/", "drafts/"},
        PatternCase{"FolderAtAnyDepth", {"drafts/"}, "blog/drafts/a.html", "drafts/"},
        PatternCase{"FolderPatternSkipsAPage", {"drafts/"}, "drafts", nullptr},
        PatternCase{"FolderPatternSkipsItsHtml", {"drafts/"}, "drafts.html", nullptr},
        PatternCase{"FolderLetterCase", {"Drafts/"}, "drafts/a.html", nullptr},
        PatternCase{"TopFolderDecides", {"a/b/", "a/"}, "a/b/c.html", "a/"},
        PatternCase{"NoReincludeBelowAFolderLeftOut", {"drafts/", "!drafts/keep.html"}, "drafts/keep.html", "drafts/"},
        PatternCase{"ReincludeBesideNamesLeftOut", {"drafts/*", "!drafts/keep.html"}, "drafts/keep.html", nullptr},
        PatternCase{"ReincludeLeavesTheOthers", {"drafts/*", "!drafts/keep.html"}, "drafts/old.html", "drafts/*"},
        PatternCase{"NamesInsideLeaveTheFolder", {"drafts/*", "!drafts/keep.html"}, "drafts/", nullptr},
        PatternCase{"ReincludedName", {"*.html", "!index.html"}, "blog/index.html", nullptr},
        PatternCase{"ReincludeOfOtherName", {"*.html", "!index.html"}, "blog/a.html", "*.html"},
        PatternCase{"LastMatchWins", {"!a.html", "*.html"}, "a.html", "*.html"},
        PatternCase{"ReincludedFolder", {"drafts/", "!drafts/"}, "drafts/a.html", nullptr},
        PatternCase{"FolderInsideAFolderLeftOut", {"docs/", "!docs/api/"}, "docs/api/", "docs/"},
        PatternCase{"EverythingButPagesAtTheTop", {"*", "!*.html"}, "y.html", nullptr},
        PatternCase{"EverythingButPagesBelow", {"*", "!*.html"}, "x/y.html", "*"},
        PatternCase{"QuestionMarkOneByte", {"page?.html"}, "page1.html", "page?.html"},
        PatternCase{"QuestionMarkNotTwo", {"page?.html"}, "page10.html", nullptr},
        PatternCase{"StarStaysInOneName", {"/docs/*.html"}, "docs/a/b.html", nullptr},
        PatternCase{"StarInOneName", {"/docs/*.html"}, "docs/a.html", "/docs/*.html"},
        PatternCase{"NegatedClass", {"[!0-9]*.html"}, "a1.html", "[!0-9]*.html"},
        PatternCase{"NegatedClassRefuses", {"[!0-9]*.html"}, "1a.html", nullptr},
        PatternCase{"CaretNegates", {"[^0-9]*.html"}, "1a.html", nullptr},
        PatternCase{"BracketFirstIsItself", {"[]]x"}, "]x", "[]]x"},
        PatternCase{"NegatedBracketFirst", {"[!]]x"}, "]x", nullptr},
        PatternCase{"NegatedBracketOther", {"[!]]x"}, "ax", "[!]]x"},
        PatternCase{"DashLastIsItself", {"[a-]x"}, "-x", "[a-]x"},
        PatternCase{"BackwardRangeHoldsItsStart", {"[z-a]x"}, "zx", "[z-a]x"},
        PatternCase{"BackwardRangeHoldsNoMore", {"[z-a]x"}, "mx", nullptr},
        PatternCase{"NamedClasses", {"[[:digit:]][[:upper:]]"}, "7Q", "[[:digit:]][[:upper:]]"},
        PatternCase{"NamedClassesLetterCase", {"[[:digit:]][[:upper:]]"}, "7q", nullptr},
        PatternCase{"EscapedStar", {"\\*.html"}, "*.html", "\\*.html"},
        PatternCase{"EscapedStarIsNoRun", {"\\*.html"}, "a.html", nullptr},
        PatternCase{"EscapedBrackets", {"\\[draft\\].html"}, "[draft].html", "\\[draft\\].html"},
        PatternCase{"EscapedBang", {"\\!news.html"}, "!news.html", "\\!news.html"},
        PatternCase{"HashIsAByte", {"#notes.html"}, "#notes.html", "#notes.html"},
        PatternCase{"TrailingSpacesCut", {"a.html  "}, "a.html", "a.html  "},
        PatternCase{"EscapedSpaceKept", {"a.html\\  "}, "a.html ", "a.html\\  "},
        PatternCase{"EscapedSpaceNeeded", {"a.html\\ "}, "a.html", nullptr},
        PatternCase{"LeadingBlankCounts", {" a.html"}, "a.html", nullptr},
        PatternCase{"BytesBeyondAscii", {"caf\xC3\xA9/"}, "caf\xC3\xA9/menu.html", "caf\xC3\xA9/"},
        PatternCase{"QuestionMarkIsNoLetter", {"caf?.html"}, "caf\xC3\xA9.html", nullptr},
        PatternCase{"QuestionMarksPerByte", {"caf??.html"}, "caf\xC3\xA9.html", "caf??.html"},
        PatternCase{"RangeOfHighBytes", {"caf[\x80-\xFF][\x80-\xFF].html"}, "caf\xC3\xA9.html", "caf[\x80-\xFF][\x80-\xFF].html"},
        PatternCase{"DoubleStarAlone", {"**"}, "a/b/c.html", "**"},
        PatternCase{"DoubleStarFolders", {"**/"}, "x/a.html", "**/"},
        PatternCase{"DoubleStarFoldersOnly", {"**/"}, "a.html", nullptr},
        PatternCase{"MiddleStarsNoFolder", {"a/**/b.html"}, "a/b.html", "a/**/b.html"},
        PatternCase{"MiddleStarsFolders", {"a/**/b.html"}, "a/x/y/b.html", "a/**/b.html"},
        PatternCase{"MiddleStarsWholeNames", {"a/**/b.html"}, "a/xb.html", nullptr},
        PatternCase{"OtherDoubleStarIsAStar", {"a/**b.html"}, "a/xb.html", "a/**b.html"},
        PatternCase{"OtherDoubleStarStaysInAName", {"a/**b.html"}, "a/x/b.html", nullptr},
        PatternCase{"LeadingStarsInAnyFolder", {"**/feed.xml"}, "feed.xml", "**/feed.xml"},
        PatternCase{"LeadingStarsDeep", {"**/feed.xml"}, "a/b/feed.xml", "**/feed.xml"},
        PatternCase{"RootStarTakesFolders", {"/*"}, "a/b.html", "/*"},
        PatternCase{"RunsTakeMoreOnAMismatch", {"*ab*ab.html"}, "xabyabab.html", "*ab*ab.html"},
        PatternCase{"RunsStillNeedTheEnd", {"*ab*ab.html"}, "xabyaba.html", nullptr},
        PatternCase{"FolderRunsTakeMoreOnAMismatch", {"**/a/**/b/"}, "x/a/y/a/z/b/", "**/a/**/b/"},
        PatternCase{"FolderRunsKeepTheOrder", {"**/a/**/b/"}, "x/b/a/", nullptr},
        PatternCase{"ClassNameWithoutItsEndIsBytes", {"a[[:x]y"}, "a:y", "a[[:x]y"},
        PatternCase{"LaterNameWins", {"*.html", "!a*", "abc.html"}, "abc.html", "abc.html"},
        PatternCase{"LaterReincludeWins", {"*.html", "!a*", "abc.html"}, "abd.html", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlPatterns, RootIsTheFolderWithAnEmptyName)
{
    // git never judges its top folder; here the root's path is empty, so only the patterns
    // that match an empty name leave it out.
    EXPECT_TRUE(Patterns({"*"}).Excludes(""));
    // The root counts as a folder here, so a pattern that ends in a slash can match its empty
    // name.
    EXPECT_TRUE(Patterns({"*/"}).Excludes(""));
    EXPECT_TRUE(Patterns({"/**"}).Excludes(""));
    EXPECT_FALSE(Patterns({"*.html"}).Excludes(""));
    // The question mark needs one byte, which an empty name lacks, although the star after it
    // would accept nothing.
    EXPECT_FALSE(Patterns({"?*"}).Excludes(""));
    // Both patterns match the empty name, and the later one re-includes it.
    EXPECT_FALSE(Patterns({"*", "!*/"}).Excludes(""));
    // Nor is the root a folder above the others: "*/" leaves out no page at the top.
    EXPECT_FALSE(Patterns({"*/"}).Excludes("about.html"));
}

TEST(UrlPatterns, NoPatternsLeaveNothingOut)
{
    const UrlPatterns none;
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.MatchingPattern("a.html"), nullptr);
    // Empty tells whether the list holds a pattern, not whether a path can be left out: a lone
    // re-including pattern makes the list non-empty yet excludes nothing.
    EXPECT_FALSE(Patterns({"!a.html"}).Empty());
    EXPECT_FALSE(Patterns({"!a.html"}).Excludes("a.html"));
}

struct ProblemCase {
    const char* name;
    std::string pattern;
    const char* problem;  // nullptr: the pattern is fine
};

// Prints the row's name for GoogleTest, which spares a reader the raw bytes of patterns made of
// blanks or backslashes.
void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

class UrlPatternProblems : public ::testing::TestWithParam<ProblemCase> {};

// A refusal has to look the same from both sides: Problem returns the message, and Add throws it
// as the text of std::invalid_argument. A valid row must give no message and no exception.
TEST_P(UrlPatternProblems, Refused)
{
    const auto problem = UrlPatterns::Problem(GetParam().pattern);
    UrlPatterns patterns;
    if (!GetParam().problem) {
        // The message operand runs just on failure, when the optional holds a value, so *problem
        // is not read while it is empty.
        EXPECT_EQ(problem, std::nullopt) << *problem;
        EXPECT_NO_THROW(patterns.Add(GetParam().pattern));
        return;
    }
    // An empty optional compares unequal to any value, so this also fails when a bad pattern is
    // accepted.
    EXPECT_EQ(problem, GetParam().problem);
    try {
        patterns.Add(GetParam().pattern);
        // Reached when Add returns normally; without it, a pattern wrongly accepted would slip
        // past the catch block unchecked.
        ADD_FAILURE() << "Add took a pattern with a problem";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().problem);
    }
    // A refused pattern must leave no trace, so a list that held nothing still reports itself
    // empty.
    EXPECT_TRUE(patterns.Empty());
}

// These texts are compared in full with what Problem returns and what the exception carries, so a
// change of wording must be made on both sides.
constexpr const char* kEmpty = "The URL pattern is empty";
// Trailing blanks are cut before this is decided, so "! \t " counts as a bare exclamation mark,
// just as three spaces count as an empty pattern.
constexpr const char* kNothingAfterBang = "The URL pattern has nothing after its !";
// Takes precedence over the empty-name message when there are only slashes: "//" gives this one,
// while "//a" gives the next.
constexpr const char* kNoName = "The URL pattern names no path: a / alone is no name";
constexpr const char* kEmptyName = "The URL pattern holds an empty name (//)";
// Backslashes pair up from the left. In the C++ literal "a\\\\/" the pattern is a, two backslashes
// and a slash: the first backslash escapes the second, the slash marks a folder, and the pattern
// is fine.
constexpr const char* kLoneBackslash = "The URL pattern ends in a \\ that escapes nothing";
constexpr const char* kEscapedSlash = "The URL pattern escapes a /, which always separates names";
// A closing bracket right after the opening one, or after its !, is a member of the class and does
// not end it, so "[]" and "[!]" are both still open.
constexpr const char* kUnclosed = "The URL pattern has a [ without its closing ] (\\[ stands for a [ itself)";
// Inside a class this message wins over the one for an escaped slash, as "a[x\\/]b" shows. A slash
// that ends a range, as in "[+-/]", is refused too.
constexpr const char* kSlashInClass = "The URL pattern has a / inside [...], where it never matches";

// The rows with nullptr mark the edge of what is accepted: an escaped last space survives the
// cutting of blanks, a leading blank is part of the name, and # starts no comment. An unknown
// named class is quoted in its message, even when its name is empty.
INSTANTIATE_TEST_SUITE_P(
    Patterns, UrlPatternProblems,
    ::testing::Values(
        ProblemCase{"Empty", "", kEmpty},
        ProblemCase{"Spaces", "   ", kEmpty},
        ProblemCase{"Tab", "\t", kEmpty},
        ProblemCase{"BangAlone", "!", kNothingAfterBang},
        ProblemCase{"BangAndBlanks", "! \t ", kNothingAfterBang},
        ProblemCase{"SlashAlone", "/", kNoName},
        ProblemCase{"ReincludedSlash", "!/", kNoName},
        ProblemCase{"TwoSlashes", "//", kNoName},
        ProblemCase{"EmptyNameInside", "a//b", kEmptyName},
        ProblemCase{"EmptyNameFirst", "//a", kEmptyName},
        ProblemCase{"EmptyNameLast", "a//", kEmptyName},
        ProblemCase{"BackslashAtTheEnd", "a\\", kLoneBackslash},
        ProblemCase{"EscapedSlashInside", "a\\/b", kEscapedSlash},
        ProblemCase{"EscapedSlashLast", "a\\/", kEscapedSlash},
        ProblemCase{"UnclosedClass", "page[0-9.html", kUnclosed},
        ProblemCase{"BracketFirstLeavesItOpen", "[]", kUnclosed},
        ProblemCase{"NegatedBracketFirstLeavesItOpen", "[!]", kUnclosed},
        ProblemCase{"EscapeInAnOpenClass", "[a\\", kUnclosed},
        ProblemCase{"SlashInAClass", "a[/]b", kSlashInClass},
        ProblemCase{"EscapedSlashInAClass", "a[x\\/]b", kSlashInClass},
        ProblemCase{"RangeToASlash", "a[+-/]b", kSlashInClass},
        ProblemCase{"UnknownNamedClass", "[[:word:]]", "The URL pattern names an unknown class [:word:]"},
        ProblemCase{"EmptyNamedClass", "[[::]]", "The URL pattern names an unknown class [::]"},
        ProblemCase{"EscapedBackslashBeforeTheFolderSlash", "a\\\\/", nullptr},
        ProblemCase{"EscapedLastSpace", "\\ ", nullptr},
        ProblemCase{"HashAlone", "#", nullptr},
        ProblemCase{"LeadingBlank", " a", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlPatterns, RefusedPatternLeavesTheOthersAsTheyWere)
{
    // The classes are held apart from the patterns; one refused must not shift the others'.
    UrlPatterns patterns;
    patterns.Add("[ab]x");
    // The class [c] is complete before the unclosed [d is reached, so the refusal comes after part
    // of the pattern has already been read.
    EXPECT_THROW(patterns.Add("[c][d"), std::invalid_argument);
    patterns.Add("[ef]y");
    EXPECT_TRUE(patterns.Excludes("bx"));
    EXPECT_TRUE(patterns.Excludes("fy"));
    // If [c] had stayed behind and been taken for the class of the third pattern, cy would be left
    // out and fy would stay; the checks on fy and cy together rule that out.
    EXPECT_FALSE(patterns.Excludes("cy"));
}

}  // namespace
}  // namespace sitemap
