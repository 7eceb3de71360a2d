/*
 * Builds the message of a file error: the base class joins action, quoted path and the system's
 * text, and what() returns text_ instead once the second constructor has filled it.
 */
#include "sysio/ioerror.h"

namespace sysio {

IoError::IoError(const std::string& action, const std::string& path, int errorNumber)
    : std::system_error(errorNumber, std::generic_category(), action + " \"" + path + "\""),
      action_(action),
      path_(path)
{
}

IoError::IoError(const std::string& action, const std::string& path, int errorNumber, const std::string& reason)
    : IoError(action, path, errorNumber)
{
    text_ = action + " \"" + path + "\": " + reason;
}

const char* IoError::what() const noexcept
{
    return text_.empty() ? std::system_error::what() : text_.c_str();
}

}  // namespace sysio
