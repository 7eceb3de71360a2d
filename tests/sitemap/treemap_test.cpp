// The HTML map laid out by folder, checked as written and as a real browser reads it.
#include "sitemap/treemap.h"

#include "sitemap/leftout.h"
#include "sitemap/run.h"
#include "sitemap/urlescape.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace sitemap {
namespace {

using testing::Quoted;
using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;
using testsupport::TestTree;

// The head text goes in before the title, so a charset given there stands ahead of the title bytes
// it governs.
std::string Page(const std::string& title, const std::string& head = "")
{
    return "<html><head>" + head + "<title>" + title + "</title></head><body></body></html>\n";
}

// A site of nested folders in report order: the index page heads its folder, a folder without
// one is headed by its name, a big folder folds away; titles in several encodings.
class TreeMap : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every TEST_F starts with these rows and
    // files and may clear or replace the rows.
    void SetUp() override
    {
        // No charset is declared and the lone byte E9 is not valid UTF-8, so the title must be
        // read in a single-byte encoding to come out as café in the map.
        Add("index.html", "", "<!DOCTYPE html>\n<html lang=\"fr\"><head><title>Accueil &amp; caf\xE9</title>");
        Add("about.html", "", Page("About us"));
        Add("a.html", "docs", Page("Doc A"));
        Add("index.html", "docs", Page("Documentation"));
        // The byte order mark EF BB BF marks this page as UTF-8; its C3 A9 pairs must come out as
        // é.
        Add("intro.htm", "docs/guide", "\xEF\xBB\xBF" + Page("Intro \xC3\xA9t\xC3\xA9"));
        // The markup inside the title has to show as text, and the trailing byte 80 makes the page
        // invalid as UTF-8, in keeping with its declared charset.
        Add("b.html", "docs/guide", Page("B <i>page</i>", "<meta charset=\"windows-1252\">") + "\x80");
        Add("untitled.html", "media/pics", "no title");
        // Names run from p0 to p50, 51 pages beside the index page, against 50 in full: the two
        // folders stand on either side of the folding limit.
        for (int i = 0; i < 51; ++i)
            Add("p" + std::to_string(i) + ".html", "big", Page("Big " + std::to_string(i)));
        for (int i = 0; i < 50; ++i)
            Add("q" + std::to_string(i) + ".html", "full", Page("Full " + std::to_string(i)));
        // Added after its folder's pages, so the heading can't be settled when the folder first
        // turns up.
        Add("index.html", "big", Page("Big index"));
        // 93 FA 96 7B is 日本 in Shift_JIS.
        Add("sjis.html", "", Page("\x93\xFA\x96\x7B", "<meta charset=\"Shift_JIS\">"));
    }

    void Add(const std::string& name, const std::string& folder, const std::string& text)
    {
        // A Row is the file name first and then its folder, without slashes at the ends; the root
        // folder is the empty string, which must not add a slash to the path.
        rows.push_back({name, folder});
        WriteFile(site / ((folder.empty() ? "" : folder + "/") + name), text);
    }

    // The options come by value and only the layout is forced to Tree, so a caller's own copy
    // stays as it was. What leftOut points to is shared, which lets a caller read the log after
    // the map is written.
    std::string Write(MapOptions options = {})
    {
        options.htmlLayout = HtmlLayout::Tree;
        const auto writer = MakeWriter(MapKind::Common, MakeRunValues(site.Root(), "https://ex.org", 0), home.Root(),
                                       {}, options);
        // Kept in the fixture, because the browser test opens the written file itself and not the
        // returned text.
        mapPath = out / "sitemap.html";
        WriteMapFile(*writer, mapPath, rows);
        return ReadFile(mapPath);
    }

    TestTree site, home, out;
    std::vector<Row> rows;
    std::string mapPath;
};

