/*
 * Checks how folders remembered for URLs are stored in and read from an ini file on disk. The
 * fixture gives each test a path where no file exists yet; a test then changes the disk through
 * Remember or RememberUrl, or directly, and compares the folder read back, the list of URLs or the
 * exact bytes. The later tests put unsuitable things at that path and expect a failed write to
 * throw EIniWriteError and leave them alone.
 */
#include "tests/support/files.h"
#include "app/settings/urlfoldermemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace settings {
namespace {

using testsupport::TestTree;
using Strings = std::vector<std::string>;

class UrlFolderMemoryTest : public ::testing::Test {
protected:
    // Each member is initialised from the one before it, so the order of these three declarations
    // has to stay.
    TestTree dir;
    std::string file = dir.PathOf("conf.ini");
    TUrlFolderMemory memory{file};
};

TEST_F(UrlFolderMemoryTest, RememberWritesAtOnceAndReplacesTheOlderFolder)
{
    Strings urls;
    RememberUrl(urls, "http://a.example/", "/srv/a", memory);
    // Reading between two calls shows that the write is not put off until the object is destroyed.
    EXPECT_EQ(testsupport::ReadBytes(file), "[http://a.example/]\r\nfolder=/srv/a\r\n\r\n");
    RememberUrl(urls, "http://b.example/", "/srv/b", memory);
    RememberUrl(urls, "http://a.example/", "/srv/a2", memory);

    EXPECT_EQ(urls, (Strings{"http://a.example/", "http://b.example/"}));
    EXPECT_EQ(testsupport::ReadBytes(file),
              "[http://a.example/]\r\nfolder=/srv/a2\r\n\r\n[http://b.example/]\r\nfolder=/srv/b\r\n\r\n");
    EXPECT_EQ(testsupport::CountEntries(dir.Folder()), 1);
}

TEST_F(UrlFolderMemoryTest, AUrlDifferingOnlyInCaseSharesTheEntry)
{
    Strings urls{"http://Shop.example/"};
    memory.Remember("http://Shop.example/", "/srv/shop");
    RememberUrl(urls, "HTTP://shop.EXAMPLE/", "/srv/shop2", memory);

    // The spelling stored first stays in the list and in the section name, and only the folder
    // changes.
    EXPECT_EQ(urls, Strings{"http://Shop.example/"});
    EXPECT_EQ(memory.FolderFor("http://shop.example/"), "/srv/shop2");
    EXPECT_EQ(testsupport::ReadBytes(file), "[http://Shop.example/]\r\nfolder=/srv/shop2\r\n\r\n");
    EXPECT_EQ(IndexOfUrl(urls, "HTTP://SHOP.EXAMPLE/"), 0);
    EXPECT_EQ(IndexOfUrl(urls, "http://shop.example"), -1);
}

TEST_F(UrlFolderMemoryTest, TypingAUrlEmptiesTheFolderOnceTheTextNamesNoEntry)
{
    testsupport::WriteBytes(file, "[h]\nfolder=/srv/h\n[http://site/]\nfolder=/srv/site\n");
    const std::string url = "http://site/";
    for (std::size_t typed = 1; typed <= url.size(); ++typed) {
        const auto text = url.substr(0, typed);
        // One letter gives h, an entry of its own; 2 to 11 letters name no entry; all 12 name the
        // second one.
        const std::string expected = typed == 1 ? "/srv/h" : typed == url.size() ? "/srv/site" : "";
        EXPECT_EQ(memory.FolderFor(text), expected) << text;
    }
}

TEST_F(UrlFolderMemoryTest, MissingOrUnreadableFileGivesAnEmptyFolder)
{
    EXPECT_EQ(memory.FolderFor("http://site/"), "");
    std::filesystem::create_directory(file);
    EXPECT_EQ(memory.FolderFor("http://site/"), "");
}

TEST_F(UrlFolderMemoryTest, AFolderIsReadBackWithAtMost2047Bytes)
{
    const std::string longFolder = "/" + std::string(3000, 'f');
    memory.Remember("u", longFolder);
    EXPECT_EQ(memory.FolderFor("u"), longFolder.substr(0, 2047));
}

TEST_F(UrlFolderMemoryTest, UnwritableFileIsReportedWithItsFullPathAndLeftAsItWas)
{
    const auto expectUnableToWrite = [](const TUrlFolderMemory& m, const std::string& fullPath) {
        try {
            m.Remember("http://site/", "/srv/site");
            ADD_FAILURE() << "no error for " << fullPath;
        } catch (const EIniWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + fullPath);
        }
    };

    expectUnableToWrite(TUrlFolderMemory(dir.PathOf("missing/conf.ini")), dir.PathOf("missing/conf.ini"));

    testsupport::WriteBytes(file, "[old]\r\nfolder=/srv/old\r\n\r\n");
    // The folder stays writable, so a new file could still be moved over this one; the file's own
    // mode has to stop the write.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    expectUnableToWrite(memory, file);
    EXPECT_EQ(testsupport::ReadBytes(file), "[old]\r\nfolder=/srv/old\r\n\r\n");

    // A relative name is reported as the absolute path it stands for.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::create_directory(dir.PathOf("sub"));
    std::filesystem::current_path(dir.Folder());
    // The working folder belongs to the whole process, so it is put back on both ways out, or
    // later tests would start inside this one's tree.
    try {
        expectUnableToWrite(TUrlFolderMemory("sub/missing/conf.ini"), dir.PathOf("sub/missing/conf.ini"));
    } catch (...) {
        std::filesystem::current_path(cwd);
        throw;
    }
    std::filesystem::current_path(cwd);
}

TEST_F(UrlFolderMemoryTest, AnUnreadableFileIsNeverReplaced)
{
    std::filesystem::create_directory(file);
    EXPECT_THROW(memory.Remember("http://site/", "/srv/site"), EIniWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(UrlFolderMemoryTest, AFifoIsNeitherWaitedOnNorReplaced)
{
    // A plain open of a FIFO blocks until its other end is opened, so neither call below may open
    // it that way.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    {
        testsupport::TFifoRescue rescue(file);
        EXPECT_EQ(memory.FolderFor("http://site/"), "");
        EXPECT_THROW(memory.Remember("http://site/", "/srv/site"), EIniWriteError);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for a writer";
    EXPECT_TRUE(testsupport::IsFifo(file));
}

TEST_F(UrlFolderMemoryTest, AFileThatIsNoSettingsFileIsNeverReplaced)
{
    const std::string other = dir.PathOf("passwd");
    testsupport::WriteBytes(other, "root:x:0:0:root:/root:/bin/bash\n");
    // The bytes are checked under the target's own name, so a write that went through the link
    // would show.
    std::filesystem::create_symlink(other, file);
    EXPECT_THROW(memory.Remember("http://site/", "/srv/site"), EIniWriteError);
    EXPECT_EQ(testsupport::ReadBytes(other), "root:x:0:0:root:/root:/bin/bash\n");
}

TEST_F(UrlFolderMemoryTest, URLsAndFoldersWithLineBreaksComeBackAsTheyWere)
{
    memory.Remember("http://a/\nb", "/srv/one\ntwo\n");
    // This URL is the first one's text before its line break, and b is the text after it, so a
    // name cut or split there would give a wrong answer below.
    memory.Remember("http://a/", "/srv/a");
    EXPECT_EQ(memory.FolderFor("http://a/\nb"), "/srv/one\ntwo\n");
    EXPECT_EQ(memory.FolderFor("http://a/"), "/srv/a");
    EXPECT_EQ(memory.FolderFor("b"), "");
}

}  // namespace
}  // namespace settings
