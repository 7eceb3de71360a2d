/*
 * Checks how a link found on a page becomes an absolute URL and how two URLs are brought to one
 * spelling for comparison. ResolveUrl yields an optional: the first two tests hold its results
 * against full URLs, and the second also expects no value for references it refuses. ComparableUrl
 * is tested only by comparing its results with each other, so its exact output is left open.
 */
#include "sitemap/urlresolve.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

struct ResolveCase {
    const char* name;
    const char* reference;
    const char* resolved;
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

// An empty optional equals no string, so a refused reference fails here too. The base carries a
// query, which shows when it is kept and when it is dropped.
TEST_P(Resolve, AgainstThePage)
{
    EXPECT_EQ(ResolveUrl("https://example.com/site/docs/page.html?q=1", GetParam().reference), GetParam().resolved);
}

// A relative path replaces everything after the base's last slash: "../index.html" starts from
// /site/docs/ and ends in /site/. Extra ".." steps stop at the root. The base's query survives
// only an empty or fragment-only reference, and the fragment itself is dropped.
INSTANTIATE_TEST_SUITE_P(
    References, Resolve,
    ::testing::Values(
        ResolveCase{"Absolute", "http://Other.org/a/./b/../c", "http://Other.org/a/c"},
        ResolveCase{"SchemeRelative", "//cdn.example.com/x", "https://cdn.example.com/x"},
        ResolveCase{"RootRelative", "/about.html", "https://example.com/about.html"},
        ResolveCase{"Sibling", "other.html", "https://example.com/site/docs/other.html"},
        ResolveCase{"Parent", "../index.html", "https://example.com/site/index.html"},
        ResolveCase{"AboveTheRoot", "../../../../x", "https://example.com/x"},
        ResolveCase{"Dot", "./", "https://example.com/site/docs/"},
        ResolveCase{"QueryOnly", "?q=2", "https://example.com/site/docs/page.html?q=2"},
        ResolveCase{"FragmentOnly", "#top", "https://example.com/site/docs/page.html?q=1"},
        ResolveCase{"Empty", "", "https://example.com/site/docs/page.html?q=1"},
        ResolveCase{"DotsInQueryStay", "a.html?x=../y", "https://example.com/site/docs/a.html?x=../y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveUrl, EncodedAndRefused)
{
    const std::string base = "https://ex.org/docs/guide/page.html";
    // Spaces and non-ASCII bytes are encoded, but an escape already present is kept: "a%20b.html"
    // does not become "a%2520b.html" as it would in PercentEncodePath. The scheme and host keep
    // the letter case they were written in.
    const std::pair<const char*, const char*> cases[] = {
        {"other.html", "https://ex.org/docs/guide/other.html"},
        {"../fr/", "https://ex.org/docs/fr/"},
        {"../../../../up.html", "https://ex.org/up.html"},
        {"./", "https://ex.org/docs/guide/"},
        {"/de/index.html", "https://ex.org/de/index.html"},
        {"//cdn.ex.org/x", "https://cdn.ex.org/x"},
        {"?lang=de", "https://ex.org/docs/guide/page.html?lang=de"},
        {"#top", "https://ex.org/docs/guide/page.html"},
        {"", "https://ex.org/docs/guide/page.html"},
        {"HTTP://Ex.org/a/./b/../c d", "HTTP://Ex.org/a/c%20d"},
        {"caf\xC3\xA9.html", "https://ex.org/docs/guide/caf%C3%A9.html"},
        {"a%20b.html", "https://ex.org/docs/guide/a%20b.html"},
    };
    for (const auto& [reference, resolved] : cases)
        EXPECT_EQ(ResolveUrl(base, reference).value_or("(none)"), resolved) << reference;
    for (const char* refused : {"mailto:a@ex.org", "javascript:alert(1)", "ftp://ex.org/", "http://", "http:/x"})
        EXPECT_FALSE(ResolveUrl(base, refused)) << refused;
}

// Scheme, host and hex digits compare without regard to letter case, an absent path equals "/",
// and a fragment is ignored. The unequal pairs guard against folding too much: path case, query
// and scheme still tell URLs apart.
TEST(ComparableUrl, OneSpellingPerUrl)
{
    EXPECT_EQ(ComparableUrl("HTTPS://Example.COM/A%2fb"), ComparableUrl("https://example.com/A%2Fb"));
    EXPECT_EQ(ComparableUrl("https://example.com"), ComparableUrl("https://example.com/"));
    EXPECT_EQ(ComparableUrl("https://example.com/a b.html#part"), ComparableUrl("https://example.com/a%20b.html"));
    EXPECT_EQ(ComparableUrl("https://example.com/%7Euser/"), ComparableUrl("https://example.com/~user/"));
    EXPECT_NE(ComparableUrl("https://example.com/A.html"), ComparableUrl("https://example.com/a.html"))
        << "the path keeps its letter case";
    EXPECT_NE(ComparableUrl("https://example.com/a.html?p=2"), ComparableUrl("https://example.com/a.html"));
    EXPECT_NE(ComparableUrl("http://example.com/"), ComparableUrl("https://example.com/"));
}

}  // namespace
}  // namespace sitemap
