// Streaming gzip compression (RFC 1952) for map files: text goes in as it is written, the
// compressed bytes come out to be written to the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sitemap {

class GzipEncoder {
public:
    GzipEncoder();
    ~GzipEncoder();
    GzipEncoder(const GzipEncoder&) = delete;
    GzipEncoder& operator=(const GzipEncoder&) = delete;

    // Compresses text, appending what the compressor gives out to `packed`.
    void Compress(std::string_view text, std::string& packed);
    // Ends the stream: the remaining bytes and the gzip trailer go to `packed`. Later calls
    // of either function add nothing.
    void Finish(std::string& packed);
    bool Finished() const { return finished_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool finished_ = false;
};

}  // namespace sitemap
