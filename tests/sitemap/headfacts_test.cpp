/*
 * Checks what ReadHeadFacts takes from the text of a page's head: the canonical link, the target
 * of a refresh and the noindex mark. A table of HTML snippets runs through one test that compares
 * both URLs every time, so a snippet meant for one of them also shows that the other stays empty.
 * A separate test covers noindex together with a canonical link.
 */
#include "sitemap/headfacts.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

// The unnamed namespace keeps this type apart from the HeadCase of the git dates tests, which has
// other fields.
struct HeadCase {
    const char* name;
    const char* head;
    // Empty when no canonical link is to be found; the same holds for refreshUrl.
    const char* canonical;
    const char* refreshUrl;
};

void PrintTo(const HeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeadFactsRead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(HeadFactsRead, CanonicalAndRefresh)
{
    const HeadFacts facts = ReadHeadFacts(GetParam().head);
    EXPECT_EQ(facts.canonical, GetParam().canonical);
    EXPECT_EQ(facts.refreshUrl, GetParam().refreshUrl);
}

// URLs come back as the page wrote them, not resolved against an address: "/b/" and "c.html" stay
// relative. Only character references, outer blanks and quotes are dealt with, so "5;URL='next
// page.html'" gives "next page.html" with its inner blank. The delay before the URL is skipped,
// and a comma may part the two as well as a semicolon. Where a tag is skipped, reading has to go
// on behind it: the link to /t inside the template is passed over and the later one to /c is
// found.
INSTANTIATE_TEST_SUITE_P(
    Heads, HeadFactsRead,
    ::testing::Values(
        HeadCase{"Canonical", R"(<link rel="canonical" href="https://example.com/a.html">)", "https://example.com/a.html",
                 ""},
        HeadCase{"HrefFirstAnyCase", "<LINK HREF='/b/' REL='Canonical' />", "/b/", ""},
        HeadCase{"RelAmongOthers", R"(<link rel="alternate canonical" href=c.html>)", "c.html", ""},
        HeadCase{"ReferencesDecodedBlanksCut", R"(<link rel="canonical" href="  /a?x=1&amp;y=2 ">)", "/a?x=1&y=2", ""},
        HeadCase{"FirstCanonicalCounts",
                 R"(<link rel="canonical" href="/one"><link rel="canonical" href="/two">)", "/one", ""},
        HeadCase{"OtherLink", R"(<link rel="stylesheet" href="s.css">)", "", ""},
        HeadCase{"CanonicalInComment", R"(<!-- <link rel="canonical" href="/x"> -->)", "", ""},
        HeadCase{"CanonicalInBody", R"(</head><body><link rel="canonical" href="/x">)", "", ""},
        HeadCase{"Refresh", R"(<meta http-equiv="refresh" content="0; url=/new.html">)", "", "/new.html"},
        HeadCase{"RefreshQuotedUrl", R"(<meta content="5;URL='next page.html'" http-equiv="Refresh">)", "",
                 "next page.html"},
        HeadCase{"RefreshCommaBlanks", R"(<meta http-equiv=refresh content="3 , url = https://x.org/">)", "",
                 "https://x.org/"},
        HeadCase{"RefreshWithoutUrl", R"(<meta http-equiv="refresh" content="30">)", "", ""},
        HeadCase{"NoRefreshHeader", R"(<meta name="refresh" content="0; url=/x">)", "", ""},
        // Tags in a script, a title's text or a template, and head ends in a comment or a quoted
        // value, are none.
        HeadCase{"CanonicalInAScriptString",
                 R"(<script>document.write('<link rel="canonical" href="/x">')</script>)", "", ""},
        HeadCase{"RefreshInTheTitle", R"(<title><meta http-equiv=refresh content="0; url=/x"></title>)", "", ""},
        HeadCase{"CanonicalInATemplate",
                 "<template><link rel=canonical href=/t></template><link rel=canonical href=/c>", "/c", ""},
        HeadCase{"CanonicalAfterBodyInAStyleSheet", "<style>/* <body> */</style><link rel=canonical href=/c>", "/c", ""},
        HeadCase{"RefreshAfterHeadEndInAValue",
                 R"(<meta name=x content='</head>'><meta http-equiv=refresh content="0; url=/r">)", "", "/r"},
        HeadCase{"Both",
                 "<head>\n<meta http-equiv=\"refresh\" content=\"0;url=b.html\">\n"
                 "<link rel=canonical href=b.html>\n</head>",
                 "b.html", "b.html"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value "none" addressed to one named robot is enough to set noindex. The canonical link
// follows that tag, so finding it shows that reading does not stop at the mark.
TEST(HeadFacts, NoindexReadInTheSamePass)
{
    const HeadFacts facts =
        ReadHeadFacts(R"(<meta name="googlebot" content="none"><link rel="canonical" href="/c">)");
    EXPECT_TRUE(facts.noindex);
    EXPECT_EQ(facts.canonical, "/c");
}

}  // namespace
}  // namespace sitemap
