#include "appinifilestorage.h"

#include "textfile.h"

#include <system_error>

namespace settings {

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

std::string ConcatStoragePath(std::string_view path, std::string_view name)
{
    std::string joined(path);
    joined += '\\';
    joined += name;
    return joined;
}

TAppIniFileStorage::TAppIniFileStorage(std::string fileName) : fileName_(std::move(fileName))
{
    try {
        if (const auto text = ReadWholeFile(fileName_))
            data_ = TIniData::Parse(*text);
        readOnly_ = IsReadOnlyFile(fileName_);
    } catch (const std::system_error&) {
        // Writing back what we could not read would lose the user's settings.
        readOnly_ = true;
    }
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
    if (readOnly_ || !modified_)
        return true;
    try {
        ReplaceWholeFile(fileName_, data_.Serialize());
    } catch (const std::system_error&) {
        return false;
    }
    modified_ = false;
    return true;
}

}  // namespace settings
