// Language versions in the XML map: the xhtml:link children of each entry, resolved from the
// page heads, and the warnings about versions that do not hold together.
#include "sitemap/hreflangentries.h"
#include "sitemap/languagelinks.h"
#include "sitemap/mapjob.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sitemap {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testsupport::TestTree;

// Puts both values into the tag as given, without escaping. HostileLinksStayOutAndAreReported
// relies on that to pass a language with a quote in it, which ends the attribute and the tag
// early.
std::string Link(const std::string& hreflang, const std::string& href)
{
    return "<link rel=\"alternate\" hreflang=\"" + hreflang + "\" href=\"" + href + "\">\n";
}

// The line expected in the map for one version. Both values are written as given, so a test passes
// the URL already escaped for XML. The default line end suits maps written without a style; tests
// that set MapStyle::Modern pass a bare \n.
std::string XLink(const std::string& hreflang, const std::string& href, const std::string& lineEnd = "\r\n")
{
    return "<xhtml:link rel=\"alternate\" hreflang=\"" + hreflang + "\" href=\"" + href + "\"/>" + lineEnd;
}

// Three languages; de names fr, which does not name de back; one page names a version that is
// not on the site, one names none of itself and no language.
class LanguageSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(site / "en/index.html",
                  "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Home</title>\n" +
                      Link("en", "https://ex.org/en/index.html") + Link("de", "/de/index.html") +
                      Link("fr", "../fr/index.html") + Link("it", "https://ex.org/it/") +
                      Link("x-default", "https://ex.org/en/index.html#top") + "</head><body>");
        // This page does not name itself. The second link, with its capitals and single quotes,
        // still has to count; the third stands in a comment and must not.
        WriteFile(site / "de/index.html", "<html lang=de><head>\n" + Link("en", "https://ex.org/en/index.html") +
                                              "<LINK HREF='../fr/index.html' REL='Alternate' HREFLANG='fr'>\n" +
                                              "<!-- " + Link("es", "/es/") + "--></head>");
        WriteFile(site / "fr/index.html",
                  "<html lang=\"fr\"><head>" + Link("fr", "index.html") + Link("en", "../en/index.html") + "</head>");
        WriteFile(site / "plain.html", "<html lang=\"en\"><title>No versions</title>");
        WriteFile(site / "nolang.html", "<html><head>" + Link("en", "en/index.html") + "</head>");
        WriteFile(site / "late.html", "<html lang=en><head></head><body>" + Link("de", "de/index.html"));
    }

    // Runs one map over the rows and returns its text. A row is a file name and its folder under
    // the site, so {"index.html", "en"} is en/index.html. The first test reads its warnings in the
    // order of these rows. The default rows leave out index.html at the root.
    std::string Write(MapOptions options, std::vector<std::string>* warnings = nullptr,
                      std::vector<Row> rows = {{"index.html", "en"}, {"index.html", "de"}, {"index.html", "fr"},
                                               {"plain.html", ""},   {"nolang.html", ""},  {"late.html", ""}})
    {
        WalkHooks hooks;
        if (warnings)
            hooks.warning = [warnings](const std::string& message) { warnings->push_back(message); };
        const MapJob job{MapKind::Google, MakeRunValues(site.Root(), "https://ex.org", 0), home.Root(), {}, options};
        WriteMapTo(job, rows, hooks, out / "sitemap.xml");
        return ReadFile(out / "sitemap.xml");
    }

    // Both settings are needed: with the switch on but Protocol::V084 the map gets no versions.
    static MapOptions WithHreflang()
    {
        MapOptions options;
        options.protocol = Protocol::V09;
        options.hreflang = true;
        return options;
    }

    // Separate folders keep the map and the template head out of the site's pages. A test that
    // wants a template writes header.xml to home before it calls Write.
    TestTree site, home, out;
};

