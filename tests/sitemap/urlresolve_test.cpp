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

TEST_P(Resolve, AgainstThePage)
{
    EXPECT_EQ(ResolveUrl("https://example.com/site/docs/page.html?q=1", GetParam().reference), GetParam().resolved);
}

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
        ResolveCase{"FragmentOnly", "#top", "https://example.com/site/docs/page.html?q=1#top"},
        ResolveCase{"Empty", "", "https://example.com/site/docs/page.html?q=1"},
        ResolveCase{"DotsInQueryStay", "a.html?x=../y", "https://example.com/site/docs/a.html?x=../y"}),
    [](const auto& info) { return std::string(info.param.name); });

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
