// Page dates from a git repository's history: the committer time of the newest commit that
// changed each page, read in one walk from HEAD for all pages together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sitemap {

// The site folder lies in no git work tree, or its history cannot be read.
class GitDatesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GitDates {
    // Per page, in the order asked: the commit time, or nothing when the page is untracked,
    // modified or staged (it then takes its file time).
    std::vector<std::optional<std::int64_t>> dates;
    // Pages whose history a shallow clone cut off; they carry the oldest present commit's time.
    std::size_t cutOff = 0;
};

// Reads the history of the repository around a site folder on a thread of its own from the
// moment it is made, while the caller still finds the pages: until Dates is called it notes,
// commit by commit from HEAD, every file below the site folder that changed (at most
// noteLimit files). Dates then dates the pages from those notes and walks on only for the
// pages they leave undated. Errors wait for Dates, so a caller reports them where it would
// have without the early start.
class GitHistoryReader {
public:
    static constexpr std::size_t kNoteLimit = std::size_t{1} << 18;

    explicit GitHistoryReader(const std::string& siteFolder, std::size_t noteLimit = kNoteLimit);
    ~GitHistoryReader();
    GitHistoryReader(const GitHistoryReader&) = delete;
    GitHistoryReader& operator=(const GitHistoryReader&) = delete;

    // Waits until the early reading has gone as far as it can without the pages.
    void AwaitNotes();

    // pagePaths are below the site folder ("/" between names). Renames are not followed: the
    // commit that gave a page its present path is a change of that page. Throws GitDatesError.
    // Called once.
    GitDates Dates(const std::vector<std::string>& pagePaths);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The same in one call, for a caller that has the pages already.
GitDates ReadGitDates(const std::string& siteFolder, const std::vector<std::string>& pagePaths);

// Whether the folder lies in a git work tree whose history could date its pages.
bool LiesInGitWorkTree(const std::string& folder);

}  // namespace sitemap
