// A generated set of web pages on disk for the content scan benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct ScanFile {
    std::string path;
    std::uint64_t size;
};

// Text pages of 1 to 60 KB, plus a few files over 1 MB, holding the phrase now as a whole
// word (in either case), now only inside longer words, now across a 61440-byte boundary.
// The folder and its files are removed with the object.
class ScanSet {
public:
    ScanSet(std::uint64_t totalBytes, const std::string& phrase, std::uint32_t seed);
    ~ScanSet();
    ScanSet(const ScanSet&) = delete;
    ScanSet& operator=(const ScanSet&) = delete;

    const std::vector<ScanFile>& pages() const { return pages_; }
    const std::vector<ScanFile>& large() const { return large_; }

private:
    std::filesystem::path root_;
    std::vector<ScanFile> pages_;
    std::vector<ScanFile> large_;
};

std::uint64_t TotalSize(const std::vector<ScanFile>& files);

}  // namespace bench
