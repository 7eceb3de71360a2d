/*
 * Checks which rows get an entry in the map, under which link path, and what is reported for the
 * rest. A head given as text is read into page facts and passed with the row's path to the Link
 * method of an EntryRules, which answers with a path or with nothing. Pages left out, and
 * duplicates found by Claim, go to a LeftOutLog that several EntryRules can share. Claim takes the
 * path that Link returned, so it comes after it. Warnings sums up the Link calls made so far on
 * the same object, so it is asked last.
 */
#include "sitemap/entryrules.h"
#include "sitemap/headfacts.h"
#include "sitemap/indexability.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <memory>

namespace sitemap {
namespace {

constexpr const char* kBase = "https://example.com/site/";

struct PageCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* rowPath;
    std::string head;
    const char* expected;  // the link path the entry names, or the reason word
    // Compared for pages left out; for a kept page it is not looked at.
    const char* detail;
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes over what a head can say against its page: noindex, a canonical and a refresh. The
// error-page and robots.txt cases depend on the row's path instead.
PageFacts FactsOf(std::string_view head)
{
    HeadFacts read = ReadHeadFacts(head);
    PageFacts facts;
    facts.robotsNoindex = read.noindex;
    facts.canonical = read.canonical;
    facts.refreshUrl = read.refreshUrl;
    return facts;
}

// The files a canonical link may name: a page of the site is one the folder holds.
const testsupport::TestTree& Site()
{
    // Built on the first call and shared by the tests that pass a root folder. What is missing
    // counts as much as what is there: with faq/index.html but no faq.html, a canonical to
    // faq.html is served by no file. The row under test needs no file here, as docs/old.html
    // shows.
    static const testsupport::TestTree site{{{"index.html"},
                                             {"a.html"},
                                             {"about.html"},
                                             {"docs/a.html"},
                                             {"docs/b.html"},
                                             {"docs/index.html"},
                                             {"taken/index.html"},
                                             {"faq/index.html"}}};
    return site;
}

// Shares its name with the plain tests below; the prefix Heads of the instantiation keeps the two
// suites apart.
class IndexablePages : public ::testing::TestWithParam<PageCase> {};

TEST_P(IndexablePages, KeptOrLeftOutWithReason)
{
    MapOptions options;
    options.indexableOnly = true;
    options.cleanUrls = true;
    // Rules match the path from the root of the host, hence /site/. For private/open.html both
    // lines match, and the Allow wins by its length, 19 characters to 14; private/p.html matches
    // the Disallow alone.
    options.robotsTxt = std::make_shared<RobotsTxt>(
        RobotsTxt::Parse("User-agent: *\nDisallow: /site/private/\nAllow: /site/private/open*\n"));
    options.leftOut = std::make_shared<LeftOutLog>();
    EntryRules rules(options, kBase, Site().Root());
    const std::optional<std::string_view> link = rules.Link(GetParam().rowPath, FactsOf(GetParam().head));
    const std::vector<LeftOutPage> told = options.leftOut->Pages();
    // Asks whether there is a path, not whether it is empty: the root named without its slash is
    // kept under an empty path.
    if (link) {
        EXPECT_EQ(*link, GetParam().expected);
        EXPECT_TRUE(told.empty());
    } else {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(ReasonWord(told[0].reason), GetParam().expected);
        EXPECT_EQ(told[0].detail, GetParam().detail);
    }
}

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
        // A refresh to no http URL, or to one of the page's own URLs, sends no crawler away.
        PageCase{"RefreshToJavascript", "a.html", R"~(<meta http-equiv="refresh" content="0; url=javascript:void(0)">)~",
                 "a.html", ""},
        PageCase{"RefreshToMailto", "a.html", R"(<meta http-equiv="refresh" content="5;URL='mailto:x@example.com'">)",
                 "a.html", ""},
        PageCase{"RefreshToItself", "docs/a.html", R"(<meta http-equiv="refresh" content="300; url=a.html">)",
                 "docs/a.html", ""},
        PageCase{"RefreshToItselfAtAnAnchor", "docs/a.html",
                 R"(<meta http-equiv="refresh" content="0; url=HTTPS://example.com:443/site/docs/a.html#top">)",
                 "docs/a.html", ""},
        PageCase{"RefreshOfAnIndexPageToItsFile", "docs/index.html",
                 R"(<meta http-equiv="refresh" content="60; url=index.html">)", "docs/", ""},
        PageCase{"RefreshToAnotherHost", "a.html", R"(<meta http-equiv="refresh" content="0; url=//mirror.org/a">)",
                 "redirect", "https://mirror.org/a"},
        // Tags in a title's text or a script are text.
        PageCase{"NoindexInTheTitle", "a.html", R"(<title>Write <meta name="robots" content="noindex"></title>)",
                 "a.html", ""},
        PageCase{"CanonicalInAScriptString", "docs/a.html",
                 R"(<script>var c = '<link rel="canonical" href="/site/docs/b.html">';</script>)", "docs/a.html", ""},
        PageCase{"CanonicalElsewhere", "docs/a.html", R"(<link rel="canonical" href="/site/docs/b.html">)",
                 "canonical", "https://example.com/site/docs/b.html"},
        PageCase{"CanonicalElsewhereWithoutExtension", "a.html", R"(<link rel="canonical" href="docs/b">)",
                 "canonical", "https://example.com/site/docs/b"},
        PageCase{"CanonicalElsewhereAtAFolder", "about.html", R"(<link rel="canonical" href="taken">)", "canonical",
                 "https://example.com/site/taken"},
        PageCase{"CanonicalSelfRelative", "docs/a.html", R"(<link rel="canonical" href="a.html">)", "docs/a.html",
                 ""},
        PageCase{"CanonicalSelfHostCase", "docs/a.html",
                 R"(<link rel="canonical" href="HTTPS://EXAMPLE.com/site/docs/a.html">)", "docs/a.html", ""},
        PageCase{"CanonicalSelfDefaultPort", "docs/a.html",
                 R"(<link rel="canonical" href="https://example.com:443/site/docs/a.html">)", "docs/a.html", ""},
        PageCase{"CanonicalSelfEncoded", "docs/a b.html", R"(<link rel="canonical" href="a%20b.html">)",
                 "docs/a b.html", ""},
        PageCase{"CanonicalSelfRawBlank", "docs/a b.html", R"(<link rel="canonical" href="a b.html">)",
                 "docs/a b.html", ""},
        // A spelling of the page itself keeps it under that spelling.
        PageCase{"CanonicalNamesFolderOfIndex", "docs/index.html", R"(<link rel="canonical" href="./">)", "docs/",
                 ""},
        PageCase{"CanonicalNamesFolderWithoutSlash", "docs/index.html",
                 R"(<link rel="canonical" href="https://example.com/site/docs">)", "docs", ""},
        PageCase{"CanonicalNamesTheFileOfIndex", "docs/index.html", R"(<link rel="canonical" href="index.html">)",
                 "docs/index.html", ""},
        PageCase{"CanonicalNamesTheRootWithoutSlash", "index.html",
                 R"(<link rel="canonical" href="https://example.com/site">)", "", ""},
        PageCase{"CanonicalNamesTheRootsFile", "index.html", R"(<link rel="canonical" href="/site/index.html">)",
                 "index.html", ""},
        PageCase{"CanonicalWithoutExtension", "docs/a.html", R"(<link rel="canonical" href="/site/docs/a">)",
                 "docs/a", ""},
        // A canonical that no file of the site serves leaves the page under its own URL.
        PageCase{"CanonicalOtherHost", "a.html", R"(<link rel="canonical" href="https://mirror.org/site/a.html">)",
                 "a.html", ""},
        PageCase{"CanonicalOtherScheme", "a.html", R"(<link rel="canonical" href="http://example.com/site/a.html">)",
                 "a.html", ""},
        PageCase{"CanonicalFileUrl", "docs/a.html",
                 R"(<link rel="canonical" href="file:///usr/share/doc/python3/html/a.html">)", "docs/a.html", ""},
        PageCase{"CanonicalOtherVersion", "docs/a.html", R"(<link rel="canonical" href="/3.12/docs/a.html">)",
                 "docs/a.html", ""},
        PageCase{"CanonicalSelfPathCaseDiffers", "docs/a.html", R"(<link rel="canonical" href="A.html">)",
                 "docs/a.html", ""},
        PageCase{"CanonicalFileOfAFolderPage", "faq/index.html", R"(<link rel="canonical" href="../faq.html">)",
                 "faq/", ""},
        PageCase{"CanonicalFolderOfAPage", "about.html", R"(<link rel="canonical" href="about/">)", "about.html",
                 ""},
        PageCase{"RobotsTxtDisallows", "private/p.html", "", "robots.txt", "Disallow: /site/private/"},
        PageCase{"RobotsTxtLongerAllow", "private/open.html", "", "private/open.html", ""},
        PageCase{"ErrorPage", "404.html", "<title>Not found</title>", "error-page", ""},
        PageCase{"ErrorPageRange", "50x.html", "", "error-page", ""},
        PageCase{"ErrorPageOfALanguage", "fr/404.html", "", "error-page", ""},
        PageCase{"ErrorPageAsAFolder", "de/404/index.html", "", "error-page", ""},
        PageCase{"ErrorPageWhateverItsCanonical", "docs/410.html", R"(<link rel="canonical" href="410.html">)",
                 "error-page", ""},
        PageCase{"NumberThatIsNoError", "200.html", "", "200.html", ""},
        PageCase{"ErrorNumberInsideAName", "docs/4040.html", "", "docs/4040.html", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndexablePages, CanonicalsToNoPageOfTheSiteAreCountedInOneWarningEach)
{
    MapOptions options;
    options.indexableOnly = true;
    EntryRules rules(options, kBase, Site().Root());
    // Three pages name the same URL outside the base. They are counted in a single warning, which
    // quotes that URL once.
    for (const char* row : {"a.html", "docs/a.html", "docs/b.html"})
        EXPECT_TRUE(rules.Link(row, FactsOf(R"(<link rel="canonical" href="file:///usr/share/doc/x.html">)")));
    // This URL is inside the base but has no file, so it is counted apart from the three above.
    // The page about.html below names itself and adds to neither count.
    EXPECT_TRUE(rules.Link("faq/index.html", FactsOf(R"(<link rel="canonical" href="/site/faq.html">)")));
    EXPECT_TRUE(rules.Link("about.html", FactsOf(R"(<link rel="canonical" href="/site/about.html">)")));
    const std::vector<std::string> warnings = rules.Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "3 page(s) name a canonical URL outside https://example.com/site/ "
                           "(file:///usr/share/doc/x.html): kept under their own URLs; is the base URL right?");
    EXPECT_EQ(warnings[1], "1 page(s) name a canonical URL that no file of the site serves "
                           "(https://example.com/site/faq.html): kept under their own URLs");
}

TEST(IndexablePages, MostPagesLeftOutIsOneWarningWithTheCountsByReason)
{
    MapOptions options;
    options.indexableOnly = true;
    // The options hold no log here; the counts for the warning are kept by the rules themselves.
    EntryRules rules(options, kBase, Site().Root());
    // 404.html carries the noindex tag too, yet counts as an error page, so a page is counted
    // under one reason: 3 noindex and 1 error-page make the 4 of 5.
    for (const char* row : {"404.html", "a.html", "docs/a.html", "docs/b.html", "faq/index.html"})
        rules.Link(row, FactsOf(std::string_view(row) == "a.html" ? "" : R"(<meta name="robots" content="noindex">)"));
    const std::vector<std::string> warnings = rules.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "4 of 5 pages are left out of the map (noindex 3, error-page 1)");
    // A new object, so that the counts start at zero. One of two pages left out is exactly half,
    // and the warning needs more than that.
    EntryRules half(options, kBase, Site().Root());
    half.Link("a.html", {});
    half.Link("404.html", {});
    EXPECT_TRUE(half.Warnings().empty()) << "half is not most";
}

TEST(IndexablePages, SwitchOffKeepsEveryPageAndTellsNothing)
{
    MapOptions options;
    options.leftOut = std::make_shared<LeftOutLog>();
    EntryRules rules(options, kBase);
    // Tells the caller that no head has to be read for these options. The loop below passes facts
    // all the same, and they must have no effect.
    EXPECT_FALSE(rules.NeedsPageFacts());
    // With indexableOnly set, the name 404.html alone would keep the page out, whatever its head.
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
    EntryRules rules(options, kBase);
    // A tag for googlebot counts like one for robots, and its value none includes noindex.
    EXPECT_EQ(rules.Link("a.html", FactsOf(R"(<meta name="googlebot" content="none">)")), std::nullopt);
    // The name of an error page and a canonical elsewhere do not matter here: those tests belong
    // to indexableOnly.
    EXPECT_EQ(rules.Link("404.html", FactsOf(R"(<link rel="canonical" href="/x">)")), "404.html");
    ASSERT_EQ(options.leftOut->Count(), 1u);
    // A line of the report is URL, reason word and detail, parted by tabs. A noindex page has no
    // detail, but the tab before that field stays.
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()), "https://example.com/site/a.html\tnoindex\t\n");
}

TEST(IndexablePages, DuplicatesToldOnceAcrossMaps)
{
    MapOptions options;
    // Gives docs/index.html, docs/index.htm and docs/Default.HTM the same link, docs/. Duplicates
    // are told although no switch for leaving pages out is on.
    options.cleanUrls = true;
    options.leftOut = std::make_shared<LeftOutLog>();
    // Two maps of one run walk the same rows: each page is told once, in row order.
    for (int map = 0; map < 2; ++map) {
        // Claims start afresh for each map, or the second would find its links already taken. The
        // log lives on through both and has to recognise what it was told before.
        EntryRules rules(options, kBase);
        for (const char* row : {"docs/index.html", "docs/index.htm", "docs/Default.HTM", "a.html", "a.html"}) {
            const auto link = rules.Link(row, {});
            ASSERT_TRUE(link);
            // The first row to claim a link holds it. Of five rows, three claim docs/ and two
            // a.html, which makes 2 + 1 duplicates; the second map finds the same three and adds
            // none.
            rules.Claim(*link, row);
        }
    }
    // The first two lines read alike but stand for two rows, docs/index.htm and docs/Default.HTM,
    // so equal text is no ground to drop one. The last field is the URL of the file that holds the
    // link.
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()),
              "https://example.com/site/docs/\tduplicate\thttps://example.com/site/docs/index.html\n"
              "https://example.com/site/docs/\tduplicate\thttps://example.com/site/docs/index.html\n"
              "https://example.com/site/a.html\tduplicate\thttps://example.com/site/a.html\n");
}

TEST(LeftOutReport, FieldsStayOnOneLineAndShowTheirControlBytes)
{
    // A page's bytes reach the file through its refresh target or the robots.txt rule: none of
    // them may split a line or a field, nor command the terminal that shows the file.
    EXPECT_EQ(LeftOutReport({{"u", LeaveOutReason::RobotsTxt, "Disallow:\t/x\r\n"},
                             {"https://ex.org/a%1B", LeaveOutReason::Redirect, "x:\x1b]0;pwned\x07\x1b[2J\xc2\x9b"},
                             {"https://ex.org/b\\x1b", LeaveOutReason::Excluded, "b\\*"}}),
              "u\trobots.txt\tDisallow:\\t/x\\r\\n\n"
              "https://ex.org/a%1B\tredirect\tx:\\x1b]0;pwned\\x07\\x1b[2J\\u009b\n"
              "https://ex.org/b\\\\x1b\texcluded\tb\\\\*\n");
}

}  // namespace
}  // namespace sitemap
