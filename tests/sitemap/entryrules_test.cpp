/*
 * Checks how the path of a row becomes the link of a map entry, in three stages. Two tables first
 * try the path functions alone, which judge by the text of the path and touch no file. EntryRules
 * is then tried with options set and page facts handed in, where options can combine or a page can
 * be left out. The last table puts real files in a folder, since whether a page is its index
 * depends on the other files there.
 */
#include "sitemap/entryrules.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

struct PathCase {
    const char* name;
    const char* rowPath;
    const char* link;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class CleanLinks : public ::testing::TestWithParam<PathCase> {};

TEST_P(CleanLinks, NameIndexPagesByTheirFolder)
{
    EXPECT_EQ(CleanLinkPath(GetParam().rowPath), GetParam().link);
}

// The whole last part of the path has to be an index name, in any letter case: "docs/Index.HTML"
// gives "docs/", while "docs/myindex.html" stays. An index name used as a folder does not count.
// At the top of the site nothing is left, so "index.html" gives an empty link.
INSTANTIATE_TEST_SUITE_P(
    Paths, CleanLinks,
    ::testing::Values(PathCase{"SiteIndexHtml", "index.html", ""}, PathCase{"SiteIndexHtm", "index.htm", ""},
                      PathCase{"FolderIndexPhp", "docs/index.php", "docs/"},
                      PathCase{"DeepIndex", "a/b/c/index.html", "a/b/c/"},
                      PathCase{"OtherPage", "docs/guide.html", "docs/guide.html"},
                      PathCase{"AnyLetterCase", "docs/Index.HTML", "docs/"},
                      PathCase{"IndexInTheName", "docs/myindex.html", "docs/myindex.html"},
                      PathCase{"ServerSideIncludesIndex", "index.shtml", ""},
                      PathCase{"DefaultHtm", "a/default.htm", "a/"}, PathCase{"DefaultHtml", "a/DEFAULT.html", "a/"},
                      PathCase{"OtherIndexKind", "index.xhtml", "index.xhtml"},
                      PathCase{"DefaultAspIsNoPage", "default.asp", "default.asp"},
                      PathCase{"FolderNamedLikeAnIndex", "index.html/page.htm", "index.html/page.htm"}),
    [](const auto& info) { return std::string(info.param.name); });

class DroppedExtensions : public ::testing::TestWithParam<PathCase> {};

TEST_P(DroppedExtensions, NameHtmlPagesWithoutExtension)
{
    EXPECT_EQ(DropExtensionPath(GetParam().rowPath), GetParam().link);
}

// One extension is taken off, and only from the end: "a.html.html" gives "a.html". A path stays
// whole when its name would be left empty, as with "docs/.html", or when it ends in a slash.
INSTANTIATE_TEST_SUITE_P(
    Paths, DroppedExtensions,
    ::testing::Values(PathCase{"Html", "about.html", "about"}, PathCase{"Htm", "docs/a.htm", "docs/a"},
                      PathCase{"AnyLetterCase", "docs/A.HTML", "docs/A"},
                      PathCase{"OtherExtension", "docs/a.php", "docs/a.php"},
                      PathCase{"NothingButTheExtension", "docs/.html", "docs/.html"},
                      PathCase{"FolderWithExtension", "a.html/", "a.html/"},
                      PathCase{"OnlyTheLastOne", "a.html.html", "a.html"},
                      PathCase{"ExtensionInsideTheName", "a.htmlx", "a.htmlx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryRules, DropExtensionAfterCleanUrls)
{
    MapOptions options;
    options.dropExtension = true;
    // With extensions dropped but URLs not cleaned, an index page is a page like the others and
    // keeps its name.
    EXPECT_EQ(EntryRules(options).Link("docs/index.html", {}), "docs/index");
    options.cleanUrls = true;
    EntryRules rules(options);
    // Cleaning has to win here: were the extension dropped first, "docs/index" would be left,
    // which no longer shows the full index name.
    EXPECT_EQ(rules.Link("docs/index.html", {}), "docs/");
    EXPECT_EQ(rules.Link("docs/guide.htm", {}), "docs/guide");
    // The escaped blank counts as a name, so the extension goes and the escape stays as written.
    EXPECT_EQ(rules.Link("docs/%20.html", {}), "docs/%20");
}

TEST(EntryRules, DefaultsKeepEveryRowAsItIs)
{
    PageFacts noindex;
    noindex.robotsNoindex = true;
    EntryRules rules(MapOptions{});
    // With default options no rule asks about a page's content, and the noindex mark passed below
    // changes nothing.
    EXPECT_FALSE(rules.NeedsPageFacts());
    EXPECT_EQ(rules.Link("index.html", noindex), "index.html");
}

TEST(EntryRules, NoindexLeavesOutCleanUrlsShorten)
{
    TestTree site;
    WriteFile(site / "hidden.html", R"(<meta name="robots" content="noindex">)");
    WriteFile(site / "docs/index.html", "<title>Docs</title>");
    MapOptions options;
    options.cleanUrls = true;
    options.respectNoindex = true;
    EntryRules rules(options);
    EXPECT_TRUE(rules.NeedsPageFacts());
    // No value means that the page gets no entry. That differs from an empty link, which is what
    // the site's own index page has under clean URLs.
    EXPECT_EQ(rules.Link("hidden.html", ReadPageFacts(site / "hidden.html")), std::nullopt);
    EXPECT_EQ(rules.Link("docs/index.html", ReadPageFacts(site / "docs/index.html")), "docs/");
    EXPECT_EQ(rules.Link("gone.html", ReadPageFacts(site / "gone.html")), "gone.html")
        << "a missing page carries no mark";
}

// Which page a folder's URL serves: the first index name a server tries that the folder holds,
// and in today's style no default.htm or default.html, which are pages of their own there.
struct FolderIndexCase {
    const char* name;
    std::vector<std::string> files;  // in the folder docs/
    // Relative to the site's root, so it includes "docs/", unlike the names in files.
    const char* rowPath;
    MapStyle style;
    // Expected from IsFolderIndexPage, and also decides which link PolicyLinkPath has to give.
    bool index;
};

void PrintTo(const FolderIndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class FolderIndex : public ::testing::TestWithParam<FolderIndexCase> {};

TEST_P(FolderIndex, IsTheFirstNameAServerTries)
{
    TestTree site;
    // Empty files do, as the cases differ only in names and style.
    for (const std::string& file : GetParam().files)
        WriteFile(site / ("docs/" + file), "");
    // Unlike CleanLinkPath, which shortens "docs/index.php" whatever lies beside it, this looks
    // into the folder below the given root.
    EXPECT_EQ(IsFolderIndexPage(GetParam().rowPath, GetParam().style, site.Root()), GetParam().index);
    MapOptions options;
    options.style = GetParam().style;
    options.cleanUrls = true;
    // The link must follow the same decision: shortened to the folder for its index page,
    // otherwise the row's path unchanged. Shortening a page that is not the index would make its
    // entry point to another page.
    EXPECT_EQ(PolicyLinkPath(GetParam().rowPath, options, site.Root()),
              GetParam().index ? std::string("docs/") : std::string(GetParam().rowPath));
}

// With index.html and index.php together, only index.html stands for the folder. Names are
// compared by exact letter case here, so "Index.html" does not come before "index.htm".
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderIndex,
    ::testing::Values(
        FolderIndexCase{"Alone", {"index.php"}, "docs/index.php", MapStyle::Modern, true},
        FolderIndexCase{"HtmlBeforePhp", {"index.html", "index.php"}, "docs/index.php", MapStyle::Modern, false},
        FolderIndexCase{"TheFirstItself", {"index.html", "index.php"}, "docs/index.html", MapStyle::Modern, true},
        FolderIndexCase{"DefaultBehindIndexInTheClassicStyle", {"default.html", "index.html"}, "docs/default.html",
                        MapStyle::Classic, false},
        FolderIndexCase{"DefaultAloneInTheClassicStyle", {"default.htm"}, "docs/default.htm", MapStyle::Classic, true},
        FolderIndexCase{"DefaultIsAPageToday", {"default.html"}, "docs/default.html", MapStyle::Modern, false},
        FolderIndexCase{"OtherLetterCaseIsNoEarlierName", {"Index.html", "index.htm"}, "docs/index.htm",
                        MapStyle::Modern, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
