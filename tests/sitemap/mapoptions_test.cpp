// The options as the maps show them: protocol head, clean URLs, pages marked noindex, and
// the plain URL list.
#include "sitemap/commonmap.h"
#include "sitemap/googlemap.h"
#include "tests/sitemap/optionstestsupport.h"
#include "sitemap/run.h"
#include "sitemap/urllist.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testing::Golden;
using testing::ReadFile;
using testsupport::TestTree;
using testing::SetLastWriteTime;
using testing::UtcSeconds;
using testing::WriteFile;

// Upper-case tag and attribute names, a mixed-case value and CONTENT ahead of NAME: the noindex
// test passes only if the page reader ignores letter case and attribute order.
constexpr const char* kNoindexPage = R"(<html><head><META CONTENT="NoIndex, nofollow" NAME="Robots"></head></html>)";

// A site with an index page at the top and in a folder, and one page marked noindex.
class MapOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The titles matter to the HTML map, which shows "About us" as link text. guide.htm is
        // empty and secret.html has no title, so those two links fall back to the file name.
        WriteFile(site / "index.html", "<title>Home</title>");
        WriteFile(site / "about.html", "<title>About us</title>");
        WriteFile(site / "docs/index.php", "<title>Docs</title>");
        WriteFile(site / "docs/guide.htm", "");
        WriteFile(site / "private/secret.html", kNoindexPage);
        // One fixed time for the five pages lets a test compare lastmod with a constant. It is set
        // after the writes, because writing a file moves its time.
        for (const char* page : {"index.html", "about.html", "docs/index.php", "docs/guide.htm", "private/secret.html"})
            SetLastWriteTime(site / page, UtcSeconds(2020, 5, 17, 8, 0, 0));
    }

    RunValues Values() const { return MakeRunValues(site.Root(), "www.example.com", 0); }

    // Writes the XML map into a temporary file and returns its bytes. With lastMod left false the
    // entries hold a loc alone, which is the form Url() builds. Each call replaces mapPath, so a
    // schema check must follow the call it is about.
    std::string Google(const MapOptions& options, bool lastMod = false)
    {
        GoogleMapWriter writer(Values(), home.Root(), [lastMod] { return lastMod; }, options);
        mapPath = WriteTemporaryMap(MapKind::Google, writer, home.Root(), rows);
        return ReadFile(mapPath);
    }

    std::string Common(const MapOptions& options)
    {
        CommonMapWriter writer(Values(), home.Root(), options);
        return ReadFile(WriteTemporaryMap(MapKind::Common, writer, home.Root(), rows));
    }

    // The list goes to the same urls.txt on each call, so the text returned is that of the latest
    // options only.
    std::string List(const MapOptions& options)
    {
        UrlListWriter writer(Values(), options);
        WriteMapFile(writer, home / "urls.txt", rows);
        return ReadFile(home / "urls.txt");
    }

    // The <li> lines of a common map.
    static std::string Items(const std::string& map)
    {
        // The marker "<ul>\r\n" is 6 characters long, so the cut starts 6 past it and the length
        // loses the same 6: with the marker at 100 and "</ul>" at 150, 44 characters from 106 on.
        // The map must hold both markers.
        return map.substr(map.find("<ul>\r\n") + 6, map.find("</ul>") - map.find("<ul>\r\n") - 6);
    }

    // Pages live in site, while templates such as header.xml and the written maps live in home, so
    // output does not land among the pages.
    TestTree site;
    TestTree home;
    // File of the last Google() call, kept for the schema checks, which need a path and not the
    // text.
    std::string mapPath;
    // File name first, then its folder, empty for the top. The expected maps follow this order, so
    // moving a row changes the expected text of several tests. The root URL is no row: the XML map
    // and the URL list put it in front themselves.
    std::vector<Row> rows = {{"about.html", ""},     {"index.html", ""},      {"guide.htm", "docs"},
                                   {"index.php", "docs"},  {"secret.html", "private"}};
};

const std::string kHead09 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"\r\n"
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
    "xsi:schemaLocation=\"http://www.sitemaps.org/schemas/sitemap/0.9\r\n"
    "http://www.sitemaps.org/schemas/sitemap/0.9/sitemap.xsd\">\r\n";

