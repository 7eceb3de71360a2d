// "conf.ini": the local folder last used with each URL, one section per URL with the key
// "folder". Every call opens the file, reads or writes one key, and closes it again.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// "Unable to write to <full path of the file>".
class EIniWriteError : public std::runtime_error {
public:
    explicit EIniWriteError(const std::string& fileName);
};

class TUrlFolderMemory {
public:
    explicit TUrlFolderMemory(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    // The folder stored for the URL, the URL's letter case aside; empty when the file or the
    // URL's section is missing or the file cannot be read. At most 2047 bytes.
    std::string FolderFor(std::string_view url) const;

    // Stores the folder under the URL, replacing an older value; on disk when this returns.
    // Throws EIniWriteError, leaving the file as it was; also for a file that is not a
    // settings file (a FIFO, a device, lines that no settings file holds).
    void Remember(std::string_view url, std::string_view folder) const;

private:
    std::string fileName_;
};

// The position of the URL in the remembered list, compared as section names are; -1 when absent.
int IndexOfUrl(const std::vector<std::string>& urls, std::string_view url);

// RememberURL without its controls: appends the URL to the list when no entry equals it, then
// stores the folder for it. Throws EIniWriteError.
void RememberUrl(std::vector<std::string>& urls, std::string_view url, std::string_view folder,
                 const TUrlFolderMemory& memory);

}  // namespace settings
