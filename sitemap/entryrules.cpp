#include "sitemap/entryrules.h"

#include "sitemap/indexability.h"
#include "sitemap/indexnames.h"
#include "sitemap/leftout.h"
#include "sitemap/ownoutput.h"
#include "sitemap/servedfile.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"
#include "sitemap/urlpattern.h"

#include <algorithm>

namespace sitemap {

namespace {

constexpr std::string_view kDroppedExtensions[] = {".html", ".htm"};

std::size_t NameStart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The length of CleanLinkPath(rowPath): a folder index name is cut off its end.
std::size_t CleanLinkLength(std::string_view rowPath, MapStyle style, std::string_view siteFolder)
{
    return IsFolderIndexPage(rowPath, style, siteFolder) ? NameStart(rowPath) : rowPath.size();
}

// The length of DropExtensionPath(linkPath): the extension is cut off its end.
std::size_t DropExtensionLength(std::string_view linkPath)
{
    const std::string_view name = linkPath.substr(NameStart(linkPath));
    for (auto extension : kDroppedExtensions) {
        // The name must be longer than the extension, so a file named just ".html" keeps its name
        // and does not turn into its folder's URL.
        if (name.size() > extension.size() && EqualsNoCase(name.substr(name.size() - extension.size()), extension))
            return linkPath.size() - extension.size();
    }
    return linkPath.size();
}

}  // namespace

bool IsFolderIndexPage(std::string_view rowPath, MapStyle style, std::string_view siteFolder)
{
    const std::size_t nameStart = NameStart(rowPath);
    const std::optional<std::size_t> rank = IndexPageRank(rowPath.substr(nameStart), style);
    if (!rank)
        return false;
    if (siteFolder.empty() || *rank == 0)
        return true;
    // One look per name a server would try first.
    return !FirstIndexPage(std::string(siteFolder) + std::string(rowPath.substr(0, nameStart)), style, *rank);
}

std::string CleanLinkPath(std::string_view rowPath, MapStyle style, std::string_view siteFolder)
{
    return std::string(rowPath.substr(0, CleanLinkLength(rowPath, style, siteFolder)));
}

std::string DropExtensionPath(std::string_view linkPath)
{
    return std::string(linkPath.substr(0, DropExtensionLength(linkPath)));
}

std::size_t PolicyLinkLength(std::string_view rowPath, const MapOptions& options, std::string_view siteFolder)
{
    // The site folder's own index page is the root, however the other index pages are named.
    const bool rootPage = RootFromIndexPage(options) && NameStart(rowPath) == 0;
    const std::size_t cleanLength =
        options.cleanUrls || rootPage ? CleanLinkLength(rowPath, options.style, siteFolder) : rowPath.size();
    if (cleanLength == 0 && rootPage)
        return 0;
    const std::size_t clean = options.cleanUrls ? cleanLength : rowPath.size();
    return options.dropExtension ? DropExtensionLength(rowPath.substr(0, clean)) : clean;
}

std::string PolicyLinkPath(std::string_view rowPath, const MapOptions& options, std::string_view siteFolder)
{
    return std::string(rowPath.substr(0, PolicyLinkLength(rowPath, options, siteFolder)));
}

EntryRules::EntryRules(const MapOptions& options, std::string baseUrl, std::string siteFolder)
    : options_(options),
      baseUrl_(std::move(baseUrl)),
      siteFolder_(std::move(siteFolder)),
      claims_(options.sharedClaims ? options.sharedClaims : std::make_shared<ClaimSet>())
{
}

void EntryRules::LeaveOut(std::string_view rowPath, std::string_view link, LeaveOutReason reason,
                          std::string detail)
{
    ++leftOut_[static_cast<std::size_t>(reason)];
    if (options_.leftOut)
        options_.leftOut->Tell(rowPath, {baseUrl_ + PercentEncodePath(link), reason, std::move(detail)});
}

std::optional<std::string_view> EntryRules::Link(std::string_view rowPath, const PageFacts& facts)
{
    // The run's own files, and maps it made before (which say so in their heads), are no pages.
    if (options_.ownOutput && options_.ownOutput->Holds(rowPath))
        return std::nullopt;
    if (NeedsPageFacts() && facts.madeByBrindle)
        return std::nullopt;
    ++judged_;
    const std::string_view link = rowPath.substr(0, PolicyLinkLength(rowPath, options_, siteFolder_));
    if (options_.excludedUrls) {
        if (const std::string* pattern = options_.excludedUrls->MatchingPattern(link)) {
            LeaveOut(rowPath, link, LeaveOutReason::Excluded, *pattern);
            return std::nullopt;
        }
    }
    if (!options_.indexableOnly) {
        if (options_.respectNoindex && facts.robotsNoindex) {
            LeaveOut(rowPath, link, LeaveOutReason::Noindex, {});
            return std::nullopt;
        }
        return link;
    }
    // The URLs the server serves this page under, the map's own first: a canonical link or a
    // refresh to any of them names the page itself. Each is the row path or a beginning of it;
    // a folder's index page is also served by the folder's URL without its final slash.
    lengths_.clear();
    urls_.clear();
    // Prefixes of the row path of other lengths give other URLs.
    const auto addPrefix = [&](std::size_t length) {
        if (std::find(lengths_.begin(), lengths_.end(), length) != lengths_.end())
            return;
        lengths_.push_back(length);
        AppendEncodedPath(urls_.emplace_back(baseUrl_), rowPath.substr(0, length));
    };
    addPrefix(link.size());
    if (!facts.canonical.empty() || !facts.refreshUrl.empty()) {
        const std::size_t clean = CleanLinkLength(rowPath, options_.style, siteFolder_);
        for (std::size_t other : {rowPath.size(), clean, DropExtensionLength(rowPath),
                                  DropExtensionLength(rowPath.substr(0, clean))})
            addPrefix(other);
        // The root's URL without its slash still names the base URL, which ends in one.
        if (clean < rowPath.size()) {
            std::string url = baseUrl_;
            AppendEncodedPath(url, rowPath.substr(0, clean));
            if (url.ends_with('/'))
                url.pop_back();
            if (std::find(urls_.begin(), urls_.end(), url) == urls_.end()) {
                lengths_.push_back(clean == 0 ? 0 : clean - 1);
                urls_.push_back(std::move(url));
            }
        }
    }
    PageJudgement judgement = JudgePage(rowPath, urls_, facts, {baseUrl_, siteFolder_, options_.robotsTxt.get(), options_.style});
    if (judgement.reason) {
        LeaveOut(rowPath, link, *judgement.reason, std::move(judgement.detail));
        return std::nullopt;
    }
    KeptCanonicals* kept = judgement.canonical == CanonicalFinding::OutsideSite  ? &outsideSite_
                           : judgement.canonical == CanonicalFinding::NoSuchPage ? &noSuchPage_
                                                                                 : nullptr;
    if (kept && kept->pages++ == 0)
        kept->first = std::move(judgement.canonicalTarget);
    return rowPath.substr(0, lengths_[judgement.canonicalUrl]);
}

bool EntryRules::Claim(std::string_view linkPath, std::string_view rowPath)
{
    if (!options_.leftOut) {
        if (claims_->Claim(linkPath))
            return true;
        ++leftOut_[static_cast<std::size_t>(LeaveOutReason::Duplicate)];
        return false;
    }
    const auto [held, before] = claimed_.Take(UrlHashOf(linkPath));
    if (!before) {
        held->rowPath = paths_.Keep(rowPath);
        return true;
    }
    LeaveOut(rowPath, linkPath, LeaveOutReason::Duplicate,
             held->rowPath.empty() ? std::string() : baseUrl_ + PercentEncodePath(held->rowPath));
    return false;
}

std::vector<std::string> EntryRules::Warnings() const
{
    std::vector<std::string> warnings;
    if (outsideSite_.pages > 0)
        warnings.push_back(std::to_string(outsideSite_.pages) + " page(s) name a canonical URL outside " + baseUrl_ +
                           " (" + outsideSite_.first + "): kept under their own URLs; is the base URL right?");
    // When most pages name such a URL, the base URL's path is the likelier fault.
    if (noSuchPage_.pages > 0)
        warnings.push_back(std::to_string(noSuchPage_.pages) +
                           " page(s) name a canonical URL that no file of the site serves (" + noSuchPage_.first +
                           "): kept under their own URLs" +
                           (noSuchPage_.pages * 2 > judged_ ? "; is the base URL right?" : ""));
    std::size_t leftOut = 0;
    for (const std::size_t count : leftOut_)
        leftOut += count;
    if (leftOut * 2 > judged_) {
        std::string counts;
        for (std::size_t reason = 0; reason < kLeaveOutReasons; ++reason)
            if (leftOut_[reason] > 0)
                counts += (counts.empty() ? "" : ", ") +
                          std::string(ReasonWord(static_cast<LeaveOutReason>(reason))) + " " +
                          std::to_string(leftOut_[reason]);
        warnings.push_back(std::to_string(leftOut) + " of " + std::to_string(judged_) +
                           " pages are left out of the map (" + counts + ")");
    }
    return warnings;
}

}  // namespace sitemap
