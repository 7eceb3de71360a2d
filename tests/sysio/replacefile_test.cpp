// Reading and replacing whole files by the one rule every file the program writes follows.
#include "sysio/fileio.h"
#include "sysio/ioerror.h"
#include "sysio/replacefile.h"

#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace sysio {
namespace {

using testsupport::CountEntries;
using testsupport::ReadBytes;
using testsupport::TestTree;
using testsupport::TFifoRescue;
using testsupport::WriteBytes;

// Under the common umask 022 a fresh file would get 0644, so the 0640 set here shows that the old
// file's mode was carried over rather than a default one given.
TEST(ReplaceWholeFile, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    ReplaceWholeFile(file, "new contents");

    EXPECT_EQ(ReadBytes(file), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The one entry is brindle.ini itself; a temporary file left beside it would make two.
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

TEST(ReplaceWholeFile, ReplacesTheTargetOfASymbolicLink)
{
    TestTree dir;
    const auto target = dir.PathOf("real.ini");
    const auto link = dir.PathOf("brindle.ini");
    WriteBytes(target, "old");
    std::filesystem::create_symlink(target, link);

    ReplaceWholeFile(link, "new");

    // is_symlink looks at the link and not at what it points to. A new file put in the link's
    // place would fail here, and would leave "old" in the target read below.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
}

// Holds the file size limit low, as a full disk would, for one scope.
class TFileSizeLimit {
public:
    // The limit and the signal's handling belong to the whole process, so a write to a file by any
    // thread is held to the limit while the scope lasts. The signal is ignored before the limit
    // drops, since its default action would end the test program.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // Only the soft limit is lowered. The hard one keeps its saved value, because a process
        // without privileges could not raise it again in the destructor.
        rlimit low = saved_;
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    // Undone in reverse: the limit goes back up first, so that no write meets the low limit with
    // the signal's old handling in force.
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

TEST(ReplaceWholeFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    WriteBytes(file, "[frmMain]\r\nFormVersion=0\r\n\r\n");
    {
        // The old text is 28 bytes and the new one 1000, so at most 16 new bytes can be written
        // before the failure. Had they gone straight into the target, its contents would differ
        // below. The inner scope lifts the limit before the results are checked.
        TFileSizeLimit limit(16);
        EXPECT_THROW(ReplaceWholeFile(file, std::string(1000, 'x')), std::system_error);
    }
    EXPECT_EQ(ReadBytes(file), "[frmMain]\r\nFormVersion=0\r\n\r\n");
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

TEST(ReadWholeFile, AFifoIsRefusedAtOnce)
{
    TestTree dir;
    const auto fifo = dir.PathOf("brindle.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The rescue first opens the FIFO after 5 seconds. A reader that blocked would therefore
    // return only then, past the 4 seconds allowed below, and the test would fail instead of
    // hanging.
    TFifoRescue rescue(fifo);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ReadWholeFile(fifo), std::system_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(ReplaceWholeFile, MissingFolderIsAnError)
{
    TestTree dir;
    EXPECT_THROW(ReplaceWholeFile(dir.PathOf("no/such/brindle.ini"), "x"), std::system_error);
}

TEST(ReplaceWholeFile, ANewFileGetsTheModeOfAnyNewFile)
{
    TestTree dir;
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640. A temporary file's
    // private 0600, kept by mistake, would show. The umask is process-wide, so it is put back
    // straight after the call.
    const mode_t old = ::umask(027);
    ReplaceWholeFile(dir.PathOf("new.xml"), "x");
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(dir.PathOf("new.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceWholeFile, ALinkInAnotherFolderIsWrittenThroughThere)
{
    TestTree dir, other;
    WriteBytes(other.PathOf("real.xml"), "old");
    // An unusual mode that no common umask yields, so it can only come from the file that was
    // there.
    ASSERT_EQ(::chmod(other.PathOf("real.xml").c_str(), 0604), 0);
    std::filesystem::create_symlink(other.PathOf("real.xml"), dir.PathOf("map.xml"));
    ReplaceWholeFile(dir.PathOf("map.xml"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("map.xml")));
    EXPECT_EQ(ReadBytes(other.PathOf("real.xml")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(other.PathOf("real.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // One folder holds just the link and the other just the real file, so a temporary file left on
    // either side is noticed.
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
    EXPECT_EQ(CountEntries(other.Folder()), 1);
}

// Whether a write through a link stays inside a folder: site holds the file, other lies beside it.
TEST(LinkEndOutside, TellsWhereAWriteThroughALinkWouldLeaveTheFolder)
{
    TestTree site, other;
    WriteBytes(site / "real", "x");
    WriteBytes(other / "victim", "x");
    std::filesystem::create_directories(site / "sub");
    WriteBytes(site / "sub/real", "x");
    namespace fs = std::filesystem;
    // A relative link is resolved from the folder that holds the link, so this one means the file
    // "real" in site.
    fs::create_symlink("real", site / "inside");
    fs::create_symlink("sub/real", site / "intoSub");
    fs::create_symlink(other / "victim", site / "out");
    fs::create_symlink("out", site / "chainOut");
    // The path climbs out of site and comes back in by its name: only where the link ends counts,
    // not the way there.
    fs::create_symlink("../" + site.Folder().filename().string() + "/real", site / "outAndBack");
    // A link to nothing is replaced itself, wherever it points.
    fs::create_symlink(other / "missing", site / "dangling");
    fs::create_symlink(site.Folder(), other / "siteLink");

    EXPECT_EQ(LinkEndOutside(site / "real", site.Root()), std::nullopt) << "no link";
    EXPECT_EQ(LinkEndOutside(site / "missing", site.Root()), std::nullopt) << "nothing there";
    EXPECT_EQ(LinkEndOutside(site / "inside", site.Root()), std::nullopt);
    EXPECT_EQ(LinkEndOutside(site / "intoSub", site.Root()), std::nullopt);
    EXPECT_EQ(LinkEndOutside(site / "outAndBack", site.Root()), std::nullopt);
    EXPECT_EQ(LinkEndOutside(site / "dangling", site.Root()), std::nullopt);
    // The folder is itself named through a link, while the file's end resolves into the real site
    // folder. The two agree only if the folder is resolved as well.
    EXPECT_EQ(LinkEndOutside(other / "siteLink/inside", other / "siteLink"), std::nullopt) << "folder by a link";
    EXPECT_EQ(LinkEndOutside(site / "out", site.Root()), other / "victim");
    // The answer is the end of the whole chain, not "out", the next link in it.
    EXPECT_EQ(LinkEndOutside(site / "chainOut", site.Root()), other / "victim");
    // The link lies outside sub but its end, sub/real, lies inside, so the link's own place does
    // not matter.
    EXPECT_EQ(LinkEndOutside(site / "intoSub", site / "sub"), std::nullopt) << "the end lies in the folder";
}

TEST(IoError, AReasonOfOurOwnTakesThePlaceOfTheSystems)
{
    const IoError plain("Cannot write", "/srv/x", ENOENT);
    EXPECT_EQ(std::string(plain.what()), std::string("Cannot write \"/srv/x\": ") + std::strerror(ENOENT));
    const IoError own("Cannot write", "/srv/x", EPERM, "it is a link, so it is left as it is");
    // The copy must carry the full message, the path and the error number; the reason replaces
    // only the system's text, and EPERM stays readable.
    const IoError copy = own;
    EXPECT_STREQ(copy.what(), "Cannot write \"/srv/x\": it is a link, so it is left as it is");
    EXPECT_EQ(copy.errorNumber(), EPERM);
    EXPECT_EQ(copy.path(), "/srv/x");
}

TEST(ReplaceWholeFile, ADeviceOrAFifoIsWrittenInPlace)
{
    // /dev/null stays the device it is, even for a process that could replace it.
    ReplaceWholeFile("/dev/null", "into nothing");
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));

    TestTree dir;
    const std::string fifo = dir.PathOf("map.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first, without waiting for a writer. The 16 bytes then fit in the
    // pipe's buffer, so one thread can write them and read them back afterwards.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // as a shell's reader would be
    ASSERT_GE(reader, 0);
    ReplaceWholeFile(fifo, "through the pipe");
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_EQ(std::string(got), "through the pipe");
    ::close(reader);
    EXPECT_TRUE(testsupport::IsFifo(fifo));
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

TEST(ReplaceWholeFile, ATargetNameAsLongAsNamesMayBeStillGetsATemporaryOne)
{
    TestTree dir;
    // Linux allows 255 bytes in a name, which leaves one spare: a temporary name made by adding a
    // longer suffix to this one would be refused.
    const std::string target = dir.PathOf(std::string(250, 'n') + ".xml");  // 254 bytes
    ReplaceWholeFile(target, "long");
    EXPECT_EQ(ReadBytes(target), "long");
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

TEST(FileReplacement, AnUncommittedOneLeavesTheTargetAndNoTemporaryFile)
{
    TestTree dir;
    WriteBytes(dir.PathOf("map.xml"), "old");
    {
        // The scope ends without Commit, so the destructor has to discard the half-written bytes.
        FileReplacement file(dir.PathOf("map.xml"));
        ASSERT_EQ(::write(file.Fd(), "half", 4), 4);
    }
    EXPECT_EQ(ReadBytes(dir.PathOf("map.xml")), "old");
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

// The target was found to hold the new bytes, then another program wrote it anew in place
// (the same file, the same size): only its time tells, and the new bytes go in after all.
TEST(FileReplacement, AKeptTargetWrittenAgainSinceIsReplaced)
{
    TestTree dir;
    const std::string target = dir.PathOf("map-2.xml");
    WriteBytes(target, "ours");
    FileReplacement file(target);
    // The order matters: the target is opened for comparing, the same bytes are written to the
    // replacement, KeepTarget is called, and only then does the other write happen, before Commit.
    const UniqueFd compared = file.OpenTarget();
    ASSERT_TRUE(compared);
    ASSERT_EQ(::write(file.Fd(), "ours", 4), 4);
    file.KeepTarget();
    WriteBytes(target, "them");
    // The access time is left alone and the modification time set to a fixed past moment. Two
    // writes in quick succession could otherwise carry the same time, and the change would not
    // show.
    const timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    file.Commit();
    EXPECT_EQ(ReadBytes(target), "ours");
    EXPECT_EQ(CountEntries(dir.Folder()), 1);
}

TEST(OpenRegularFile, OnlyARegularFileIsOpened)
{
    TestTree dir;
    const std::string page = dir.Add("page.html", "12345");
    const RegularFile file = OpenRegularFile(page);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.size, 5u);
    ASSERT_EQ(::mkfifo(dir.PathOf("fifo.html").c_str(), 0600), 0);
    // Each refusal has to hold with either value: a missing file, a FIFO without a writer, a
    // folder and an empty path.
    for (const LookFirst look : {LookFirst::Yes, LookFirst::No}) {
        EXPECT_FALSE(OpenRegularFile(dir.PathOf("missing.html"), look));
        EXPECT_FALSE(OpenRegularFile(dir.PathOf("fifo.html"), look)) << "never waits on a FIFO";
        EXPECT_FALSE(OpenRegularFile(dir.Root(), look));
        EXPECT_FALSE(OpenRegularFile("", look));
    }
}

}  // namespace
}  // namespace sysio
