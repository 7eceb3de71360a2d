#include "programfolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sitemap {

std::string ProgramFolder()
{
    std::string folder;
    if (const char* home = std::getenv("BRINDLE_HOME"); home && *home) {
        folder = home;
    } else {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        folder = error ? std::string(".") : exe.parent_path().string();
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace sitemap
