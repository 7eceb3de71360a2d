/*
 * Checks the order in which the program's folder is chosen: the home variable, then the
 * executable's folder if it is writable and not the installed one, then the user's configuration
 * folder. The table passes the inputs by hand to ChooseProgramFolder; the last test calls
 * ProgramFolder, which takes them from the running process.
 */
#include "sitemap/programfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace sitemap {
namespace {

// The inputs are filled by position: home variable, executable's folder, whether it is writable,
// installed folder, XDG_CONFIG_HOME, user's home.
struct FolderCase {
    const char* name;
    ProgramFolderInputs inputs;
    const char* folder;
};

class ProgramFolderChoice : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderChoice, PicksTheFolderForTheInputs)
{
    EXPECT_EQ(ChooseProgramFolder(GetParam().inputs), GetParam().folder);
}

// Results end in exactly one slash, whether or not the input had one: "/srv/brindle" and
// "/srv/brindle/" agree. In UnknownExeFolder the writable flag is true, but an empty executable
// folder still leads to the configuration.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderChoice,
    ::testing::Values(
        FolderCase{"HomeVariableWins", {"/srv/brindle", "/opt/bin", true, "", "/x", "/home/u"}, "/srv/brindle/"},
        FolderCase{"HomeVariableWithSlash", {"/srv/brindle/", "", false, "", "", "/home/u"}, "/srv/brindle/"},
        FolderCase{"WritableExeFolder", {"", "/home/u/brindle/build", true, "/usr/bin", "/x", "/home/u"},
                   "/home/u/brindle/build/"},
        FolderCase{"InstalledUsesXdgConfigHome", {"", "/usr/bin", false, "/usr/bin", "/home/u/conf", "/home/u"},
                   "/home/u/conf/brindle/"},
        FolderCase{"InstalledDefaultsToDotConfig", {"", "/usr/bin", false, "", "", "/home/u"},
                   "/home/u/.config/brindle/"},
        FolderCase{"RelativeXdgConfigHomeIsIgnored", {"", "/usr/bin", false, "", "conf", "/home/u/"},
                   "/home/u/.config/brindle/"},
        FolderCase{"UnknownExeFolder", {"", "", true, "", "", "/root"}, "/root/.config/brindle/"},
        // Run as root, the installed program could write beside itself; its files still go to
        // the user's configuration, not into /usr/bin.
        FolderCase{"InstalledFolderEvenWhenWritable", {"", "/usr/bin", true, "/usr/bin/", "", "/root"},
                   "/root/.config/brindle/"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets an environment variable for one scope and puts the old value back.
class TScopedEnv {
public:
    // A null value removes the variable for the scope.
    TScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old text is copied before the change, since setenv may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~TScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set, which the destructor must tell from set to an empty
    // string.
    std::optional<std::string> old_;
};

TEST(ProgramFolder, FollowsBrindleHomeElseTheWritableExecutableFolder)
{
    {
        TScopedEnv home("BRINDLE_HOME", "/srv/brindle");
        EXPECT_EQ(ProgramFolder(), "/srv/brindle/");
    }
    // Removed explicitly, so the test also holds where the caller's environment sets BRINDLE_HOME.
    TScopedEnv unset("BRINDLE_HOME", nullptr);
    const auto exeFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(ProgramFolder(), exeFolder);  // a build folder may be written
}

}  // namespace
}  // namespace sitemap
