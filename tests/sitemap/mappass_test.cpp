// The maps written in one walk over rows streamed from another thread are byte for byte the
// maps written one after the other from the rows held whole; a failure stops the maps it would
// have stopped in a run that wrote them one by one.
#include "sitemap/mappass.h"

#include "sitemap/claimset.h"
#include "sitemap/contentdating.h"
#include "sitemap/pagedates.h"
#include "sitemap/rowstream.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

namespace sitemap {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::SetLastWriteTime;
using testing::UtcSeconds;
using testing::WriteFile;
using testsupport::TestTree;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const char* const kTargets[] = {"sitemap.xml", "sitemap.html", "sitemap.txt"};
const MapKind kKinds[] = {MapKind::Google, MapKind::Common, MapKind::UrlList};

class MapPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Twelve pages in two folders, each with its own title and day; docs/ has two index
        // pages that clean URLs make one URL, the first reported keeping it.
        for (int n = 1; n <= 10; ++n) {
            const std::string folder = n <= 5 ? "" : "docs";
            const std::string name = "p" + std::to_string(n) + ".html";
            AddPage(folder, name, "Page " + std::to_string(n), n);
        }
        // Both index pages of docs/, as the folder holds no "index.html".
        AddPage("docs", "Index.html", "Docs first", 11);
        AddPage("docs", "index.htm", "Docs second", 12);
        // A page reached twice (through two targets): its URL is named once.
        rows.push_back(rows[2]);
    }

    void AddPage(const std::string& folder, const std::string& name, const std::string& title, int day)
    {
        const std::string path = site / ((folder.empty() ? "" : folder + "/") + name);
        WriteFile(path, "<title>" + title + "</title>");
        SetLastWriteTime(path, UtcSeconds(2021, 3, day, 8, 0, 0));
        rows.push_back({name, folder});
    }

    MapJob Job(MapKind kind, const MapOptions& options) const
    {
        return MapJob{kind, MakeRunValues(site.Root(), "example.com", 1), home.Root(), [] { return true; }, options};
    }

    // The rows fed from a thread of their own through a stream of small blocks into one pass.
    MapPass Streamed(const MapOptions& options, const std::string& folder, const WalkHooks& hooks = {})
    {
        std::vector<PassedMap> maps;
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            PassedMap map;
            map.job = Job(kKinds[i], options);
            map.target = folder + "/" + kTargets[i];
            maps.push_back(std::move(map));
        }
        MapPass pass(std::move(maps));
        RowStream stream(2, 3);
        std::thread finder([&] {
            for (const Row& row : rows) {
                stream.Slot() = row;
                stream.Push();
            }
            stream.Close();
        });
        pass.Write(stream, hooks);
        stream.Stop();
        finder.join();
        pass.Commit();
        return pass;
    }

    TestTree site, home, held, streamed;
    std::vector<Row> rows;
};

