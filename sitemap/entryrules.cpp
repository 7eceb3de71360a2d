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

// The length of CleanLinkPath(rowPath): a folder index name is cut off its end.
std::size_t CleanLinkLength(std::string_view rowPath)
{
    const std::size_t nameStart = NameStart(rowPath);
    const std::string_view name = rowPath.substr(nameStart);
    for (auto index : kIndexNames) {
        if (EqualsNoCase(name, index))
            return nameStart;
    }
    return rowPath.size();
}

// The length of DropExtensionPath(linkPath): the extension is cut off its end.
std::size_t DropExtensionLength(std::string_view linkPath)
{
    const std::string_view name = linkPath.substr(NameStart(linkPath));
    for (auto extension : kDroppedExtensions) {
        if (name.size() > extension.size() && EqualsNoCase(name.substr(name.size() - extension.size()), extension))
            return linkPath.size() - extension.size();
    }
    return linkPath.size();
}

}  // namespace

std::string CleanLinkPath(std::string_view rowPath)
{
    return std::string(rowPath.substr(0, CleanLinkLength(rowPath)));
}

std::string DropExtensionPath(std::string_view linkPath)
{
    return std::string(linkPath.substr(0, DropExtensionLength(linkPath)));
}

std::size_t PolicyLinkLength(std::string_view rowPath, bool cleanUrls, bool dropExtension)
{
    const std::size_t clean = cleanUrls ? CleanLinkLength(rowPath) : rowPath.size();
    return dropExtension ? DropExtensionLength(rowPath.substr(0, clean)) : clean;
}

std::string PolicyLinkPath(std::string_view rowPath, bool cleanUrls, bool dropExtension)
{
    return std::string(rowPath.substr(0, PolicyLinkLength(rowPath, cleanUrls, dropExtension)));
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

void EntryRules::Tell(std::string_view rowPath, std::string_view link, LeaveOutReason reason,
                      std::string detail) const
{
    if (leftOut_)
        leftOut_->Tell(rowPath, {baseUrl_ + PercentEncodePath(link), reason, std::move(detail)});
}

std::optional<std::string_view> EntryRules::Link(std::string_view rowPath, const PageFacts& facts) const
{
    const std::string_view link = rowPath.substr(0, PolicyLinkLength(rowPath, cleanUrls_, dropExtension_));
    if (!indexableOnly_) {
        if (respectNoindex_ && facts.robotsNoindex) {
            Tell(rowPath, link, LeaveOutReason::Noindex, {});
            return std::nullopt;
        }
        return link;
    }
    // The URLs the server serves this page under, the map's own first: a canonical link to
    // any of them names the page itself. Each is the row path or a beginning of it.
    std::vector<std::size_t> lengths{link.size()};
    if (!facts.canonical.empty()) {
        const std::size_t clean = CleanLinkLength(rowPath);
        for (std::size_t other : {rowPath.size(), clean, DropExtensionLength(rowPath),
                                  DropExtensionLength(rowPath.substr(0, clean))})
            if (std::find(lengths.begin(), lengths.end(), other) == lengths.end())
                lengths.push_back(other);
    }
    std::vector<std::string> urls;
    urls.reserve(lengths.size());
    for (const std::size_t length : lengths)
        urls.push_back(baseUrl_ + PercentEncodePath(rowPath.substr(0, length)));
    PageJudgement judgement = JudgePage(rowPath, urls, facts, robotsTxt_.get());
    if (judgement.reason) {
        Tell(rowPath, link, *judgement.reason, std::move(judgement.detail));
        return std::nullopt;
    }
    return rowPath.substr(0, lengths[judgement.canonicalUrl]);
}

bool EntryRules::Claim(std::string_view linkPath, std::string_view rowPath)
{
    if (!leftOut_)
        return claims_->Claim(linkPath);
    const auto [held, before] = claimed_.Take(UrlHashOf(linkPath));
    if (!before) {
        held->rowPath = paths_.Keep(rowPath);
        return true;
    }
    Tell(rowPath, linkPath, LeaveOutReason::Duplicate,
         held->rowPath.empty() ? std::string() : baseUrl_ + PercentEncodePath(held->rowPath));
    return false;
}

}  // namespace sitemap