// Builds an undated entry; an empty loc gives the root entry. Maps written with lastMod on need
// the stamp added by hand for their pages.
std::string Url(const std::string& loc)
{
    return "<url>\r\n<loc>http://www.example.com/" + loc + "</loc>\r\n</url>\r\n";
}

TEST_F(MapOptionsTest, DefaultsWriteEveryRowUnderTheClassicHead)
{
    const std::string map = Google({});
    // Both texts are cut before their first entry, so only the heads are compared and the golden
    // file's entries play no part.
    EXPECT_EQ(map.substr(0, map.find("<url>")), Golden("google_empty.xml").substr(0, map.find("<url>")));
    // Without clean URLs the root and index.html are different URLs, so both are listed, and the
    // noindex page stays as long as respectNoindex is off.
    EXPECT_EQ(map.substr(map.find("<url>")), Url("") + Url("about.html") + Url("index.html") + Url("docs/guide.htm") +
                                                 Url("docs/index.php") + Url("private/secret.html") + "</urlset>\r\n");
}

TEST_F(MapOptionsTest, Protocol09HeadInTheSameFiveLines)
{
    MapOptions options;
    options.protocol = Protocol::V09;
    // Dates are switched on so that the schema check also covers lastmod elements.
    const std::string map = Google(options, true);
    EXPECT_EQ(map.substr(0, kHead09.size()), kHead09);
    EXPECT_EQ(map.find("google.com"), std::string::npos);
    EXPECT_VALID_AGAINST(mapPath, "sitemap-0.9.xsd");
}

TEST_F(MapOptionsTest, TemplateHeadStillWinsOverTheProtocol)
{
    // The template has bare LF line ends while the expected map has CRLF: the writer converts
    // them.
    WriteFile(home / "header.xml", "<?xml version=\"1.0\"?>\n<urlset xmlns=\"urn:mine\">\n");
    MapOptions options;
    options.protocol = Protocol::V09;
    EXPECT_EQ(Google(options), "<?xml version=\"1.0\"?>\r\n<urlset xmlns=\"urn:mine\">\r\n" + Url("") +
                                   Url("about.html") + Url("index.html") + Url("docs/guide.htm") +
                                   Url("docs/index.php") + Url("private/secret.html") + "</urlset>\r\n");
}

TEST_F(MapOptionsTest, CleanUrlsNameFoldersAndLeaveTheRootOnce)
{
    MapOptions options;
    options.cleanUrls = true;
    const std::string map = Google(options, true);
    const std::string stamp = "<lastmod>2020-05-17T08:00:00+00:00</lastmod>\r\n";
    // index.html shortens to the root URL, which the leading entry already holds, so its row adds
    // nothing. That leading entry has no lastmod, as it does not come from a page; docs/index.php
    // becomes docs/ and keeps its date.
    EXPECT_EQ(map.substr(map.find("<url>")),
              Url("") + "<url>\r\n<loc>http://www.example.com/about.html</loc>\r\n" + stamp + "</url>\r\n" +
                  "<url>\r\n<loc>http://www.example.com/docs/guide.htm</loc>\r\n" + stamp + "</url>\r\n" +
                  "<url>\r\n<loc>http://www.example.com/docs/</loc>\r\n" + stamp + "</url>\r\n" +
                  "<url>\r\n<loc>http://www.example.com/private/secret.html</loc>\r\n" + stamp + "</url>\r\n" +
                  "</urlset>\r\n");
    EXPECT_VALID_SITEMAP(mapPath);
}

TEST_F(MapOptionsTest, CleanUrlsInTheHtmlMapKeepTheHomePage)
{
    MapOptions options;
    options.cleanUrls = true;
    // The HTML map has no root entry of its own, so here the index.html row survives as the link
    // to "/", in its row position and with its title.
    EXPECT_EQ(Items(Common(options)),
              "<li><a href=\"http://www.example.com/about.html\">About us</a></li>\r\n"
              "<li><a href=\"http://www.example.com/\">Home</a></li>\r\n"
              "<li><a href=\"http://www.example.com/docs/guide.htm\">guide.htm</a></li>\r\n"
              "<li><a href=\"http://www.example.com/docs/\">Docs</a></li>\r\n"
              "<li><a href=\"http://www.example.com/private/secret.html\">secret.html</a></li>\r\n");
}

