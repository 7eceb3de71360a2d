#include "sitemap/entryrules.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

struct PathCase {
    const char* name;
    const char* rowPath;
    const char* link;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class CleanLinks : public ::testing::TestWithParam<PathCase> {};

TEST_P(CleanLinks, NameIndexPagesByTheirFolder)
{
    EXPECT_EQ(CleanLinkPath(GetParam().rowPath), GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CleanLinks,
    ::testing::Values(PathCase{"SiteIndexHtml", "index.html", ""}, PathCase{"SiteIndexHtm", "index.htm", ""},
                      PathCase{"FolderIndexPhp", "docs/index.php", "docs/"},
                      PathCase{"DeepIndex", "a/b/c/index.html", "a/b/c/"},
                      PathCase{"OtherPage", "docs/guide.html", "docs/guide.html"},
                      PathCase{"CapitalsAreAnotherFile", "docs/Index.html", "docs/Index.html"},
                      PathCase{"IndexInTheName", "docs/myindex.html", "docs/myindex.html"},
                      PathCase{"OtherIndexKind", "index.shtml", "index.shtml"},
                      PathCase{"FolderNamedLikeAnIndex", "index.html/page.htm", "index.html/page.htm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryRules, DefaultsKeepEveryRowAsItIs)
{
    PageFacts noindex;
    noindex.robotsNoindex = true;
    const EntryRules rules(MapOptions{});
    EXPECT_FALSE(rules.NeedsPageFacts());
    EXPECT_EQ(rules.LinkPath("index.html", noindex), "index.html");
}

TEST(EntryRules, NoindexLeavesOutCleanUrlsShorten)
{
    TestTree site;
    WriteFile(site / "hidden.html", R"(<meta name="robots" content="noindex">)");
    WriteFile(site / "docs/index.html", "<title>Docs</title>");
    MapOptions options;
    options.cleanUrls = true;
    options.respectNoindex = true;
    const EntryRules rules(options);
    EXPECT_TRUE(rules.NeedsPageFacts());
    EXPECT_EQ(rules.LinkPath("hidden.html", ReadPageFacts(site / "hidden.html")), std::nullopt);
    EXPECT_EQ(rules.LinkPath("docs/index.html", ReadPageFacts(site / "docs/index.html")), "docs/");
    EXPECT_EQ(rules.LinkPath("gone.html", ReadPageFacts(site / "gone.html")), "gone.html")
        << "a missing page carries no mark";
}

}  // namespace
}  // namespace sitemap