TEST_F(TreeMap, NestedListsByFolder)
{
    const std::string map = Write();
    // The home page's title names the map here, its byte E9 now written as UTF-8, and its lang is
    // taken over. Lines end in CRLF, so a bare newline anywhere in this piece fails the match.
    EXPECT_TRUE(map.starts_with("<!DOCTYPE html>\r\n<html lang=\"fr\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
                                "<meta name=\"generator\" content=\"Brindle\">\r\n"
                                "<title>Accueil &amp; café Site Map</title>\r\n"))
        << map;
    // Order is by folded title: 日本 lies beyond ASCII and so follows "About us". Folders come after
    // the pages even where their heading would sort earlier, as "Big index" would before 日本.
    EXPECT_NE(map.find("<h1>Sitemap</h1>\r\n<ul class=\"tree\">\r\n"
                       "<li class=\"home\"><a href=\"https://ex.org/index.html\">Accueil &amp; café</a></li>\r\n"
                       "<li><a href=\"https://ex.org/about.html\">About us</a></li>\r\n"
                       "<li><a href=\"https://ex.org/sjis.html\">日本</a></li>\r\n"
                       "<li class=\"folder\">\r\n"
                       "<details><summary><a href=\"https://ex.org/big/index.html\">Big index</a></summary>\r\n"),
              std::string::npos)
        << "the home page first, then the pages, then the folders, each in title order:\n"
        << map;
    // The items of a nested folder go one tab deeper per level, while the list tags of a folder
    // keep the tabs of its own item. Full 10 follows Full 1 because digits compare one by one.
    EXPECT_NE(map.find("</details>\r\n</li>\r\n"
                       "<li class=\"folder\">\r\n"
                       "<span class=\"heading\"><a href=\"https://ex.org/docs/index.html\">Documentation</a></span>\r\n"
                       "<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/docs/a.html\">Doc A</a></li>\r\n"
                       "\t<li class=\"folder\">\r\n"
                       "\t<span class=\"heading\">guide</span>\r\n"
                       "\t<ul>\r\n"
                       "\t\t<li><a href=\"https://ex.org/docs/guide/b.html\">B &lt;i&gt;page&lt;/i&gt;</a></li>\r\n"
                       "\t\t<li><a href=\"https://ex.org/docs/guide/intro.htm\">Intro été</a></li>\r\n"
                       "\t</ul>\r\n"
                       "\t</li>\r\n"
                       "</ul>\r\n"
                       "</li>\r\n"
                       "<li class=\"folder\">\r\n<span class=\"heading\">full</span>\r\n<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/full/q0.html\">Full 0</a></li>\r\n"
                       "\t<li><a href=\"https://ex.org/full/q1.html\">Full 1</a></li>\r\n"
                       "\t<li><a href=\"https://ex.org/full/q10.html\">Full 10</a></li>\r\n"),
              std::string::npos)
        << map;
    // media holds no page of its own, only pics, hence one heading for both; the closing tags
    // after it end the tree.
    EXPECT_NE(map.find("</ul>\r\n</li>\r\n"
                       "<li class=\"folder\">\r\n<span class=\"heading\">media/pics</span>\r\n<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/media/pics/untitled.html\">untitled.html</a></li>\r\n"
                       "</ul>\r\n</li>\r\n</ul>\r\n"),
              std::string::npos)
        << "a folder that holds one folder alone is joined with it:\n"
        << map;
    EXPECT_NE(map.find("<details><summary><a href=\"https://ex.org/big/index.html\">Big index</a></summary>"),
              std::string::npos)
        << "51 pages fold away, headed by an index page reported after them";
    EXPECT_NE(map.find("<span class=\"heading\">full</span>"), std::string::npos) << "50 pages stay open";
    EXPECT_EQ(map.find("<script"), std::string::npos);
    EXPECT_NE(map.find("</ul>\r\n\t\t<p class=\"footer\">"), std::string::npos) << "the flat map's footer";
}

TEST(TreeMapTitle, AStubOrNoHomePageTitlesTheMapByTheHost)
{
    // The first root page only forwards and bears a URL as its title; the empty string stands for
    // a site with no root page. Neither gives the map a name, so the host does.
    for (const char* home : {R"(<title>https://ex.org/en/</title><meta http-equiv="refresh" content="0; url=/en/">)", ""}) {
        SCOPED_TRACE(home);
        TestTree site, folder, out;
        std::vector<Row> rows = {{"index.html", "en"}};
        WriteFile(site / "en/index.html", Page("English"));
        if (*home) {
            WriteFile(site / "index.html", home);
            rows.push_back({"index.html", ""});
        }
        MapOptions options;
        options.htmlLayout = HtmlLayout::Tree;
        options.style = MapStyle::Modern;
        const auto writer = MakeWriter(MapKind::Common, MakeRunValues(site.Root(), "https://ex.org", 0, MapStyle::Modern),
                                       folder.Root(), {}, options);
        WriteMapFile(*writer, out / "map.html", rows);
        const std::string map = ReadFile(out / "map.html");
        // The newline right after the closing tag holds for the Modern style, whose line ends here
        // in a bare newline; with CRLF this search would find nothing.
        EXPECT_NE(map.find("\n<title>Sitemap: ex.org</title>\n"), std::string::npos) << map;
    }
}

