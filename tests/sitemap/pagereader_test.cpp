// One reading of a page for its title and its head's word to search engines.
#include "sitemap/pagereader.h"

#include "sitemap/dateledger.h"
#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/deepfolders.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

// Three pages set the title's place against the head's end: the robots mark is read from the head,
// while the search for a title goes on behind it.
TEST(PageReader, TitleAndHeadFromOneReading)
{
    TestTree site;
    // The title in the head, in the body after the head, and a page whose head never ends.
    WriteFile(site / "head.html", "<html><head><title>In the head</title>\n<meta name=robots content=noindex>\n</head>");
    WriteFile(site / "body.html", "<head><meta name=robots content=noindex></head>\n<body>\n<title>Late</title>\n");
    // 3 << 20 is 3145728 bytes of text with no tag in it, so neither a head's end nor a title ever
    // comes. The mark on the first line must still count, and the title stays empty.
    WriteFile(site / "open.html", "<meta name=robots content=noindex>\n" + std::string(3 << 20, 'x'));
    const PageFacts head = ReadPageFacts(site / "head.html");
    EXPECT_EQ(head.title, "In the head");
    EXPECT_TRUE(head.robotsNoindex);
    const PageFacts body = ReadPageFacts(site / "body.html");
    EXPECT_EQ(body.title, "Late") << "the title rules read on past the head";
    EXPECT_TRUE(body.robotsNoindex);
    const PageFacts open = ReadPageFacts(site / "open.html");
    EXPECT_EQ(open.title, "");
    EXPECT_TRUE(open.robotsNoindex);
}

TEST(PageReader, ReadUpToTheEndOfTheHead)
{
    TestTree site;
    // The tag far beyond the first block read, and a second page whose tag follows its head.
    const std::string filler = "<meta name=\"x\" content=\"" + std::string(40 * 1024, 'y') + "\">";
    // The 40960 y's put the robots tag more than 40 KB into the page but still inside the head, so
    // a reading that stops after a small first block misses it.
    WriteFile(site / "late.html", "<head>" + filler + "<meta name=\"robots\" content=\"noindex\"></head>");
    // The same distance, but </head> stands before the tag: a plain search of the bytes for it
    // would give a wrong mark.
    WriteFile(site / "body.html", "<head>" + filler + "</head><body><meta name=\"robots\" content=\"noindex\">");
    EXPECT_TRUE(ReadPageFacts(site / "late.html").robotsNoindex);
    EXPECT_FALSE(ReadPageFacts(site / "body.html").robotsNoindex);
}

TEST(PageReader, AWholePageGivesItsHashAndTheFactsOfTheHeadReading)
{
    TestTree site;
    // One piece, exactly one full piece (the end is found by a further read), many pieces.
    for (const std::size_t size : {std::size_t{0}, std::size_t{256 * 1024}, std::size_t{700 * 1024}}) {
        std::string page = "<head><title>T</title><meta name=robots content=noindex></head>\n";
        // The page's own text is 64 bytes, and max() keeps resize() from cutting it: size 0 leaves
        // 64 bytes, the larger sizes are filled up with x.
        page.resize(std::max(size, page.size()), 'x');
        // The last byte differs from the filling, so the expected hash depends on the page's very
        // end.
        page.back() = 'y';
        WriteFile(site / "page.html", page);
        const std::optional<WholePage> whole = ReadWholePage(site / "page.html");
        // Ends the test on an empty optional, which the lines below would otherwise dereference.
        ASSERT_TRUE(whole) << size;
        EXPECT_EQ(whole->contentHash, ContentHash(page)) << size;
        const PageFacts head = ReadPageFacts(site / "page.html");
        EXPECT_EQ(whole->facts.title, head.title);
        EXPECT_EQ(whole->facts.robotsNoindex, head.robotsNoindex);
        EXPECT_TRUE(head.robotsNoindex);
    }
    // An absent page is an empty optional and no exception, unlike the things in the next test.
    EXPECT_FALSE(ReadWholePage(site / "absent.html"));
}

// What stands in a page's place and cannot be read whole says what it is.
TEST(PageReader, AWholePageThatIsNoFileSaysWhatItIs)
{
    TestTree site;
    std::filesystem::create_directory(site / "folder.html");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here: a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((site / "fifo.html").c_str(), 0644), 0);
    // /dev/zero never ends, so a reader that takes it for a page would not finish.
    std::filesystem::create_symlink("/dev/zero", site / "zero.html");
    // The link's target is its own name in the same folder, so following it ends in ELOOP.
    std::filesystem::create_symlink("loop.html", site / "loop.html");
    struct Case {
        const char* name;
        int errorNumber;
        const char* says;  // in the message
    };
    for (const Case& c : {Case{"folder.html", EISDIR, "Is a directory"},
                          Case{"fifo.html", ENOTSUP, "it is a FIFO, no page"},
                          Case{"zero.html", ENOTSUP, "it is a character device, no page"},
                          Case{"loop.html", ELOOP, "Too many levels of symbolic links"}}) {
        try {
            ReadWholePage(site / c.name);
            // ADD_FAILURE records the failure and goes on to the next case, where FAIL would leave
            // the test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), site / c.name);
            EXPECT_EQ(e.action(), "Cannot read") << c.name;
            EXPECT_EQ(e.errorNumber(), c.errorNumber) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadPageFacts(site / c.name).title, "") << "the map's reading passes over " << c.name;
    }
}

TEST(PageReader, APageDeeperThanPathMaxIsRead)
{
    TestTree site;
    // On Linux a single open() of a path longer than PATH_MAX fails with ENAMETOOLONG, so both
    // readings need another way to reach such a page.
    testsupport::DeepFolders deep(site.Root());
    const std::string page = "<head><title>Deep</title><meta name=robots content=noindex></head>";
    const std::string path = deep.Add("page.html", page.c_str());
    const PageFacts facts = ReadPageFacts(path);
    EXPECT_EQ(facts.title, "Deep");
    EXPECT_TRUE(facts.robotsNoindex);
    const std::optional<WholePage> whole = ReadWholePage(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->contentHash, ContentHash(page));
    EXPECT_TRUE(whole->facts.robotsNoindex);
}

TEST(PageReader, MissingOrNoFileIsNoMark)
{
    TestTree site;
    std::filesystem::create_directory(site / "folder.html");
    EXPECT_FALSE(ReadPageFacts(site / "absent.html").robotsNoindex);
    // A folder is passed over without a word here, though ReadWholePage throws EISDIR for one.
    EXPECT_FALSE(ReadPageFacts(site / "folder.html").robotsNoindex);
}

TEST(PageReader, UnreadablePageRaisesNamingIt)
{
    // Permission bits do not hold root back: the page would be read and the expected error never
    // come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TestTree site;
    WriteFile(site / "locked.html", "<meta name=\"robots\" content=\"noindex\">");
    std::filesystem::permissions(site / "locked.html", std::filesystem::perms::none);
    try {
        ReadPageFacts(site / "locked.html");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "locked.html");
    }
}

}  // namespace
}  // namespace sitemap
