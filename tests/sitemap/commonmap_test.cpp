/*
 * Builds a small site and a program folder on disk, has the HTML site map written from them, and
 * compares the resulting bytes with golden files or expected fragments. Each test starts from the
 * same three pages, changes pages or adds header.html and footer.html, and only then calls Write,
 * since everything on disk is read during that call. The tests on failing reads look at the
 * temporary map left behind, which shows how far the writer got.
 */
#include "sitemap/commonmap.h"

#include "sitemap/fileerror.h"
#include "sitemap/run.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testing::Golden;
using testing::ReadFile;
using testsupport::TestTree;
using testing::WriteFile;

class CommonMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three pages cover upper-case tags, a title broken across two lines, and a page with
        // no title, which is listed by its file name.
        WriteFile(site / "index.html", "<HTML><HEAD><TITLE>My Site</TITLE></HEAD>\r\n<BODY></BODY></HTML>\r\n");
        WriteFile(site / "docs/guide/intro.htm", "<html><head><title>First part\r\nsecond part</title>\r\n");
        WriteFile(site / "docs/notes.php", "<?php echo 'no title'; ?>\n");
    }

    std::string Write(const std::vector<Row>& rows, const std::string& url = "www.example.com")
    {
        const RunValues values = MakeRunValues(site.Root(), url, 0);
        CommonMapWriter writer(values, home.Root());
        // If this throws, mapPath stays empty, so the tests on failing reads open sitemaptemp.html
        // in the program folder by name.
        mapPath = WriteTemporaryMap(MapKind::Common, writer, home.Root(), rows);
        return ReadFile(mapPath);
    }

    TestTree site;
    TestTree home;  // the program folder
    std::string mapPath;
    // The third row names no page and gives no line in the map. The order matters to the test with
    // an unreadable page: notes.php comes last, so the lines before it are already written when
    // its reading fails.
    const std::vector<Row> rows = {{"index.html", ""}, {"intro.htm", "docs/guide"}, {"", ""}, {"notes.php", "docs"}};
};

TEST_F(CommonMap, EmptyListWithoutStartPage)
{
    std::filesystem::remove(site / "index.html");
    EXPECT_EQ(Write({}), Golden("common_empty.html"));
}

TEST_F(CommonMap, RowsLinkedUnderTheirTitles)
{
    EXPECT_EQ(Write(rows), Golden("common_rows.html"));
}

TEST_F(CommonMap, TitlesCarryNoMarkupIntoTheMap)
{
    WriteFile(site / "index.html", "<title>x</a><img src=x onerror=alert(2)></title>");
    WriteFile(site / "docs/notes.php", "<title><script>alert(1)</script> &amp; &eacute;</title>");
    const std::string map = Write({{"notes.php", "docs"}});
    // The site title comes from index.html although no row lists that page, so markup can reach
    // the map by two ways: the head and the list.
    EXPECT_NE(map.find("<title>x&lt;/a&gt;&lt;img src=x onerror=alert(2)&gt; Site Map</title>"), std::string::npos)
        << map;
    // References in a title are decoded first and escaped afterwards: &eacute; becomes the two
    // UTF-8 bytes of é, while &amp; turns into & and back into &amp;.
    EXPECT_NE(map.find(">&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xc3\xa9</a></li>"), std::string::npos) << map;
    EXPECT_EQ(map.find("<script"), std::string::npos);
    EXPECT_EQ(map.find("<img"), std::string::npos);
}

