#include "sitemap/gzipencoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace sitemap {

namespace {

// 15 window bits plus 16 asks zlib for a gzip header and trailer instead of zlib's own.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
// Maps are highly repetitive text: the fastest level already shrinks them many times over,
// at a fraction of the default level's time.
constexpr int kLevel = Z_BEST_SPEED;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

struct GzipEncoder::Stream {
    z_stream z{};
};

GzipEncoder::GzipEncoder() : stream_(std::make_unique<Stream>())
{
    const int status = ::deflateInit2(&stream_->z, kLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                                      Z_DEFAULT_STRATEGY);
    if (status == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (status != Z_OK)
        throw std::runtime_error("Cannot start gzip compression");
}

GzipEncoder::~GzipEncoder()
{
    ::deflateEnd(&stream_->z);
}

namespace {

// Runs deflate over all pending input with the given flush mode, appending the output.
int Deflate(z_stream& z, int flush, std::string& packed)
{
    int status;
    do {
        const std::size_t before = packed.size();
        packed.resize(before + kChunk);
        z.next_out = reinterpret_cast<Bytef*>(packed.data() + before);
        z.avail_out = static_cast<uInt>(kChunk);
        status = ::deflate(&z, flush);
        packed.resize(before + kChunk - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
    return status;
}

}  // namespace

void GzipEncoder::Compress(std::string_view text, std::string& packed)
{
    if (finished_ || text.empty())
        return;
    z_stream& z = stream_->z;
    // zlib takes at most uInt bytes at a time.
    while (!text.empty()) {
        const std::size_t take = std::min<std::size_t>(text.size(), 1u << 30);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(take);
        Deflate(z, Z_NO_FLUSH, packed);
        text.remove_prefix(take);
    }
}

void GzipEncoder::Finish(std::string& packed)
{
    if (finished_)
        return;
    z_stream& z = stream_->z;
    z.next_in = nullptr;
    z.avail_in = 0;
    if (Deflate(z, Z_FINISH, packed) != Z_STREAM_END)
        throw std::runtime_error("Cannot end gzip compression");
    finished_ = true;
}

}  // namespace sitemap
