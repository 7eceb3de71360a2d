// Page dates from a git repository's history: the committer time of the newest commit that
// changed each page, read in one walk from HEAD for all pages together.
#pragma once

#include <cstdint>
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

// pagePaths are below siteFolder ("/" between names). Renames are not followed: the commit
// that gave a page its present path is a change of that page. Throws GitDatesError.
GitDates ReadGitDates(const std::string& siteFolder, const std::vector<std::string>& pagePaths);

}  // namespace sitemap
