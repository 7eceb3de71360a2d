/*
 * Judges a page by a chain of tests in which the first hit decides the reason, so their order
 * settles what a page with several grounds is reported as. A judgement without a reason means that
 * the page stays in the map.
 */
#include "sitemap/indexability.h"

#include "sitemap/textutil.h"
#include "sitemap/urlresolve.h"

namespace sitemap {

bool IsErrorPageName(std::string_view rowPath)
{
    if (rowPath.find('/') != std::string_view::npos)
        return false;
    // The name is cut at its first dot, so "404.de.html" counts as "404". Lower case lets
    // "50X.html" match "0x" below.
    const std::string stem = AsciiLower(rowPath.substr(0, rowPath.find('.')));
    if (stem.size() != 3 || (stem[0] != '4' && stem[0] != '5'))
        return false;
    if (stem.substr(1) == "0x")
        return true;
    return stem[1] >= '0' && stem[1] <= '9' && stem[2] >= '0' && stem[2] <= '9';
}

PageJudgement JudgePage(std::string_view rowPath, std::span<const std::string> ownUrls, const PageFacts& facts,
                        const RobotsTxt* robots)
{
    PageJudgement judgement;
    // ownUrls must hold at least one URL, as front() of an empty span is undefined.
    const std::string& url = ownUrls.front();
    if (IsErrorPageName(rowPath)) {
        judgement.reason = LeaveOutReason::ErrorPage;
        return judgement;
    }
    if (robots) {
        RobotsTxt::Verdict verdict = robots->Check(std::string_view(url).substr(PathStart(url)));
        if (!verdict.allowed) {
            judgement.reason = LeaveOutReason::RobotsTxt;
            judgement.detail = std::move(verdict.line);
            return judgement;
        }
    }
    if (facts.robotsNoindex) {
        judgement.reason = LeaveOutReason::Noindex;
        return judgement;
    }
    if (!facts.refreshUrl.empty()) {
        judgement.reason = LeaveOutReason::Redirect;
        // A target that cannot be resolved is reported as the page wrote it.
        judgement.detail = ResolveUrl(url, facts.refreshUrl).value_or(facts.refreshUrl);
        return judgement;
    }
    if (!facts.canonical.empty()) {
        const std::string canonical = ResolveUrl(url, facts.canonical).value_or(facts.canonical);
        const std::string comparable = ComparableUrl(canonical);
        // Both sides go through ComparableUrl, so that they are compared in the same form. A match
        // records which own URL the page prefers and leaves the reason empty; only when none
        // matches is the page left out.
        for (std::size_t i = 0; i < ownUrls.size(); ++i) {
            if (ComparableUrl(ownUrls[i]) == comparable) {
                judgement.canonicalUrl = i;
                return judgement;
            }
        }
        judgement.reason = LeaveOutReason::Canonical;
        judgement.detail = canonical;
    }
    return judgement;
}

}  // namespace sitemap