TEST_F(MapPassTest, StreamedMapsEqualTheMapsWrittenOneByOneFromTheHeldRows)
{
    struct Case {
        const char* name;
        bool cleanUrls;
        bool respectNoindex;  // every page read by every map
        std::size_t maxUrls;
    };
    for (const Case& c : {Case{"plain", false, false, kMaxUrlsPerMap}, Case{"clean URLs, split", true, false, 4},
                          Case{"pages read by all, split", true, true, 5}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(held.Root());
        fs::remove_all(streamed.Root());
        fs::create_directories(held.Root());
        fs::create_directories(streamed.Root());
        MapOptions options;
        options.cleanUrls = c.cleanUrls;
        options.respectNoindex = c.respectNoindex;
        options.limits.maxUrls = c.maxUrls;
        for (std::size_t i = 0; i < std::size(kKinds); ++i)
            WriteMapTo(Job(kKinds[i], options), rows, {}, held / kTargets[i]);

        const MapPass pass = Streamed(options, streamed.Root());
        for (const PassedMap& map : pass.Maps())
            EXPECT_TRUE(map.written) << map.target << (map.error ? map.error->what() : "");
        const auto expected = FilesIn(held.Root());
        EXPECT_EQ(FilesIn(streamed.Root()), expected);

        // What the comparison rests on: the URL seen twice is named once, the first index page
        // names its folder, and a small limit splits the XML map.
        const std::string& list = expected.at("sitemap.txt");
        EXPECT_EQ(Count(list, "http://example.com/p3.html\n"), 1u);
        const std::string& html = expected.at("sitemap.html");
        EXPECT_EQ(Count(html, ">Docs first<"), 1u);
        EXPECT_EQ(Count(html, ">Docs second<"), c.cleanUrls ? 0u : 1u);
        EXPECT_EQ(expected.count("sitemap-1.xml"), c.maxUrls < rows.size() ? 1u : 0u);
    }
}

TEST_F(MapPassTest, StreamedContentDatesEqualTheDatesOfTheHeldRows)
{
    MapOptions options;
    options.cleanUrls = true;
    options.limits.maxUrls = 5;
    // Held: every row dated first, then the maps one by one and the ledger.
    auto writeHeld = [&] {
        const DatedRows dated = DateRows(DateSource::Content, Job(MapKind::Google, options).values, options, rows,
                                         LedgerPathFor(held / kTargets[0]));
        for (std::size_t i = 0; i < std::size(kKinds); ++i)
            WriteMapTo(Job(kKinds[i], options), dated.rows, {}, held / kTargets[i]);
        WriteLedger(dated);
        return dated.warnings;
    };
    auto writeStreamed = [&] {
        WalkHooks hooks;
        hooks.contentDates = std::make_shared<ContentDating>(Job(MapKind::Google, options).values, options,
                                                             LedgerPathFor(streamed / kTargets[0]));
        const MapPass pass = Streamed(options, streamed.Root(), hooks);
        for (const PassedMap& map : pass.Maps())
            EXPECT_TRUE(map.written) << map.target << (map.error ? map.error->what() : "");
        hooks.contentDates->Commit();
        return hooks.contentDates;
    };
    for (const char* round : {"no ledger yet", "a copy with one page edited"}) {
        SCOPED_TRACE(round);
        writeHeld();
        writeStreamed();
        const auto expected = FilesIn(held.Root());
        EXPECT_EQ(FilesIn(streamed.Root()), expected);
        ASSERT_EQ(expected.count("sitemap.xml.dates"), 1u);
        // One ledger line per URL: the page reached twice and the second docs index page give none.
        EXPECT_EQ(Count(expected.at("sitemap.xml.dates"), "\n"), 11u);
        // Every file new, one page with new bytes: only it may take its new time.
        for (const Row& row : rows)
            SetLastWriteTime(site / RowPath(row), UtcSeconds(2024, 1, 1, 0, 0, 0));
        WriteFile(site / "p4.html", "<title>Page 4, edited</title>");
        SetLastWriteTime(site / "p4.html", UtcSeconds(2024, 1, 2, 0, 0, 0));
    }
    std::string xml;
    for (const auto& [name, bytes] : FilesIn(streamed.Root()))
        if (name.starts_with("sitemap-"))
            xml += bytes;
    EXPECT_EQ(Count(xml, "<lastmod>2024-"), 1u) << xml;
    EXPECT_EQ(Count(xml, "<lastmod>2021-03-"), 10u) << xml;

    // A page gone before it could be hashed: no map is written with a wrong date.
    ASSERT_TRUE(fs::remove(site / "docs/p7.html"));
    fs::remove_all(streamed.Root());
    fs::create_directories(streamed.Root());
    WalkHooks hooks;
    hooks.contentDates = std::make_shared<ContentDating>(Job(MapKind::Google, options).values, options,
                                                         LedgerPathFor(streamed / kTargets[0]));
    const MapPass pass = Streamed(options, streamed.Root(), hooks);
    EXPECT_TRUE(pass.Maps()[0].stopsRun);
    for (const PassedMap& map : pass.Maps())
        EXPECT_FALSE(map.written) << map.target;
    hooks.contentDates.reset();  // never committed: the new ledger goes with it
    EXPECT_TRUE(fs::is_empty(streamed.Root()));
}

TEST_F(MapPassTest, AFailureStopsTheMapsItWouldHaveStoppedOneByOne)
{
    struct Case {
        const char* name;
        std::string xmlTarget;   // below streamed
        bool badHtmlTemplate;    // header.html cannot be read
        bool xmlWritten, htmlWritten, listWritten;
        bool htmlAbandoned;
    };
    for (const Case& c : {
             // The XML map's own file fails: the others are still written.
             Case{"xml folder missing", "missing/sitemap.xml", false, false, true, true, false},
             // The HTML map's template fails: the run stops there, the XML map before it still written.
             Case{"html template unreadable", "sitemap.xml", true, true, false, false, false},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove(home / "header.html");
        if (c.badHtmlTemplate)
            fs::create_symlink("/proc/self/mem", home / "header.html");
        std::vector<PassedMap> maps;
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            PassedMap map;
            map.job = Job(kKinds[i], {});
            map.target = streamed / (i == 0 ? c.xmlTarget : std::string(kTargets[i]));
            maps.push_back(std::move(map));
        }
        MapPass pass(std::move(maps));
        RowList list(rows);
        pass.Write(list, {});
        pass.Commit();
        const auto& done = pass.Maps();
        EXPECT_EQ(done[0].written, c.xmlWritten);
        EXPECT_EQ(done[1].written, c.htmlWritten);
        EXPECT_EQ(done[2].written, c.listWritten);
        EXPECT_EQ(done[2].abandoned, !c.listWritten) << "a stopped run never began the URL list";
        EXPECT_EQ(done[1].stopsRun, c.badHtmlTemplate);
        for (const PassedMap& map : done)
            EXPECT_EQ(fs::exists(map.target), map.written) << map.target;
        fs::remove_all(streamed.Root());
        fs::create_directories(streamed.Root());
    }
}

TEST(RowStream, AStoppedReaderNeverHoldsTheFinderUp)
{
    RowStream stream(2, 2);
    std::thread finder([&] {
        for (int i = 0; i < 100; ++i) {
            stream.Slot() = Row{"p" + std::to_string(i) + ".html", ""};
            stream.Push();
        }
        stream.Close();
    });
    for (int i = 0; i < 5; ++i) {
        const Row* row = stream.Next();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->caption, "p" + std::to_string(i) + ".html");
    }
    stream.Stop();
    finder.join();  // would hang if the finder waited for room
    EXPECT_EQ(stream.Next(), nullptr);
}

