// The error every file operation of the writers raises: its text names the file and says why.
#pragma once

#include <stdexcept>
#include <string>

namespace sitemap {

class FileError : public std::runtime_error {
public:
    // action: what was being done, e.g. "Cannot write"; the text becomes
    // `Cannot write "/path/file": <system reason>`.
    FileError(const std::string& action, const std::string& path, int errorNumber);

    const std::string& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

private:
    std::string path_;
    int errorNumber_;
};

}  // namespace sitemap