TEST(TreeMapDepth, AnyDepthIsWrittenInNestedListsWithoutRecursion)
{
    // Rows only: a tree of 20,000 levels, a page in each, so 20,000 lists nest.
    TestTree site, home, out;
    // The folder of level n has 2n - 1 characters, so the rows alone hold about 400 million
    // characters at 20,000 levels, and the written URLs repeat them. Doubling the levels makes
    // that four times as much.
    std::vector<Row> rows;
    std::string folder;
    for (int level = 1; level <= 20000; ++level) {
        folder += folder.empty() ? "d" : "/d";
        // The page in each level keeps its folder from being joined with the next, which would
        // collapse the chain into one heading.
        rows.push_back({"p" + std::to_string(level) + ".html", folder});
    }
    MapOptions options;
    options.htmlLayout = HtmlLayout::Tree;
    const auto writer = MakeWriter(MapKind::Common, MakeRunValues(site.Root(), "https://ex.org", 0), home.Root(), {},
                                   options);
    WriteMapFile(*writer, out / "map.html", rows);
    const std::string map = ReadFile(out / "map.html");
    std::size_t opened = 0, closed = 0;
    // Searching "<ul" also counts the outer list, whose tag carries a class; "</ul>" does not
    // contain it, so the two counts stay apart.
    for (std::size_t at = 0; (at = map.find("<ul", at)) != std::string::npos; ++at)
        ++opened;
    for (std::size_t at = 0; (at = map.find("</ul>", at)) != std::string::npos; ++at)
        ++closed;
    EXPECT_EQ(opened, 20001u) << "the tree and one list per folder";
    EXPECT_EQ(opened, closed);
    EXPECT_NE(map.find(">p20000.html</a>"), std::string::npos);
    std::size_t deepest = 0;
    // Each pass steps from one line start to the next. After the last newline find gives npos, and
    // npos + 1 is 0, which would start over without end; the break stops that.
    for (std::size_t at = 0; at < map.size(); at = map.find('\n', at) + 1) {
        deepest = std::max(deepest, map.find_first_not_of('\t', at) - at);
        if (map.find('\n', at) == std::string::npos)
            break;
    }
    EXPECT_LE(deepest, TreeMapWriter::kMaxIndent) << "no indentation grows with the depth";
}

TEST_F(TreeMap, TemplatesReplaceHeadAndFooter)
{
    // Both templates lie in the folder handed to the writer and must be there before Write runs.
    WriteFile(home / "header.html", "<html><body>\n<h1>Our pages</h1>\n");
    WriteFile(home / "footer.html", "<p>Bye</p>\n</body></html>");
    // The files from SetUp stay on disk and give the titles; the map lists just these rows.
    rows = {{"about.html", ""}, {"a.html", "docs"}};
    // The templates have bare newlines and the footer has none at its end, yet the map ends each
    // line in CRLF, the last included. Nothing of the built-in head or footer may remain.
    EXPECT_EQ(Write(), "<html><body>\r\n<h1>Our pages</h1>\r\n<ul class=\"tree\">\r\n"
                       "<li><a href=\"https://ex.org/about.html\">About us</a></li>\r\n"
                       "<li class=\"folder\">\r\n<span class=\"heading\">docs</span>\r\n<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/docs/a.html\">Doc A</a></li>\r\n</ul>\r\n</li>\r\n"
                       "</ul>\r\n<p>Bye</p>\r\n</body></html>\r\n");
}

TEST_F(TreeMap, IndexableOnlyKeepsSelfCanonicalPagesAndTellsAbsoluteUrls)
{
    Add("self.html", "docs", Page("Self", "<link rel=\"canonical\" href=\"https://ex.org/docs/self.html\">"));
    // The path /docs/self.html is resolved against the site's address, so the report names the
    // full URL, and as that is another page this one is left out.
    Add("other.html", "docs", Page("Other", "<link rel=\"canonical\" href=\"/docs/self.html\">"));
    Add("again.html", "docs", Page("Again", "<meta name=\"robots\" content=\"noindex\">"));
    // These take the place of the rows Add made, so just four remain. self.html comes twice: the
    // first is kept, the second is a duplicate.
    rows = {{"self.html", "docs"}, {"other.html", "docs"}, {"again.html", "docs"}, {"self.html", "docs"}};
    MapOptions options;
    options.indexableOnly = true;
    options.leftOut = std::make_shared<LeftOutLog>();
    const std::string map = Write(options);
    EXPECT_NE(map.find("<a href=\"https://ex.org/docs/self.html\">Self</a>"), std::string::npos) << map;
    EXPECT_EQ(map.find("other.html"), std::string::npos) << map;
    EXPECT_EQ(map.find("again.html"), std::string::npos) << map;
    // Each line holds the page, the reason and the page that counts in its place, parted by tabs;
    // noindex has no such page, so its line ends in a tab. The order is that of the rows.
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()),
              "https://ex.org/docs/other.html\tcanonical\thttps://ex.org/docs/self.html\n"
              "https://ex.org/docs/again.html\tnoindex\t\n"
              "https://ex.org/docs/self.html\tduplicate\thttps://ex.org/docs/self.html\n");
}

