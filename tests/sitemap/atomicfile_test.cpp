// A map file replaced whole, and left as it is when it already holds the new bytes.
#include "sitemap/atomicfile.h"

#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::SetLastWriteTime;
using testing::WriteFile;
using testsupport::TestTree;
namespace fs = std::filesystem;

constexpr std::int64_t kOld = 1500000000;

struct FileState {
    ino_t inode = 0;
    std::int64_t mtime = 0;
};

FileState StateOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mtim.tv_sec};
}

std::size_t FilesIn(const TestTree& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()));
}

struct ReplaceCase {
    const char* name;
    std::string old;    // the target's bytes before
    std::string lines;  // written as one line each, split at '|'
    bool kept;          // the target left as it was
    bool gzip = false;
    bool background = false;  // finished on a thread of its own before the commit
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicFileCase : public ::testing::TestWithParam<ReplaceCase> {};

// Bytes large enough to pass the writer's buffer more than once, so the comparison runs piece by
// piece and a difference can lie past the first piece.
std::string Long(char last)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "<url><loc>https://www.example.com/page" + std::to_string(i) + ".html</loc></url>|";
    text += last;
    return text;
}

std::string AsWritten(const std::string& lines)
{
    std::string text;
    std::size_t from = 0;
    for (std::size_t bar; (bar = lines.find('|', from)) != std::string::npos; from = bar + 1)
        text += lines.substr(from, bar - from) + "\r\n";
    return text + lines.substr(from) + "\r\n";
}

void WriteLines(LineWriter& out, const std::string& lines)
{
    std::size_t from = 0;
    for (std::size_t bar; (bar = lines.find('|', from)) != std::string::npos; from = bar + 1)
        out.WriteLine(std::string_view(lines).substr(from, bar - from));
    out.WriteLine(std::string_view(lines).substr(from));
}

TEST_P(AtomicFileCase, ReplacesTheTargetUnlessItHoldsTheNewBytesAlready)
{
    const ReplaceCase& c = GetParam();
    TestTree folder;
    const std::string target = folder / "map.xml";
    if (c.gzip) {
        AtomicFile first(target);
        first.writer().CompressWithGzip();
        WriteLines(first.writer(), c.old);
        first.Commit();
    } else {
        WriteFile(target, c.old);
    }
    const std::string before = ReadFile(target);
    SetLastWriteTime(target, kOld);
    const FileState old = StateOf(target);

    AtomicFile file(target);
    if (c.gzip)
        file.writer().CompressWithGzip();
    WriteLines(file.writer(), c.lines);
    if (c.background)
        file.FinishInBackground();
    file.Commit();

    const FileState now = StateOf(target);
    EXPECT_EQ(now.inode == old.inode && now.mtime == kOld, c.kept);
    if (c.kept) {
        EXPECT_EQ(ReadFile(target), before);
    } else if (!c.gzip) {
        EXPECT_EQ(ReadFile(target), AsWritten(c.lines));
    }
    EXPECT_EQ(FilesIn(folder), 1u) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileCase,
    ::testing::Values(ReplaceCase{"Same", "a\r\nb\r\n", "a|b", true},
                      ReplaceCase{"SameLong", AsWritten(Long('x')), Long('x'), true},
                      ReplaceCase{"SameLongInBackground", AsWritten(Long('x')), Long('x'), true, false, true},
                      ReplaceCase{"LastByteDiffers", AsWritten(Long('x')), Long('y'), false},
                      ReplaceCase{"LastByteDiffersInBackground", AsWritten(Long('x')), Long('y'), false, false, true},
                      ReplaceCase{"OldIsLonger", AsWritten(Long('x')) + "more\r\n", Long('x'), false},
                      ReplaceCase{"OldIsShorter", "a\r\n", "a|b", false},
                      ReplaceCase{"EmptyOld", "", "a", false},
                      ReplaceCase{"SameGzip", Long('x'), Long('x'), true, true},
                      ReplaceCase{"OtherGzip", Long('x'), Long('y'), false, true}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// A file retargeted after some of it was written is compared with its new target from its start.
TEST(AtomicFile, ARetargetedFileIsComparedWithItsNewTarget)
{
    TestTree folder;
    WriteFile(folder / "a.xml", "first\r\nsecond\r\n");
    WriteFile(folder / "b.xml", AsWritten(Long('x')));
    SetLastWriteTime(folder / "b.xml", kOld);
    const FileState old = StateOf(folder / "b.xml");
    {
        AtomicFile file(folder / "a.xml");
        WriteLines(file.writer(), Long('x'));
        file.Retarget(folder / "b.xml");
        file.Commit();
    }
    EXPECT_EQ(StateOf(folder / "b.xml").inode, old.inode);
    EXPECT_EQ(StateOf(folder / "b.xml").mtime, kOld);

    // Retargeted where nothing stands yet: written there.
    {
        AtomicFile file(folder / "b.xml");
        WriteLines(file.writer(), Long('x'));
        file.Retarget(folder / "c.xml");
        file.Commit();
    }
    EXPECT_EQ(ReadFile(folder / "c.xml"), AsWritten(Long('x')));
    EXPECT_EQ(FilesIn(folder), 3u);
}

struct ChangedCase {
    const char* name;
    bool background;  // finished on a thread of its own before the other program came
};

void PrintTo(const ChangedCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicFileChanged : public ::testing::TestWithParam<ChangedCase> {};

// The target held the new bytes when they were compared, but another program changed it before
// the commit: keeping it would publish the other program's file for this one's.
TEST_P(AtomicFileChanged, ATargetChangedSinceItWasComparedIsReplacedAfterAll)
{
    const ChangedCase& c = GetParam();
    TestTree folder;
    const std::string target = folder / "map-2.xml";
    WriteFile(target, "ours\r\n");
    AtomicFile file(target);
    file.writer().WriteLine("ours");
    if (c.background)
        file.FinishInBackground();
    WriteFile(folder / "theirs.xml", "theirs\r\n");
    fs::rename(folder / "theirs.xml", target);
    file.Commit();
    EXPECT_EQ(ReadFile(target), "ours\r\n");
    EXPECT_EQ(FilesIn(folder), 1u) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileChanged,
                         ::testing::Values(ChangedCase{"Finished", false}, ChangedCase{"FinishedInBackground", true}),
                         [](const ::testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

// A link to a map that holds the new bytes stays a link, and what it leads to is not touched.
TEST(AtomicFile, ALinkToTheSameBytesIsLeftAsItIs)
{
    TestTree folder;
    WriteFile(folder / "real.xml", "a\r\n");
    SetLastWriteTime(folder / "real.xml", kOld);
    fs::create_symlink("real.xml", folder / "map.xml");
    const FileState old = StateOf(folder / "real.xml");
    AtomicFile file(folder / "map.xml");
    file.writer().WriteLine("a");
    file.Commit();
    EXPECT_TRUE(fs::is_symlink(folder / "map.xml"));
    EXPECT_EQ(StateOf(folder / "real.xml").inode, old.inode);
    EXPECT_EQ(StateOf(folder / "real.xml").mtime, kOld);
}

}  // namespace
}  // namespace sitemap
