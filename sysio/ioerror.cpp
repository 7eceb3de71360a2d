/*
 * The number goes into the generic category, so it is read as an errno value.
 */
#include "sysio/ioerror.h"

namespace sysio {

IoError::IoError(const std::string& action, const std::string& path, int errorNumber)
    : std::system_error(errorNumber, std::generic_category(), action + " \"" + path + "\""),
      action_(action),
      path_(path)
{
}

}  // namespace sysio
