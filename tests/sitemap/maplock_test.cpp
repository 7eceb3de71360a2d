// Runs on one map take turns through its lock file, and the temporary files of a run that was
// killed holding it are removed by the next, no other file.
#include "sitemap/maplock.h"

#include "sysio/replacefile.h"
#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testsupport::TestTree;
namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const TestTree& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MapLock, OneWritingRunAtATimeAndNoLockFileAfter)
{
    TestTree out;
    const std::string map = out / "sitemap.xml";
    EXPECT_EQ(MapLockPath(map), out / ".sitemap.xml.lock");
    EXPECT_EQ(MapLockPath("sitemap.xml"), ".sitemap.xml.lock");
    const std::string longest(255, 'n');
    const std::string lock = MapLockPath(out / longest);
    EXPECT_EQ(lock.size() - out.Root().size(), 255u);
    EXPECT_NE(lock, MapLockPath(out / (std::string(254, 'n') + "m")));
    {
        const std::optional<MapLock> first = MapLock::Take(map, MapLock::Mode::Write, false);
        ASSERT_TRUE(first);
        EXPECT_EQ(FilesIn(out), std::vector<std::string>{".sitemap.xml.lock"});
        EXPECT_FALSE(MapLock::Take(map, MapLock::Mode::Write, false)) << "a second writer";
        EXPECT_FALSE(MapLock::Take(map, MapLock::Mode::Check, false)) << "a check beside a writer";
        EXPECT_TRUE(MapLock::Take(out / "ours.xml", MapLock::Mode::Write, false)) << "another map";
    }
    EXPECT_TRUE(FilesIn(out).empty());

    // Checks go together, make no file, and keep writers waiting only while a lock file is there.
    {
        const std::optional<MapLock> check = MapLock::Take(map, MapLock::Mode::Check, false);
        ASSERT_TRUE(check);
        EXPECT_TRUE(FilesIn(out).empty());
    }
    const int held = ::open(MapLockPath(map).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    EXPECT_TRUE(MapLock::Take(map, MapLock::Mode::Check, false));
    EXPECT_FALSE(MapLock::Take(map, MapLock::Mode::Write, false));
    ::close(held);
}

// The second run waits, says so once, and goes on when the first lets go, though the first
// removed the lock file it waited on.
TEST(MapLock, ASecondRunWaitsForTheFirst)
{
    TestTree out;
    const std::string map = out / "sitemap.xml";
    std::optional<MapLock> first = MapLock::Take(map, MapLock::Mode::Write);
    ASSERT_TRUE(first);
    std::promise<void> waiting;
    int told = 0;
    auto second = std::async(std::launch::async, [&] {
        return MapLock::Take(map, MapLock::Mode::Write, true, [&] {
            if (++told == 1)
                waiting.set_value();
        });
    });
    waiting.get_future().wait();
    first.reset();
    std::optional<MapLock> taken = second.get();
    ASSERT_TRUE(taken);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{".sitemap.xml.lock"}) << "a lock file of its own";
    EXPECT_FALSE(MapLock::Take(map, MapLock::Mode::Write, false));
}

TEST(MapLock, NothingToLockBesideAFifoOrInAMissingFolder)
{
    TestTree out;
    ASSERT_EQ(::mkfifo((out / "pipe.xml").c_str(), 0600), 0);
    EXPECT_TRUE(MapLock::Take(out / "pipe.xml", MapLock::Mode::Write, false));
    EXPECT_TRUE(MapLock::Take(out / "missing/sitemap.xml", MapLock::Mode::Write, false));
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"pipe.xml"});
}

// A lock file left by a run killed while it held it names that run and its folders: the next
// run removes that run's temporary files there, and nothing else.
TEST(MapLock, TheNextRunRemovesTheTemporaryFilesOfAKilledOne)
{
    TestTree out, reports;
    const std::string dead = "0123456789abcdef";
    const std::string own = sysio::TemporaryTag();
    std::string record = dead + '\0' + out.Root() + '\0' + reports.Root() + '\0';
    WriteFile(out / ".sitemap.xml.lock", record);
    for (const std::string& name : std::vector<std::string>{".brindle-" + dead + "-0.tmp", ".brindle-" + dead + "-17.tmp", ".brindle-fedcba9876543210-1.tmp",
                                                            ".brindle-" + own + "-3.tmp", ".brindle-" + dead + "-1.tmp.old",
                                                            ".brindle-notes.tmp", "sitemap.xml"})
        WriteFile(out / name, "x");
    fs::create_directory(out / (".brindle-" + dead + "-2.tmp"));
    WriteFile(reports / (".brindle-" + dead + "-4.tmp"), "x");
    fs::create_symlink(out / "sitemap.xml", reports / (".brindle-" + dead + "-5.tmp"));

    std::optional<MapLock> lock = MapLock::Take(out / "sitemap.xml", MapLock::Mode::Write, false);
    ASSERT_TRUE(lock);
    std::vector<std::string> removed = lock->Claim({out.Root(), out.Root(), reports.Root()});
    std::vector<std::string> theirs = {out / (".brindle-" + dead + "-0.tmp"), out / (".brindle-" + dead + "-17.tmp"),
                                       reports / (".brindle-" + dead + "-4.tmp")};
    std::sort(removed.begin(), removed.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(removed, theirs);
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{".brindle-" + dead + "-1.tmp.old", ".brindle-" + dead + "-2.tmp",
                                                      ".brindle-" + own + "-3.tmp", ".brindle-fedcba9876543210-1.tmp",
                                                      ".brindle-notes.tmp", ".sitemap.xml.lock", "sitemap.xml"}));
    // Now it names this run, each folder once, for the run after it.
    EXPECT_EQ(ReadFile(out / ".sitemap.xml.lock"), own + '\0' + out.Root() + '\0' + reports.Root() + '\0');
}

TEST(TemporaryNames, TellTheirProcess)
{
    EXPECT_EQ(sysio::TemporaryTag().size(), 16u);
    EXPECT_EQ(sysio::TemporaryTag(), sysio::TemporaryTag());
    EXPECT_EQ(sysio::TemporaryTagOf(".brindle-0123456789abcdef-12.tmp"), "0123456789abcdef");
    for (const char* other : {".brindle-0123456789abcdef-.tmp", ".brindle-0123456789ABCDEF-1.tmp",
                              ".brindle-0123456789abcde-1.tmp", ".brindle-0123456789abcdef-1x.tmp",
                              "brindle-0123456789abcdef-1.tmp", ".brindle-0123456789abcdef-1.tmp~",
                              ".brindle-1a2b3c4d.tmp"})
        EXPECT_FALSE(sysio::TemporaryTagOf(other)) << other;
}

}  // namespace
}  // namespace sitemap