TEST_F(CommonMap, TitlesOfEveryEncodingComeOutInUtf8)
{
    WriteFile(site / "index.html", "<meta charset=\"iso-8859-1\"><title>Caf\xE9 &amp; Cr\xEApes</title>");
    // The literal is split because a hex escape takes in every hex digit after it, and the b and e
    // of "ber" would count as such.
    WriteFile(site / "bom.html", "\xEF\xBB\xBF<title>\xC3\xBC" "ber</title>");
    // This page declares no charset, yet byte 96 must come out as an en dash, as it does in
    // Windows-1252; in ISO-8859-1 it would be a control character.
    WriteFile(site / "old.htm", "<title>Se\xF1or \x96 <b>bold</b></title>");
    WriteFile(site / "ja/index.html",
              "<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">\n<title>\x93\xFA\x96\x7B</title>");
    WriteFile(site / "shop.php", "<title><?php echo $title ?></title>");
    const std::string map =
        Write({{"index.html", ""}, {"bom.html", ""}, {"old.htm", ""}, {"index.html", "ja"}, {"shop.php", ""}});
    EXPECT_NE(map.find("<title>Café &amp; Crêpes Site Map</title>"), std::string::npos) << map;
    EXPECT_NE(map.find("index.html\">Café &amp; Crêpes</a>"), std::string::npos) << map;
    EXPECT_NE(map.find("bom.html\">über</a>"), std::string::npos) << map;
    EXPECT_NE(map.find("old.htm\">Señor – &lt;b&gt;bold&lt;/b&gt;</a>"), std::string::npos) << map;
    EXPECT_NE(map.find("ja/index.html\">日本</a>"), std::string::npos) << map;
    EXPECT_NE(map.find("shop.php\">shop.php</a>"), std::string::npos) << "code as a title gives the file name";
}

TEST_F(CommonMap, TemplatesReplaceHeadAndFooter)
{
    // The header has bare line feeds and the footer lacks a final line end; the expected map has
    // CRLF after every line, the last one included.
    WriteFile(home / "header.html", "<html><body>\n<h1>Our pages</h1>\n");
    WriteFile(home / "footer.html", "<p>Bye</p>\r\n</body></html>");
    EXPECT_EQ(Write({{"notes.php", "docs"}}),
              "<html><body>\r\n<h1>Our pages</h1>\r\n<ul>\r\n"
              "<li><a href=\"http://www.example.com/docs/notes.php\">notes.php</a></li>\r\n"
              "</ul>\r\n<p>Bye</p>\r\n</body></html>\r\n");
}

TEST_F(CommonMap, EmptyTemplatesLeaveOnlyTheList)
{
    // An empty template still counts as present: it replaces the built-in head or footer with
    // nothing, where a missing one would leave it in place.
    WriteFile(home / "header.html", "");
    WriteFile(home / "footer.html", "");
    EXPECT_EQ(Write({}), "<ul>\r\n</ul>\r\n");
}

TEST_F(CommonMap, UnsafeNamesEncodedInHrefAndEscapedAsText)
{
    const std::string name = "Tom & Jerry's \"<b>\" #1.html";
    WriteFile(site / ("a b/" + name), "no title here");
    WriteFile(site / "fish.html", "<title>Fish &amp; Chips</title>");
    const std::string map = Write({{name, "a b"}, {"fish.html", ""}}, "https://example.com/q&r");
    // Two layers apply to the href: space, quote, angle brackets and # are percent-encoded, then &
    // and the apostrophe are escaped for HTML. A bare # would cut the address off at a fragment.
    // The link text gets the HTML escaping alone.
    EXPECT_NE(map.find("<li><a href=\"https://example.com/q&amp;r/a%20b/"
                       "Tom%20&amp;%20Jerry&#39;s%20%22%3Cb%3E%22%20%231.html\">"
                       "Tom &amp; Jerry&#39;s &quot;&lt;b&gt;&quot; #1.html</a></li>\r\n"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("fish.html\">Fish &amp; Chips</a></li>"), std::string::npos) << "a well-formed reference comes out as it was";
}

TEST_F(CommonMap, SiteTitleFromIndexHtm)
{
    std::filesystem::remove(site / "index.html");
    WriteFile(site / "index.htm", "<title>\nOld home</title>");
    const std::string map = Write({});
    EXPECT_NE(map.find("\r\n<title>Old home Site Map</title>\r\n"), std::string::npos) << map;
}

TEST_F(CommonMap, UnreadableFooterStopsAfterTheList)
{
    // On Linux this link opens normally but reading from its start fails, which gives a read error
    // even when the tests run as root, where file permissions would not.
    std::filesystem::create_symlink("/proc/self/mem", home / "footer.html");
    try {
        Write(rows);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), home / "footer.html");
    }
    const std::string golden = Golden("common_rows.html");
    // The 7 is the length of "</ul>" plus CRLF, so the expected text runs through the end of the
    // list and stops before the footer.
    EXPECT_EQ(ReadFile(home / "sitemaptemp.html"), golden.substr(0, golden.find("</ul>\r\n") + 7));
}

TEST_F(CommonMap, UnreadablePageStopsBeforeItsLine)
{
    // create_symlink fails if the name exists, so the page from SetUp has to go first.
    std::filesystem::remove(site / "docs/notes.php");
    std::filesystem::create_symlink("/proc/self/mem", site / "docs/notes.php");
    EXPECT_THROW(Write(rows), FileError);
    const std::string map = ReadFile(home / "sitemaptemp.html");
    EXPECT_TRUE(map.ends_with("intro.htm\">First part second part</a></li>\r\n")) << map;
}

}  // namespace
}  // namespace sitemap
