// Which maps a run writes, where each goes, and one write call for either frame.
#include "sitemap/mapjob.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testsupport::TestTree;

TEST(MapChoice, TheWindowsIndexAndTheCommandLinesWordMeanTheSame)
{
    // The order inside these lists matters as well, since whole vectors are compared: Google, then
    // Common, then the URL list.
    const std::vector<MapKind> google{MapKind::Google}, common{MapKind::Common},
        both{MapKind::Google, MapKind::Common}, bothAndList{MapKind::Google, MapKind::Common, MapKind::UrlList};
    EXPECT_EQ(MapChoice::FromTypeIndex(0, false).Kinds(), google);
    EXPECT_EQ(MapChoice::FromTypeIndex(1, false).Kinds(), common);
    // The second argument adds the URL list behind the chosen maps.
    EXPECT_EQ(MapChoice::FromTypeIndex(2, true).Kinds(), bothAndList);
    EXPECT_EQ(MapChoice::FromTypeIndex(-1, false).Kinds(), std::vector<MapKind>{}) << "no button checked";
    EXPECT_EQ(MapChoice::FromTypeName("google", false)->Kinds(), google);
    EXPECT_EQ(MapChoice::FromTypeName("common", false)->Kinds(), common);
    EXPECT_EQ(MapChoice::FromTypeName("both", false)->Kinds(), both);
    // An unknown word gives no choice at all, unlike the index -1 above, which gives a choice with
    // no kinds in it.
    EXPECT_FALSE(MapChoice::FromTypeName("xml", false));
}

TEST(MapFileName, OnlyTheXmlMapTakesGz)
{
    MapOptions gzip;
    gzip.gzip = true;
    EXPECT_EQ(MapFileName(MapKind::Google, "sitemap.xml", {}), "sitemap.xml");
    EXPECT_EQ(MapFileName(MapKind::Google, "sitemap.xml", gzip), "sitemap.xml.gz");
    // A name that already ends in .gz does not get a second one.
    EXPECT_EQ(MapFileName(MapKind::Google, "sitemap.xml.gz", gzip), "sitemap.xml.gz");
    EXPECT_EQ(MapFileName(MapKind::Common, "sitemap.html", gzip), "sitemap.html");
}

// Runs each kind of map down both routes, straight to the target and through a staged copy, so a
// difference between the routes shows up as differing bytes.
TEST(MapJob, WrittenInPlaceOrStagedAndCopiedTheSameBytes)
{
    TestTree site, home, out;
    WriteFile(site / "index.html", "<title>Home</title>");
    const std::vector<Row> rows = {{"index.html", ""}};
    for (const MapKind kind : {MapKind::Google, MapKind::Common, MapKind::UrlList}) {
        const MapJob job{kind, MakeRunValues(site.Root(), "example.com", 0), home.Root(), {}, {}};
        WriteMapTo(job, rows, {}, out / "direct");
        const std::vector<std::string> copied = StageMap(job, rows, {}).CopyTo(out / "copied");
        // CopyTo reports the files it wrote; a map this small is a single file under the very name
        // asked for.
        EXPECT_EQ(copied, std::vector<std::string>{out / "copied"});
        EXPECT_EQ(ReadFile(out / "copied"), ReadFile(out / "direct"));
        // Two empty files would be equal too, so the page's URL has to be in there.
        EXPECT_NE(ReadFile(out / "direct").find("http://example.com/index.html"), std::string::npos);
    }
}

}  // namespace
}  // namespace sitemap