TEST_F(MapOptionsTest, NoindexPagesLeftOutOfEveryMap)
{
    MapOptions options;
    options.respectNoindex = true;
    EXPECT_EQ(Google(options).find("secret"), std::string::npos);
    EXPECT_EQ(Items(Common(options)).find("secret"), std::string::npos);
    EXPECT_EQ(List(options).find("secret"), std::string::npos);
    // Guards against a pass by accident: an empty map would also lack "secret".
    EXPECT_NE(Google(options).find("about.html"), std::string::npos);
}

TEST_F(MapOptionsTest, UrlListOneUrlPerLineRootFirstLfAlone)
{
    EXPECT_EQ(List({}), "http://www.example.com/\nhttp://www.example.com/about.html\n"
                        "http://www.example.com/index.html\nhttp://www.example.com/docs/guide.htm\n"
                        "http://www.example.com/docs/index.php\nhttp://www.example.com/private/secret.html\n");
    // Both options together cut six lines to four: index.html merges into the root line,
    // docs/index.php turns into docs/, and the noindex page drops out.
    MapOptions options;
    options.cleanUrls = true;
    options.respectNoindex = true;
    EXPECT_EQ(List(options), "http://www.example.com/\nhttp://www.example.com/about.html\n"
                             "http://www.example.com/docs/guide.htm\nhttp://www.example.com/docs/\n");
}

TEST_F(MapOptionsTest, NoUrlTwiceInAnyMapTheFirstRowKeepsIt)
{
    // Two index pages that clean URLs make one URL (the folder holds no "index.htm", so a server
    // blind to letter case could serve either), and a page reported twice.
    WriteFile(site / "docs/INDEX.HTM", "<title>Docs again</title>");
    // The rows now run about, index, about again, so the repeat does not directly follow its first
    // showing and comparing neighbours would not catch it.
    rows.insert(rows.begin() + 2, Row{"about.html", ""});
    // Added last, after index.php, so index.php claims docs/ first. The HTML map proves which row
    // won: its link reads "Docs" and not "Docs again".
    rows.push_back(Row{"INDEX.HTM", "docs"});
    MapOptions options;
    options.cleanUrls = true;
    const std::string google = Google(options);
    EXPECT_EQ(google.substr(google.find("<url>")), Url("") + Url("about.html") + Url("docs/guide.htm") +
                                                       Url("docs/") + Url("private/secret.html") + "</urlset>\r\n");
    EXPECT_EQ(Items(Common(options)),
              "<li><a href=\"http://www.example.com/about.html\">About us</a></li>\r\n"
              "<li><a href=\"http://www.example.com/\">Home</a></li>\r\n"
              "<li><a href=\"http://www.example.com/docs/guide.htm\">guide.htm</a></li>\r\n"
              "<li><a href=\"http://www.example.com/docs/\">Docs</a></li>\r\n"
              "<li><a href=\"http://www.example.com/private/secret.html\">secret.html</a></li>\r\n");
    EXPECT_EQ(List(options), "http://www.example.com/\nhttp://www.example.com/about.html\n"
                             "http://www.example.com/docs/guide.htm\nhttp://www.example.com/docs/\n"
                             "http://www.example.com/private/secret.html\n");
    const std::string plain = Google({});
    // The first and last finds meet at one position only if the name occurs once. Clean URLs are
    // off here, so repeats are dropped without that option too.
    EXPECT_EQ(plain.find("about.html"), plain.rfind("about.html")) << "a row reported twice gives one entry";
}

TEST_F(MapOptionsTest, UrlListEncodesButDoesNotEscape)
{
    // The space must come out as %20, while the ampersand stays bare: a plain text list needs no
    // XML escaping to &amp;.
    WriteFile(site / "a b&c.html", "");
    const std::vector<Row> odd = {{"a b&c.html", ""}};
    UrlListWriter writer(Values());
    WriteMapFile(writer, home / "urls.txt", odd);
    EXPECT_EQ(ReadFile(home / "urls.txt"), "http://www.example.com/\nhttp://www.example.com/a%20b&c.html\n");
}