TEST_F(LanguageSite, EntriesNameEveryVersionAndTheMapValidates)
{
    std::vector<std::string> warnings;
    const std::string map = Write(WithHreflang(), &warnings);
    // The prefix of the child lines has to be declared on the root element, or a namespace-aware
    // reader would reject the map.
    EXPECT_NE(map.find("<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"\r\n"
                       "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\"\r\n"),
              std::string::npos)
        << map;
    const std::string en = "https://ex.org/en/index.html", de = "https://ex.org/de/index.html",
                      fr = "https://ex.org/fr/index.html";
    // The search text runs from the loc to </url>, so a missing, extra or reordered line fails it.
    // Lines keep the order of the links in the head. The it/ URL stays in although no row serves
    // it; that costs a warning, not the line.
    EXPECT_NE(map.find("<loc>" + en + "</loc>\r\n" + XLink("en", en) + XLink("de", de) + XLink("fr", fr) +
                       XLink("it", "https://ex.org/it/") + XLink("x-default", en) + "</url>"),
              std::string::npos)
        << map;
    // The head names en and fr; de comes last because it is added after the links. In the fr entry
    // below the page names itself first, and nothing is added.
    EXPECT_NE(map.find("<loc>" + de + "</loc>\r\n" + XLink("en", en) + XLink("fr", fr) + XLink("de", de) + "</url>"),
              std::string::npos)
        << "the page's own version added in its <html lang>; a commented-out link left out\n"
        << map;
    EXPECT_NE(map.find("<loc>" + fr + "</loc>\r\n" + XLink("fr", fr) + XLink("en", en) + "</url>"), std::string::npos)
        << map;
    EXPECT_NE(map.find("<loc>https://ex.org/plain.html</loc>\r\n</url>"), std::string::npos) << map;
    EXPECT_NE(map.find("<loc>https://ex.org/nolang.html</loc>\r\n" + XLink("en", en) + "</url>"), std::string::npos)
        << map;
    EXPECT_NE(map.find("<loc>https://ex.org/late.html</loc>\r\n</url>"), std::string::npos)
        << "links after the head are no versions";
    const std::string path = out / "sitemap.xml";
    EXPECT_TRUE(testing::IsWellFormedXml(path));
    EXPECT_VALID_AGAINST(path, "sitemap-0.9-xhtml.xsd");

    // Asserted, because the lines below index into the vector. The fr page earns no warning: it
    // names en, and en names it back.
    ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], en + ": language alternates: names https://ex.org/it/, which is not in the map");
    EXPECT_EQ(warnings[1], de + ": language alternates: " + fr + " does not name it back");
    // Two faults of one page are joined by a semicolon in a single warning. The second arises
    // because the en page has no link to nolang.html.
    EXPECT_EQ(warnings[2], "https://ex.org/nolang.html: language alternates: names no version of itself and its "
                           "<html> tag no language; " +
                               en + " does not name it back");
}

TEST_F(LanguageSite, WithoutTheOptionOr084NothingChanges)
{
    MapOptions plain;
    plain.protocol = Protocol::V09;
    // The word xhtml occurs in the namespace declaration and in the child lines, so one search
    // rules out both.
    const std::string expected = Write(plain);
    EXPECT_EQ(expected.find("xhtml"), std::string::npos);
    MapOptions old = WithHreflang();
    old.protocol = Protocol::V084;
    EXPECT_EQ(Write(old).find("xhtml"), std::string::npos) << "0.84 has no place for versions";
}

TEST_F(LanguageSite, VersionsFollowTheLastModificationTime)
{
    // The third value is the modification time in seconds since 1970: 1214316309 is 14:05:09 UTC
    // on 24 June 2008, the lastmod expected below.
    const std::vector<Row> rows = {{"index.html", "en", 1214316309}, {"index.html", "de", 1214316309}};
    const MapJob job{MapKind::Google, MakeRunValues(site.Root(), "https://ex.org", 0), home.Root(),
                     [] { return true; }, WithHreflang()};
    WriteMapTo(job, rows, {}, out / "sitemap.xml");
    const std::string map = ReadFile(out / "sitemap.xml");
    EXPECT_NE(map.find("<loc>https://ex.org/de/index.html</loc>\r\n<lastmod>2008-06-24T14:05:09+00:00</lastmod>\r\n"
                       "<xhtml:link "),
              std::string::npos)
        << map;
    EXPECT_VALID_AGAINST(out / "sitemap.xml", "sitemap-0.9-xhtml.xsd");
}

