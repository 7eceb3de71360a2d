// The pages a run leaves out of its maps and why, told once each in the order the rows come.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace sitemap {

// Why a page gives no entry: a search engine would not index it, its URL is listed already, or
// a pattern of the person running excludes its URL.
enum class LeaveOutReason { Noindex, Canonical, Redirect, RobotsTxt, ErrorPage, Duplicate, Excluded };
inline constexpr std::size_t kLeaveOutReasons = 7;

// "noindex", "canonical", "redirect", "robots.txt", "error-page", "duplicate", "excluded".
std::string_view ReasonWord(LeaveOutReason reason);

struct LeftOutPage {
    std::string url;  // the URL the page's entry would have named
    LeaveOutReason reason = LeaveOutReason::Noindex;
    // The canonical or refresh target, the robots.txt rule that matched, the page that holds
    // the URL already, or the pattern that excludes it; may be empty.
    std::string detail;
};

// Shared by the maps of one run: every map walks the same rows in the same order, so the first
// telling of a row path is kept and the later maps' tellings are dropped.
class LeftOutLog {
public:
    void Tell(std::string_view rowPath, LeftOutPage page);
    std::vector<LeftOutPage> Pages() const;
    std::size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::unordered_set<std::string> told_;
    std::vector<LeftOutPage> pages_;
};

// One line per page: URL, reason word and detail, separated by tabs, each line ending in "\n".
// Inside a field, tabs, line breaks, other control characters and backslashes are shown as
// escapes (VisibleText: \t, \n, \x1b, \\), so that every page stays one line and no field
// commands the terminal that shows the file.
std::string LeftOutReport(const std::vector<LeftOutPage>& pages);

}  // namespace sitemap
