#include "sitemap/pagereader.h"

#include "sitemap/headfacts.h"
#include "sitemap/linereader.h"
#include "sitemap/pageencoding.h"
#include "sitemap/pagetitle.h"
#include "sitemap/robotsmeta.h"
#include "sitemap/textutil.h"
#include "sysio/fileio.h"

namespace sitemap {

namespace {

// A head never needs more; a file without any head mark is not read to its end for it.
constexpr std::size_t kMaxHeadBytes = 256 * 1024;

}  // namespace

PageFacts ReadPageFacts(const std::string& path)
{
    // One path lookup: the page is a file the search listed, so no look before opening it.
    sysio::RegularFile file = sysio::OpenRegularFile(path, sysio::LookFirst::No);
    if (!file)
        return {};
    LineReader reader(file.fd.release(), path, TitleSearch::kMaxLine);
    TitleSearch title;
    std::string head;
    bool headDone = false;
    std::string line;
    while ((!title.Found() || !headDone) && reader.ReadLine(line)) {
        title.Feed(line);
        if (!headDone) {
            // A head mark may straddle two lines' ends: look again from a little before.
            const std::size_t from = head.size() < 8 ? 0 : head.size() - 8;
            head += line;
            head += '\n';
            headDone = HeadEnd(std::string_view(head).substr(from)) != std::string_view::npos ||
                       head.size() >= kMaxHeadBytes;
        }
    }
    PageFacts facts;
    facts.title = title.Title();
    HeadFacts read = ReadHeadFacts(head);
    facts.robotsNoindex = read.noindex;
    facts.canonical = std::move(read.canonical);
    facts.refreshUrl = std::move(read.refreshUrl);
    if (!(facts.title.find("<?") != std::string::npos && AsciiLower(path).ends_with(".php")))
        facts.mapTitle = TitleInUtf8(facts.title, head);
    facts.languageLinks = ReadLanguageLinks(head);
    return facts;
}

}  // namespace sitemap
