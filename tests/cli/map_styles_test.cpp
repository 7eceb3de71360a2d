// The two styles of brindle-cli map byte for byte: the modern map it writes by default, and with
// --classic the maps of the desktop program's first start.
#include "tests/cli/cli_process.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using sitemap::testing::Golden;
using sitemap::testing::ReadFile;
using sitemap::testing::SetLastWriteTime;
using sitemap::testing::UtcSeconds;
using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;

// A small shop: a canonical that names the home page in other letters and a folder page without
// its slash, a title over three lines with an attribute, an error page, a redirect stub, a PDF
// with a title of its own, and a file that is no page; every title shares " | Shop".
class MapStyles : public testing::Test {
protected:
    MapStyles()
    {
        ::setenv("BRINDLE_HOME", home.Root().c_str(), 1);
        for (const char* file : {"index.html", "about.html", "docs/index.html", "docs/guide.html", "404.html",
                                 "old.html", "prices.pdf"})
            SetLastWriteTime(site / file, UtcSeconds(2020, 5, 17, 8, 0, 0));
    }
    ~MapStyles() override { ::unsetenv("BRINDLE_HOME"); }

    void ExpectGoldenMaps(const std::vector<std::string>& style, const std::string& golden)
    {
        std::vector<std::string> args{"map", "--url", "HTTPS://Example.ORG", "--xml", out / "sitemap.xml",
                                      "--html", out / "sitemap.html", "--txt", out / "urls.txt", "--quiet"};
        args.insert(args.end(), style.begin(), style.end());
        args.push_back(site.Root());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFile(out / "sitemap.xml"), Golden(golden + "_map.xml"));
        EXPECT_EQ(ReadFile(out / "sitemap.html"), Golden(golden + "_map.html"));
        EXPECT_EQ(ReadFile(out / "urls.txt"), Golden(golden + "_map.txt"));
        EXPECT_VALID_SITEMAP(out / "sitemap.xml");
    }

    TestTree site{{{"index.html", "<html lang=\"en\"><head><title>Home | Shop</title>"
                                  "<link rel=\"canonical\" href=\"https://Example.org/\"></head>\n"},
                   {"about.html", "<title>About us | Shop</title>\n"},
                   {"docs/index.html", "<title>Docs | Shop</title>\n<link rel=\"canonical\" href=\"https://example.org/docs\">\n"},
                   {"docs/guide.html", "<html><head><title data-rh=\"true\">\n  Guide\n  | Shop\n</title></head>\n"},
                   {"404.html", "<title>Not found | Shop</title>\n"},
                   {"old.html", "<meta http-equiv=\"refresh\" content=\"0; url=about.html\">\n"},
                   {"prices.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n2 0 obj\n"
                                  "<< /Title (Price list & terms | Shop) >>\nendobj\ntrailer\n"
                                  "<< /Root 1 0 R /Info 2 0 R >>\n%%EOF\n"},
                   {"style.css", "body {}\n"}}};
    TestTree home, out;
};

TEST_F(MapStyles, TheModernMapByDefault)
{
    ExpectGoldenMaps({}, "modern");
}

TEST_F(MapStyles, TheClassicMapsWithClassic)
{
    ExpectGoldenMaps({"--classic"}, "classic");
}

}  // namespace
