/*
 * Writes an XML sitemap: the head with the root entry, one entry for each accepted row, then the
 * closing tag. Entry works in two steps over the shared pending_: Prepare asks the rules and fills
 * the strings, WriteEntry puts them out and looks up the file's time when the row carries none. A
 * caller that must know an entry's size first can run the two steps itself and ask
 * PendingEntry::Bytes in between. When hreflang_ is set, the root and the rows also get language
 * lines.
 */
#include "sitemap/googlemap.h"

#include "sitemap/fileerror.h"
#include "sitemap/linereader.h"
#include "sitemap/pagereader.h"
#include "sitemap/urlescape.h"
#include "sitemap/xmlheads.h"

#include <cerrno>
#include <sys/stat.h>

namespace sitemap {

namespace {

constexpr const char* kHeadTemplate = "header.xml";

// "<lastmod>", the 25 characters of a time stamp, "</lastmod>" and the line end.
constexpr std::size_t kLastmodLineBytes = 9 + 25 + 10 + 2;
constexpr std::string_view kUrlClose = "</url>\r\n";

}  // namespace

// rules_ and escapedBaseUrl_ read values_, not the moved-from parameter, so values_ must stay
// declared before them in the class.
GoogleMapWriter::GoogleMapWriter(RunValues values, std::string programFolder, std::function<bool()> lastModTicked,
                                 const MapOptions& options)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      lastModTicked_(std::move(lastModTicked)),
      protocol_(options.protocol),
      cleanUrls_(options.cleanUrls),
      rules_(options, values_.baseUrl),
      escapedBaseUrl_(XmlEscape(values_.baseUrl))
{
    // With any other protocol the pointer stays null, which the later steps take as no language
    // versions.
    if (options.hreflang && protocol_ == Protocol::V09)
        hreflang_ = std::make_shared<HreflangEntries>();
}

void GoogleMapWriter::WriteUrlsetHead(LineWriter& out)
{
    // Joined without a separator, so programFolder_ must end with one.
    const std::string templatePath = programFolder_ + kHeadTemplate;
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
    out.WriteLine("<url>");
    out.Write("<loc>");
    out.Write(escapedBaseUrl_);
    out.WriteLine("</loc>");
    if (hreflang_)
        out.Write(RootHreflangLines());
    out.WriteLine("</url>");
}

// Must add up exactly what WriteEntry puts out. An opening of 60 bytes with a lastmod line and no
// alternates weighs 60 + 46 + 0 + 8 = 114.
std::size_t GoogleMapWriter::PendingEntry::Bytes() const
{
    return opening.size() + (lastMod ? kLastmodLineBytes : 0) + alternates.size() + kUrlClose.size();
}

std::string GoogleMapWriter::PagesToRead() const
{
    // Language versions come from the pages' own links, so they need the pages even when the rules
    // do not.
    return rules_.NeedsPageFacts() || hreflang_ ? values_.siteFolder : std::string();
}

// On false the entry is untouched and still holds an earlier row, so it must not be written.
bool GoogleMapWriter::Prepare(const Row& row, const std::string& rowPath, const PageFacts& facts, PendingEntry& entry)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    // With clean URLs the site's own index page is the root, which the head already names; it
    // claims the root's URL all the same, so that a second index page there is told as a duplicate.
    if (!link || !rules_.Claim(*link, rowPath) || (cleanUrls_ && link->empty()))
        return false;
    entry.opening.assign("<url>\r\n<loc>");
    entry.opening += escapedBaseUrl_;
    AppendEncodedPath(entry.opening, *link, UrlMarkup::Xml);
    entry.opening += "</loc>\r\n";
    entry.alternates.clear();
    if (hreflang_)
        entry.alternates = hreflang_->Lines(values_.baseUrl + PercentEncodePath(*link),
                                            values_.baseUrl + PercentEncodePath(rowPath), facts.languageLinks);
    // Asked only for rows that passed the rules. The first test is needed because calling an empty
    // std::function throws.
    entry.lastMod = lastModTicked_ && lastModTicked_();
    entry.knownTime = row.lastWriteTime;
    // The file is looked at only when the row does not carry its time.
    entry.pagePath.clear();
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
        lastmodLine_.assign("<lastmod>");
        AppendTimeStamp(lastmodLine_, *written, values_.zoneHours, values_.zoneDesignator);
        lastmodLine_ += "</lastmod>\r\n";
        out.Write(lastmodLine_);
    }
    out.Write(entry.alternates);
    out.Write(kUrlClose);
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
        // The first name found wins: with index.html present, index.php is not looked at. Head is
        // given no page facts, so the page is read here.
        for (const char* name : {"index.html", "index.htm", "index.php"}) {
            const std::string path = values_.siteFolder + name;
            if (IsExistingFile(path))
                return hreflang_->Lines(values_.baseUrl, values_.baseUrl + name, ReadPageFacts(path).languageLinks);
        }
    }
    return hreflang_->Lines(values_.baseUrl, values_.baseUrl, {});
}

std::vector<std::string> GoogleMapWriter::HreflangWarnings() const
{
    return hreflang_ ? hreflang_->Warnings() : std::vector<std::string>();
}

void GoogleMapWriter::Tail(LineWriter& out)
{
    out.Write(kTail);
}

std::int64_t LastWriteTime(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw FileError("Cannot read the time stamp of", path, errno);
    // stat follows symbolic links, so a linked page gives its target's time. Fractions of a second
    // are dropped.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

}  // namespace sitemap
