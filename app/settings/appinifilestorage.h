// The one settings file that both windows' form storages share: "brindle.ini" read into memory
// once, changed there, and written back as a whole at the end.
#pragma once

#include "app/settings/inidata.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace settings {

// A storage path names a value: the names before the last backslash are its section, the last
// name is its key. Runs of backslashes count as one and leading ones are dropped, so
// "frmMain\\edtURL_Items\\Count" is the key "Count" of the section "frmMain\edtURL_Items".
std::pair<std::string, std::string> SplitStoragePath(std::string_view path);

// Joins a storage path and a name below it.
std::string ConcatStoragePath(std::string_view path, std::string_view name);

class TAppIniFileStorage {
public:
    // Reads the file; a missing file gives an empty copy. A file that may not be written or
    // cannot be read makes the storage read-only: it changes nothing in memory or on disk.
    // What is not a settings file is read as missing, or as far as it is one, and is never
    // written: a FIFO, socket or device, and a file holding lines that no settings file has.
    // Such a file, a folder in its place, and a folder where the file cannot be written are
    // each said once on `warnings`, as the session's settings will not be kept.
    explicit TAppIniFileStorage(std::string fileName, std::ostream& warnings = std::cerr);
    // Writes the copy back (Flush); a failure is not reported and the changes are lost.
    ~TAppIniFileStorage();
    TAppIniFileStorage(const TAppIniFileStorage&) = delete;
    TAppIniFileStorage& operator=(const TAppIniFileStorage&) = delete;

    const std::string& FileName() const { return fileName_; }
    bool ReadOnly() const { return readOnly_; }
    // Whether the file is left as it is whatever changes: not a settings file.
    bool LeftAlone() const { return leftAlone_; }

    bool ValueExists(std::string_view path) const;
    std::optional<std::string> ReadValue(std::string_view path) const;
    std::string ReadString(std::string_view path, std::string_view defaultValue = {}) const;
    void WriteString(std::string_view path, std::string_view value);
    void DeleteValue(std::string_view path);

    // Writes the whole copy over the file when it changed since it was read. Returns false when
    // the write failed; the file is then as it was. A file left alone is not written, and
    // that counts as success: the warning has said so.
    bool Flush();

    const TIniData& Data() const { return data_; }

private:
    std::string fileName_;
    TIniData data_;
    bool readOnly_ = false;
    bool leftAlone_ = false;
    bool modified_ = false;
};

}  // namespace settings