// With pages judged, the site's index page gives the root entry: judged, dated and named as any
// page, once, and none when the page is left out or missing.
struct RootCase {
    // Also the suffix of the generated test's name, so it may hold only characters GoogleTest
    // accepts there, with no spaces, and must differ between cases.
    const char* name;
    std::string index;  // the site's index.html; empty: there is none
    bool cleanUrls;
    std::vector<std::string> urls;  // of the XML map and the list, in row order
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

class RootEntry : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootEntry, IsTheIndexPagesEntry)
{
    TestTree site, home;
    WriteFile(site / "about.html", "<title>About</title>");
    // about.html comes before the index page on purpose: the root URL is then expected second, in
    // row order, and not at the head as in the maps above.
    std::vector<Row> rows = {{"about.html", ""}};
    if (!GetParam().index.empty()) {
        WriteFile(site / "index.html", GetParam().index);
        rows.push_back({"index.html", ""});
    }
    for (const Row& row : rows)
        SetLastWriteTime(site / row.caption, UtcSeconds(2020, 5, 17, 8, 0, 0));
    MapOptions options;
    // Turns the judging of pages on. Without it the root entry would be written in front, whatever
    // the index page says.
    options.indexableOnly = true;
    options.cleanUrls = GetParam().cleanUrls;
    const RunValues values = MakeRunValues(site.Root(), "https://example.org", 0);

    GoogleMapWriter xml(values, home.Root(), [] { return true; }, options);
    const std::string map = ReadFile(WriteTemporaryMap(MapKind::Google, xml, home.Root(), rows));
    std::vector<std::string> locs;
    // Steps through the loc elements; 5 is the length of "<loc>". In "<loc>ab</loc>" the text
    // starts at 5 and the end tag at 7, so 7 - 0 - 5 gives 2 characters.
    for (std::size_t at = 0; (at = map.find("<loc>", at)) != std::string::npos; at += 5)
        locs.push_back(map.substr(at + 5, map.find("</loc>", at) - at - 5));
    EXPECT_EQ(locs, GetParam().urls) << map;
    // Looks for a root entry whose loc is directly followed by the closing url tag, that is, one
    // without lastmod. It must be absent in the cases that drop the root as well.
    EXPECT_EQ(map.find("<url>\r\n<loc>https://example.org/</loc>\r\n</url>"), std::string::npos)
        << "the root entry is dated as any page\n"
        << map;

    UrlListWriter list(values, options);
    WriteMapFile(list, home / "urls.txt", rows);
    // The list must name the same URLs in the same order as the XML map, each ended by a bare LF.
    std::string expected;
    for (const std::string& url : GetParam().urls)
        expected += url + "\n";
    EXPECT_EQ(ReadFile(home / "urls.txt"), expected);
}

// The root URL appears even with clean URLs off, and a canonical link outranks the clean form:
// naming /index.html lists that address although cleanUrls is on. A noindex tag or a refresh to
// another page removes the entry altogether.
INSTANTIATE_TEST_SUITE_P(
    Pages, RootEntry,
    ::testing::Values(
        RootCase{"PlainIndexPage", "<title>Home</title>", false,
                 {"https://example.org/about.html", "https://example.org/"}},
        RootCase{"CleanUrls", "<title>Home</title>", true, {"https://example.org/about.html", "https://example.org/"}},
        RootCase{"CanonicalNamesTheRoot", R"(<link rel="canonical" href="https://example.org/">)", false,
                 {"https://example.org/about.html", "https://example.org/"}},
        RootCase{"CanonicalNamesItsFile", R"(<link rel="canonical" href="/index.html">)", true,
                 {"https://example.org/about.html", "https://example.org/index.html"}},
        RootCase{"Noindex", R"(<meta name="robots" content="noindex">)", true, {"https://example.org/about.html"}},
        RootCase{"RedirectToALanguage", R"(<meta http-equiv="refresh" content="0; url=/en/">)", true,
                 {"https://example.org/about.html"}},
        RootCase{"NoIndexPage", "", true, {"https://example.org/about.html"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
