/*
 * Checks the INI text model by itself and then the storage that holds such a model for one file.
 * TIniData parses text, finds and changes keys and serializes them again, and FirstForeignLine
 * tells whether a text looks like settings at all. TAppIniFileStorage splits a path into section
 * and key, works on its copy in memory and writes the file when it is destroyed or flushed. The
 * later tests cover files it must not write, and what Flush and the warnings stream then report.
 */
#include "app/settings/appinifilestorage.h"
#include "app/settings/inidata.h"
#include "tests/support/files.h"
#include "app/settings/textfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace settings {
namespace {

using testsupport::TestTree;

TEST(IniData, ReadsLfAndCrLfTrimmedAndSkipsCommentsAndStrayLines)
{
    // The value runs from the first "=" on, so "key = a = b" gives "a = b", and the last line
    // counts even without a line break.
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
    // A missing key gives a null pointer, an empty value a pointer to an empty string; callers
    // have to tell the two apart before dereferencing.
    EXPECT_EQ(data.Find("One", "no equals sign"), nullptr);
    EXPECT_EQ(data.Find("", "stray"), nullptr);
    EXPECT_EQ(data.Sections()[0].Keys.size(), 2u);
}

TEST(IniData, SectionNamesKeepBracketsAndBlanksInside)
{
    // The name ends at the last bracket of the line, and the blank before it belongs to the name,
    // unlike blanks outside the brackets.
    const auto data = TIniData::Parse("[http://[::1]/ ]\r\nfolder=/srv\r\n");
    EXPECT_EQ(*data.Find("http://[::1]/ ", "folder"), "/srv");
}

TEST(IniData, RepeatedSectionsGatherAndFirstKeyCounts)
{
    // [a] continues [A], since names match without regard to case. Its K=3 is ignored because k=1
    // came first, but m=4 is added.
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
    // Erasing the last key of a section leaves its header standing.
    EXPECT_EQ(data.Serialize(), "[Old]\r\nb=2\r\na=one\r\nc=3\r\n\r\n[New]\r\n\r\n");
}

TEST(IniData, SerializedTextReadsBackEqual)
{
    auto data = TIniData::Parse("[S]\nk=v=w\n[T\\U]\nCount=0\n");
    EXPECT_EQ(TIniData::Parse(data.Serialize()), data);
}

TEST(IniData, LineBreaksInNamesAndValuesReadBackAsWritten)
{
    TIniData data;
    data.Set("http://a/\nb", "folder", "/srv/one\ntwo\r\nthree");
    // Breaks at both ends would be lost to trimming if they were written raw, so they show that
    // the escape also protects the edges.
    data.Set("S", "k", "\nat both ends\r");
    data.Set("S", "plain", "C:\\new\\rates \xC0 \x8A");  // backslashes and lone bytes are no escapes
    const std::string text = data.Serialize();

    // LF is written as the bytes C0 8A and CR as C0 8D, pairs that never occur in valid UTF-8. The
    // literals are split before "b" and "at" because those letters are hex digits and would
    // otherwise be read as part of the \x8A escape.
    EXPECT_EQ(text, "[http://a/\xC0\x8A" "b]\r\nfolder=/srv/one\xC0\x8Atwo\xC0\x8D\xC0\x8Athree\r\n\r\n"
                    "[S]\r\nk=\xC0\x8A" "at both ends\xC0\x8D\r\nplain=C:\\new\\rates \xC0 \x8A\r\n\r\n");
    EXPECT_EQ(TIniData::Parse(text), data);
    EXPECT_EQ(FirstForeignLine(text), std::nullopt);
}

// The line is counted from 1 and is empty when every line may stand in a settings file.
struct ForeignCase {
    const char* name;
    const char* text;
    std::optional<std::size_t> line;
};

class ForeignLines : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignLines, FoundWhereNoSettingsFileHasThem)
{
    EXPECT_EQ(FirstForeignLine(GetParam().text), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignLines,
    ::testing::Values(ForeignCase{"SettingsOnly", "; note\r\n\r\nstray=before\r\n[a]\r\n k = v \r\n[b\r\n", std::nullopt},
                      ForeignCase{"Empty", "", std::nullopt},
                      ForeignCase{"PasswordFile", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/sh\n", 1},
                      ForeignCase{"OneLineAmongSettings", "[a]\nk=v\n\njust words\nm=1\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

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

// The last backslash separates the key from the section. Leading backslashes are dropped and runs
// of them shrink to one, so differently joined paths reach the same key; without a backslash the
// section is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePaths,
    ::testing::Values(PathCase{"Plain", "frmMain\\FormVersion", "frmMain", "FormVersion"},
                      PathCase{"Nested", "frmMain\\edtURL_Items\\Count", "frmMain\\edtURL_Items", "Count"},
                      PathCase{"RunsAndLeading", "\\\\frmMain\\\\\\edtURL_Items\\\\Item0", "frmMain\\edtURL_Items",
                               "Item0"},
                      PathCase{"KeyOnly", "Key", "", "Key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppIniFileStorage, MissingFileGivesEmptyCopyAndTheEndWritesItAll)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    {
        TAppIniFileStorage storage(file);
        EXPECT_FALSE(storage.ReadOnly());
        EXPECT_FALSE(storage.ValueExists("frmMain\\FormVersion"));
        storage.WriteString("frmMain\\FormVersion", "0");
        storage.WriteString("frmMain\\edtURL_Items\\Count", "0");
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing reaches the disk before the end";
    }
    EXPECT_EQ(testsupport::ReadBytes(file), "[frmMain]\r\nFormVersion=0\r\n\r\n[frmMain\\edtURL_Items]\r\nCount=0\r\n\r\n");
}

TEST(AppIniFileStorage, UnchangedCopyLeavesTheFileAsItWas)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    // The comment, the blanks around "=" and the bare LF would all be lost if the model were
    // written back, so any rewrite shows up in the comparison.
    const std::string text = "; kept as typed\n[frmMain]\nFormVersion = 0\n";
    testsupport::WriteBytes(file, text);
    {
        TAppIniFileStorage storage(file);
        EXPECT_EQ(storage.ReadString("FRMMAIN\\formversion"), "0");
        // Writing the value already there does not count as a change, so the end of the block
        // leaves the file alone.
        storage.WriteString("frmMain\\FormVersion", "0");
    }
    EXPECT_EQ(testsupport::ReadBytes(file), text);
}

TEST(AppIniFileStorage, ReadOnlyFileIsNeitherChangedInMemoryNorOnDisk)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    const std::string text = "[frmMain]\nFormVersion=0\nchkLastMod_Checked=TRUE\n";
    testsupport::WriteBytes(file, text);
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
        // Flush succeeds because the refused writes left nothing to save.
        EXPECT_TRUE(storage.Flush());
    }
    EXPECT_EQ(testsupport::ReadBytes(file), text);
}

// The lines written on a warnings stream.
std::vector<std::string> Lines(const std::ostringstream& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    // getline returns no extra empty line after a final line break, so the size of the result is
    // the number of warnings.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AppIniFileStorage, UnreadableFileIsNeverOverwritten)
{
    TestTree dir;
    const auto file = dir.PathOf("brindle.ini");
    std::filesystem::create_directory(file);  // exists, but reading it fails
    std::ostringstream warnings;
    {
        TAppIniFileStorage storage(file, warnings);
        EXPECT_FALSE(storage.ValueExists("frmMain\\FormVersion"));
        EXPECT_TRUE(storage.Flush()) << "nothing changed, nothing lost";
        storage.WriteString("frmMain\\FormVersion", "0");
        EXPECT_FALSE(storage.Flush()) << "the change cannot be kept, and the program must say so";
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(std::filesystem::is_empty(file));
    const auto lines = Lines(warnings);
    // One warning is expected for the whole session, although a flush failed and the storage was
    // destroyed with its change unsaved.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], file + ": a folder stands where the settings file belongs; the settings of this session "
                               "will not be kept.");
}

TEST(AppIniFileStorage, FailedWriteAtTheEndIsReportedByFlushOnly)
{
    TestTree dir;
    std::ostringstream warnings;
    // The folder "gone" is never created, so the file cannot be written there.
    TAppIniFileStorage storage(dir.PathOf("gone/brindle.ini"), warnings);
    storage.WriteString("frmMain\\FormVersion", "0");
    EXPECT_FALSE(storage.Flush());
    // The folder that cannot take the file is said once, when the storage opens.
    EXPECT_EQ(Lines(warnings),
              std::vector<std::string>{dir.PathOf("gone/brindle.ini") +
                                       ": its folder cannot be written; the settings of this session will not be kept."});
}

// Opening a FIFO for reading normally waits for a writer, so a storage that treated it like a file
// could hang the program at its start.
TEST(AppIniFileStorage, AFifoIsReadAsMissingWarnedOfOnceAndNeverWritten)
{
    TestTree dir;
    const auto fifo = dir.PathOf("brindle.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::TFifoRescue rescue(fifo);
    std::ostringstream warnings;
    {
        TAppIniFileStorage storage(fifo, warnings);
        EXPECT_TRUE(storage.LeftAlone());
        EXPECT_TRUE(storage.Data().Sections().empty());
        storage.WriteString("frmMain\\FormVersion", "0");
        // Flush reports success for a file that is left alone, even with a write before it; the
        // warning has already said that the settings will not be kept. With a folder in the file's
        // place it returns false instead.
        EXPECT_TRUE(storage.Flush());
    }
    EXPECT_TRUE(testsupport::IsFifo(fifo));
    const auto lines = Lines(warnings);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(fifo + ": not a regular file"), std::string::npos);
}

TEST(AppIniFileStorage, AFileThatIsNoSettingsFileIsLeftAsItWas)
{
    TestTree dir;
    const auto other = dir.PathOf("passwd");
    const auto link = dir.PathOf("brindle.ini");
    // The first line has no "=" and so marks the file as foreign, while the section after it is
    // valid and can still be read.
    const std::string text = "root:x:0:0:root:/root:/bin/bash\n[frmMain]\nFormVersion=0\n";
    testsupport::WriteBytes(other, text);
    std::filesystem::create_symlink(other, link);
    std::ostringstream warnings;
    {
        TAppIniFileStorage storage(link, warnings);
        EXPECT_TRUE(storage.LeftAlone());
        EXPECT_EQ(storage.ReadString("frmMain\\FormVersion"), "0");  // what settings it has are read
        storage.WriteString("frmMain\\FormVersion", "1");
        EXPECT_TRUE(storage.Flush());
    }
    EXPECT_EQ(testsupport::ReadBytes(other), text);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const auto lines = Lines(warnings);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], link + ": line 1 is no settings line, so the file is left as it is; the settings of this "
                               "session will not be kept.");

    // Through a link to a real settings file the settings are written as ever.
    testsupport::WriteBytes(other, "[frmMain]\nFormVersion=0\n");
    std::ostringstream none;
    {
        TAppIniFileStorage storage(link, none);
        storage.WriteString("frmMain\\FormVersion", "1");
    }
    // The new value and the CR LF line ends in the link's target show that the write went through
    // the link to the real file.
    EXPECT_EQ(testsupport::ReadBytes(other), "[frmMain]\r\nFormVersion=1\r\n\r\n");
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace settings
