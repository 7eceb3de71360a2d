// The HTML map laid out by folder, checked as written and as a real browser reads it.
#include "sitemap/treemap.h"

#include "sitemap/leftout.h"
#include "sitemap/run.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testing::Quoted;
using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;
using testsupport::TestTree;

std::string Page(const std::string& title, const std::string& head = "")
{
    return "<html><head>" + head + "<title>" + title + "</title></head><body></body></html>\n";
}

// A site of nested folders in report order: the index page heads its folder, a folder without
// one is headed by its name, a big folder folds away; titles in several encodings.
class TreeMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        Add("index.html", "", "<!DOCTYPE html>\n<html lang=\"fr\"><head><title>Accueil &amp; caf\xE9</title>");
        Add("about.html", "", Page("About us"));
        Add("a.html", "docs", Page("Doc A"));
        Add("index.html", "docs", Page("Documentation"));
        Add("intro.htm", "docs/guide", "\xEF\xBB\xBF" + Page("Intro \xC3\xA9t\xC3\xA9"));
        Add("b.html", "docs/guide", Page("B <i>page</i>", "<meta charset=\"windows-1252\">") + "\x80");
        Add("untitled.html", "media/pics", "no title");
        for (int i = 0; i < 51; ++i)
            Add("p" + std::to_string(i) + ".html", "big", Page("Big " + std::to_string(i)));
        for (int i = 0; i < 50; ++i)
            Add("q" + std::to_string(i) + ".html", "full", Page("Full " + std::to_string(i)));
        Add("index.html", "big", Page("Big index"));
        Add("sjis.html", "", Page("\x93\xFA\x96\x7B", "<meta charset=\"Shift_JIS\">"));
    }

    void Add(const std::string& name, const std::string& folder, const std::string& text)
    {
        rows.push_back({name, folder});
        WriteFile(site / ((folder.empty() ? "" : folder + "/") + name), text);
    }

    std::string Write(MapOptions options = {})
    {
        options.htmlLayout = HtmlLayout::Tree;
        const auto writer = MakeWriter(MapKind::Common, MakeRunValues(site.Root(), "https://ex.org", 0), home.Root(),
                                       {}, options);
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
    EXPECT_TRUE(map.starts_with("<!DOCTYPE html>\r\n<html lang=\"fr\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
                                "<title>Accueil &amp; café Site Map</title>\r\n"))
        << map;
    EXPECT_NE(map.find("<ul class=\"tree\">\r\n"
                       "<li><a href=\"https://ex.org/index.html\">Accueil &amp; café</a></li>\r\n"
                       "<li><a href=\"https://ex.org/about.html\">About us</a></li>\r\n"
                       "<li class=\"folder\">\r\n"
                       "<span class=\"heading\"><a href=\"https://ex.org/docs/index.html\">Documentation</a></span>\r\n"
                       "<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/docs/a.html\">Doc A</a></li>\r\n"
                       "\t<li class=\"folder\">\r\n"
                       "\t<span class=\"heading\">guide</span>\r\n"
                       "\t<ul>\r\n"
                       "\t\t<li><a href=\"https://ex.org/docs/guide/intro.htm\">Intro été</a></li>\r\n"
                       "\t\t<li><a href=\"https://ex.org/docs/guide/b.html\">B &lt;i&gt;page&lt;/i&gt;</a></li>\r\n"
                       "\t</ul>\r\n"
                       "\t</li>\r\n"
                       "</ul>\r\n"
                       "</li>\r\n"
                       "<li class=\"folder\">\r\n<span class=\"heading\">media</span>\r\n<ul>\r\n"
                       "\t<li class=\"folder\">\r\n\t<span class=\"heading\">pics</span>\r\n\t<ul>\r\n"
                       "\t\t<li><a href=\"https://ex.org/media/pics/untitled.html\">untitled.html</a></li>\r\n"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("<details><summary><a href=\"https://ex.org/big/index.html\">Big index</a></summary>"),
              std::string::npos)
        << "51 pages fold away, headed by an index page reported after them";
    EXPECT_NE(map.find("<span class=\"heading\">full</span>"), std::string::npos) << "50 pages stay open";
    EXPECT_EQ(map.find("<script"), std::string::npos);
    EXPECT_NE(map.find("</ul>\r\n\t\t<p class=\"footer\">"), std::string::npos) << "the flat map's footer";
}

TEST_F(TreeMap, TemplatesReplaceHeadAndFooter)
{
    WriteFile(home / "header.html", "<html><body>\n<h1>Our pages</h1>\n");
    WriteFile(home / "footer.html", "<p>Bye</p>\n</body></html>");
    rows = {{"about.html", ""}, {"a.html", "docs"}};
    EXPECT_EQ(Write(), "<html><body>\r\n<h1>Our pages</h1>\r\n<ul class=\"tree\">\r\n"
                       "<li><a href=\"https://ex.org/about.html\">About us</a></li>\r\n"
                       "<li class=\"folder\">\r\n<span class=\"heading\">docs</span>\r\n<ul>\r\n"
                       "\t<li><a href=\"https://ex.org/docs/a.html\">Doc A</a></li>\r\n</ul>\r\n</li>\r\n"
                       "</ul>\r\n<p>Bye</p>\r\n</body></html>\r\n");
}

TEST_F(TreeMap, IndexableOnlyKeepsSelfCanonicalPagesAndTellsAbsoluteUrls)
{
    Add("self.html", "docs", Page("Self", "<link rel=\"canonical\" href=\"https://ex.org/docs/self.html\">"));
    Add("other.html", "docs", Page("Other", "<link rel=\"canonical\" href=\"/docs/self.html\">"));
    Add("again.html", "docs", Page("Again", "<meta name=\"robots\" content=\"noindex\">"));
    rows = {{"self.html", "docs"}, {"other.html", "docs"}, {"again.html", "docs"}, {"self.html", "docs"}};
    MapOptions options;
    options.indexableOnly = true;
    options.leftOut = std::make_shared<LeftOutLog>();
    const std::string map = Write(options);
    EXPECT_NE(map.find("<a href=\"https://ex.org/docs/self.html\">Self</a>"), std::string::npos) << map;
    EXPECT_EQ(map.find("other.html"), std::string::npos) << map;
    EXPECT_EQ(map.find("again.html"), std::string::npos) << map;
    EXPECT_EQ(LeftOutReport(options.leftOut->Pages()),
              "https://ex.org/docs/other.html\tcanonical\thttps://ex.org/docs/self.html\n"
              "https://ex.org/docs/again.html\tnoindex\t\n"
              "https://ex.org/docs/self.html\tduplicate\thttps://ex.org/docs/self.html\n");
}

// Runs an XPath expression over the page as Chromium has built it.
std::string Query(const std::string& dom, const std::string& xpath)
{
    std::string result = RunCommand("{ " + std::string(BRINDLE_XMLLINT) + " --html --xpath " + Quoted(xpath) + " " +
                                    Quoted(dom) + " 2>/dev/null; }")
                             .output;
    if (result.ends_with('\n'))
        result.pop_back();
    return result;
}

TEST_F(TreeMap, BrowserFindsEveryPageOnceInItsFolder)
{
    if (std::string(BRINDLE_CHROMIUM).empty() || !std::filesystem::exists(BRINDLE_CHROMIUM))
        FAIL() << "chromium is missing: install the chromium package";
    Write();
    const std::string dom = out / "dom.html";
    const auto loaded = RunCommand("{ " + std::string(BRINDLE_CHROMIUM) +
                                   " --headless --no-sandbox --disable-gpu --user-data-dir=" + Quoted(out / "profile") +
                                   " --dump-dom " + Quoted("file://" + mapPath) + " >" + Quoted(dom) +
                                   " 2>/dev/null; }");
    ASSERT_EQ(loaded.status, 0) << loaded.output;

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
    EXPECT_EQ(Query(dom, "count(//a)"), std::to_string(pages.size() + 2)) << "the pages and the footer's two links";
    for (const auto& [path, title] : pages) {
        const std::string a = "//a[@href='https://ex.org/" + path + "']";
        EXPECT_EQ(Query(dom, "count(" + a + ")"), "1") << path;
        EXPECT_EQ(Query(dom, "string(" + a + ")"), title) << path;
    }
    // The folders nest as the site's folders do.
    const std::string docs = "//ul[@class='tree']/li[@class='folder'][span/a[@href='https://ex.org/docs/index.html']]";
    EXPECT_EQ(Query(dom, "count(" + docs + "/ul/li/a[@href='https://ex.org/docs/a.html'])"), "1");
    EXPECT_EQ(Query(dom, "count(" + docs +
                             "/ul/li[@class='folder'][span='guide']/ul/li/a[@href='https://ex.org/docs/guide/b.html'])"),
              "1");
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li[@class='folder'][span='media']/ul/li[@class='folder']"
                         "[span='pics']/ul/li/a)"),
              "1");
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li/details[summary/a[@href='https://ex.org/big/index.html']]"
                         "/ul/li/a)"),
              "51");
    EXPECT_EQ(Query(dom, "count(//ul[@class='tree']/li[@class='folder'][span='full']/ul/li/a)"), "50");
    EXPECT_EQ(Query(dom, "count(//details)"), "1");
    EXPECT_EQ(Query(dom, "count(//script)"), "0");
}

}  // namespace
}  // namespace sitemap
