#include "appinifilestorage.h"
#include "inidata.h"
#include "settings_tempdir.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace settings {
namespace {

using testing::TTempDir;

TEST(IniData, ReadsLfAndCrLfTrimmedAndSkipsCommentsAndStrayLines)
{
    const auto data = TIniData::Parse("stray=before any section\n"
                                      "  [One]  \r\n"
                                      "; a comment\r\n"
                                      "\r\n"
                                      "  key  =  a = b  \r\n"
                                      "no equals sign\n"
                                      "empty=\n"
                                      "[Two]\n"
                                      "x=1");
    ASSERT_EQ(data.Sections().size(), 2u);
    EXPECT_EQ(*data.Find("one", "KEY"), "a = b");
    EXPECT_EQ(*data.Find("One", "empty"), "");
    EXPECT_EQ(*data.Find("TWO", "x"), "1");
    EXPECT_EQ(data.Find("One", "no equals sign"), nullptr);
    EXPECT_EQ(data.Find("", "stray"), nullptr);
    EXPECT_EQ(data.Sections()[0].Keys.size(), 2u);
}

TEST(IniData, SectionNamesKeepBracketsAndBlanksInside)
{
    const auto data = TIniData::Parse("[http://[::1]/ ]\r\nfolder=/srv\r\n");
    EXPECT_EQ(*data.Find("http://[::1]/ ", "folder"), "/srv");
}

TEST(IniData, RepeatedSectionsGatherAndFirstKeyCounts)
{
    const auto data = TIniData::Parse("[A]\nk=1\n[B]\nj=2\n[a]\nK=3\nm=4\n");
    ASSERT_EQ(data.Sections().size(), 2u);
    EXPECT_EQ(*data.Find("A", "k"), "1");
    EXPECT_EQ(*data.Find("A", "m"), "4");
}

TEST(IniData, WritesCrLfWithAnEmptyLineAfterEachSectionInFirstSeenOrder)
{
    auto data = TIniData::Parse("[Old]\nb=2\na=1\n");
    data.Set("New", "z", "26");
    data.Set("old", "A", "one");  // replaces in place, keeping the stored spelling
    data.Set("OLD", "c", "3");
    EXPECT_EQ(data.Serialize(), "[Old]\r\nb=2\r\na=one\r\nc=3\r\n\r\n[New]\r\nz=26\r\n\r\n");
    EXPECT_TRUE(data.Erase("new", "Z"));
    EXPECT_FALSE(data.Erase("new", "Z"));
    EXPECT_EQ(data.Serialize(), "[Old]\r\nb=2\r\na=one\r\nc=3\r\n\r\n[New]\r\n\r\n");
}

TEST(IniData, SerializedTextReadsBackEqual)
{
    auto data = TIniData::Parse("[S]\nk=v=w\n[T\\U]\nCount=0\n");
    EXPECT_EQ(TIniData::Parse(data.Serialize()), data);
}

struct PathCase {
    const char* name;
    const char* path;
    const char* section;
    const char* key;
};

class StoragePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(StoragePaths, SplitIntoSectionAndKey)
{
    const auto [section, key] = SplitStoragePath(GetParam().path);
    EXPECT_EQ(section, GetParam().section);
    EXPECT_EQ(key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePaths,
    ::testing::Values(PathCase{"Plain", "frmMain\\FormVersion", "frmMain", "FormVersion"},
                      PathCase{"Nested", "frmMain\\edtURL_Items\\Count", "frmMain\\edtURL_Items", "Count"},
                      PathCase{"RunsAndLeading", "\\\\frmMain\\\\\\edtURL_Items\\\\Item0", "frmMain\\edtURL_Items",
                               "Item0"},
                      PathCase{"KeyOnly", "Key", "", "Key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceWholeFile, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile)
{
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    testing::WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    ReplaceWholeFile(file, "new contents");

    EXPECT_EQ(testing::ReadBytes(file), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testing::CountEntries(dir.Path()), 1);
}

TEST(ReplaceWholeFile, ReplacesTheTargetOfASymbolicLink)
{
    TTempDir dir;
    const auto target = dir.File("real.ini");
    const auto link = dir.File("brindle.ini");
    testing::WriteBytes(target, "old");
    std::filesystem::create_symlink(target, link);

    ReplaceWholeFile(link, "new");

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::ReadBytes(target), "new");
}

// Holds the file size limit low, as a full disk would, for one scope.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit low = saved_;
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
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
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    testing::WriteBytes(file, "[frmMain]\r\nFormVersion=0\r\n\r\n");
    {
        TFileSizeLimit limit(16);
        EXPECT_THROW(ReplaceWholeFile(file, std::string(1000, 'x')), std::system_error);
    }
    EXPECT_EQ(testing::ReadBytes(file), "[frmMain]\r\nFormVersion=0\r\n\r\n");
    EXPECT_EQ(testing::CountEntries(dir.Path()), 1);
}

TEST(ReplaceWholeFile, MissingFolderIsAnError)
{
    TTempDir dir;
    EXPECT_THROW(ReplaceWholeFile(dir.File("no/such/brindle.ini"), "x"), std::system_error);
}

TEST(AppIniFileStorage, MissingFileGivesEmptyCopyAndTheEndWritesItAll)
{
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    {
        TAppIniFileStorage storage(file);
        EXPECT_FALSE(storage.ReadOnly());
        EXPECT_FALSE(storage.ValueExists("frmMain\\FormVersion"));
        storage.WriteString("frmMain\\FormVersion", "0");
        storage.WriteString("frmMain\\edtURL_Items\\Count", "0");
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing reaches the disk before the end";
    }
    EXPECT_EQ(testing::ReadBytes(file), "[frmMain]\r\nFormVersion=0\r\n\r\n[frmMain\\edtURL_Items]\r\nCount=0\r\n\r\n");
}

TEST(AppIniFileStorage, UnchangedCopyLeavesTheFileAsItWas)
{
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    const std::string text = "; kept as typed\n[frmMain]\nFormVersion = 0\n";
    testing::WriteBytes(file, text);
    {
        TAppIniFileStorage storage(file);
        EXPECT_EQ(storage.ReadString("FRMMAIN\\formversion"), "0");
        storage.WriteString("frmMain\\FormVersion", "0");
    }
    EXPECT_EQ(testing::ReadBytes(file), text);
}

TEST(AppIniFileStorage, ReadOnlyFileIsNeitherChangedInMemoryNorOnDisk)
{
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    const std::string text = "[frmMain]\nFormVersion=0\nchkLastMod_Checked=TRUE\n";
    testing::WriteBytes(file, text);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    {
        TAppIniFileStorage storage(file);
        EXPECT_TRUE(storage.ReadOnly());
        storage.WriteString("frmMain\\chkLastMod_Checked", "FALSE");
        storage.WriteString("frmMain\\New", "1");
        storage.DeleteValue("frmMain\\FormVersion");
        EXPECT_EQ(storage.ReadString("frmMain\\chkLastMod_Checked"), "TRUE");
        EXPECT_FALSE(storage.ValueExists("frmMain\\New"));
        EXPECT_TRUE(storage.ValueExists("frmMain\\FormVersion"));
        EXPECT_TRUE(storage.Flush());
    }
    EXPECT_EQ(testing::ReadBytes(file), text);
}

TEST(AppIniFileStorage, UnreadableFileIsNeverOverwritten)
{
    TTempDir dir;
    const auto file = dir.File("brindle.ini");
    std::filesystem::create_directory(file);  // exists, but reading it fails
    TAppIniFileStorage storage(file);
    EXPECT_TRUE(storage.ReadOnly());
    storage.WriteString("frmMain\\FormVersion", "0");
    EXPECT_TRUE(storage.Flush());
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(AppIniFileStorage, FailedWriteAtTheEndIsReportedByFlushOnly)
{
    TTempDir dir;
    TAppIniFileStorage storage(dir.File("gone/brindle.ini"));
    storage.WriteString("frmMain\\FormVersion", "0");
    EXPECT_FALSE(storage.Flush());
}

}  // namespace
}  // namespace settings
