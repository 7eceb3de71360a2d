#include "app/settings/urlfoldermemory.h"

#include "app/settings/inidata.h"
#include "app/settings/textfile.h"

#include <filesystem>
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <system_error>

namespace settings {
namespace {

constexpr std::string_view FolderKey = "folder";
constexpr std::size_t MaxFolderLength = 2047;

std::string FullPath(const std::string& fileName)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : absolute.string();
}

}  // namespace

EIniWriteError::EIniWriteError(const std::string& fileName)
    : std::runtime_error("Unable to write to " + FullPath(fileName))
{
}

std::string TUrlFolderMemory::FolderFor(std::string_view url) const
{
    std::optional<std::string> text;
    try {
        text = sysio::ReadWholeFile(fileName_);
    } catch (const std::system_error&) {
        return {};
    }
    if (!text)
        return {};
    const TIniData data = TIniData::Parse(*text);
    const std::string* folder = data.Find(url, FolderKey);
    return folder ? folder->substr(0, MaxFolderLength) : std::string();
}

void TUrlFolderMemory::Remember(std::string_view url, std::string_view folder) const
{
    // Renaming over the file would succeed where the file itself may not be written, and
    // would put a settings file in the place of a FIFO or a device.
    const TFileKind kind = KindOfFile(fileName_);
    if ((kind != TFileKind::Missing && kind != TFileKind::Regular) || IsReadOnlyFile(fileName_))
        throw EIniWriteError(fileName_);
    try {
        // A file that exists but cannot be read must not be replaced by one holding only this
        // URL, nor one that is no settings file by one that is.
        const auto text = sysio::ReadWholeFile(fileName_);
        if (text && FirstForeignLine(*text))
            throw EIniWriteError(fileName_);
        TIniData data = text ? TIniData::Parse(*text) : TIniData();
        data.Set(url, FolderKey, folder);
        sysio::ReplaceWholeFile(fileName_, data.Serialize());
    } catch (const std::system_error&) {
        throw EIniWriteError(fileName_);
    }
}

int IndexOfUrl(const std::vector<std::string>& urls, std::string_view url)
{
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (SameName(urls[i], url))
            return static_cast<int>(i);
    return -1;
}

void RememberUrl(std::vector<std::string>& urls, std::string_view url, std::string_view folder,
                 const TUrlFolderMemory& memory)
{
    if (IndexOfUrl(urls, url) < 0)
        urls.emplace_back(url);
    memory.Remember(url, folder);
}

}  // namespace settings
