/*
 * Keeps an ini file's values in memory under backslash-separated paths. The constructor loads the
 * file and decides whether it may be written back; reads and writes then touch only the memory
 * copy, and Flush, also run by the destructor, replaces the file if something changed. With
 * readOnly_ set, changes are refused outright, while leftAlone_ accepts them for the session but
 * keeps them off the disk.
 */
#include "app/settings/appinifilestorage.h"

#include "app/settings/textfile.h"

#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <system_error>

namespace settings {

// Drops leading and doubled backslashes, then splits at the last one: \Main\\Sub\Key gives section
// Main\Sub and key Key. Without a backslash the section is empty; a trailing one leaves the key
// empty.
std::pair<std::string, std::string> SplitStoragePath(std::string_view path)
{
    std::string collapsed;
    for (const char c : path) {
        if (c == '\\' && (collapsed.empty() || collapsed.back() == '\\'))
            continue;
        collapsed += c;
    }
    const auto last = collapsed.rfind('\\');
    if (last == std::string::npos)
        return {std::string(), collapsed};
    return {collapsed.substr(0, last), collapsed.substr(last + 1)};
}

// An empty path gives a leading backslash, which SplitStoragePath drops again.
std::string ConcatStoragePath(std::string_view path, std::string_view name)
{
    std::string joined(path);
    joined += '\\';
    joined += name;
    return joined;
}

TAppIniFileStorage::TAppIniFileStorage(std::string fileName, std::ostream& warnings) : fileName_(std::move(fileName))
{
    const auto warn = [&](const std::string& what) {
        warnings << fileName_ << ": " << what << "; the settings of this session will not be kept.\n";
    };
    switch (KindOfFile(fileName_)) {
    case TFileKind::Folder:
        warn("a folder stands where the settings file belongs");
        return;
    case TFileKind::Other:
        leftAlone_ = true;
        warn("not a regular file, so it is not read and left as it is");
        return;
    case TFileKind::Missing:
    case TFileKind::Regular:
        break;
    }
    try {
        if (const auto text = sysio::ReadWholeFile(fileName_)) {
            // Parsed before the check for foreign lines, so the values can still be read when the
            // file is left alone.
            data_ = TIniData::Parse(*text);
            if (const auto line = FirstForeignLine(*text)) {
                leftAlone_ = true;
                warn("line " + std::to_string(*line) + " is no settings line, so the file is left as it is");
                return;
            }
        }
        readOnly_ = IsReadOnlyFile(fileName_);
    } catch (const std::system_error&) {
        // Writing back what we could not read would lose the user's settings.
        readOnly_ = true;
        return;
    }
    // Only warns: changes are still accepted, and Flush still tries to write.
    if (!readOnly_ && !IsFolderWritable(fileName_))
        warn("its folder cannot be written");
}

TAppIniFileStorage::~TAppIniFileStorage()
{
    Flush();
}

bool TAppIniFileStorage::ValueExists(std::string_view path) const
{
    return ReadValue(path).has_value();
}

std::optional<std::string> TAppIniFileStorage::ReadValue(std::string_view path) const
{
    const auto [section, key] = SplitStoragePath(path);
    if (const std::string* value = data_.Find(section, key))
        return *value;
    return std::nullopt;
}

std::string TAppIniFileStorage::ReadString(std::string_view path, std::string_view defaultValue) const
{
    return ReadValue(path).value_or(std::string(defaultValue));
}

void TAppIniFileStorage::WriteString(std::string_view path, std::string_view value)
{
    if (readOnly_)
        return;
    const auto [section, key] = SplitStoragePath(path);
    const std::string* old = data_.Find(section, key);
    // An equal value leaves modified_ alone, so storing unchanged settings does not rewrite the
    // file.
    if (old && *old == value)
        return;
    data_.Set(section, key, value);
    modified_ = true;
}

void TAppIniFileStorage::DeleteValue(std::string_view path)
{
    if (readOnly_)
        return;
    const auto [section, key] = SplitStoragePath(path);
    if (data_.Erase(section, key))
        modified_ = true;
}

bool TAppIniFileStorage::Flush()
{
    // True also covers the cases where nothing is written, so it does not prove that the values
    // reached the disk.
    if (readOnly_ || leftAlone_ || !modified_)
        return true;
    try {
        sysio::ReplaceWholeFile(fileName_, data_.Serialize());
    } catch (const std::system_error&) {
        // modified_ stays set, so a later Flush tries again.
        return false;
    }
    modified_ = false;
    return true;
}

}  // namespace settings
