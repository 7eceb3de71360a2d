// The XML sitemap (sitemap protocol 0.84, or 0.9 when chosen): a root entry and one url
// entry per row, each with its location and, when asked, the file's last modification time.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/hreflangentries.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"
#include "sitemap/timestamp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

class GoogleMapWriter : public MapWriter {
public:
    // Uses "header.xml" of programFolder as the head when it exists. lastModTicked is asked
    // for every entry; an empty function means no lastmod lines.
    GoogleMapWriter(RunValues values, std::string programFolder, std::function<bool()> lastModTicked,
                    const MapOptions& options = {});
    // The language versions' table calls back into the writer.
    GoogleMapWriter(const GoogleMapWriter&) = delete;
    GoogleMapWriter& operator=(const GoogleMapWriter&) = delete;

    // The head (template or built-in) and, unless the site's index page gives it, the root entry.
    void Head(LineWriter& out) override;
    // The site folder when the rules judge rows by their pages.
    std::string PagesToRead() const override;
    // <url>, <loc>, maybe <lastmod> of siteFolder + rowPath, </url>. The location is the base
    // URL and the percent-encoded link path, XML-escaped. Rows that EntryRules leave out, and
    // with clean URLs the site folder's own index page when the head names the root, give none.
    // A lastmod later than the run's start is written as the run's start.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    void Tail(LineWriter& out) override;

    // The head alone, as every part of a split map begins.
    void WriteUrlsetHead(LineWriter& out);

    // One row's entry, taken apart so that a split map can weigh it before writing it.
    struct PendingEntry {
        std::string opening;   // "<url>" and the loc line
        std::string_view link;  // the loc below the base URL: a view of the row path, kept until WriteEntry
        std::string pagePath;  // the file whose time stamp the lastmod line gives, when the row carries none
        std::optional<std::int64_t> knownTime;  // that time stamp, when the row carries it
        bool datedByHistory = false;            // knownTime is a commit's time
        bool lastMod = false;
        std::string alternates;  // the xhtml:link lines, after lastmod as the schema orders them
        std::size_t Bytes(std::string_view lineEnd) const;
    };
    // Asks the rules and the lastmod box and fills entry, whose strings keep their room from one
    // row to the next; false when the row gives no entry. rowPath must live on until the
    // entry's WriteEntry.
    bool Prepare(const Row& row, const std::string& rowPath, const PageFacts& facts, PendingEntry& entry);
    // Writes the entry; the page's last write time when a lastmod line was written. A page
    // gone by now raises FileError after the loc line.
    std::optional<std::int64_t> WriteEntry(LineWriter& out, const PendingEntry& entry);

    const RunValues& values() const { return values_; }
    Protocol protocol() const { return protocol_; }
    MapStyle style() const { return style_; }
    std::string_view LineEnd() const { return lineEnd_; }
    // Whether the head writes the root entry, which then counts as the map's first URL.
    bool HeadNamesRoot() const { return rules_.HeadNamesRoot(); }
    // The tail's bytes.
    std::size_t TailBytes() const { return kTailTag.size() + lineEnd_.size(); }

    // Once every entry is written: the language versions' faults (HreflangEntries::Warnings),
    // what the rules noticed, dates in the future, and dates that look like those of a copy.
    std::vector<std::string> Warnings() const override;

private:
    static constexpr std::string_view kTailTag = "</urlset>";

    // The root entry's language versions: those of the site's index page with clean URLs.
    std::string RootHreflangLines();
    // An alternate's URL as this map lists it: a page of the site judged as its own row is,
    // nothing when the map leaves it out (HreflangEntries asks once per URL).
    std::optional<std::string> MapUrlOf(const std::string& url);

    RunValues values_;
    std::string programFolder_;
    std::function<bool()> lastModTicked_;
    Protocol protocol_;
    MapStyle style_;
    std::string_view lineEnd_;
    bool cleanUrls_;
    MapOptions options_;
    EntryRules rules_;
    std::string escapedBaseUrl_;
    std::shared_ptr<HreflangEntries> hreflang_;  // set when language versions are chosen
    // The alternates' pages judged without telling the left-out log.
    std::unique_ptr<EntryRules> alternateRules_;
    PendingEntry pending_;      // Entry's, used again for every row
    std::string lastmodLine_;   // WriteEntry's, used again for every row
    // The dates written: those later than the run's start, and the file times among them (not
    // a commit's), for the warnings.
    std::size_t futureDates_ = 0;
    std::string firstFuture_;
    std::size_t datedEntries_ = 0;
    std::vector<std::int64_t> fileTimes_;
};

// Seconds since 1970-01-01 UTC of the file's last write. Raises FileError when the file
// cannot be found.
std::int64_t LastWriteTime(const std::string& path);

}  // namespace sitemap