// The template has to declare the xhtml prefix itself, since its head goes into the map unchanged
// and the child lines use that prefix.
TEST_F(LanguageSite, TemplateHeadIsKeptAsItIs)
{
    WriteFile(home / "header.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"http://www.sitemaps.org/"
                                   "schemas/sitemap/0.9\" xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n");
    const std::string map = Write(WithHreflang());
    EXPECT_EQ(map.find("xmlns:xsi"), std::string::npos);
    EXPECT_VALID_AGAINST(out / "sitemap.xml", "sitemap-0.9-xhtml.xsd");
}

TEST_F(LanguageSite, CleanUrlsGiveTheRootTheIndexVersions)
{
    WriteFile(site / "index.html", "<html lang=en><head>" + Link("de", "de/") + "</head>");
    // Replaces the page from SetUp. The hrefs / and ./ are the root and the page itself, so this
    // page and the root name each other.
    WriteFile(site / "de/index.html", "<html lang=de><head>" + Link("en", "/") + Link("de", "./") + "</head>");
    MapOptions options = WithHreflang();
    options.cleanUrls = true;
    std::vector<std::string> warnings;
    const std::string map = Write(options, &warnings);
    EXPECT_NE(map.find("<loc>https://ex.org/</loc>\r\n" + XLink("de", "https://ex.org/de/") +
                       XLink("en", "https://ex.org/") + "</url>"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("<loc>https://ex.org/de/</loc>\r\n" + XLink("en", "https://ex.org/") +
                       XLink("de", "https://ex.org/de/") + "</url>"),
              std::string::npos)
        << map;
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find("https://ex.org/de/:"), std::string::npos) << warning;
}

TEST_F(LanguageSite, AlternatesAreTheUrlsTheMapListsAndAGroupOfOneIsNone)
{
    // The links carry .html while the locs drop it, so an href has to be matched to the page it
    // serves before it can be written or compared.
    WriteFile(site / "article-1.html",
              "<html lang=en><head>" + Link("en", "article-1.html") + Link("fr", "article-1-fr.html") + "</head>");
    WriteFile(site / "article-1-fr.html",
              "<html lang=fr><head>" + Link("en", "/article-1.html") + Link("fr", "article-1-fr.html") + "</head>");
    // One link names the page with its extension and the other without. Both are the same page,
    // which leaves a group of one.
    WriteFile(site / "alone.html", "<html lang=en><head>" + Link("en", "alone.html") + Link("x-default", "/alone") +
                                       "</head>");
    MapOptions options = WithHreflang();
    options.cleanUrls = true;
    options.dropExtension = true;
    options.style = MapStyle::Modern;
    std::vector<std::string> warnings;
    const std::string map =
        Write(options, &warnings,
              {{"index.html", "en"}, {"index.html", "de"}, {"index.html", "fr"}, {"article-1.html", ""},
               {"article-1-fr.html", ""}, {"alone.html", ""}});
    const std::string en = "https://ex.org/en/", de = "https://ex.org/de/", fr = "https://ex.org/fr/";
    EXPECT_NE(map.find("<loc>" + en + "</loc>\n" + XLink("en", en, "\n") + XLink("de", de, "\n") +
                       XLink("fr", fr, "\n") + XLink("it", "https://ex.org/it/", "\n") + XLink("x-default", en, "\n") +
                       "</url>"),
              std::string::npos)
        << "a page of the site by its loc; a URL no file serves as it is\n"
        << map;
    EXPECT_NE(map.find("<loc>https://ex.org/article-1</loc>\n" + XLink("en", "https://ex.org/article-1", "\n") +
                       XLink("fr", "https://ex.org/article-1-fr", "\n") + "</url>"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("<loc>https://ex.org/alone</loc>\n</url>"), std::string::npos)
        << "versions that all name the page itself say nothing\n"
        << map;
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find("article-1"), std::string::npos) << warning;
    EXPECT_VALID_AGAINST(out / "sitemap.xml", "sitemap-0.9-xhtml.xsd");
}

