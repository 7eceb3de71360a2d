// The one error of file operations: what was being done, to which file, and the system's reason.
#pragma once

#include <string>
#include <system_error>

namespace sysio {

class IoError : public std::system_error {
public:
    // action: what was being done, e.g. "Cannot write"; the text becomes
    // `Cannot write "/path/file": <system reason>`.
    IoError(const std::string& action, const std::string& path, int errorNumber);
    // For a file the program's own rule refuses: reason takes the place of the system's,
    // `Cannot write "/path/file": <reason>`; errorNumber still tells the kind.
    IoError(const std::string& action, const std::string& path, int errorNumber, const std::string& reason);

    const char* what() const noexcept override;

    const std::string& action() const { return action_; }
    const std::string& path() const { return path_; }
    int errorNumber() const { return code().value(); }

private:
    std::string action_;
    std::string path_;
    std::string text_;  // with a reason of our own; empty for the system's
};

}  // namespace sysio
