/*
 * Collects the left-out pages under one mutex and turns a copy of them into the tab-separated
 * report.
 */
#include "sitemap/leftout.h"

#include "sitemap/textutil.h"

namespace sitemap {

std::string_view ReasonWord(LeaveOutReason reason)
{
    switch (reason) {
    case LeaveOutReason::Noindex:
        return "noindex";
    case LeaveOutReason::Canonical:
        return "canonical";
    case LeaveOutReason::Redirect:
        return "redirect";
    case LeaveOutReason::RobotsTxt:
        return "robots.txt";
    case LeaveOutReason::ErrorPage:
        return "error-page";
    case LeaveOutReason::Excluded:
        return "excluded";
    // Answered after the switch, so a value outside the enum also gives "duplicate".
    case LeaveOutReason::Duplicate:
        break;
    }
    return "duplicate";
}

void LeftOutLog::Tell(std::string_view rowPath, LeftOutPage page)
{
    std::lock_guard lock(mutex_);
    // Keyed by row path, not URL: two rows with the same URL are both listed, while a second
    // telling of one row is dropped.
    if (told_.emplace(rowPath).second)
        pages_.push_back(std::move(page));
}

std::vector<LeftOutPage> LeftOutLog::Pages() const
{
    // The copy is made under the lock, so the caller can walk it while others still Tell.
    std::lock_guard lock(mutex_);
    return pages_;
}

std::size_t LeftOutLog::Count() const
{
    std::lock_guard lock(mutex_);
    return pages_.size();
}

std::string LeftOutReport(const std::vector<LeftOutPage>& pages)
{
    std::string out;
    for (const LeftOutPage& page : pages) {
        out += VisibleText(page.url);
        out += '\t';
        out += ReasonWord(page.reason);
        out += '\t';
        out += VisibleText(page.detail);
        out += '\n';
    }
    return out;
}

}  // namespace sitemap