// Of three pages in one group, en is listed under the spelling of its canonical, fr under its
// clean URL and de not at all. A version's line has to show what became of the page it names, not
// the href as written.
TEST_F(LanguageSite, AlternatesFollowTheirPagesJudgementSpellingAndLeavingOut)
{
    WriteFile(site / "en/a/index.html", "<html lang=en><head><link rel=canonical href=\"https://ex.org/en/a/index.html\">" +
                                            Link("en", "https://ex.org/en/a/") + Link("fr", "https://ex.org/fr/a/") +
                                            Link("de", "https://ex.org/de/a/") + "</head>");
    WriteFile(site / "fr/a/index.html",
              "<html lang=fr><head>" + Link("en", "/en/a/") + Link("fr", "./") + Link("de", "/de/a/") + "</head>");
    WriteFile(site / "de/a/index.html", "<html lang=de><head><meta name=robots content=noindex>" +
                                            Link("en", "/en/a/") + "</head>");
    MapOptions options = WithHreflang();
    options.cleanUrls = true;
    options.indexableOnly = true;
    options.style = MapStyle::Modern;
    std::vector<std::string> warnings;
    // The de page is the last row, so the lines written for en and fr cannot depend on the walk
    // having reached it before them.
    const std::string map =
        Write(options, &warnings, {{"index.html", "en/a"}, {"index.html", "fr/a"}, {"index.html", "de/a"}});
    const std::string en = "https://ex.org/en/a/index.html", fr = "https://ex.org/fr/a/";
    EXPECT_NE(map.find("<loc>" + en + "</loc>\n" + XLink("en", en, "\n") + XLink("fr", fr, "\n") + "</url>"),
              std::string::npos)
        << "each version by the loc its canonical gives it, none for a page left out\n"
        << map;
    EXPECT_NE(map.find("<loc>" + fr + "</loc>\n" + XLink("en", en, "\n") + XLink("fr", fr, "\n") + "</url>"),
              std::string::npos)
        << map;
    EXPECT_EQ(map.find("/de/"), std::string::npos) << map;
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], en + ": language alternates: names https://ex.org/de/a/, which the map leaves out");
    EXPECT_EQ(warnings[1], fr + ": language alternates: names https://ex.org/de/a/, which the map leaves out");
}

TEST(HreflangEntries, HostileLinksStayOutAndAreReported)
{
    TestTree site, home, out;
    // The quote in the first language closes its attribute, so that tag ends before any href. The
    // javascript: link is refused. The es href decodes to b.html?q="<x>"&y=1 and has to be encoded
    // again. The de link stands twice. The page's own lang holds markup, so it cannot serve as a
    // language.
    WriteFile(site / "a.html", "<html lang='en\"><x'><head>" + Link("de\"><evil", "b.html") +
                                   Link("fr", "javascript:alert(1)") + Link("es", "b.html?q=&quot;<x>&quot;&amp;y=1") +
                                   Link("de", "b.html") + Link("de", "b.html") + "</head>");
    WriteFile(site / "b.html", "<html lang=de><head>" + Link("en", "a.html") + "</head>");
    MapOptions options;
    options.protocol = Protocol::V09;
    options.hreflang = true;
    std::vector<std::string> warnings;
    WalkHooks hooks;
    hooks.warning = [&warnings](const std::string& message) { warnings.push_back(message); };
    const MapJob job{MapKind::Google, MakeRunValues(site.Root(), "ex.org", 0), home.Root(), {}, options};
    WriteMapTo(job, std::vector<Row>{{"a.html", ""}, {"b.html", ""}}, hooks, out / "map.xml");
    const std::string map = ReadFile(out / "map.xml");
    EXPECT_NE(map.find("<loc>http://ex.org/a.html</loc>\r\n" +
                       XLink("es", "http://ex.org/b.html?q=%22%3Cx%3E%22&amp;y=1") +
                       XLink("de", "http://ex.org/b.html") + "</url>"),
              std::string::npos)
        << "a repeated version once, none for itself: its language is no language tag\n"
        << map;
    EXPECT_TRUE(testing::IsWellFormedXml(out / "map.xml"));
    EXPECT_VALID_AGAINST(out / "map.xml", "sitemap-0.9-xhtml.xsd");
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("cannot use the alternate \"fr javascript:alert(1)\""), std::string::npos);
    EXPECT_NE(warnings[0].find("names no version of itself"), std::string::npos);
}