TEST(ClaimSet, AUrlIsNewOnceExceptToTheOtherMapsOfItsRow)
{
    ClaimSet own;
    EXPECT_TRUE(own.Claim("a.html"));
    EXPECT_FALSE(own.Claim("a.html"));
    EXPECT_TRUE(own.Claim(""));  // the root

    ClaimSet shared(true);
    EXPECT_TRUE(shared.Claim("a.html"));
    EXPECT_TRUE(shared.Claim("a.html")) << "the second map of the same row";
    shared.NextRow();
    EXPECT_FALSE(shared.Claim("a.html")) << "a later row";
    EXPECT_TRUE(shared.Claim("b.html"));
    // Many URLs: the table grows and still knows every one.
    for (int i = 0; i < 5000; ++i) {
        shared.NextRow();
        ASSERT_TRUE(shared.Claim("page" + std::to_string(i)));
    }
    shared.NextRow();
    for (int i = 0; i < 5000; i += 7)
        ASSERT_FALSE(shared.Claim("page" + std::to_string(i)));
    EXPECT_EQ(shared.Size(), 5002u);
}

TEST(ClaimSet, AMapOfManyPagesKeepsEveryUrlThroughTheTablesGrowth)
{
    // Past 2 MB of slots the table lives in memory of another kind: every URL still counts once.
    ClaimSet claims;
    constexpr int kUrls = 300000;
    for (int i = 0; i < kUrls; ++i)
        ASSERT_TRUE(claims.Claim("docs/page" + std::to_string(i) + ".html")) << i;
    for (int i = 0; i < kUrls; i += 13)
        ASSERT_FALSE(claims.Claim("docs/page" + std::to_string(i) + ".html")) << i;
    EXPECT_TRUE(claims.Claim("docs/page" + std::to_string(kUrls) + ".html"));
    EXPECT_EQ(claims.Size(), static_cast<std::size_t>(kUrls) + 1);
}

}  // namespace
}  // namespace sitemap