// A site given as its pages' paths and titles in the walk's order, written straight through
// the writer: nothing is read from the pages.
struct SitePage {
    std::string path;
    std::string title;         // as the page holds it; empty: none
    std::string refresh = {};  // the URL its meta refresh names; empty: none
};

struct ShapeCase {
    const char* name;
    std::vector<SitePage> pages;
    // Compared with the map's HTML, so an ampersand stands here in its escaped form.
    std::string siteName;  // the name the map's heading gives; empty: none
    std::string tree;      // the lines of <ul class="tree"> with "\n" line ends
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TreeShape : public ::testing::TestWithParam<ShapeCase> {
protected:
    // Drives the writer by hand: Head, one Entry for each page, Tail, then Close on the file. The
    // inner block ends before the map is read, so the lines are complete on disk by then. The
    // result has plain newlines.
    std::string WriteSite(const std::vector<SitePage>& pages)
    {
        TreeMapWriter writer(MakeRunValues(site.Root(), "https://ex.org", 0), home.Root());
        const std::string path = out / "sitemap.html";
        {
            LineWriter lines = LineWriter::Create(path);
            writer.Head(lines);
            for (const SitePage& page : pages) {
                // For docs/guide/b.html the last slash parts the name b.html from the folder
                // docs/guide; a path without a slash goes to the root folder.
                const std::size_t slash = page.path.rfind('/');
                const Row row = slash == std::string::npos
                                    ? Row{page.path, ""}
                                    : Row{page.path.substr(slash + 1), page.path.substr(0, slash)};
                // The same text serves as title and mapTitle, and since no page file exists, what
                // the map shows can come only from these facts and the path.
                PageFacts facts;
                facts.title = page.title;
                facts.mapTitle = page.title;
                facts.refreshUrl = page.refresh;
                writer.Entry(lines, row, RowPath(row), facts);
            }
            // The site's name in the head and the order of the tree rest on the titles of all
            // pages, so they can't be settled before the last Entry.
            writer.Tail(lines);
            lines.Close();
        }
        std::string map = ReadFile(path);
        // The cases are written with plain newlines; the CRLF ends are checked by the TreeMap
        // tests.
        testing::ReplaceAll(map, "\r\n", "\n");
        return map;
    }

    TestTree site, home, out;
};

TEST_P(TreeShape, ListsWhatPeopleLookFor)
{
    const std::string map = WriteSite(GetParam().pages);
    const std::string& name = GetParam().siteName;
    // The name shared by the titles appears in both title and heading. Without one the title falls
    // back to the host, while the heading is the bare word Sitemap.
    EXPECT_NE(map.find(name.empty() ? "<title>Sitemap: ex.org</title>\n" : "<title>Sitemap: " + name + "</title>\n"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find(name.empty() ? "<h1>Sitemap</h1>\n" : "<h1>Sitemap: " + name + "</h1>\n"), std::string::npos)
        << map;
    const std::size_t begin = map.find("<ul class=\"tree\">\n");
    // Nested lists close with the same tag, so the footer line is part of the search to find the
    // end of the outermost list.
    const std::size_t end = map.find("</ul>\n\t\t<p class=\"footer\">");
    // These stop the test, since npos in the arithmetic below would make substr throw or compare
    // the wrong piece.
    ASSERT_NE(begin, std::string::npos) << map;
    ASSERT_NE(end, std::string::npos) << map;
    const std::size_t first = begin + std::string_view("<ul class=\"tree\">\n").size();
    EXPECT_EQ(map.substr(first, end - first), GetParam().tree);
}

// Shared endings go before sorting: uncut, "Alpha - Zed | Site" would precede "Alpha | Site", as a
// hyphen is below a bar; cut, "Alpha" comes first. Equal titles keep the order of the pages given,
// so fr stands before en. Folder guide isn't joined with v1, because v1 has an index page to head
// it, whereas q&a/2024 is joined. A folder with just an index page is listed as a page. Titles
// alike in one list get their file or folder added, yet Blog in the root stays plain.
INSTANTIATE_TEST_SUITE_P(
    Sites, TreeShape,
    ::testing::Values(
        ShapeCase{"HomeFirstThenPagesThenFoldersInTitleOrder",
                  {{"zeta.html", "Zeta"},
                   {"docs/a.html", "A doc"},
                   {"b.html", ""},
                   {"Banana.html", "Banana"},
                   {"apple.html", "apple"},
                   {"index.html", "Home"},
                   {"2.html", "2 things"},
                   {"zeta2.html", "zeta"},
                   {"cherry.html", "cherry"}},
                  "",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Home</a></li>\n"
                  "<li><a href=\"https://ex.org/2.html\">2 things</a></li>\n"
                  "<li><a href=\"https://ex.org/apple.html\">apple</a></li>\n"
                  "<li><a href=\"https://ex.org/b.html\">b.html</a></li>\n"
                  "<li><a href=\"https://ex.org/Banana.html\">Banana</a></li>\n"
                  "<li><a href=\"https://ex.org/cherry.html\">cherry</a></li>\n"
                  "<li><a href=\"https://ex.org/zeta.html\">Zeta</a></li>\n"
                  "<li><a href=\"https://ex.org/zeta2.html\">zeta</a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">docs</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/docs/a.html\">A doc</a></li>\n"
                  "</ul>\n</li>\n"},
        ShapeCase{"FoldersHeadedByTheirIndexTitleInHeadingOrder",
                  {{"zoo/cat.html", "Cat"},
                   {"Beta/y.html", "Y"},
                   {"about/x.html", "X"},
                   {"zoo/index.html", "Animals"},
                   {"zoo/index.htm", "Animals again"}},
                  "",
                  "<li class=\"folder\">\n<span class=\"heading\">about</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/about/x.html\">X</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\"><a href=\"https://ex.org/zoo/index.html\">Animals</a>"
                  "</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/zoo/index.htm\">Animals again</a></li>\n"
                  "\t<li><a href=\"https://ex.org/zoo/cat.html\">Cat</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">Beta</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/Beta/y.html\">Y</a></li>\n</ul>\n</li>\n"},
        ShapeCase{"ChainsOfLoneFoldersJoinedUpToAnIndexPage",
                  {{"release notes/2024/01/01/b.html", "Features"},
                   {"release notes/2024/01/01/a.html", "Fixes"},
                   {"q&a/2024/x.html", "X"},
                   {"guide/v1/start.html", "Start"},
                   {"guide/v1/index.html", "Guide one"}},
                  "",
                  "<li class=\"folder\">\n<span class=\"heading\">guide</span>\n<ul>\n"
                  "\t<li class=\"folder\">\n"
                  "\t<span class=\"heading\"><a href=\"https://ex.org/guide/v1/index.html\">Guide one</a></span>\n"
                  "\t<ul>\n\t\t<li><a href=\"https://ex.org/guide/v1/start.html\">Start</a></li>\n\t</ul>\n\t</li>\n"
                  "</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">q&amp;a/2024</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/q&amp;a/2024/x.html\">X</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">release notes/2024/01/01</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/release%20notes/2024/01/01/b.html\">Features</a></li>\n"
                  "\t<li><a href=\"https://ex.org/release%20notes/2024/01/01/a.html\">Fixes</a></li>\n"
                  "</ul>\n</li>\n"},
        ShapeCase{"AFolderOfItsIndexPageAloneIsAPage",
                  {{"posts/first/index.html", "First post"},
                   {"posts/archive/old.html", "Old"},
                   {"posts/second/index.html", "A second post"},
                   {"posts/index.html", "Posts"},
                   {"posts/archive/index.html", "Archive"},
                   {"2019/01/my-post/index.html", "My post"}},
                  "",
                  "<li class=\"folder\">\n<span class=\"heading\">2019/01</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/2019/01/my-post/index.html\">My post</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\"><a href=\"https://ex.org/posts/index.html\">Posts</a>"
                  "</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/posts/second/index.html\">A second post</a></li>\n"
                  "\t<li><a href=\"https://ex.org/posts/first/index.html\">First post</a></li>\n"
                  "\t<li class=\"folder\">\n"
                  "\t<span class=\"heading\"><a href=\"https://ex.org/posts/archive/index.html\">Archive</a></span>\n"
                  "\t<ul>\n\t\t<li><a href=\"https://ex.org/posts/archive/old.html\">Old</a></li>\n\t</ul>\n\t</li>\n"
                  "</ul>\n</li>\n"},
        ShapeCase{"SharedSuffixNamesTheSiteAndIsCut",
                  {{"index.html", "Site"},
                   {"about.html", "About | Site"},
                   {"untitled.html", ""},
                   {"docs/index.html", "Docs | Site"},
                   {"docs/a.html", "A | Site"}},
                  "Site",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Site</a></li>\n"
                  "<li><a href=\"https://ex.org/about.html\">About</a></li>\n"
                  "<li><a href=\"https://ex.org/untitled.html\">untitled.html</a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\"><a href=\"https://ex.org/docs/index.html\">Docs</a>"
                  "</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/docs/a.html\">A</a></li>\n</ul>\n</li>\n"},
        ShapeCase{"SuffixComparedWithReferencesDecoded",
                  {{"c.html", "Gamma &#8212; Sphinx &amp; co"},
                   {"a.html", "alpha &mdash; Sphinx &amp; co"},
                   {"b.html", "Beta \xE2\x80\x94 Sphinx & co"}},
                  "Sphinx &amp; co",
                  "<li><a href=\"https://ex.org/a.html\">alpha</a></li>\n"
                  "<li><a href=\"https://ex.org/b.html\">Beta</a></li>\n"
                  "<li><a href=\"https://ex.org/c.html\">Gamma</a></li>\n"},
        ShapeCase{"SuffixCutBeforeOrdering",
                  {{"b.html", "Beta | Zed | Site"}, {"a.html", "Alpha - Zed | Site"}, {"c.html", "Alpha | Site"}},
                  "Site",
                  "<li><a href=\"https://ex.org/c.html\">Alpha</a></li>\n"
                  "<li><a href=\"https://ex.org/a.html\">Alpha - Zed</a></li>\n"
                  "<li><a href=\"https://ex.org/b.html\">Beta | Zed</a></li>\n"},
        ShapeCase{"SharedPrefixWhenNoSuffix",
                  {{"index.html", "Journal"},
                   {"tags.html", "Journal - Tags"},
                   {"archives.html", "Journal - Archives | all"},
                   {"2021/01/tides.html", "Journal - Tides"}},
                  "Journal",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Journal</a></li>\n"
                  "<li><a href=\"https://ex.org/archives.html\">Archives | all</a></li>\n"
                  "<li><a href=\"https://ex.org/tags.html\">Tags</a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">2021/01</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/2021/01/tides.html\">Tides</a></li>\n</ul>\n</li>\n"},
        ShapeCase{"ForwardingPagesDoNotCountAgainstTheSuffix",
                  {{"index.html", "Site"},
                   {"a.html", "A | Site"},
                   {"page/1/index.html", "https://ex.org/", "https://ex.org/"},
                   {"b.html", "B | Site"}},
                  "Site",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Site</a></li>\n"
                  "<li><a href=\"https://ex.org/a.html\">A</a></li>\n"
                  "<li><a href=\"https://ex.org/b.html\">B</a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">page</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/page/1/index.html\">https://ex.org/</a></li>\n</ul>\n</li>\n"},
        ShapeCase{"NoSuffixWhenOneTitleLacksIt",
                  {{"a.html", "A | Site"}, {"b.html", "B | Site"}, {"c.html", "Contact"}},
                  "",
                  "<li><a href=\"https://ex.org/a.html\">A | Site</a></li>\n"
                  "<li><a href=\"https://ex.org/b.html\">B | Site</a></li>\n"
                  "<li><a href=\"https://ex.org/c.html\">Contact</a></li>\n"},
        ShapeCase{"AlikeTitlesToldApartByTheirUrls",
                  {{"index.html", "Home | Site"},
                   {"notes/2024-02-01.html", "Release notes | Site"},
                   {"notes/other.html", "Other | Site"},
                   {"notes/2024-01-01.html", "Release notes | Site"},
                   {"fr/index.html", "Index | Site"},
                   {"fr/a.html", "A | Site"},
                   {"en/index.html", "Index | Site"},
                   {"en/a.html", "A | Site"},
                   {"home.html", "Home | Site"}},
                  "Site",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Home <span class=\"where\">(index.html)"
                  "</span></a></li>\n"
                  "<li><a href=\"https://ex.org/home.html\">Home <span class=\"where\">(home.html)</span></a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\"><a href=\"https://ex.org/fr/index.html\">Index "
                  "<span class=\"where\">(fr/)</span></a></span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/fr/a.html\">A</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\"><a href=\"https://ex.org/en/index.html\">Index "
                  "<span class=\"where\">(en/)</span></a></span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/en/a.html\">A</a></li>\n</ul>\n</li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">notes</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/notes/other.html\">Other</a></li>\n"
                  "\t<li><a href=\"https://ex.org/notes/2024-02-01.html\">Release notes "
                  "<span class=\"where\">(2024-02-01.html)</span></a></li>\n"
                  "\t<li><a href=\"https://ex.org/notes/2024-01-01.html\">Release notes "
                  "<span class=\"where\">(2024-01-01.html)</span></a></li>\n"
                  "</ul>\n</li>\n"},
        ShapeCase{"LoneIndexFoldersAlikeShowTheirFolder",
                  {{"index.html", "Blog"}, {"page/2/index.html", "Blog"}, {"page/3/index.html", "Blog"}},
                  "",
                  "<li class=\"home\"><a href=\"https://ex.org/index.html\">Blog</a></li>\n"
                  "<li class=\"folder\">\n<span class=\"heading\">page</span>\n<ul>\n"
                  "\t<li><a href=\"https://ex.org/page/2/index.html\">Blog <span class=\"where\">(2/)</span></a></li>\n"
                  "\t<li><a href=\"https://ex.org/page/3/index.html\">Blog <span class=\"where\">(3/)</span></a></li>\n"
                  "</ul>\n</li>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs an XPath expression over the page as Chromium has built it.
std::string Query(const std::string& dom, const std::string& xpath)
{
    // The exit status is not looked at: when xmllint fails the result is empty, and the comparison
    // with the expected text fails instead. Its warnings about the HTML are sent away so they
    // don't mix with the result.
    std::string result = RunCommand("{ " + std::string(BRINDLE_XMLLINT) + " --html --xpath " + Quoted(xpath) + " " +
                                    Quoted(dom) + " 2>/dev/null; }")
                             .output;
    // At most one newline goes, so a number compares equal whether or not xmllint ended it with
    // one.
    if (result.ends_with('\n'))
        result.pop_back();
    return result;
}

// Loads the page in headless Chromium and writes the document it built to dom.
::testing::AssertionResult DumpDom(const std::string& page, const std::string& dom, const std::string& profile)
{
    // A missing browser is a failure and not a skip, so the tests can't pass unnoticed without it.
    if (std::string(BRINDLE_CHROMIUM).empty() || !std::filesystem::exists(BRINDLE_CHROMIUM))
        return ::testing::AssertionFailure() << "chromium is missing: install the chromium package";
    const auto loaded = RunCommand("{ " + std::string(BRINDLE_CHROMIUM) +
                                   " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" +
                                   Quoted(profile) + " --dump-dom " + Quoted("file://" + page) + " >" + Quoted(dom) +
                                   " 2>/dev/null; }");
    if (loaded.status != 0)
        return ::testing::AssertionFailure() << loaded.output;
    return ::testing::AssertionSuccess();
}

TEST_F(TreeMap, BrowserFindsEveryPageOnceInItsFolder)
{
    Write();
    const std::string dom = out / "dom.html";
    ASSERT_TRUE(DumpDom(mapPath, dom, out / "profile"));

    // Every page linked once, under its title as the browser shows it.
    std::vector<std::pair<std::string, std::string>> pages = {
        {"index.html", "Accueil & café"},
        {"about.html", "About us"},
        {"docs/index.html", "Documentation"},
        {"docs/a.html", "Doc A"},
        {"docs/guide/intro.htm", "Intro été"},
        {"docs/guide/b.html", "B <i>page</i>"},
        {"media/pics/untitled.html", "untitled.html"},
        {"big/index.html", "Big index"},
        {"sjis.html", "日本"},
    };
    for (int i = 0; i < 51; ++i)
        pages.push_back({"big/p" + std::to_string(i) + ".html", "Big " + std::to_string(i)});
    for (int i = 0; i < 50; ++i)
        pages.push_back({"full/q" + std::to_string(i) + ".html", "Full " + std::to_string(i)});
    // 9 named pages, 51 in big and 50 in full make 110, so 112 links are expected.
    EXPECT_EQ(Query(dom, "count(//a)"), std::to_string(pages.size() + 2)) << "the pages and the footer's two links";
    for (const auto& [path, title] : pages) {
        const std::string a = "//a[@href='https://ex.org/" + path + "']";
        EXPECT_EQ(Query(dom, "count(" + a + ")"), "1") << path;
        // The browser has decoded the references, so plain text is compared: a bare ampersand in
        // the home page's title, and the i tag of docs/guide/b.html as visible letters.
        EXPECT_EQ(Query(dom, "string(" + a + ")"), title) << path;
    }
    // The folders nest as the site's folders do.
    const std::string docs = "//ul[@class='tree']/li[@class='folder'][span/a[@href='https://ex.org/docs/index.html']]";
    EXPECT_EQ(Query(dom, "count(" + docs + "/ul/li/a[@href='https://ex.org/docs/a.html'])"), "1");
    // The comparison span='guide' takes the text of the span, so it holds for a heading with no
    // link; the step /ul/li checks that guide lies in the list of docs and not beside it.
    EXPECT_EQ(Query(dom, "count(" + docs +
                             "/ul/li[@class='folder'][span='guide']/ul/li/a[@href='https://ex.org/docs/guide/b.html'])"),
              "1");
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li[@class='folder'][span='media/pics']/ul/li/a)"), "1");
    // The index page's link sits in the summary, outside the ul, so the count is 51 and not 52.
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li/details[summary/a[@href='https://ex.org/big/index.html']]"
                         "/ul/li/a)"),
              "51");
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li[@class='folder'][span='full']/ul/li/a)"), "50");
    EXPECT_EQ(Query(dom, "count(//details)"), "1");
    EXPECT_EQ(Query(dom, "count(//script)"), "0");
}

// A site whose names leave no room to break a line: long words in titles, folder names and the
// site's name, folders nested deep, a big folder and titles told apart by long file names.
TEST_F(TreeMap, NothingIsWiderThanThePhoneOrTheDesktop)
{
    // Ninety letters without a break: text like this runs past a 375 pixel frame unless the layout
    // may break inside words.
    const std::string word(90, 'w');
    // Each title ends in this, so it is cut from the titles and moves to the heading, which then
    // holds a long word too.
    const std::string site = " | Site" + std::string(60, 's');
    // The pages from SetUp lack the shared ending and would keep it from being found; only the new
    // rows count.
    rows.clear();
    Add("index.html", "", Page("Home" + site));
    Add(word + ".html", "", Page(word + site));
    std::string folder;
    // Each level adds 98 or 99 characters and a slash, so the deepest folder path has 1,189. More
    // levels or longer words bring it nearer to the 4,096 bytes Linux takes in a path.
    for (int depth = 0; depth < 12; ++depth) {
        folder += (folder.empty() ? "" : "/") + std::string("level-") + std::to_string(depth) + "-" + word;
        Add("index.html", folder, Page("Level " + std::to_string(depth) + " " + word + site));
        // Two pages with one title in one folder make the map add their file names, here again
        // without a place to break.
        Add("same-" + word + "-a.html", folder, Page("Same" + site));
        Add("same-" + word + "-b.html", folder, Page("Same" + site));
    }
    // Sixty pages pass the limit of 50, so this folder folds away.
    for (int i = 0; i < 60; ++i)
        Add(std::to_string(i) + ".html", "big", Page(word + std::to_string(i) + site));
    const std::string map = Write();
    ASSERT_NE(map.find("<h1>Sitemap: Site" + std::string(60, 's') + "</h1>"), std::string::npos) << map;
    ASSERT_NE(map.find("<details>"), std::string::npos);

    // The frame sets the width, so the size of the browser window does not matter.
    for (const int width : {375, 1280}) {
        // The map in a frame of that width, its folded folders opened, measured once it has loaded.
        const std::string frame = out / ("frame-" + std::to_string(width) + ".html");
        // The map stands in the srcdoc attribute, so it has to be escaped, quotes included. Such a
        // frame shares the origin of its page, which lets the script reach into it. Folded folders
        // take no width from their contents, so they're opened before measuring. The two widths go
        // into data attributes of the outer body, where the dumped document shows them.
        WriteFile(frame, "<!DOCTYPE html><html><body style=\"margin:0\"><iframe id=\"map\" style=\"border:0\" width=\"" +
                             std::to_string(width) + "\" height=\"800\" srcdoc=\"" + HtmlEscape(map) +
                             "\"></iframe><script>const map = document.getElementById('map');"
                             "map.onload = () => { const page = map.contentDocument;"
                             "page.querySelectorAll('details').forEach(d => { d.open = true; });"
                             "const root = page.documentElement;"
                             "document.body.dataset.scroll = root.scrollWidth;"
                             "document.body.dataset.client = root.clientWidth; };</script></body></html>");
        const std::string dom = out / ("frame-" + std::to_string(width) + "-dom.html");
        ASSERT_TRUE(DumpDom(frame, dom, out / "profile"));
        const std::string client = Query(dom, "string(//body/@data-client)");
        const std::string scroll = Query(dom, "string(//body/@data-scroll)");
        // An empty value here means that the script did not finish; a smaller one, that a scroll
        // bar took room, which --hide-scrollbars prevents.
        ASSERT_EQ(client, std::to_string(width)) << "the frame's width";
        // scrollWidth grows past clientWidth as soon as something sticks out sideways, so equality
        // means that everything fits.
        EXPECT_EQ(scroll, client) << "nothing is wider than " << width << " pixels";
    }
}

}  // namespace
}  // namespace sitemap