// A group of pages that all name each other by their files' URLs, some of them named before their
// entries are made, with a few faults among them: the lines and warnings of a large group are
// those of a small one, and each version's URL is looked up once, however many pages name it.
TEST(HreflangEntries, LargeGroupIsJudgedPageByPage)
{
    constexpr int kPages = 200;
    // The loc is the folder, while the links name its index.html. Lines gets both URLs of a page,
    // so that a link to the file can be matched to an entry known by its loc.
    const auto loc = [](int page) { return "https://ex.org/p" + std::to_string(page) + "/"; };
    const auto language = [](int page) { return "l" + std::to_string(page); };
    std::map<std::string, int> asked;
    // Answers with the URL to write for a version, or with nullopt for a page left out. It returns
    // file URLs unchanged, so the expected lines end in index.html although the warnings use the
    // loc.
    HreflangEntries entries("\n", [&asked](const std::string& url) -> std::optional<std::string> {
        ++asked[url];
        if (url == "https://ex.org/gone.html")
            return std::nullopt;
        return url;
    });
    for (int page = 0; page < kPages; ++page) {
        LanguageLinks links;
        links.language = language(page);
        // The last page does not name the first back; the third names every version twice.
        for (int named = page + 1 == kPages ? 1 : 0; named < kPages; ++named)
            for (int time = 0; time < (page == 2 ? 2 : 1); ++time)
                links.alternates.push_back({language(named), "/p" + std::to_string(named) + "/index.html"});
        // Two kinds of fault on one page: gone.html is answered with nullopt and gets no line;
        // elsewhere.html gets a line but belongs to no page passed to Lines.
        if (page == 1) {
            links.alternates.push_back({"x-default", "/gone.html"});
            links.alternates.push_back({"x-default", "https://ex.org/elsewhere.html"});
        }
        std::string expected;
        for (int named = page + 1 == kPages ? 1 : 0; named < kPages; ++named)
            expected += XLink(language(named), loc(named) + "index.html", "\n");
        if (page == 1)
            expected += XLink("x-default", "https://ex.org/elsewhere.html", "\n");
        // Page 0 names 199 pages whose entries do not exist yet. Whether they name it back cannot
        // be known here, so those faults are read from Warnings after the loop.
        ASSERT_EQ(entries.Lines(loc(page), loc(page) + "index.html", links), expected) << "page " << page;
    }
    EXPECT_EQ(entries.Warnings(),
              (std::vector<std::string>{
                  loc(0) + ": language alternates: " + loc(kPages - 1) + " does not name it back",
                  loc(1) + ": language alternates: names https://ex.org/gone.html, which the map leaves out; names "
                           "https://ex.org/elsewhere.html, which is not in the map"}));
    // 200 pages, gone.html and elsewhere.html make 202 URLs, although the heads hold 40,201 links:
    // 199 times 200, then 199 on the last page, 200 more on page 2 and two on page 1. An answer
    // has to be kept and used again to stay at one lookup.
    EXPECT_EQ(asked.size(), kPages + 2u);
    for (const auto& [url, times] : asked)
        EXPECT_EQ(times, 1) << url;
}

}  // namespace
}  // namespace sitemap
