#include "sitemap/oldindex.h"

#include "sitemap/htmltext.h"
#include "sitemap/partnames.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace sitemap {

namespace {

// An index holds at most 50,000 entries of a few hundred bytes; anything far larger is no index.
constexpr std::size_t kMaxIndexBytes = 64 * 1024 * 1024;

std::string ReadAtMost(const std::string& path, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    char buffer[64 * 1024];
    while (bytes.size() <= limit && in.read(buffer, sizeof buffer).gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    return bytes.size() > limit ? std::string() : bytes;
}

// The text of a gzip stream, or nothing when it is damaged or too large.
std::string Gunzip(const std::string& packed)
{
    z_stream z{};
    if (::inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    int status = Z_OK;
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

std::vector<std::string> PartsListedByIndex(const std::string& indexPath)
{
    const std::string text = ReadSitemapText(indexPath);
    std::vector<std::string> parts;
    if (text.find("<sitemapindex") == std::string::npos)
        return parts;
    const std::size_t slash = indexPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : indexPath.substr(0, slash + 1);
    constexpr std::string_view kOpen = "<loc>", kClose = "</loc>";
    for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at)) {
        at += kOpen.size();
        const std::size_t end = text.find(kClose, at);
        if (end == std::string::npos)
            break;
        const std::string url = DecodeCharacterReferences(std::string_view(text).substr(at, end - at));
        const std::string name = PercentDecode(url.substr(url.rfind('/') + 1));
        const std::string path = folder + name;
        if (name.find('/') == std::string::npos && path != indexPath &&
            (IsXmlMapFile(path, indexPath, false) || IsXmlMapFile(path, indexPath, true)))
            parts.push_back(path);
        at = end + kClose.size();
    }
    return parts;
}

std::string ReadSitemapText(const std::string& path)
{
    std::string text = ReadAtMost(path, kMaxIndexBytes);
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1F && static_cast<unsigned char>(text[1]) == 0x8B)
        text = Gunzip(text);
    return text;
}

}  // namespace sitemap
