#include "sitemap/entryrules.h"

#include "sitemap/indexability.h"
#include "sitemap/leftout.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

#include <algorithm>
#include <vector>

namespace sitemap {

namespace {

// The names a web server hands out for a bare folder URL.
constexpr std::string_view kIndexNames[] = {"index.html", "index.htm",    "index.php",
                                            "index.shtml", "default.htm", "default.html"};

constexpr std::string_view kDroppedExtensions[] = {".html", ".htm"};

std::size_t NameStart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string CleanLinkPath(std::string_view rowPath)
{
    const std::size_t nameStart = NameStart(rowPath);
    const std::string name = AsciiLower(rowPath.substr(nameStart));
    for (auto index : kIndexNames) {
        if (name == index)
            return std::string(rowPath.substr(0, nameStart));
    }
    return std::string(rowPath);
}

std::string DropExtensionPath(std::string_view linkPath)
{
    const std::size_t nameStart = NameStart(linkPath);
    const std::string name = AsciiLower(linkPath.substr(nameStart));
    for (auto extension : kDroppedExtensions) {
        if (name.size() > extension.size() && name.ends_with(extension))
            return std::string(linkPath.substr(0, linkPath.size() - extension.size()));
    }
    return std::string(linkPath);
}

EntryRules::EntryRules(const MapOptions& options, std::string baseUrl)
    : cleanUrls_(options.cleanUrls),
      respectNoindex_(options.respectNoindex),
      indexableOnly_(options.indexableOnly),
      dropExtension_(options.dropExtension),
      robotsTxt_(options.robotsTxt),
      leftOut_(options.leftOut),
      baseUrl_(std::move(baseUrl)),
      claims_(options.sharedClaims ? options.sharedClaims : std::make_shared<ClaimSet>())
{
}

std::string PolicyLinkPath(std::string_view rowPath, bool cleanUrls, bool dropExtension)
{
    std::string link = cleanUrls ? CleanLinkPath(rowPath) : std::string(rowPath);
    return dropExtension ? DropExtensionPath(link) : link;
}

void EntryRules::Tell(std::string_view rowPath, const std::string& link, LeaveOutReason reason,
                      std::string detail) const
{
    if (leftOut_)
        leftOut_->Tell(rowPath, {baseUrl_ + PercentEncodePath(link), reason, std::move(detail)});
}

std::optional<std::string> EntryRules::LinkPath(const std::string& rowPath, const PageFacts& facts) const
{
    std::string link = PolicyLinkPath(rowPath, cleanUrls_, dropExtension_);
    if (!indexableOnly_) {
        if (respectNoindex_ && facts.robotsNoindex) {
            Tell(rowPath, link, LeaveOutReason::Noindex, {});
            return std::nullopt;
        }
        return link;
    }
    // The URLs the server serves this page under, the map's own first: a canonical link to
    // any of them names the page itself.
    std::vector<std::string> links{link};
    if (!facts.canonical.empty()) {
        const std::string clean = CleanLinkPath(rowPath);
        for (std::string other : {rowPath, clean, DropExtensionPath(rowPath), DropExtensionPath(clean)})
            if (std::find(links.begin(), links.end(), other) == links.end())
                links.push_back(std::move(other));
    }
    std::vector<std::string> urls;
    urls.reserve(links.size());
    for (const std::string& each : links)
        urls.push_back(baseUrl_ + PercentEncodePath(each));
    PageJudgement judgement = JudgePage(rowPath, urls, facts, robotsTxt_.get());
    if (judgement.reason) {
        Tell(rowPath, link, *judgement.reason, std::move(judgement.detail));
        return std::nullopt;
    }
    return std::move(links[judgement.canonicalUrl]);
}

bool EntryRules::Claim(const std::string& linkPath, std::string_view rowPath)
{
    if (!leftOut_)
        return claims_->Claim(linkPath);
    const auto [taken, fresh] = claimed_.try_emplace(linkPath, leftOut_ ? std::string(rowPath) : std::string());
    if (!fresh)
        Tell(rowPath, linkPath, LeaveOutReason::Duplicate,
             taken->second.empty() ? std::string() : baseUrl_ + PercentEncodePath(taken->second));
    return fresh;
}

}  // namespace sitemap
