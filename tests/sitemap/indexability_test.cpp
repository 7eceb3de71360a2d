/*
 * Checks which pages the entry rules keep for a map, which they leave out, and what is told about
 * the latter. Head text is parsed into facts, and a row path with its facts goes to
 * EntryRules::Link, which gives the link path to write or nothing; a page given nothing shows up
 * in the LeftOutLog that the options carry, with a reason and a detail. One table of cases runs
 * with the full indexability switch on. The plain tests cover the switch off, noindex alone,
 * duplicates across two maps, and the report's text form.
 */
#include "sitemap/entryrules.h"
#include "sitemap/headfacts.h"
#include "sitemap/indexability.h"

#include <gtest/gtest.h>

#include <memory>

namespace sitemap {
namespace {

// The base has a folder of its own, so row paths are relative to /site/ while robots.txt rules and
// root-relative hrefs in the cases must spell it out: private/p.html is matched as
// /site/private/p.html.
constexpr const char* kBase = "https://example.com/site/";

struct PageCase {
    const char* name;
    const char* rowPath;
    const char* head;
    const char* expected;  // the link path the entry names, or the reason word
    // Compared only when the page is left out; for a kept page the log itself must be empty, so
    // this stays "".
    const char* detail;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Copies just the three facts the parser yields here; whatever else PageFacts holds keeps its
// default.
PageFacts FactsOf(const char* head)
{
    HeadFacts read = ReadHeadFacts(head);
    PageFacts facts;
    facts.robotsNoindex = read.noindex;
    facts.canonical = read.canonical;
    facts.refreshUrl = read.refreshUrl;
    return facts;
}

class IndexablePages : public ::testing::TestWithParam<PageCase> {};

TEST_P(IndexablePages, KeptOrLeftOutWithReason)
{
    MapOptions options;
    options.indexableOnly = true;
    // With clean URLs docs/index.html would become docs/, but a canonical naming the page itself
    // picks the form: "index.html" keeps docs/index.html, "./" gives docs/, and /site/docs/a turns
    // docs/a.html into docs/a.
    options.cleanUrls = true;
    // Both rules match private/open.html, and the longer Allow pattern wins, so that page is kept;
    // private/p.html matches only the Disallow line, which becomes its detail.
    options.robotsTxt = std::make_shared<RobotsTxt>(
        RobotsTxt::Parse("User-agent: *\nDisallow: /site/private/\nAllow: /site/private/open*\n"));
    options.leftOut = std::make_shared<LeftOutLog>();
    const EntryRules rules(options, kBase);
    // The facts are a temporary that is gone after this statement, so the view Link returns must
    // not point into them.
    const std::optional<std::string_view> link = rules.Link(GetParam().rowPath, FactsOf(GetParam().head));
    const std::vector<LeftOutPage> told = options.leftOut->Pages();
    if (link) {
        EXPECT_EQ(*link, GetParam().expected);
        EXPECT_TRUE(told.empty());
    } else {
        // An assertion, not an expectation, because the next lines index the first element.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(ReasonWord(told[0].reason), GetParam().expected);
        EXPECT_EQ(told[0].detail, GetParam().detail);
    }
}

// The canonical cases fix what counts as the page itself: scheme and host compare without case,
// the path with case, and a raw blank equals %20. Error names count only at the top of the site,
// so 404.html and 50x.html go while docs/404.html and 200.html stay.
INSTANTIATE_TEST_SUITE_P(
    Heads, IndexablePages,
    ::testing::Values(
        PageCase{"PlainPage", "a.html", "<title>A</title>", "a.html", ""},
        PageCase{"Noindex", "a.html", R"(<meta name="robots" content="noindex">)", "noindex", ""},
        PageCase{"BingbotNone", "a.html", "<meta content=none name=BINGBOT>", "noindex", ""},
        PageCase{"NofollowOnly", "a.html", R"(<meta name="robots" content="nofollow">)", "a.html", ""},
        PageCase{"Redirect", "docs/old.html", R"(<meta http-equiv="refresh" content="0; url=new.html">)", "redirect",
                 "https://example.com/site/docs/new.html"},
        PageCase{"RefreshThatStays", "a.html", R"(<meta http-equiv="refresh" content="60">)", "a.html", ""},
        PageCase{"CanonicalElsewhere", "docs/a.html", R"(<link rel="canonical" href="/site/docs/b.html">)",
                 "canonical", "https://example.com/site/docs/b.html"},
        PageCase{"CanonicalOtherHost", "a.html", R"(<link rel="canonical" href="https://mirror.org/site/a.html">)",
                 "canonical", "https://mirror.org/site/a.html"},
        PageCase{"CanonicalSelfRelative", "docs/a.html", R"(<link rel="canonical" href="a.html">)", "docs/a.html",
                 ""},
        PageCase{"CanonicalSelfHostCase", "docs/a.html",
                 R"(<link rel="canonical" href="HTTPS://EXAMPLE.com/site/docs/a.html">)", "docs/a.html", ""},
        PageCase{"CanonicalSelfPathCaseDiffers", "docs/a.html", R"(<link rel="canonical" href="A.html">)",
                 "canonical", "https://example.com/site/docs/A.html"},
        PageCase{"CanonicalSelfEncoded", "docs/a b.html", R"(<link rel="canonical" href="a%20b.html">)",
                 "docs/a b.html", ""},
        PageCase{"CanonicalSelfRawBlank", "docs/a b.html", R"(<link rel="canonical" href="a b.html">)",
                 "docs/a b.html", ""},
        PageCase{"CanonicalNamesFolderOfIndex", "docs/index.html", R"(<link rel="canonical" href="./">)", "docs/",
                 ""},
        PageCase{"CanonicalNamesTheFileOfIndex", "docs/index.html", R"(<link rel="canonical" href="index.html">)",
                 "docs/index.html", ""},
        PageCase{"CanonicalWithoutExtension", "docs/a.html", R"(<link rel="canonical" href="/site/docs/a">)",
                 "docs/a", ""},
        PageCase{"RobotsTxtDisallows", "private/p.html", "", "robots.txt", "Disallow: /site/private/"},
        PageCase{"RobotsTxtLongerAllow", "private/open.html", "", "private/open.html", ""},
        PageCase{"ErrorPage", "404.html", "<title>Not found</title>", "error-page", ""},
        PageCase{"ErrorPageRange", "50x.html", "", "error-page", ""},
        PageCase{"ErrorNameBelowTheTop", "docs/404.html", "", "docs/404.html", ""},
        PageCase{"NumberThatIsNoError", "200.html", "", "200.html", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's cases run under the suite name Heads/IndexablePages, so this plain test does not
// share a suite with them despite the same name.
TEST(IndexablePages, SwitchOffKeepsEveryPageAndTellsNothing)
{
    MapOptions options;
    options.leftOut = std::make_shared<LeftOutLog>();
    const EntryRules rules(options, kBase);
    EXPECT_FALSE(rules.NeedsPageFacts());
    // The path 404.html would itself be an error page under the full switch, so every call here
    // carries two grounds for leaving the page out.
    for (const char* head : {R"(<meta name="robots" content="noindex">)", R"(<link rel="canonical" href="/x">)",
                             R"(<meta http-equiv="refresh" content="0; url=/x">)"})
        EXPECT_EQ(rules.Link("404.html", FactsOf(head)), "404.html");
    EXPECT_EQ(options.leftOut->Count(), 0u);
}

TEST(IndexablePages, RespectNoindexAloneAppliesOnlyThatTest)
{
    MapOptions options;
    options.respectNoindex = true;
    options.leftOut = std::make_shared<LeftOutLog>();
    const EntryRules rules(options, kBase);
    EXPECT_EQ(rules.Link("a.html", FactsOf(R"(<meta name="googlebot" content="none">)")), std::nullopt);
    // An error name and a foreign canonical together, and still kept, since only the noindex test
    // is on.
    EXPECT_EQ(rules.Link("404.html", FactsOf(R"(<link rel="canonical" href="/x">)")), "404.html");
    ASSERT_EQ(options.leftOut->Count(), 1u);
    // Fields are parted by tabs, and an empty detail still gets its tab.
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()), "https://example.com/site/a.html\tnoindex\t\n");
}

TEST(IndexablePages, DuplicatesToldOnceAcrossMaps)
{
    MapOptions options;
    options.cleanUrls = true;
    options.leftOut = std::make_shared<LeftOutLog>();
    // Two maps of one run walk the same rows: each page is told once, in row order.
    for (int map = 0; map < 2; ++map) {
        // New rules for each map start with no claims, so the second round finds the same three
        // duplicates again and the shared log has to drop them. It can't go by the line's text:
        // index.htm and Default.HTM give identical lines, and both must stay.
        EntryRules rules(options, kBase);
        for (const char* row : {"docs/index.html", "docs/index.htm", "docs/Default.HTM", "a.html", "a.html"}) {
            const auto link = rules.Link(row, {});
            ASSERT_TRUE(link);
            // The row goes in beside the link because a later duplicate's detail names the file
            // that took the link first, here docs/index.html for docs/.
            rules.Claim(*link, row);
        }
    }
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()),
              "https://example.com/site/docs/\tduplicate\thttps://example.com/site/docs/index.html\n"
              "https://example.com/site/docs/\tduplicate\thttps://example.com/site/docs/index.html\n"
              "https://example.com/site/a.html\tduplicate\thttps://example.com/site/a.html\n");
}

TEST(LeftOutReport, FieldsStayOnOneLine)
{
    // Tab, carriage return and line feed each turn into one blank, so the trailing \r\n leaves two
    // blanks before the real line end.
    EXPECT_EQ(LeftOutReport({{"u", LeaveOutReason::RobotsTxt, "Disallow:\t/x\r\n"}}), "u\trobots.txt\tDisallow: /x  \n");
}

}  // namespace
}  // namespace sitemap
