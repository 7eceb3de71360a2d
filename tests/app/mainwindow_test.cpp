// The main window through its controls' names: the generation run, the found-files list's
// sorting, double-click and browse, and the commands.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Builds a row the way a search would leave it. The site must end in a slash, because the folder
// is plain concatenation: Row("/s/", "docs/api", "b.html") gives the folder "/s/docs/api/" and the
// relative part "docs/api", which keeps no slash at its end.
weblist::TFoundFileRow Row(const std::string& site, const std::string& relative, const std::string& name)
{
    // An empty relative part adds nothing, so a page at the root gets "/s/" and not "/s//".
    const std::string folder = site + (relative.empty() ? "" : relative + "/");
    return weblist::TFoundFileRow{name, folder, "1KB", "", relative};
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;  // the program folder: temporary maps go here
    // The web site being mapped; the maps that a test saves go here too, apart from the temporary
    // ones.
    std::unique_ptr<QTemporaryDir> site_;
    // Shared with the window, so a test can add answers before a command and read the records
    // after it.
    std::shared_ptr<FakePrompts> prompts_;
    // Declared last, so it would be destroyed before the prompts and folders it works with.
    std::unique_ptr<TfrmMain> window_;

    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    // Commands are triggered directly on the action, so no menu has to be opened and no button
    // clicked.
    QAction* Command(const char* name) const { return Find<QAction>(name); }
    QString Home(const char* file) const { return home_->filePath(QLatin1String(file)); }
    // Ends in a slash, the form that the list's rows and the save dialog's starting folder use.
    // The folder edit is filled with the same path without the slash.
    QString SiteFolder() const { return site_->path() + u'/'; }

    // A site of three pages and a list that holds them, as a search would have left it.
    void FillSite()
    {
        const std::string site = SiteFolder().toStdString();
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("docs/api")));
        WriteFile(site_->filePath(QStringLiteral("index.html")), "<html><title>Home</title></html>\n");
        WriteFile(site_->filePath(QStringLiteral("docs/a.html")), "<title>A</title>\n");
        WriteFile(site_->filePath(QStringLiteral("docs/api/b.html")), "<title>B</title>\n");
        // The names are deliberately out of order: index.html, a.html, b.html. A sort by name
        // therefore moves rows, and a run stopped after one row has written index.html alone.
        window_->FoundFilesModel().AppendRows(
            {Row(site, "", "index.html"), Row(site, "docs", "a.html"), Row(site, "docs/api", "b.html")});
        // The URL first: its change brings back the folder remembered for it.
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
    }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        site_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid() && site_->isValid());
        // Has to come before the window is built, so that its files land in this test's folder.
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
        window_ = std::make_unique<TfrmMain>(prompts_);
    }
    void cleanup()
    {
        // The window goes first, while its program folder is still set and still on disk.
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void controlsHaveTheirCaptionsAndDefaults()
    {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Brindle"));
        QCOMPARE(Find<QLabel>("Label1")->buddy(), Find<QComboBox>("edtURL"));
        QCOMPARE(Find<QLabel>("Label2")->text(), QStringLiteral("The Web Site local folder: "));
        QCOMPARE(Find<QLabel>("Label2")->buddy(), Find<QLineEdit>("edtLocalFolder"));
        // Item 2 makes both maps. Tests that choose no map type rely on this default when they
        // expect two save dialogs.
        QVERIFY(Find<QRadioButton>("grpMapTypeItem2")->isChecked());
        QVERIFY(!Find<QCheckBox>("chkLastMod")->isChecked());
        auto* zone = Find<QSpinBox>("edtTimeZone");
        QCOMPARE(zone->minimum(), -12);
        QCOMPARE(zone->maximum(), 13);
        QCOMPARE(zone->value(), 0);
        QCOMPARE(Command("cmdStart")->text(), QStringLiteral("Start"));
        QCOMPARE(Command("cmdStop")->toolTip(), QStringLiteral("Stop generate"));
        QCOMPARE(Command("cmdAbout")->text(), QStringLiteral("About ..."));
        QCOMPARE(Command("cmdWeb")->toolTip(), QStringLiteral("Go to home page"));
        QCOMPARE(Command("cmdCreateWebList")->text(), QStringLiteral("Web Files List"));
        // The button shares the command's action, so text, state and effect come from one place.
        QCOMPARE(Find<QToolButton>("SpeedButton1")->defaultAction(), Command("cmdCreateWebList"));
        // Never below 455 by 415, and never so small that the form's rows overlap.
        const QSize minimum = window_->minimumSize();
        // expandedTo() takes the larger width and height, so the result equals the minimum just
        // when the minimum already covers both sizes. A minimum of 500 by 400 would grow to 500 by
        // 415 and fail.
        QCOMPARE(minimum, minimum.expandedTo(QSize(455, 415)).expandedTo(window_->minimumSizeHint()));
        QVERIFY(window_->size().width() >= minimum.width() && window_->size().height() >= minimum.height());
        auto* header = Find<QTableView>("FoundFiles")->horizontalHeader();
        QCOMPARE(header->sectionSize(0), 100);
        QCOMPARE(header->sectionSize(1), 303);
    }

    // The folder is checked before the URL, and the first gap ends the check: with both empty
    // there is one message, about the folder.
    void startAsksForMissingInputs_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty: only the folder") << "" << "" << "Enter the path to the local Web site folder !";
        QTest::newRow("no URL") << "/site" << "" << "Enter the Web Site URL !";
        QTest::newRow("no folder") << "" << "example.com" << "Enter the path to the local Web site folder !";
    }
    void startAsksForMissingInputs()
    {
        QFETCH(QString, folder);
        QFETCH(QString, url);
        QFETCH(QString, message);
        Find<QComboBox>("edtURL")->setEditText(url);
        Find<QLineEdit>("edtLocalFolder")->setText(folder);
        Command("cmdStart")->trigger();
        // Comparing with a list of one proves that no second message followed.
        QCOMPARE(prompts_->messages, QStringList{message});
        QVERIFY(!window_->IsGenerating());
        QVERIFY(prompts_->saveRequests.empty());
        // The refusal comes before any output is opened, so not even an empty temporary map is
        // left.
        QVERIFY(!QFile::exists(Home("sitemaptemp.xml")));
    }

    void startRefusesAUrlThatWouldBreakTheMap_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("no host") << "javascript:alert(1)//" << "The Web Site URL has an invalid port";
        QTest::newRow("ftp") << "ftp://example.org/" << "The Web Site URL must use the http or https scheme, not ftp";
        QTest::newRow("password") << "https://user:secret@Example.ORG/"
                                  << "The Web Site URL must not hold a user name or password (before an @)";
    }
    void startRefusesAUrlThatWouldBreakTheMap()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        Find<QComboBox>("edtURL")->setEditText(url);
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/site"));
        Command("cmdStart")->trigger();
        QCOMPARE(prompts_->errors, QStringList{error});
        QVERIFY(!window_->IsGenerating());
        QVERIFY(!QFile::exists(Home("conf.ini")));  // not remembered
        QCOMPARE(Find<QComboBox>("edtURL")->count(), 0);
    }

    void runWritesBothMapsAndCopiesThem()
    {
        FillSite();
        // The answers are used in the order the dialogs appear: the Google map first, then the
        // common one.
        prompts_->saveAnswers = {site_->filePath(QStringLiteral("map.xml")),
                                 site_->filePath(QStringLiteral("map.html"))};
        Command("cmdStart")->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        // IsGenerating() stays true after a run has finished; the Stop command clears it.
        // RunInProgress() is the one that tells whether a run is active now.
        QVERIFY(window_->IsGenerating());

        // A wrong count leaves the test here, so the indexing below cannot run past the end.
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        const TSaveFileRequest& google = prompts_->saveRequests[0];
        QCOMPARE(google.Title, QStringLiteral("Save Google Site Map file"));
        QCOMPARE(google.DefaultExt, QStringLiteral("xml"));
        QCOMPARE(google.FilterIndex, 1);
        QCOMPARE(google.FileName, QStringLiteral("sitemap.xml"));
        QCOMPARE(google.InitialDir, SiteFolder());
        const TSaveFileRequest& common = prompts_->saveRequests[1];
        QCOMPARE(common.Title, QStringLiteral("Save Common Site Map file"));
        QCOMPARE(common.DefaultExt, QStringLiteral("html"));
        QCOMPARE(common.FilterIndex, 2);
        QCOMPARE(common.FileName, QStringLiteral("sitemap.html"));

        const QByteArray xml = ReadAll(Home("sitemaptemp.xml"));
        QVERIFY(xml.contains("<loc>http://example.com/docs/api/b.html</loc>"));
        QVERIFY(xml.trimmed().endsWith("</urlset>"));
        // The saved map is a byte for byte copy of the temporary one, which stays in the program
        // folder.
        QCOMPARE(ReadAll(site_->filePath(QStringLiteral("map.xml"))), xml);
        const QByteArray html = ReadAll(Home("sitemaptemp.html"));
        QVERIFY(html.contains("http://example.com/docs/a.html"));
        QCOMPARE(ReadAll(site_->filePath(QStringLiteral("map.html"))), html);
        QCOMPARE(Find<QLabel>("StatusText")->text(), QStringLiteral("Saved map.xml, map.html in %1").arg(SiteFolder()));
    }

    void afterARunOpenReachesTheMapsSaved_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<QStringList>("answers");  // the save dialogs' answers, "" for Cancel
        QTest::addColumn<QString>("status");       // "%1" stands for the site folder
        // The map type is the number in the radio button's name: 2 makes both maps, 0 the XML map
        // alone. That is why the "XML only" row has a single answer.
        QTest::newRow("both saved") << 2 << QStringList{"map.xml", "map.html"} << "Saved map.xml, map.html in %1";
        QTest::newRow("XML only") << 0 << QStringList{"map.xml"} << "Saved map.xml in %1";
        QTest::newRow("HTML only, XML cancelled") << 2 << QStringList{"", "map.html"} << "Saved map.html in %1";
        // With nothing saved there is no "Saved" text, so the last progress text of the common map
        // stays.
        QTest::newRow("nothing saved") << 2 << QStringList{"", ""} << "Common Site Map: 3 of 3";
    }
    void afterARunOpenReachesTheMapsSaved()
    {
        QFETCH(int, mapType);
        QFETCH(QStringList, answers);
        QFETCH(QString, status);
        FillSite();
        auto* openHtml = Command("cmdOpenHtmlMap");
        auto* openXml = Command("cmdOpenXmlFolder");
        QVERIFY(!openHtml->isEnabled() && !openXml->isEnabled());
        // The name is put together from the number, such as "grpMapTypeItem2". The Latin-1 bytes
        // are a temporary that lives until the end of this statement, long enough for the lookup.
        Find<QRadioButton>(QStringLiteral("grpMapTypeItem%1").arg(mapType).toLatin1().constData())->setChecked(true);
        // An empty answer becomes nullopt, which stands for Cancel; any other is a file name in
        // the site folder.
        for (const QString& answer : answers)
            prompts_->saveAnswers.push_back(answer.isEmpty() ? std::nullopt : std::optional(site_->filePath(answer)));
        Command("cmdStart")->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        QCOMPARE(Find<QLabel>("StatusText")->text(), status.replace(QStringLiteral("%1"), SiteFolder()));

        // The second answer belongs to the HTML map and exists just when both maps are made. For
        // {"", "map.html"} with type 2, html is true and xml is false, so one URL is expected.
        const bool html = answers.size() > 1 && !answers[1].isEmpty();
        const bool xml = mapType != 1 && !answers[0].isEmpty();
        QCOMPARE(openHtml->isEnabled(), html);
        QCOMPARE(openXml->isEnabled(), xml);
        // The window is not shown here, so isVisible() would be false in every row. isVisibleTo()
        // asks whether the button would show if the window did.
        QCOMPARE(Find<QToolButton>("cmdOpenHtmlMapButton")->isVisibleTo(window_.get()), html);
        // Both commands are triggered in every row, even when disabled; a disabled one must add
        // nothing to the record. The HTML map opens as a file, while for the XML map its folder
        // opens.
        openHtml->trigger();
        openXml->trigger();
        std::vector<QUrl> expected;
        if (html)
            expected.push_back(QUrl::fromLocalFile(site_->filePath(QStringLiteral("map.html"))));
        if (xml)
            expected.push_back(QUrl::fromLocalFile(SiteFolder()));
        QCOMPARE(prompts_->opened, expected);

        // The next run starts afresh: nothing saved, nothing to open.
        Command("cmdStart")->trigger();
        QVERIFY(!openHtml->isEnabled() && !openXml->isEnabled());
    }

    void theListSortsFromTheMenu()
    {
        FillSite();
        auto* byLocation = Command("cmdSortBy1");
        QCOMPARE(byLocation->text(), QStringLiteral("&Location"));
        byLocation->trigger();
        QCOMPARE(window_->FoundFilesModel().SortColumn(), 1);
        // By location ascending, the site folder comes before "docs/" and "docs/api/", so the root
        // page leads. Descending puts b.html from "docs/api/" on top.
        QCOMPARE(window_->FoundFilesModel().Row(0).Caption, std::string("index.html"));
        byLocation->trigger();  // again: the other way, as a second header click
        QVERIFY(window_->FoundFilesModel().SortDescending());
        QCOMPARE(window_->FoundFilesModel().Row(0).Caption, std::string("b.html"));

        // The window asks this callback whether a search is running. While it says yes, the menu
        // is refused with a warning, just as a header click is.
        window_->SetFindFileBusy([] { return true; });
        Command("cmdSortBy0")->trigger();
        QCOMPARE(prompts_->warnings, QStringList{QStringLiteral("Cannot sort the files when the search is in progress.")});
    }

    void mapTypeChoosesTheMaps_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("google");
        QTest::addColumn<bool>("common");
        QTest::newRow("Google Site Map") << 0 << true << false;
        QTest::newRow("Common Site Map") << 1 << false << true;
    }
    void mapTypeChoosesTheMaps()
    {
        QFETCH(int, item);
        QFETCH(bool, google);
        QFETCH(bool, common);
        FillSite();
        Find<QRadioButton>(item == 0 ? "grpMapTypeItem0" : "grpMapTypeItem1")->setChecked(true);
        Command("cmdStart")->trigger();
        // One map type means one dialog, and the checks below make sure that the other map's
        // temporary file was not created.
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(1));
        QCOMPARE(QFile::exists(Home("sitemaptemp.xml")), google);
        QCOMPARE(QFile::exists(Home("sitemaptemp.html")), common);
    }

    void cancelledSaveDialogsCopyNothingAndLeaveTheTemporaryFiles()
    {
        FillSite();
        Command("cmdStart")->trigger();  // no answers: both dialogs cancelled
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        QVERIFY(ReadAll(Home("sitemaptemp.xml")).contains("a.html"));
        QVERIFY(ReadAll(Home("sitemaptemp.html")).contains("a.html"));
        // The patterns would match map.xml and map.html but none of the pages from FillSite(), so
        // an empty list means nothing was copied.
        QCOMPARE(QDir(site_->path()).entryList({QStringLiteral("*.xml"), QStringLiteral("map*")}), QStringList());
        QVERIFY(prompts_->errors.isEmpty());
    }

    void stopDuringTheWalkEndsItAndStillWritesTheTail()
    {
        FillSite();
        // Stop arrives in the first message-loop turn, after the first row.
        QTimer::singleShot(0, window_.get(), [this] { Command("cmdStop")->trigger(); });
        Command("cmdStart")->trigger();
        // Stop clears the flag, and the end of the run must not set it again.
        QVERIFY(!window_->IsGenerating());
        const QByteArray xml = ReadAll(Home("sitemaptemp.xml"));
        QVERIFY(xml.contains("<loc>http://example.com/index.html</loc>"));
        QVERIFY(!xml.contains("a.html"));
        QVERIFY(xml.trimmed().endsWith("</urlset>"));
        // The status still names the Google map, because the common map walks no rows and so
        // reports no progress.
        QCOMPARE(Find<QLabel>("StatusText")->text(), QStringLiteral("Google Site Map: 1 of 3"));
        // The common map of the same run walks no rows but is still written and offered.
        const QByteArray html = ReadAll(Home("sitemaptemp.html"));
        QVERIFY(html.contains("</ul>"));
        // The closing quote in the pattern looks for the end of a link to the page.
        QVERIFY(!html.contains("index.html\""));
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        // The next Start begins afresh.
        Command("cmdStart")->trigger();
        // Start sets the flag again. Without that, the second run would end as early as the first
        // and b.html would be missing.
        QVERIFY(window_->IsGenerating());
        QVERIFY(ReadAll(Home("sitemaptemp.xml")).contains("b.html"));
    }

    void startDuringARunIsIgnored()
    {
        FillSite();
        int inner = 0;
        prompts_->duringSaveDialog = [&] {
            // The count limits the hook to a single inner Start. Had that Start been accepted, its
            // own dialogs would push the total above two.
            if (prompts_->saveRequests.size() == 1) {
                ++inner;
                Command("cmdStart")->trigger();
            }
        };
        Command("cmdStart")->trigger();
        QCOMPARE(inner, 1);
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        QVERIFY(!window_->RunInProgress());
    }

    void failedCopyIsReportedAndTheRunGoesOn()
    {
        FillSite();
        // The folder "missing" does not exist, so copying the XML map fails. The error must name
        // that target, and the HTML map must still be saved.
        prompts_->saveAnswers = {site_->filePath(QStringLiteral("missing/map.xml")),
                                 site_->filePath(QStringLiteral("map.html"))};
        Command("cmdStart")->trigger();
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY(prompts_->errors.first().contains(QStringLiteral("missing/map.xml")));
        QVERIFY(QFile::exists(site_->filePath(QStringLiteral("map.html"))));
    }

    void fileErrorEndsTheRunInTheErrorBox()
    {
        FillSite();
        // A folder under the temporary map's name makes opening the file fail before any row is
        // written.
        QVERIFY(QDir(home_->path()).mkdir(QStringLiteral("sitemaptemp.xml")));  // cannot be opened as a file
        Command("cmdStart")->trigger();
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY(prompts_->errors.first().contains(QStringLiteral("sitemaptemp.xml")));
        QVERIFY(prompts_->saveRequests.empty());  // neither map is offered
        // A failed run leaves IsGenerating() true as well, so RunInProgress() has to be the one to
        // drop. If it stayed set, later Starts would be ignored.
        QVERIFY(window_->IsGenerating());
        QVERIFY(!window_->RunInProgress());
    }

    void headerClickSortsAndIsRefusedDuringASearch()
    {
        FillSite();
        auto* list = Find<QTableView>("FoundFiles");
        bool busy = true;
        // The callback holds busy by reference, so clearing the variable later lifts the refusal
        // without setting a new callback.
        window_->SetFindFileBusy([&busy] { return busy; });
        window_->FoundFilesColumnClick(0);
        QCOMPARE(prompts_->warnings, QStringList{QStringLiteral("Cannot sort the files when the search is in progress.")});
        QCOMPARE(window_->FoundFilesModel().Row(0).Caption, std::string("index.html"));
        // Column 0 is the sort column before any sort, so the row order above is what shows that
        // the refused click changed nothing.
        QCOMPARE(window_->FoundFilesModel().SortColumn(), 0);

        busy = false;
        window_->show();  // the header takes clicks once it is laid out
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Ten pixels into the first section lies well inside its width and clear of the edge,
        // where a press would start a resize.
        QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(list->horizontalHeader()->sectionViewportPosition(0) + 10, 5));
        // Name was the starting column, so this first click sorts it descending.
        QCOMPARE(window_->FoundFilesModel().Row(0).Caption, std::string("index.html"));
        // Descending gives index, b, a, which has the same top row as the untouched list; this
        // flag tells the two apart.
        QVERIFY(window_->FoundFilesModel().SortDescending());
        QCOMPARE(list->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        window_->FoundFilesColumnClick(0);
        QCOMPARE(window_->FoundFilesModel().Row(0).Caption, std::string("a.html"));
        QCOMPARE(list->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void doubleClickOpensTheSelectedFileOnly()
    {
        // The name holds a byte that is not valid UTF-8 and a space. The URL must carry the raw
        // byte as %FF and the space as %20; a detour through Unicode text would lose the byte and
        // point to another file.
        window_->FoundFilesModel().AppendRow(weblist::TFoundFileRow{"n\xFF m.html", "/site/d/", "1KB", "", "d"});
        // Without a current row a double-click opens nothing.
        window_->FoundFilesDblClick();
        QVERIFY(prompts_->opened.empty());

        auto* list = Find<QTableView>("FoundFiles");
        list->setCurrentIndex(window_->FoundFilesModel().index(0, 0));
        window_->FoundFilesDblClick();
        QCOMPARE(prompts_->opened.size(), std::size_t(1));
        QCOMPARE(prompts_->opened[0].toEncoded(), QByteArray("file:///site/d/n%FF%20m.html"));
    }

    // The list is emptied whether a folder was picked or the dialog cancelled; just the folder
    // text depends on the answer.
    void closingTheBrowseDialogEmptiesTheList_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("folder picked") << true;
        QTest::newRow("cancelled") << false;
    }
    void closingTheBrowseDialogEmptiesTheList()
    {
        QFETCH(bool, picked);
        FillSite();
        if (picked)
            prompts_->folderAnswer = QStringLiteral("/elsewhere");
        QTest::mouseClick(Find<QToolButton>("btnBrowseLocalFolder"), Qt::LeftButton);
        QCOMPARE(prompts_->folderDialogs, 1);
        QCOMPARE(window_->FoundFilesModel().rowCount(), 0);
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), picked ? QStringLiteral("/elsewhere") : site_->path());
    }

    void typingTheFolderKeepsTheList()
    {
        FillSite();
        // Real key events are used, since setText() would not pass through the path that typing
        // takes. Unlike Browse, an edit by hand keeps the three rows.
        QTest::keyClicks(Find<QLineEdit>("edtLocalFolder"), QStringLiteral("x"));
        QCOMPARE(window_->FoundFilesModel().rowCount(), 3);
    }

    void webCommandAndLinkOpenThroughTheShell()
    {
        Command("cmdWeb")->trigger();
        QTest::mouseClick(Find<QLabel>("JvLabel1"), Qt::LeftButton);
        QCOMPARE(prompts_->opened.size(), std::size_t(2));
        QCOMPARE(prompts_->opened[0].scheme(), QStringLiteral("https"));
        // The command and the link lead to different addresses.
        QVERIFY(prompts_->opened[1] != prompts_->opened[0]);
    }

    void exitClosesTheWindow()
    {
        // A window that was never shown is invisible anyway, so it has to be on screen before Exit
        // can prove anything.
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Find<QAction>("Exit1")->trigger();
        QVERIFY(!window_->isVisible());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
