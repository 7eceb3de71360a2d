#include "sitemap/factsmemo.h"
#include "sitemap/run.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

std::vector<std::string> Titles(std::span<const Row> rows, const WalkHooks& hooks, const std::string& folder)
{
    std::vector<std::string> titles;
    WalkRows(rows, hooks, folder, [&](const Row&, const std::string&, const PageFacts& facts) {
        titles.push_back(facts.title);
    });
    return titles;
}

TEST(PageFactsMemo, LaterWalksRecallWhatTheFirstRead)
{
    TestTree site;
    WriteFile(site / "a.html", "<title>A</title>");
    WriteFile(site / "b.html", "<title>B</title>");
    const std::vector<Row> rows = {{"a.html", ""}, {"", ""}, {"b.html", ""}};
    WalkHooks hooks;
    hooks.pageFacts = std::make_shared<PageFactsMemo>();

    // A walk that stops early keeps nothing.
    WalkHooks stopping = hooks;
    stopping.stopRequested = [] { return true; };
    EXPECT_TRUE(Titles(rows, stopping, site.Root()).empty());
    EXPECT_FALSE(hooks.pageFacts->complete);

    EXPECT_EQ(Titles(rows, hooks, site.Root()), (std::vector<std::string>{"A", "B"}));
    // The pages are not read again: a change on disk after the first walk is not seen.
    WriteFile(site / "b.html", "<title>Changed</title>");
    EXPECT_EQ(Titles(rows, hooks, site.Root()), (std::vector<std::string>{"A", "B"}));
    // Without the memo, or for a walk that reads no pages, nothing is recalled.
    EXPECT_EQ(Titles(rows, {}, site.Root()), (std::vector<std::string>{"A", "Changed"}));
    EXPECT_EQ(Titles(rows, hooks, ""), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace sitemap
