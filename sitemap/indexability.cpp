/*
 * Decides whether a page is left out of the map and why, and what its canonical link points to.
 * JudgePage tests in a fixed order, error page, robots.txt, noindex, refresh, canonical, and
 * returns at the first reason found, so a page with several reasons reports the earliest. The
 * canonical finding is therefore filled in only for pages that pass the other tests.
 */
#include "sitemap/indexability.h"

#include "sitemap/indexnames.h"
#include "sitemap/servedfile.h"
#include "sitemap/textutil.h"
#include "sitemap/urlresolve.h"

namespace sitemap {

namespace {

// Whether the name, without its extension, is an HTTP error status: "404", "500", "50x".
bool IsErrorStatusName(std::string_view name)
{
    // Cut at the first dot, so "404.en.html" gives "404"; a name without a dot is taken whole.
    const std::string_view stem = name.substr(0, name.find('.'));
    if (stem.size() != 3 || (stem[0] != '4' && stem[0] != '5'))
        return false;
    // Setting bit 0x20 turns "X" into "x", so "50X" matches like "50x". "5xx" does not, as the
    // middle character must be "0".
    if (stem[1] == '0' && (stem[2] | 0x20) == 'x')
        return true;
    return stem[1] >= '0' && stem[1] <= '9' && stem[2] >= '0' && stem[2] <= '9';
}

// Which of the page's own URLs the resolved URL names, as ComparableUrl spells them.
std::optional<std::size_t> OwnUrlIndex(std::string_view resolved, std::span<const std::string> ownUrls)
{
    // Most canonical links spell the page's own URL to the byte.
    std::optional<std::string> comparable;
    // The exact comparison goes first, and the comparable form of resolved is made once, only when
    // the first own URL differs. The lowest matching index wins.
    for (std::size_t i = 0; i < ownUrls.size(); ++i) {
        if (ownUrls[i] == resolved)
            return i;
        if (!comparable)
            comparable = ComparableUrl(resolved);
        if (ComparableUrl(ownUrls[i]) == *comparable)
            return i;
    }
    return std::nullopt;
}

}  // namespace

bool IsErrorPageName(std::string_view rowPath)
{
    const std::size_t slash = rowPath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? rowPath : rowPath.substr(slash + 1);
    if (IsErrorStatusName(name))
        return true;
    // An index page takes its folder's name: "errors/404/index.html" is judged by "404". Without a
    // slash there is no folder to judge by.
    if (slash == std::string_view::npos || !IndexPageRank(name, MapStyle::Classic))
        return false;
    const std::string_view folder = rowPath.substr(0, slash);
    const std::size_t parent = folder.rfind('/');
    return IsErrorStatusName(parent == std::string_view::npos ? folder : folder.substr(parent + 1));
}

PageJudgement JudgePage(std::string_view rowPath, std::span<const std::string> ownUrls, const PageFacts& facts,
                        const SiteContext& site)
{
    PageJudgement judgement;
    // ownUrls must not be empty. Its first URL is the one checked against robots.txt and the base
    // for resolving the refresh and canonical links.
    const std::string& url = ownUrls.front();
    if (IsErrorPageName(rowPath)) {
        judgement.reason = LeaveOutReason::ErrorPage;
        return judgement;
    }
    if (site.robots) {
        RobotsTxt::Verdict verdict = site.robots->Check(std::string_view(url).substr(PathStart(url)));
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
        // A refresh to no http URL (javascript:, mailto:) takes no crawler anywhere, and one to
        // the page itself only loads it again.
        std::optional<std::string> target = ResolveUrl(url, facts.refreshUrl);
        // This tests whether an index was found, not its value, so a match at index 0 still counts
        // as the page itself.
        if (target && !OwnUrlIndex(*target, ownUrls)) {
            judgement.reason = LeaveOutReason::Redirect;
            judgement.detail = std::move(*target);
            return judgement;
        }
    }
    if (facts.canonical.empty())
        return judgement;
    const std::optional<std::string> resolved = ResolveUrl(url, facts.canonical);
    // A canonical that does not resolve is kept as the page wrote it, so the finding still has a
    // target to show.
    judgement.canonicalTarget = resolved.value_or(facts.canonical);
    if (!resolved) {
        judgement.canonical = CanonicalFinding::OutsideSite;
        return judgement;
    }
    if (const std::optional<std::size_t> own = OwnUrlIndex(*resolved, ownUrls)) {
        judgement.canonicalUrl = *own;
        return judgement;
    }
    const std::optional<std::string> below = PathBelowBase(site.baseUrl, *resolved);
    if (!below) {
        judgement.canonical = CanonicalFinding::OutsideSite;
        return judgement;
    }
    // Without a site folder no file can be looked up, so the target counts as no such page. As
    // with a target outside the site, no leave-out reason is set here.
    if (site.siteFolder.empty() || !ServedFile(std::string(site.siteFolder), *below, site.style)) {
        judgement.canonical = CanonicalFinding::NoSuchPage;
        return judgement;
    }
    // Only a canonical naming another page that the site folder really serves leaves this page
    // out.
    judgement.canonical = CanonicalFinding::OtherPage;
    judgement.reason = LeaveOutReason::Canonical;
    judgement.detail = judgement.canonicalTarget;
    return judgement;
}

}  // namespace sitemap
