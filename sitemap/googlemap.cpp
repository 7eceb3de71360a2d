/*
 * Writes a sitemap as XML: the urlset head, a root entry where the rules want one, a url entry for
 * each row they let through, and the closing tag. Entry works in two steps: Prepare has the rules
 * judge the row and composes its text in a PendingEntry, then WriteEntry finds the time stamp and
 * sends the text out, so a caller may weigh the entry between the two. WriteEntry also tallies the
 * dates it writes, and Warnings reads those tallies, so it belongs after the last entry. With
 * language versions chosen, the HreflangEntries table calls back into MapUrlOf, which judges an
 * alternate's page by a second set of rules.
 */
#include "sitemap/googlemap.h"

#include "sitemap/fileerror.h"
#include "sitemap/gitdates.h"
#include "sitemap/linereader.h"
#include "sitemap/pagedates.h"
#include "sitemap/pagereader.h"
#include "sitemap/servedfile.h"
#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"
#include "sitemap/xmlheads.h"

#include <cerrno>
#include <sys/stat.h>

namespace sitemap {

namespace {

constexpr const char* kHeadTemplate = "header.xml";

// "<lastmod>", the 25 characters of a time stamp and "</lastmod>", before the line end.
constexpr std::size_t kLastmodBytes = 9 + 25 + 10;
constexpr std::string_view kUrlClose = "</url>";

}  // namespace

// The parameter is moved into values_ first, so rules_ and escapedBaseUrl_ read the member. This
// rests on values_ being declared before them in the class.
GoogleMapWriter::GoogleMapWriter(RunValues values, std::string programFolder, std::function<bool()> lastModTicked,
                                 const MapOptions& options)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      lastModTicked_(std::move(lastModTicked)),
      protocol_(options.protocol),
      style_(options.style),
      lineEnd_(LineEndOf(options.style)),
      cleanUrls_(options.cleanUrls),
      options_(options),
      rules_(options, values_.baseUrl, values_.siteFolder),
      escapedBaseUrl_(XmlEscape(values_.baseUrl))
{
    // hreflang_ and alternateRules_ are set together, which is why MapUrlOf, called by the former,
    // uses the latter without a check. Only the copy of the options loses leftOut and
    // sharedClaims; rules_ keeps both.
    if (options.hreflang && protocol_ == Protocol::V09) {
        hreflang_ = std::make_shared<HreflangEntries>(lineEnd_, [this](const std::string& url) { return MapUrlOf(url); });
        MapOptions quiet = options;
        quiet.leftOut.reset();
        quiet.sharedClaims.reset();
        alternateRules_ = std::make_unique<EntryRules>(quiet, values_.baseUrl, values_.siteFolder);
    }
}

void GoogleMapWriter::WriteUrlsetHead(LineWriter& out)
{
    // Must come before the first WriteLine, which ends its lines with it. Text composed in advance
    // carries lineEnd_ itself and goes out through Write.
    out.SetLineEnd(lineEnd_);
    const std::string templatePath = programFolder_ + kHeadTemplate;
    // A template replaces the built-in head whole; the protocol and the language versions choose
    // only among the built-in heads.
    if (IsExistingFile(templatePath)) {
        LineReader reader(templatePath);
        std::string line;
        while (reader.ReadLine(line))
            out.WriteLine(line);
    } else {
        for (auto line : hreflang_ ? UrlsetHeadWithXhtml() : UrlsetHead(protocol_))
            out.WriteLine(line);
    }
}

void GoogleMapWriter::Head(LineWriter& out)
{
    WriteUrlsetHead(out);
    if (!rules_.HeadNamesRoot())
        return;
    out.WriteLine("<url>");
    out.Write("<loc>");
    out.Write(escapedBaseUrl_);
    out.WriteLine("</loc>");
    if (hreflang_)
        out.Write(RootHreflangLines());
    out.WriteLine(kUrlClose);
}

// Has to agree with what WriteEntry puts out, without looking at the file. With a "\n" line end,
// an opening of 60 bytes, a lastmod line and no alternates: 60 + (44 + 1) + 0 + 6 + 1 = 112.
std::size_t GoogleMapWriter::PendingEntry::Bytes(std::string_view lineEnd) const
{
    return opening.size() + (lastMod ? kLastmodBytes + lineEnd.size() : 0) + alternates.size() + kUrlClose.size() +
           lineEnd.size();
}

// The language versions need each page's languageLinks even when the rules could judge the row by
// its path alone.
std::string GoogleMapWriter::PagesToRead() const
{
    return rules_.NeedsPageFacts() || hreflang_ ? values_.siteFolder : std::string();
}

bool GoogleMapWriter::Prepare(const Row& row, const std::string& rowPath, const PageFacts& facts, PendingEntry& entry)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    // With clean URLs the site's own index page is the root, which the head may name already; it
    // claims the root's URL all the same, so that a second index page there is told as a duplicate.
    if (!link || !rules_.Claim(*link, rowPath) || rules_.RootNamedByHead(*link))
        return false;
    entry.link = *link;
    entry.opening.assign("<url>");
    entry.opening += lineEnd_;
    entry.opening += "<loc>";
    entry.opening += escapedBaseUrl_;
    AppendEncodedPath(entry.opening, *link, UrlMarkup::Xml);
    entry.opening += "</loc>";
    entry.opening += lineEnd_;
    entry.alternates.clear();
    // The first URL is the one this map lists, the second that of the file itself; they differ
    // where the rules shorten a path to its link.
    if (hreflang_)
        entry.alternates = hreflang_->Lines(values_.baseUrl + PercentEncodePath(*link),
                                            values_.baseUrl + PercentEncodePath(rowPath), facts.languageLinks);
    // Asked only here, after the rules have let the row through; an empty function counts as no.
    entry.lastMod = lastModTicked_ && lastModTicked_();
    entry.knownTime = row.lastWriteTime;
    entry.datedByHistory = row.datedByHistory;
    // The file is looked at only when the row does not carry its time.
    entry.pagePath.clear();
    // WriteEntry relies on this: an entry with lastMod set has either a knownTime or a pagePath.
    if (entry.lastMod && !entry.knownTime) {
        entry.pagePath = values_.siteFolder;
        entry.pagePath += rowPath;
    }
    return true;
}

