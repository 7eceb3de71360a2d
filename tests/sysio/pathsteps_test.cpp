// Files deeper than one system call takes a path are opened a run of folders at a time.
#include "sysio/filereader.h"
#include "sysio/pathsteps.h"

#include "tests/support/deepfolders.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

namespace sysio {
namespace {

using testsupport::DeepFolders;
using testsupport::TestTree;

std::string ReadAll(const std::string& path)
{
    FileReader file(path);
    if (!file)
        return "(not open)";
    char buffer[64];
    const std::optional<std::size_t> got = file.Read(buffer, sizeof buffer);
    return got ? std::string(buffer, *got) : "(no regular file)";
}

TEST(PathSteps, AFileDeeperThanPathMaxIsRead)
{
    TestTree dir;
    DeepFolders deep(dir.Root());
    const std::string page = deep.Add("page.html", "<title>Deep</title>");
    ASSERT_GT(page.size(), std::size_t{PATH_MAX});
    EXPECT_EQ(ReadAll(page), "<title>Deep</title>");
    // A doubled slash on the way names the same folders.
    std::string doubled = page;
    doubled.insert(doubled.find('/', dir.Root().size() + 1), "/");
    EXPECT_EQ(ReadAll(doubled), "<title>Deep</title>");
    // What is missing there is missing, not an error.
    EXPECT_EQ(ReadAll(deep.Path() + "absent.html"), "(not open)");
    EXPECT_EQ(ReadAll(deep.Path() + "absent/page.html"), "(not open)");
    EXPECT_EQ(ReadAll(deep.Add("fifo.html", nullptr)), "(no regular file)");
}

TEST(PathSteps, ShortPathsAreTakenWhole)
{
    const std::string path = "/etc/hostname";
    const PathSteps at(path);
    ASSERT_TRUE(at);
    EXPECT_EQ(at.Folder(), AT_FDCWD);
    EXPECT_EQ(at.Name(), path.c_str());
}

TEST(PathSteps, ANameLongerThanPathMaxCannotBeReached)
{
    const std::string path = "/tmp/" + std::string(PATH_MAX, 'x') + "/page.html";
    const PathSteps at(path);
    EXPECT_FALSE(at);
    EXPECT_EQ(at.Error(), ENAMETOOLONG);
    EXPECT_FALSE(FileReader(path));
}

}  // namespace
}  // namespace sysio
