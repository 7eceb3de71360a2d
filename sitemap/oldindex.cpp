#include "sitemap/oldindex.h"

#include "sitemap/htmltext.h"
#include "sitemap/partnames.h"

#include "sysio/fileio.h"
#include "sysio/ioerror.h"

#include <optional>
#include <unordered_set>
#include <zlib.h>

namespace sitemap {

namespace {

// An index holds at most 50,000 entries of a few hundred bytes; anything far larger is no index.
constexpr std::size_t kMaxIndexBytes = 64 * 1024 * 1024;

// A FIFO, a device or anything else but a regular file is never opened: it holds no map of ours,
// and opening a FIFO would wait for a program that may never write to it.
std::string ReadAtMost(const std::string& path, std::size_t limit)
{
    sysio::RegularFile file;
    try {
        file = sysio::OpenRegularFile(path);
    } catch (const sysio::IoError&) {
        return {};
    }
    if (!file || file.size > limit)
        return {};
    try {
        std::string bytes = sysio::ReadToEnd(file.fd.get(), path, static_cast<std::size_t>(file.size));
        return bytes.size() > limit ? std::string() : bytes;
    } catch (const sysio::IoError&) {
        return {};
    }
}

// The text of a gzip stream, or nothing when it is damaged or too large.
std::string Gunzip(const std::string& packed)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept only a gzip wrapper.
    if (::inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    int status = Z_OK;
    // The size test bounds what a small file can expand to. A truncated stream ends with an error
    // status, so its partial text is dropped below.
    while (status == Z_OK && text.size() <= kMaxIndexBytes) {
        char buffer[64 * 1024];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = ::inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    ::inflateEnd(&z);
    return status == Z_STREAM_END ? text : std::string();
}

}  // namespace

std::vector<std::string> PartsListedByIndex(const std::string& indexPath, const RunValues& values)
{
    const std::string text = ReadSitemapText(indexPath);
    if (text.find("<sitemapindex") == std::string::npos)
        return {};
    const PartUrls ours(values, indexPath);
    std::vector<PartUrls::Part> listed;
    std::unordered_set<std::string> seen;
    constexpr std::string_view kOpen = "<loc>", kClose = "</loc>";
    for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at)) {
        at += kOpen.size();
        const std::size_t end = text.find(kClose, at);
        if (end == std::string::npos)
            break;
        const std::string url = DecodeCharacterReferences(std::string_view(text).substr(at, end - at));
        if (std::optional<PartUrls::Part> part = ours.Find(url); part && seen.insert(part->path).second)
            listed.push_back(std::move(*part));
        at = end + kClose.size();
    }
    // An index of ours numbers its parts from 1 to N: a number past the count of those it names
    // ("sitemap-2023.xml" beside two) is a file of someone else's.
    std::vector<std::string> parts;
    for (PartUrls::Part& part : listed)
        if (static_cast<std::size_t>(part.number) <= listed.size())
            parts.push_back(std::move(part.path));
    return parts;
}

std::string ReadSitemapText(const std::string& path)
{
    std::string text = ReadAtMost(path, kMaxIndexBytes);
    // The gzip signature in the first two bytes decides, not the file name's ending.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1F && static_cast<unsigned char>(text[1]) == 0x8B)
        text = Gunzip(text);
    return text;
}

}  // namespace sitemap
