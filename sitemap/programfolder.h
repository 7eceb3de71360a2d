// The program's folder: where the templates, the temporary maps and the settings live.
#pragma once

#include <string>

namespace sitemap {

// BRINDLE_HOME when it is set and not empty, otherwise the folder of the running
// executable; always ending in "/".
std::string ProgramFolder();

}  // namespace sitemap
