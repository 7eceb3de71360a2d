/*
 * Fills a fresh temporary folder with generated text files and deletes it again on destruction.
 * The constructor first writes large files until a tenth of the byte total is reached, then small
 * pages until the total is, recording each path and size as it goes. One generator, started from
 * the caller's seed, makes every choice of size and text, so adding, dropping or reordering a draw
 * changes the content that follows.
 */
#include "bench/scanset.h"

#include <array>
#include <fstream>
#include <random>
#include <stdexcept>

#include <stdlib.h>

namespace bench {

namespace {

constexpr std::size_t kBlock = 61440;

constexpr std::array kWords = {
    "the",  "site",   "map",     "page",  "index", "search", "files", "folder", "link",  "home",
    "with", "about",  "contact", "news",  "small", "simple", "steps", "stores", "sets",  "some",
    "of",   "and",    "to",      "in",    "for",   "is",     "on",    "that",   "by",    "this",
    "HTML", "Update", "Service", "Email", "<p>",   "</p>",   "<a",    "href=",  "</a>",  "<div>",
};

class TextMaker {
public:
    explicit TextMaker(std::uint32_t seed) : rng_(seed) {}

    // The distribution includes both ends, hence n - 1; n must be at least 1, since 0 would wrap
    // to the largest value.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::string Text(std::size_t size)
    {
        std::string s;
        // The longest word has 7 letters, so with its separator the text can pass size by at most
        // 7 before it is cut.
        s.reserve(size + 16);
        while (s.size() < size) {
            s += kWords[Pick(kWords.size())];
            s += Pick(12) == 0 ? '\n' : ' ';
        }
        s.resize(size);
        return s;
    }

    // The phrase where the benchmark wants it: as a whole word, or inside a longer word.
    void Put(std::string& s, const std::string& phrase, std::size_t at, bool wholeWord)
    {
        std::string word = phrase;
        if (Pick(2))
            for (char& c : word)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        word = wholeWord ? " " + word + " " : (Pick(2) ? "xml" + word + "s" : word + "ping");
        // Overwrites instead of inserting, so the text keeps its length; a word that would run
        // past the end is dropped.
        if (at + word.size() <= s.size())
            s.replace(at, word.size(), word);
    }

private:
    std::mt19937 rng_;
};

void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

ScanSet::ScanSet(std::uint64_t totalBytes, const std::string& phrase, std::uint32_t seed)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brindle-scanset-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the benchmark folder");
    root_ = pattern;

    TextMaker maker(seed);
    std::uint64_t written = 0;
    const std::uint64_t largeBudget = totalBytes / 10;  // about a tenth in files over 1 MB
    for (int n = 0; written < largeBudget; ++n) {
        const std::size_t size = (1 << 20) + maker.Pick(2 << 20);
        std::string text = maker.Text(size);
        // Only in the last block, so every mode reads nearly the whole file: inside longer
        // words, and in every other file as a whole word across the last block boundary.
        const std::size_t lastBoundary = ((size - 64) / kBlock) * kBlock;
        // For a size of 1048576 the boundary is 17 * 61440 = 1044480, and the offsets run from 0
        // to 4063. At least 64 bytes follow the boundary, so the argument of Pick never falls
        // below 32.
        for (int k = 0; k < 20; ++k)
            maker.Put(text, phrase, lastBoundary + maker.Pick(size - lastBoundary - 32), false);
        // Placed last so that none of the twenty overwrites it. The blank sits at boundary - 3, so
        // two letters of the phrase come before the boundary and the rest after it.
        if (n % 2 == 0)
            maker.Put(text, phrase, lastBoundary - 3, true);
        const auto path = root_ / ("large" + std::to_string(n) + ".htm");
        WriteFile(path, text);
        large_.push_back({path.string(), size});
        written += size;
    }

    for (int n = 0; written < totalBytes; ++n) {
        const auto folder = root_ / ("folder" + std::to_string(n / 200));
        if (n % 200 == 0)
            std::filesystem::create_directory(folder);
        // 1024 to 61439 bytes, so a page always stays below one kBlock.
        const std::size_t size = 1024 + maker.Pick(59 * 1024);
        std::string text = maker.Text(size);
        switch (n % 4) {
        case 0:  // a whole word somewhere
            maker.Put(text, phrase, maker.Pick(size - 64), true);
            break;
        case 1:  // only inside longer words
            maker.Put(text, phrase, maker.Pick(size - 64), false);
            maker.Put(text, phrase, maker.Pick(size - 64), false);
            break;
        default:  // not at all
            break;
        }
        const auto path = folder / ("page" + std::to_string(n) + ".htm");
        WriteFile(path, text);
        pages_.push_back({path.string(), size});
        written += size;
    }
}

ScanSet::~ScanSet()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::uint64_t TotalSize(const std::vector<ScanFile>& files)
{
    std::uint64_t total = 0;
    for (const auto& f : files)
        total += f.size;
    return total;
}

}  // namespace bench
