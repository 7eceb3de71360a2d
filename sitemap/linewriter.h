// A buffered text file writer that ends every line with CR LF (or the line end it is given) and
// reports every failure as a FileError naming the file.
#pragma once

#include "sitemap/gzipencoder.h"
#include "sysio/uniquefd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sitemap {

class LineWriter {
public:
    // Creates the file or cuts it to nothing.
    static LineWriter Create(const std::string& path);
    // Writes to an open descriptor, which it closes in the end when it owns it; path is used
    // in error texts.
    LineWriter(int fd, std::string path, bool ownsFd = true);

    LineWriter(LineWriter&& other) noexcept;
    LineWriter& operator=(LineWriter&&) = delete;
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    // Flushes what was written so far and closes, ignoring errors: a file left by a
    // failed run keeps everything up to the failure.
    ~LineWriter();

    void WriteLine(std::string_view text);
    // The line end of WriteLine from now on: "\r\n" (the default) or "\n". Not copied: a view of
    // a string that lives as long as the program.
    void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
    std::string_view LineEnd() const { return lineEnd_; }
    // Appends text without a line end; the next WriteLine finishes the line.
    void Write(std::string_view text);
    // From now on the file is a gzip stream of the text; call before the first write.
    void CompressWithGzip();
    // The file will be synced in the end: from now on, every few megabytes written are sent on
    // their way to the disk without waiting, so that the sync finds little left to do.
    void SyncAsItGoes() { syncAsItGoes_ = true; }
    // From now on the bytes written are compared with old's, those already written too (which
    // needs a descriptor open for reading), and while they match none is sent on to the disk:
    // the file may yet be dropped for the old one. No descriptor stops the comparing.
    void CompareWith(sysio::UniqueFd old);
    // Whether the file holds exactly the bytes of the one it was compared with; ask after Finish.
    bool SameAsCompared() const { return compared_ && same_ && fileBytes_ == comparedBytes_; }
    // Forces the data to the disk (used before a rename makes the file visible). A gzip
    // stream is ended first, so nothing more can be written.
    void Sync();
    // Writes out everything, a gzip stream ended; the file stays open. Further writes are an
    // error.
    void Finish();
    // Finishes and closes (an owned descriptor), raising FileError on failure. Further writes
    // are an error.
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The text written so far, before any compression.
    std::uint64_t TextBytes() const { return textBytes_; }

private:
    void Flush();
    void FinishGzip();
    void WriteOut(std::string& bytes);
    // Compares bytes bound for the file at offset at with the compared file's at the same place.
    void Compare(std::string_view bytes, std::uint64_t at);

    int fd_;
    bool ownsFd_;
    std::string path_;
    std::string buffer_;
    std::string_view lineEnd_ = "\r\n";
    std::uint64_t textBytes_ = 0;
    std::unique_ptr<GzipEncoder> gzip_;
    std::string packed_;  // compressed bytes not yet written
    bool syncAsItGoes_ = false;
    std::uint64_t fileBytes_ = 0;  // written to the descriptor
    std::uint64_t sentBytes_ = 0;  // of those, sent on to the disk
    sysio::UniqueFd compared_;     // the file the bytes are compared with, if any
    std::uint64_t comparedBytes_ = 0;
    bool same_ = false;  // every byte written so far matches the compared file's
    std::string oldBytes_;  // the compared file's bytes at the place being compared
};

}  // namespace sitemap
