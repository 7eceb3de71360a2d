#include "sitemap/urllist.h"

#include "sitemap/urlescape.h"

namespace sitemap {

UrlListWriter::UrlListWriter(RunValues values, const MapOptions& options)
    : values_(std::move(values)), rules_(options, values_.baseUrl, values_.siteFolder)
{
}

void UrlListWriter::Head(LineWriter& out)
{
    // A list of lines for xargs and curl: LF alone, in either style.
    out.SetLineEnd("\n");
    if (rules_.HeadNamesRoot())
        out.WriteLine(values_.baseUrl);
}

std::string UrlListWriter::PagesToRead() const
{
    return rules_.NeedsPageFacts() ? values_.siteFolder : std::string();
}

void UrlListWriter::Entry(LineWriter& out, const Row&, const std::string& rowPath, const PageFacts& facts)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    // With clean URLs the site's own index page is the root, which the head already names; it
    // claims the root's URL all the same, so that a second index page there is told as a duplicate.
    if (!link || !rules_.Claim(*link, rowPath) || rules_.RootNamedByHead(*link))
        return;
    line_.assign(values_.baseUrl);
    AppendEncodedPath(line_, *link);
    out.WriteLine(line_);
}

void UrlListWriter::Tail(LineWriter&)
{
}

std::vector<std::string> UrlListWriter::Warnings() const
{
    return rules_.Warnings();
}

}  // namespace sitemap
