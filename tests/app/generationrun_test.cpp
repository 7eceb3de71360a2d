// The generation run's Qt side with a host of its own: what it tells the person about the
// files it saved, a split XML map above all.
#include "tests/app/windowtestsupport.h"

#include "app/generationrun.h"
#include "app/writtenmaps.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <vector>

namespace {

// Chooses the maps and answers the save dialogs as a person would, and remembers what it was told.
class FakeRunHost : public TRunHost {
public:
    int mapType = 0;
    sitemap::MapOptions options;
    std::vector<QString> answers;  // one per save dialog, in order
    QStringList messages, failures;

    bool StopRequested() const override { return false; }
    sitemap::MapChoice ChosenMaps() const override { return sitemap::MapChoice::FromTypeIndex(mapType, false); }
    bool LastModTicked() const override { return false; }
    void ShowProgress(const QString&, std::size_t, std::size_t) override {}
    std::optional<QString> AskSaveFileName(const TSaveFileRequest&) override
    {
        if (asked_ >= answers.size())
            return std::nullopt;
        return answers[asked_++];
    }
    void ReportCopyFailure(const QString& text) override { failures << text; }
    void ShowMessage(const QString& text) override { messages << text; }
    sitemap::MapOptions ChosenMapOptions() const override { return options; }

private:
    std::size_t asked_ = 0;
};

}  // namespace

class GenerationRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QTemporaryDir out_;

    std::string Out(const char* name) const { return out_.filePath(QLatin1String(name)).toStdString(); }

private slots:
    void aSplitMapIsSavedWithItsPartsAndSaysSo()
    {
        FakeRunHost host;
        host.mapType = 2;
        host.options.limits.maxUrls = 2;  // the root and five pages: three parts
        host.answers = {out_.filePath(QStringLiteral("sitemap.xml")), out_.filePath(QStringLiteral("sitemap.html"))};
        const std::vector<sitemap::Row> rows{{"a.html", ""}, {"b.html", ""}, {"c.html", "d"}, {"e.html", "d"},
                                             {"f.html", "d"}};
        const sitemap::RunValues values = sitemap::MakeRunValues(out_.path().toStdString(), "example.com", 0);

        const TWrittenMaps written = WriteSelectedMaps(host, values, rows, home_.path().toStdString() + "/");

        QVERIFY2(host.failures.isEmpty(), qPrintable(host.failures.join('\n')));
        const std::vector<std::string> xml{Out("sitemap-1.xml"), Out("sitemap-2.xml"), Out("sitemap-3.xml"),
                                           Out("sitemap.xml")};
        QCOMPARE(written.xml, xml);
        QCOMPARE(written.html, Out("sitemap.html"));
        for (const std::string& file : xml)
            QVERIFY2(QFile::exists(QString::fromStdString(file)), file.c_str());
        QVERIFY(ReadAll(out_.filePath(QStringLiteral("sitemap.xml"))).contains("<sitemapindex"));

        // Right after the XML map's save, one message names the index and its parts.
        const QString folder = out_.path() + u'/';
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral("The XML map holds more than one file may, so it was saved as the sitemap "
                                            "index sitemap.xml with 3 parts beside it in %1: sitemap-1.xml, "
                                            "sitemap-2.xml, sitemap-3.xml. Search engines need only the index, which "
                                            "names every part.")
                                 .arg(folder)});
        QCOMPARE(WrittenMapsText(written),
                 QStringLiteral("Saved sitemap.xml (index of 3 parts: sitemap-1.xml, sitemap-2.xml, sitemap-3.xml), "
                                "sitemap.html in %1")
                     .arg(folder));
    }

    void aMapInOneFileSaysNothingMore()
    {
        FakeRunHost host;
        host.answers = {out_.filePath(QStringLiteral("one.xml"))};
        const std::vector<sitemap::Row> rows{{"a.html", ""}};
        const TWrittenMaps written = WriteSelectedMaps(
            host, sitemap::MakeRunValues(out_.path().toStdString(), "example.com", 0), rows, home_.path().toStdString() + "/");
        QCOMPARE(written.xml, std::vector<std::string>{Out("one.xml")});
        QVERIFY(written.html.empty() && written.urlList.empty());
        QVERIFY(host.messages.isEmpty());
        QCOMPARE(WrittenMapsText(written), QStringLiteral("Saved one.xml in %1/").arg(out_.path()));
    }

    void pageBytesInWarningsAreShownEscaped()
    {
        // A language value that would set a terminal's title, and an href that would clear it.
        std::ofstream(Out("a.html")) << "<html lang=en><head><link rel=alternate hreflang=\"de\x1b]0;pwned\x07-x\" "
                                        "href=b.html><link rel=alternate hreflang=fr href=\"javascript:a\nb\x1b[2J\"></head>";
        FakeRunHost host;
        host.options.protocol = sitemap::Protocol::V09;
        host.options.hreflang = true;
        host.answers = {out_.filePath(QStringLiteral("sitemap.xml"))};
        const std::vector<sitemap::Row> rows{{"a.html", ""}};
        WriteSelectedMaps(host, sitemap::MakeRunValues(out_.path().toStdString(), "example.com", 0), rows,
                          home_.path().toStdString() + "/");
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral("Writing the map noticed 1 thing(s) to look at:\nhttp://example.com/a.html: "
                                            "language alternates: cannot use the alternate \"de\\x1b]0;pwned\\x07-x "
                                            "b.html\"; cannot use the alternate \"fr javascript:a\\nb\\x1b[2J\"")});
    }

    void filesInDifferentFoldersAreNamedWhole()
    {
        TWrittenMaps written;
        written.xml = {"/a/sitemap-1.xml", "/a/sitemap-2.xml", "/a/sitemap.xml"};
        written.html = "/b/map.html";
        written.urlList = "/a/urls.txt";
        QCOMPARE(WrittenMapsText(written),
                 QStringLiteral("Saved /a/sitemap.xml (index of 2 parts: sitemap-1.xml, sitemap-2.xml), /b/map.html, "
                                "/a/urls.txt"));
    }

    void manyPartsAreNamedByTheFirstAndTheLast()
    {
        std::vector<std::string> written;
        for (int part = 1; part <= 40; ++part)
            written.push_back("/out/sitemap-" + std::to_string(part) + ".xml");
        written.push_back("/out/sitemap.xml");
        QVERIFY(SplitMapMessage(written).contains(
            QStringLiteral("with 40 parts beside it in /out/: sitemap-1.xml, sitemap-2.xml, \u2026, sitemap-40.xml.")));
    }
};

QTEST_MAIN(GenerationRunTest)
#include "generationrun_test.moc"
