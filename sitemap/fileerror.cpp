/*
 * Turns a failed file operation's errno value into a readable exception.
 */
#include "sitemap/fileerror.h"

#include <cstring>

namespace sitemap {

// The number is passed in because building these strings may itself change errno.
FileError::FileError(const std::string& action, const std::string& path, int errorNumber)
    : std::runtime_error(action + " \"" + path + "\": " + std::strerror(errorNumber)),
      path_(path),
      errorNumber_(errorNumber)
{
}

}  // namespace sitemap
