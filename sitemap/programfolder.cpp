/*
 * Picks the folder in two layers: ChooseProgramFolder decides from given values alone, and
 * ProgramFolder collects those values from the environment and the running process. It collects
 * them in order of rank and stops once the choice is settled, so the home lookup and the creation
 * of the folder happen only for the configuration folder.
 */
#include "sitemap/programfolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace sitemap {
namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder()
{
    if (auto home = Environment("HOME"); !home.empty())
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

}  // namespace

std::string ChooseProgramFolder(const ProgramFolderInputs& inputs)
{
    if (!inputs.brindleHome.empty())
        return WithSlash(inputs.brindleHome);
    // Both sides get their slash first, so "/usr/bin" and "/usr/bin/" count as the same folder.
    if (!inputs.exeFolder.empty() && inputs.exeFolderWritable && WithSlash(inputs.exeFolder) != WithSlash(inputs.installFolder))
        return WithSlash(inputs.exeFolder);
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    const std::string config = !inputs.xdgConfigHome.empty() && inputs.xdgConfigHome.front() == '/'
        ? inputs.xdgConfigHome
        : WithSlash(inputs.home) + ".config";
    return WithSlash(config) + "brindle/";
}

std::string ProgramFolder()
{
    ProgramFolderInputs inputs;
    inputs.brindleHome = Environment("BRINDLE_HOME");
    if (!inputs.brindleHome.empty())
        return ChooseProgramFolder(inputs);

    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    inputs.exeFolder = error ? std::string(".") : exe.parent_path().string();
    inputs.exeFolderWritable = ::access(inputs.exeFolder.c_str(), W_OK) == 0;
    inputs.installFolder = BRINDLE_INSTALL_BINDIR;
    // Must match the test in ChooseProgramFolder: were this one looser, the home inputs would
    // still be empty there and the choice would come out as "/.config/brindle/".
    if (inputs.exeFolderWritable && WithSlash(inputs.exeFolder) != WithSlash(inputs.installFolder))
        return ChooseProgramFolder(inputs);

    inputs.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    inputs.home = HomeFolder();
    const std::string folder = ChooseProgramFolder(inputs);
    // Created on first use; a failure shows later as the error of the file that needed it.
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace sitemap
