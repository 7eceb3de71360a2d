// A PDF file's objects, found where its cross-reference puts them: plain in the file, or in a
// compressed object stream. Only pieces of the file are read and held, so that a PDF of
// hundreds of megabytes costs no more than a small one, and a crafted one cannot loop.
#pragma once

#include "sitemap/pdfobjects.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sitemap::pdf {

// One object of the file.
struct Indirect {
    Object value;
    std::optional<std::string> stream;  // a stream's bytes, decoded; nothing for no stream
};

class Document {
public:
    // Reads the start of the open file and its trailers: the one the last "startxref" names
    // and those it chains to, else, when those cannot be read, the last trailer the file
    // holds. path names the file in a FileError ("Cannot read") when a read fails.
    Document(int fd, std::uint64_t size, std::string path);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Whether the file starts as a PDF does ("%PDF-" within its first kilobyte).
    bool IsPdf() const { return isPdf_; }
    // The newest trailer's entry of the key (a cross-reference stream's dictionary counts as
    // a trailer); nullptr when none has it.
    const Object* Trailer(std::string_view key) const;
    // The object a reference names, followed on while it is a reference again; any other
    // object as it is. Missing when it names nothing that can be read.
    Object Resolve(const Object& object);
    // The object of that number; a Missing value when there is none.
    Indirect Fetch(std::int64_t number);

private:
    struct Location;
    struct Section;

    std::string Read(std::uint64_t offset, std::size_t size) const;
    void ReadSections(std::uint64_t start);
    std::optional<Section> ReadSection(std::uint64_t offset);
    void ReadLastTrailer();
    std::uint64_t WalkTable(std::uint64_t at, std::int64_t number, Location* entry) const;
    Location Locate(std::int64_t number) const;
    Indirect ReadAt(std::uint64_t offset, std::int64_t number);
    std::optional<std::string> StreamBytes(const Object& dictionary, std::uint64_t start);
    Indirect FromObjectStream(std::int64_t stream, std::int64_t number);
    std::optional<std::uint64_t> FoundHeader(std::int64_t number);
    void Scan();

    int fd_;
    std::uint64_t size_;
    std::string path_;
    bool isPdf_ = false;
    std::vector<Section> sections_;  // newest first
    std::size_t rowsHeld_ = 0;  // the cross-reference streams' bytes held in sections_
    int depth_ = 0;  // fetches under way, one inside the other
    // The last object stream read, as an object's neighbours are often asked next.
    std::int64_t lastStreamNumber_ = -1;
    Indirect lastStream_;
    // What one pass over the whole file found, for a file whose offsets are wrong.
    bool scanned_ = false;
    std::vector<std::pair<std::int64_t, std::uint64_t>> headers_;  // "N G obj": N, offset
    std::optional<std::uint64_t> lastTrailer_;  // the last "trailer"
    std::optional<std::uint64_t> lastXrefType_;  // the last "/XRef"
};

}  // namespace sitemap::pdf
