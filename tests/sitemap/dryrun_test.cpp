// The dry run writes a map as WriteMapTo would and names exactly the files that would change:
// a split map's parts and index inside the site folder, gzip-compressed, and parts to remove.
#include "sitemap/dryrun.h"

#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testing::SetLastWriteTime;

class DryRunSplit : public ::testing::TestWithParam<bool> {};

TEST_P(DryRunSplit, AgreesWithTheRealRunAndNamesWhatWouldChange)
{
    testsupport::TestTree site;
    std::vector<Row> rows;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "p" + std::to_string(i) + ".html";
        SetLastWriteTime(site.Add(name, name), 1500000000 + i);
        rows.push_back({name, ""});
    }
    MapOptions options;
    options.gzip = GetParam();
    options.limits.maxUrls = 2;
    const MapJob job{MapKind::Google, MakeRunValues(site.Root(), "example.com", 0), "/nonexistent/",
                     [] { return true; }, options};
    const std::string target = MapFileName(MapKind::Google, site / "maps/sitemap.xml", options);
    site.Add("maps/");
    WriteMapTo(job, rows, {}, target);
    {
        DryRun same;
        same.WriteMap(job, rows, {}, target);
        EXPECT_TRUE(same.Changed().empty());
    }
    // Fewer parts: the index and the last part kept change, the third part would be removed.
    MapJob wider = job;
    wider.options.limits.maxUrls = 3;
    DryRun fewer;
    fewer.WriteMap(wider, rows, {}, target);
    const std::string gz = options.gzip ? ".gz" : "";
    EXPECT_EQ(fewer.Changed(), (std::vector<std::string>{site / "maps/sitemap-1.xml" + gz,
                                                         site / "maps/sitemap-2.xml" + gz, target,
                                                         site / "maps/sitemap-3.xml" + gz}));
    fewer.WriteText(site / "ledger", "x");
    const std::vector<std::string> withText = fewer.Changed();
    EXPECT_NE(std::find(withText.begin(), withText.end(), site / "ledger"), withText.end());
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, DryRunSplit, ::testing::Bool());

}  // namespace
}  // namespace sitemap
