/*
 * Checks how a folder is listed and how its entries are described, using real files, links, pipes
 * and sockets in a temporary tree. A listing is opened first, then one of its entries is looked up
 * by name and handed back to the same listing, which fills in a search record or tells whether the
 * entry is a folder. Tests add their special entries before they open the listing.
 */
#include "findfile/direntry.h"
#include "findfile/filetime.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace findfile {
namespace {

using testsupport::TestTree;

class FolderListingTest : public testing::Test {
protected:
    // page.htm gets exactly five bytes, which the size test relies on. The trailing slash makes
    // "sub/" a folder.
    TestTree tree{{{"page.htm", "12345"}, {".hidden"}, {"sub/"}, {"readonly.txt"}}};

    // The reference points into the listing, so l must outlive it. An unknown name throws, since
    // there is no entry to refer to.
    const TFolderListing::Entry& Find(const TFolderListing& l, const std::string& name)
    {
        for (const auto& e : l.Entries())
            if (e.Name == name)
                return e;
        throw std::runtime_error("no entry " + name);
    }
    // Opens a new listing on each call, so entries made by the test body are seen. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    TSearchRec Describe(const std::string& name)
    {
        TFolderListing l;
        EXPECT_TRUE(l.Open(tree.Root()));
        TSearchRec rec;
        EXPECT_TRUE(l.Describe(Find(l, name), rec)) << name;
        return rec;
    }
};

TEST_F(FolderListingTest, ListsSortedWithoutDotEntries)
{
    ::mkfifo(tree.PathOf("Fifo").c_str(), 0644);
    TFolderListing l;
    ASSERT_TRUE(l.Open(tree.Root()));
    std::vector<std::string> names;
    for (const auto& e : l.Entries())
        names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "Fifo", "page.htm", "readonly.txt", "sub"}));
}

// Both a missing path and a regular file give false, not an exception.
TEST_F(FolderListingTest, MissingFolderCannotBeOpened)
{
    TFolderListing l;
    EXPECT_FALSE(l.Open(tree.PathOf("nothing/")));
    EXPECT_FALSE(l.Open(tree.PathOf("page.htm")));
}

// Links are judged by their target, so linkdir counts as a folder. A link that leads nowhere or to
// itself has no target to judge and comes out as a plain archive file.
TEST_F(FolderListingTest, AttributeWordFollowsTypeModeAndName)
{
    ::chmod(tree.PathOf("readonly.txt").c_str(), 0444);
    ::mkfifo(tree.PathOf("pipe").c_str(), 0644);
    ::symlink("nowhere", tree.PathOf("dangling").c_str());
    ::symlink("sub", tree.PathOf("linkdir").c_str());
    ::symlink("selfloop", tree.PathOf("selfloop").c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = tree.PathOf("sock");
    // The path must be shorter than the array, because copy adds no terminator; the zeroed struct
    // supplies it.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    EXPECT_EQ(Describe("page.htm").Attr, std::uint32_t{faArchive});
    EXPECT_EQ(Describe(".hidden").Attr, std::uint32_t{faArchive | faHidden});
    EXPECT_EQ(Describe("readonly.txt").Attr, std::uint32_t{faArchive | faReadOnly});
    EXPECT_EQ(Describe("sub").Attr, std::uint32_t{faDirectory});
    EXPECT_EQ(Describe("linkdir").Attr, std::uint32_t{faDirectory});
    EXPECT_EQ(Describe("pipe").Attr, std::uint32_t{faSysFile});
    EXPECT_EQ(Describe("sock").Attr, std::uint32_t{faSysFile});
    EXPECT_EQ(Describe("dangling").Attr, std::uint32_t{faArchive});
    EXPECT_EQ(Describe("selfloop").Attr, std::uint32_t{faArchive});
    ::close(s);
}

TEST_F(FolderListingTest, SizeAndTimesComeFromTheEntry)
{
    // The two stamps differ in seconds and in fraction, so swapping them or dropping the
    // nanoseconds would show.
    const timespec times[2] = {{1600000000, 500}, {1500000000, 700}};  // access, write
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.PathOf("page.htm").c_str(), times, 0), 0);
    const TSearchRec rec = Describe("page.htm");
    EXPECT_EQ(rec.Name, "page.htm");
    EXPECT_EQ(rec.Size, 5u);
    EXPECT_EQ(rec.LastAccessTime, UnixTimeToFileTime(1600000000, 500));
    EXPECT_EQ(rec.LastWriteTime, UnixTimeToFileTime(1500000000, 700));
    EXPECT_EQ(rec.Time, PackLocalDosTime(1500000000));
    // utimensat cannot set the creation time, so only its presence is checked.
    EXPECT_NE(rec.CreationTime, 0);
}

TEST_F(FolderListingTest, SizeKeepsAllSixtyFourBits)
{
    // Cut to 32 bits, this size would read as 7.
    const std::uint64_t big = (std::uint64_t{1} << 32) + 7;  // sparse: takes no disk space
    ASSERT_EQ(::truncate(tree.PathOf("page.htm").c_str(), static_cast<off_t>(big)), 0);
    EXPECT_EQ(Describe("page.htm").Size, big);
}

TEST_F(FolderListingTest, TellsFoldersAndTheirIdentity)
{
    ::symlink(".", tree.PathOf("self").c_str());
    TFolderListing l;
    ASSERT_TRUE(l.Open(tree.Root()));
    FolderId id;
    EXPECT_TRUE(l.IsFolder(Find(l, "sub"), id));
    EXPECT_FALSE(l.IsFolder(Find(l, "page.htm"), id));
    // The link points back at the listed folder, so its identity must equal the listing's own. id
    // is only compared once the call has succeeded.
    ASSERT_TRUE(l.IsFolder(Find(l, "self"), id));
    EXPECT_EQ(id, l.Identity());
}

}  // namespace
}  // namespace findfile
