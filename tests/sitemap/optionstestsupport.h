// Reading the gzip files of the map options back.
#pragma once

#include "tests/sitemap/sitemaptestsupport.h"

#include <zlib.h>

namespace sitemap::testing {

// The text inside a gzip file; fails the test when the file is no whole gzip stream.
inline std::string Gunzip(const std::string& path)
{
    const std::string packed = ReadFile(path);
    z_stream z{};
    EXPECT_EQ(::inflateInit2(&z, 15 + 16), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    int status = Z_OK;
    while (status == Z_OK) {
        char buffer[16 * 1024];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = ::inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END) << path << " is not a whole gzip stream";
    EXPECT_EQ(z.avail_in, 0u) << path << " has bytes after its gzip stream";
    ::inflateEnd(&z);
    return text;
}

}  // namespace sitemap::testing