std::optional<std::int64_t> GoogleMapWriter::WriteEntry(LineWriter& out, const PendingEntry& entry)
{
    out.Write(entry.opening);
    std::optional<std::int64_t> written;
    if (entry.lastMod) {
        written = entry.knownTime ? *entry.knownTime : LastWriteTime(entry.pagePath);
        // Search engines refuse dates in the future.
        if (values_.runStart && *written > *values_.runStart) {
            // Composed before the date is replaced below, so the warning shows the page's own
            // time. Later pages only raise the count.
            if (futureDates_++ == 0)
                firstFuture_ = values_.baseUrl + PercentEncodePath(entry.link) + " (" + TimeStamp(*written, values_.zoneHours, values_.zoneDesignator) + ")";
            written = *values_.runStart;
        }
        // Counts each lastmod line, while fileTimes_ takes only those not dated by history and
        // holds the time as written: a file stamped 1060 in a run started at 1000 is noted as
        // 1000.
        ++datedEntries_;
        if (!entry.datedByHistory)
            fileTimes_.push_back(*written);
        // The line's length must stay kLastmodBytes plus the line end, or PendingEntry::Bytes
        // gives a wrong weight.
        lastmodLine_.assign("<lastmod>");
        AppendTimeStamp(lastmodLine_, *written, values_.zoneHours, values_.zoneDesignator);
        lastmodLine_ += "</lastmod>";
        lastmodLine_ += lineEnd_;
        out.Write(lastmodLine_);
    }
    out.Write(entry.alternates);
    out.WriteLine(kUrlClose);
    return written;
}

void GoogleMapWriter::Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts)
{
    if (Prepare(row, rowPath, facts, pending_))
        WriteEntry(out, pending_);
}

std::string GoogleMapWriter::RootHreflangLines()
{
    // With clean URLs the site's index page gives no entry of its own: the root entry carries
    // its language versions.
    if (cleanUrls_) {
        // The first name that exists decides: with both index.html and index.php in the folder,
        // only index.html is read.
        for (const char* name : {"index.html", "index.htm", "index.php"}) {
            const std::string path = values_.siteFolder + name;
            if (IsExistingFile(path))
                return hreflang_->Lines(values_.baseUrl, values_.baseUrl + name, ReadPageFacts(path).languageLinks);
        }
    }
    return hreflang_->Lines(values_.baseUrl, values_.baseUrl, {});
}

// Four cases give the URL back as it came: a query, a URL not below the base, no file served for
// it, and a page that cannot be read. Nothing is returned only when the rules give the page no
// link.
std::optional<std::string> GoogleMapWriter::MapUrlOf(const std::string& url)
{
    // A URL with a query is another resource than the page's own.
    if (url.find('?') != std::string::npos)
        return url;
    const std::optional<std::string> below = PathBelowBase(values_.baseUrl, url);
    if (!below)
        return url;
    const std::optional<std::string> rowPath = ServedFile(values_.siteFolder, *below, style_);
    if (!rowPath)
        return url;
    PageFacts facts;
    // Opening the page is spared when the path alone decides; the rules then get empty facts.
    if (alternateRules_->NeedsPageFacts()) {
        try {
            facts = ReadPageFacts(values_.siteFolder + *rowPath);
        } catch (const FileError&) {
            return url;  // its own row reports it
        }
    }
    const std::optional<std::string_view> link = alternateRules_->Link(*rowPath, facts);
    if (!link)
        return std::nullopt;
    return values_.baseUrl + PercentEncodePath(*link);
}

std::vector<std::string> GoogleMapWriter::Warnings() const
{
    std::vector<std::string> warnings = hreflang_ ? hreflang_->Warnings() : std::vector<std::string>();
    for (std::string& warning : rules_.Warnings())
        warnings.push_back(std::move(warning));
    if (futureDates_ > 0)
        warnings.push_back(std::to_string(futureDates_) + " page(s) are dated in the future, the first " +
                           firstFuture_ + ": written with the run's start");
    // The work tree is looked for only when the warning stands.
    if (CopiedTreeWarning(options_.dateSource, fileTimes_, datedEntries_, false)) {
        const bool inGit = options_.dateSource != DateSource::Git && LiesInGitWorkTree(values_.siteFolder);
        warnings.push_back(*CopiedTreeWarning(options_.dateSource, fileTimes_, datedEntries_, inGit));
    }
    return warnings;
}

void GoogleMapWriter::Tail(LineWriter& out)
{
    // Written in two pieces with the writer's own line end, so the bytes match TailBytes whatever
    // line end `out` is set to.
    out.Write(kTailTag);
    out.Write(lineEnd_);
}

// stat follows symbolic links, so a link gives its target's time. Fractions of a second are
// dropped.
std::int64_t LastWriteTime(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw FileError("Cannot read the time stamp of", path, errno);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

}  // namespace sitemap
