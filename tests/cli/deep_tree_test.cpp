#include "tests/cli/cli_process.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;

// Far more levels of folders than a walk could take that went one call deeper for each, and a
// path far longer than the system takes whole.
constexpr int kLevels = 12000;
// The levels that hold a page, "p<level>.htm", the site's top being level 0.
const std::vector<int> kPageLevels{0, 1, kLevels / 2, kLevels};

std::string Chain(int Levels)
{
    std::string path;
    for (int k = 0; k < Levels; ++k)
        path += "d/";
    return path;
}

std::string Page(int Level)
{
    return Chain(Level) + "p" + std::to_string(Level) + ".htm";
}

// A site of one chain of folders named "d", made one step at a time as no path could make it
// at once, and a folder for the maps and the program's own files.
class DeepTree : public testing::Test {
protected:
    DeepTree()
    {
        ::setenv("BRINDLE_HOME", out.Root().c_str(), 1);
        int fd = ::open(site.Root().c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0;; ++level) {
            if (std::find(kPageLevels.begin(), kPageLevels.end(), level) != kPageLevels.end()) {
                const int page = ::openat(fd, ("p" + std::to_string(level) + ".htm").c_str(), O_WRONLY | O_CREAT, 0644);
                EXPECT_EQ(::write(page, "<title>deep</title>", 19), 19);
                ::close(page);
            }
            if (level == kLevels)
                break;
            EXPECT_EQ(::mkdirat(fd, "d", 0755), 0);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        ::close(fd);
    }
    ~DeepTree() override { ::unsetenv("BRINDLE_HOME"); }

    TestTree site;
    TestTree out;
};

TEST_F(DeepTree, FindListsEveryPageAndMapWritesThemAll)
{
    const CliResult found = RunCli({"find", "--quiet", site.Root()});
    EXPECT_EQ(found.status, 0) << found.err.substr(0, 500);
    EXPECT_EQ(found.err, "");
    std::string expected;
    for (const int level : kPageLevels)
        expected += site.Root() + Page(level) + "\n";
    EXPECT_TRUE(found.out == expected) << "the first lines: " << found.out.substr(0, 300);

    const std::string xml = out.PathOf("sitemap.xml");
    const CliResult mapped =
        RunCli({"map", "--quiet", "--url", "www.example.com", "--xml", xml, "--html", out.PathOf("sitemap.html"),
                site.Root()});
    EXPECT_EQ(mapped.status, 0) << mapped.err.substr(0, 500);
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    for (const int level : kPageLevels)
        EXPECT_NE(text.str().find("<loc>http://www.example.com/" + Page(level) + "</loc>"), std::string::npos)
            << "level " << level;
}

}  // namespace
