// The program's folder: where the templates, the temporary maps and the settings live.
#pragma once

#include <string>

namespace sitemap {

// BRINDLE_HOME when it is set and not empty; otherwise the folder of the running executable when
// the program may write there and it is not the folder the program installs into; otherwise (an
// installed program, also one run as root) its folder in the user's configuration, created when
// first needed. Always ends in "/".
std::string ProgramFolder();

// What the choice depends on, gathered so that it can be made without touching the environment.
struct ProgramFolderInputs {
    std::string brindleHome;    // BRINDLE_HOME, empty when unset
    std::string exeFolder;      // folder of the running executable, empty when unknown
    bool exeFolderWritable = false;
    std::string installFolder;  // where an install puts the programs (e.g. /usr/bin)
    std::string xdgConfigHome;  // XDG_CONFIG_HOME, empty when unset
    std::string home;           // the user's home folder
};

// The folder ProgramFolder() gives for these inputs, ending in "/". The user's configuration
// folder is $XDG_CONFIG_HOME/brindle when that is an absolute path, else $HOME/.config/brindle.
std::string ChooseProgramFolder(const ProgramFolderInputs& inputs);

}  // namespace sitemap
