// The main window's "Options" group: what it hands to the run, how it is kept in
// "brindle.ini", and a run that uses every option.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"
#include "app/leftoutdialog.h"
#include "app/mapoptionsgroup.h"
#include "sitemap/urlpattern.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Drives the real main window through its controls, found by object name, and checks the result
// either in the options group's answers or in the files and prompts a run leaves behind. For a
// run, a test writes pages into site_, adds matching rows to the found files model, fills in the
// address and folder, loads the file names that the fake prompts will answer with, and triggers
// cmdStart. The window, the two temporary directories and the prompts are made anew before each
// test function, so no test depends on another. The window must go before the directories and the
// environment variable it works with.
class MapOptionsTest : public QObject {
    Q_OBJECT

private:
    // Stands in for the program's own data directory through BRINDLE_HOME: the ini file and the
    // temporary copies of the maps are looked for here.
    std::unique_ptr<QTemporaryDir> home_;
    // Holds the pages to be mapped and also receives the saved maps, so a saved file can turn up
    // among the site's own files.
    std::unique_ptr<QTemporaryDir> site_;
    // Shared with the window: the test sets saveAnswers before a run and reads errors, messages
    // and saveRequests after it. It outlives a window restart, so what it has recorded carries
    // over to the next window.
    std::shared_ptr<FakePrompts> prompts_;
    std::unique_ptr<TfrmMain> window_;

    // Looks the control up afresh in the current window_ at each call. A pointer it gave belongs
    // to that window and must not be used after window_ is reset or replaced.
    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    TMapOptionsGroup* Group() const { return Find<TMapOptionsGroup>("grpOptions"); }
    QString Home(const char* file) const { return home_->filePath(QLatin1String(file)); }
    QString Site(const char* file) const { return site_->filePath(QLatin1String(file)); }
    // make_unique builds the new window before the assignment destroys an old one. A test that
    // restarts the program therefore resets window_ first, so that the two never exist side by
    // side.
    void Start() { window_ = std::make_unique<TfrmMain>(prompts_); }

private slots:
    // Qt Test calls this before each test function and, for a data-driven one, before each data
    // row, so one row's ticked box can't reach the next row.
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        site_ = std::make_unique<QTemporaryDir>();
        // When a check fails in init(), Qt Test skips the test function, so no test runs without
        // its directories.
        QVERIFY(home_->isValid() && site_->isValid());
        // Set before Start(), so that the window finds the test's directory from its constructor
        // on and not the user's own settings.
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
        Start();
    }
    void cleanup()
    {
        // The window goes while BRINDLE_HOME is still set, so anything it does on its way out
        // still lands in the test's directory. Qt Test calls cleanup() after a failed test too.
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    // The home directory is new and empty at this point, so no saved setting can hide a changed
    // default.
    void untouchedGroupGivesTheClassicMaps()
    {
        QCOMPARE(Group()->title(), QStringLiteral("Options"));
        const sitemap::MapOptions options = Group()->Options();
        QVERIFY(options.protocol == sitemap::Protocol::V084);
        QVERIFY(!options.gzip && !options.cleanUrls && !options.respectNoindex && !options.hreflang);
        QVERIFY(options.htmlLayout == sitemap::HtmlLayout::Flat);
        QVERIFY(!Group()->UrlListTicked());
        QCOMPARE(options.limits.maxUrls, sitemap::kMaxUrlsPerMap);
    }

    void theProtocolBoxIsNamedByItsLabel()
    {
        // A screen reader names a box by its label, not by the value it holds ("0.84").
        auto* protocol = Find<QComboBox>("cmbProtocol");
        // Qt keeps and owns the accessible interface, so the test must not delete it. The same
        // pointer serves for the checks before and after the index changes.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(protocol);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Protocol"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0.84"));
        // Moving from index 0 to 1 must change the value from "0.84" to "0.9" and leave the name
        // alone, which shows that the name does not come from the current text.
        protocol->setCurrentIndex(1);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Protocol"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0.9"));
        // The list it opens, with both versions, is its child.
        QAccessibleInterface* list = box->child(0);
        QVERIFY(list);
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(box->indexOfChild(list), 0);
        // The show-menu action is what lets a screen reader open the list without a mouse or
        // keyboard.
        QVERIFY(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }

    // Qt Test pairs this with the test of the same name less "_data" and runs that test once for
    // each row. The column holds the object name of the check box to tick.
    void eachControlSetsItsOption_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("gzip") << "chkGzip";
        QTest::newRow("clean URLs") << "chkCleanUrls";
        QTest::newRow("noindex") << "chkNoindex";
        QTest::newRow("URL list") << "chkUrlList";
        QTest::newRow("indexable only") << "chkIndexableOnly";
        QTest::newRow("drop extension") << "chkDropExtension";
        QTest::newRow("robots.txt line") << "chkRobotsTxtSitemap";
    }
    // Ticks one box and compares every flag with whether the row names its box. For the row
    // "gzip", options.gzip must be true and the other six flags false, so a box wired to the wrong
    // option fails as well as one wired to none. A new check box needs both a row and a comparison
    // here.
    void eachControlSetsItsOption()
    {
        QFETCH(QString, box);
        Find<QCheckBox>(qPrintable(box))->setChecked(true);
        const sitemap::MapOptions options = Group()->Options();
        QCOMPARE(options.gzip, box == "chkGzip");
        QCOMPARE(options.cleanUrls, box == "chkCleanUrls");
        QCOMPARE(options.respectNoindex, box == "chkNoindex");
        // The URL list and the robots.txt line are asked of the group itself, as they are not read
        // from MapOptions.
        QCOMPARE(Group()->UrlListTicked(), box == "chkUrlList");
        QCOMPARE(options.indexableOnly, box == "chkIndexableOnly");
        QCOMPARE(options.dropExtension, box == "chkDropExtension");
        QCOMPARE(Group()->RobotsTxtSitemapTicked(), box == "chkRobotsTxtSitemap");
        QVERIFY(options.protocol == sitemap::Protocol::V084);
        // The local options was filled before this change and does not follow it, so Options() is
        // asked again.
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        QVERIFY(Group()->Options().protocol == sitemap::Protocol::V09);
    }

    // Plays two sessions of the program over one home directory: the first sets the controls and
    // exits, the second must show the same choices. The file between them is compared as text, so
    // a fault in writing can be told from a fault in reading.
    void keptAfterTheClassicKeysAndRestored()
    {
        window_->show();
        // Runs the event loop until the window is on screen, and gives false if that takes too
        // long.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
        // The protocol goes to 0.9 before chkHreflang is ticked, because that box is enabled only
        // with 0.9.
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        Find<QCheckBox>("chkGzip")->setChecked(true);
        Find<QCheckBox>("chkNoindex")->setChecked(true);
        Find<QCheckBox>("chkIndexableOnly")->setChecked(true);
        Find<QCheckBox>("chkRobotsTxtSitemap")->setChecked(true);
        Find<QCheckBox>("chkHreflang")->setChecked(true);
        Find<QComboBox>("cmbHtmlLayout")->setCurrentIndex(1);
        Find<QComboBox>("cmbDates")->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), so this selects the style without applying
        // its choices. That is why chkCleanUrls is still expected to be FALSE below, though the
        // modern style would tick it.
        Find<QComboBox>("cmbStyle")->setCurrentIndex(1);
        Find<QLineEdit>("edtExcludeUrls")->setText(QStringLiteral("tags/**;search.html"));
        window_->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
        window_.reset();

        const QByteArray ini = ReadAll(Home("brindle.ini"));
        // One unbroken piece of text, so it fixes the order of the keys as well as their values:
        // they follow edtLocalFolder_Text directly and end with an empty line. Lists are kept by
        // index, boxes as TRUE or FALSE, and lines end in CRLF. A new key in this block has to be
        // added here at its own place.
        QVERIFY2(ini.contains("\r\nedtLocalFolder_Text=/srv/shop\r\ncmbProtocol_ItemIndex=1\r\nchkGzip_Checked=TRUE\r\n"
                              "chkCleanUrls_Checked=FALSE\r\nchkNoindex_Checked=TRUE\r\nchkUrlList_Checked=FALSE\r\n"
                              "chkIndexableOnly_Checked=TRUE\r\nchkDropExtension_Checked=FALSE\r\n"
                              "chkRobotsTxtSitemap_Checked=TRUE\r\n"
                              "chkHreflang_Checked=TRUE\r\ncmbHtmlLayout_ItemIndex=1\r\n"
                              "cmbDates_ItemIndex=2\r\ncmbStyle_ItemIndex=1\r\nedtExcludeUrls_Text=tags/**;search.html\r\n\r\n"),
                 ini.constData());

        Start();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(Find<QComboBox>("cmbProtocol")->currentIndex(), 1);
        QVERIFY(Find<QCheckBox>("chkGzip")->isChecked());
        QVERIFY(!Find<QCheckBox>("chkCleanUrls")->isChecked());
        QVERIFY(Find<QCheckBox>("chkNoindex")->isChecked());
        QVERIFY(Find<QCheckBox>("chkIndexableOnly")->isChecked());
        QVERIFY(!Find<QCheckBox>("chkDropExtension")->isChecked());
        QVERIFY(Find<QCheckBox>("chkRobotsTxtSitemap")->isChecked());
        QVERIFY(Find<QCheckBox>("chkHreflang")->isChecked());
        // The box was saved ticked along with protocol 0.9, so restoring must bring back its
        // enabled state too, not just its tick.
        QVERIFY(Find<QCheckBox>("chkHreflang")->isEnabled());
        QCOMPARE(Find<QComboBox>("cmbHtmlLayout")->currentIndex(), 1);
        QVERIFY(Group()->DateSource() == sitemap::DateSource::Content);
        QVERIFY(Group()->Options().style == sitemap::MapStyle::Modern);
        QVERIFY2(!Find<QCheckBox>("chkCleanUrls")->isChecked(), "a restored style sets none of the choices");
        QVERIFY(Group()->Options().excludedUrls && Group()->Options().excludedUrls->Excludes("tags/go/"));
    }

    void pickingAStyleSetsItsChoices()
    {
        auto* style = Find<QComboBox>("cmbStyle");
        QCOMPARE(style->currentIndex(), 0);
        QVERIFY(Group()->Options().style == sitemap::MapStyle::Classic);
        // The window owns the dialog, its child.
        auto* dialog = new weblist::TMainForm(window_.get(), &window_->FoundFilesModel(), [] { return QString(); });
        // The window has to know the dialog before a style is picked, since picking one also
        // rewrites the file masks in the dialog's Filename box.
        window_->SetFindDialog(dialog);
        style->setCurrentIndex(1);
        // Qt emits activated() only when a user picks an entry, so the test emits it by hand. The
        // two calls together stand for one pick by the user.
        emit style->activated(1);
        const sitemap::MapOptions modern = Group()->Options();
        QVERIFY(modern.style == sitemap::MapStyle::Modern);
        QVERIFY(modern.protocol == sitemap::Protocol::V09);
        QVERIFY(modern.cleanUrls && modern.indexableOnly);
        QVERIFY(modern.htmlLayout == sitemap::HtmlLayout::Tree);
        QVERIFY(Find<QCheckBox>("chkLastMod")->isChecked());
        QCOMPARE(dialog->Filename->text(), QString::fromUtf8(sitemap::kModernMasks.data()));
        // Going back to the classic style must undo each choice the modern one made, including the
        // last modification box and the masks.
        style->setCurrentIndex(0);
        emit style->activated(0);
        const sitemap::MapOptions classic = Group()->Options();
        QVERIFY(classic.style == sitemap::MapStyle::Classic && classic.protocol == sitemap::Protocol::V084);
        QVERIFY(!classic.cleanUrls && !classic.indexableOnly && classic.htmlLayout == sitemap::HtmlLayout::Flat);
        QVERIFY(!Find<QCheckBox>("chkLastMod")->isChecked());
        QCOMPARE(dialog->Filename->text(), QStringLiteral("*.htm?;*.php"));
    }

    void aBadUrlPatternStopsTheRunWithItsReason()
    {
        // The semicolon separates two patterns. The first is accepted and the second is not, so
        // the message must quote "a//b" alone and not the whole text.
        Find<QLineEdit>("edtExcludeUrls")->setText(QStringLiteral("drafts/;a//b"));
        QVERIFY(Group()->ExcludedUrlsProblem());
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        // Checked straight after trigger(), here and in the other runs, so a run has to be
        // finished by the time the action returns.
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY2(prompts_->errors[0].startsWith(QStringLiteral("Leave out URLs: \"a//b\": ")),
                 qPrintable(prompts_->errors[0]));
    }

    void languageAlternatesOnlyWithProtocol09()
    {
        auto* box = Find<QCheckBox>("chkHreflang");
        QCOMPARE(box->text(), QStringLiteral("Language alternates"));
        QVERIFY(!box->isEnabled());
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        QVERIFY(box->isEnabled());
        box->setChecked(true);
        QVERIFY(Group()->Options().hreflang);
        // The test never unticks the box itself. Changing the protocol alone must be enough to
        // make Options() report hreflang as false.
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(0);
        QVERIFY(!box->isEnabled());
        QVERIFY2(!Group()->Options().hreflang, "0.84 has no place for language versions");
    }

    void languageVersionsWrittenAndTheirFaultsShown()
    {
        // The page names only its German version, by a relative link, and gives its own language
        // in the html tag. No de.html is written or added to the model, which is what the run
        // should notice.
        WriteFile(Site("en.html"), "<html lang=en><head><link rel=alternate hreflang=de href=de.html></head>\n");
        const std::string site = site_->path().toStdString() + "/";
        // A row holds the file name apart from its folder, and the folder ends in a slash; site is
        // built with one for that reason.
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"en.html", site, "1KB", "", ""}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        Find<QRadioButton>("grpMapTypeItem0")->setChecked(true);
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        Find<QCheckBox>("chkHreflang")->setChecked(true);
        prompts_->saveAnswers = {Site("map.xml")};

        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        // The relative link has become a full address, and the page is listed among its own
        // alternates as "en", taken from its lang attribute.
        QVERIFY(ReadAll(Site("map.xml"))
                    .contains("<loc>http://example.com/en.html</loc>\r\n"
                              "<xhtml:link rel=\"alternate\" hreflang=\"de\" href=\"http://example.com/de.html\"/>\r\n"
                              "<xhtml:link rel=\"alternate\" hreflang=\"en\" href=\"http://example.com/en.html\"/>\r\n"));
        // The missing page is a notice, not an error: errors stays empty and the map is still
        // saved.
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0],
                 QStringLiteral("Writing the map noticed 1 thing(s) to look at:\n"
                                "http://example.com/en.html: language alternates: names http://example.com/de.html, "
                                "which is not in the map"));
    }

    void layoutChoiceNamedByItsLabel()
    {
        auto* layout = Find<QComboBox>("cmbHtmlLayout");
        QVERIFY(Group()->Options().htmlLayout == sitemap::HtmlLayout::Flat);
        layout->setCurrentIndex(1);
        QVERIFY(Group()->Options().htmlLayout == sitemap::HtmlLayout::Tree);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(layout);
        QVERIFY(box);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("HTML layout"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("Tree by folder"));
    }

    void runUsesEveryOption()
    {
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("docs")));
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        WriteFile(Site("docs/index.html"), "<title>Docs</title>\n");
        // The content attribute stands before name on purpose of the case: noindex must be
        // recognised in this order too.
        WriteFile(Site("draft.html"), "<head><meta content=\"noindex\" name=\"robots\"></head>\n");
        const std::string site = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"index.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"draft.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"index.html", site + "docs/", "1KB", "", "docs"}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        Find<QRadioButton>("grpMapTypeItem0")->setChecked(true);
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        for (const char* box : {"chkGzip", "chkCleanUrls", "chkNoindex", "chkUrlList"})
            Find<QCheckBox>(box)->setChecked(true);
        // Answers are listed in the order the run asks: the map first, then the URL list.
        prompts_->saveAnswers = {Site("map.xml.gz"), Site("urls.txt")};

        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));

        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        // With gzip ticked, the suggested name carries the .gz ending as well.
        QCOMPARE(prompts_->saveRequests[0].FileName, QStringLiteral("sitemap.xml.gz"));
        QCOMPARE(prompts_->saveRequests[1].Title, QStringLiteral("Save URL List file"));
        QCOMPARE(prompts_->saveRequests[1].FileName, QStringLiteral("sitemap.txt"));
        const QByteArray packed = ReadAll(Site("map.xml.gz"));
        QVERIFY(packed.startsWith("\x1f\x8b"));  // the gzip signature
        // The run also leaves a copy in the home directory, which must match the saved file byte
        // for byte.
        QCOMPARE(packed, ReadAll(Home("sitemaptemp.xml.gz")));
        // Clean URLs turn index.html into "/" and docs/index.html into "docs/". The noindex page
        // draft.html is missing. Lines end in a bare LF, unlike those of the ini file.
        QCOMPARE(ReadAll(Site("urls.txt")), QByteArray("http://example.com/\nhttp://example.com/docs/\n"));
        QCOMPARE(ReadAll(Home("sitemaptemp.txt")), ReadAll(Site("urls.txt")));
    }

    void aModernRunOfASiteBelowItsHostsRoot()
    {
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        WriteFile(Site("about.html"), "<title>About</title>\n");
        WriteFile(Site("robots.txt"), "User-agent: *\nDisallow:\n");
        const std::string site = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"about.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"index.html", site, "1KB", "", ""}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("HTTPS://Example.ORG/blog"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        Find<QRadioButton>("grpMapTypeItem0")->setChecked(true);
        auto* style = Find<QComboBox>("cmbStyle");
        style->setCurrentIndex(1);
        emit style->activated(1);
        Find<QCheckBox>("chkRobotsTxtSitemap")->setChecked(true);
        prompts_->saveAnswers = {Site("sitemap.xml")};

        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        const QByteArray xml = ReadAll(Site("sitemap.xml"));
        // The modern style writes LF line ends, where the classic style in the language test above
        // writes CRLF.
        QVERIFY2(!xml.contains('\r'), xml.constData());
        // No test line ticks chkLastMod here; the date is expected because picking the modern
        // style ticks it. The index page becomes the folder address /blog/.
        QVERIFY2(xml.contains("<url>\n<loc>https://example.org/blog/</loc>\n<lastmod>"), xml.constData());
        QCOMPARE(xml.count("<loc>"), 2);
        // Crawlers read robots.txt only at the root of a host, and this site lies in /blog/. The
        // local file must therefore stay as it was, and the user is told which line to add to the
        // root's file.
        QCOMPARE(ReadAll(Site("robots.txt")), QByteArray("User-agent: *\nDisallow:\n"));
        // Searches all messages, so neither their number nor their order matters to this check.
        QVERIFY2(std::any_of(prompts_->messages.begin(), prompts_->messages.end(),
                             [](const QString& m) {
                                 return m.contains(QStringLiteral("\"Sitemap: https://example.org/blog/sitemap.xml\" "
                                                                  "to https://example.org/robots.txt"));
                             }),
                 qPrintable(prompts_->messages.join('\n')));
    }

    void aRunNeverListsTheMapsTheLastOneSaved()
    {
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        const std::string site = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"index.html", site, "1KB", "", ""}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        // This map type saves two files, the XML map and the HTML map, so each run needs two
        // answers.
        Find<QRadioButton>("grpMapTypeItem2")->setChecked(true);
        prompts_->saveAnswers = {Site("sitemap.xml"), Site("sitemap.html")};
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        // The next search finds the saved HTML map among the pages.
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"sitemap.html", site, "1KB", "", ""}});
        prompts_->saveAnswers = {Site("sitemap.xml"), Site("sitemap.html")};
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        QVERIFY2(!ReadAll(Site("sitemap.xml")).contains("sitemap.html"), ReadAll(Site("sitemap.xml")).constData());
        // The leading slash limits the search to the file as part of an address.
        QVERIFY2(!ReadAll(Site("sitemap.html")).contains("/sitemap.html"), ReadAll(Site("sitemap.html")).constData());
    }

    // Four pages go in and one stays. about.html is barred by robots.txt, old.html redirects by a
    // meta refresh, and 404.html counts as an error page, which gives the 3 in the status text and
    // the three rows of the dialog.
    void runLeavesOutPagesAndListsWhy()
    {
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        WriteFile(Site("about.html"), "<title>About</title>\n");
        WriteFile(Site("old.html"), "<meta http-equiv=\"refresh\" content=\"0; url=about.html\">\n");
        WriteFile(Site("404.html"), "<title>Not found</title>\n");
        WriteFile(Site("robots.txt"), "User-agent: *\nDisallow: /about\n");
        const std::string site = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"index.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"about.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"old.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"404.html", site, "1KB", "", ""}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        Find<QRadioButton>("grpMapTypeItem0")->setChecked(true);
        for (const char* box : {"chkIndexableOnly", "chkDropExtension", "chkRobotsTxtSitemap"})
            Find<QCheckBox>(box)->setChecked(true);
        auto* leftOut = window_->findChild<QAction*>(QStringLiteral("cmdLeftOut"));
        // Before the first run there is no list of left out pages to show, so the action starts
        // disabled.
        QVERIFY(leftOut && !leftOut->isEnabled());
        prompts_->saveAnswers = {Site("sitemap.xml")};

        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));

        const QByteArray xml = ReadAll(Site("sitemap.xml"));
        // The site's index page is the root entry, named once.
        QVERIFY2(xml.count("<loc>http://example.com/</loc>") == 1, xml.constData());
        QVERIFY2(!xml.contains("/index"), xml.constData());
        QVERIFY(!xml.contains("about") && !xml.contains("old") && !xml.contains("404"));
        // Here the site is the root of its host, so the Sitemap line is added to the local
        // robots.txt and the earlier lines are kept.
        QCOMPARE(ReadAll(Site("robots.txt")),
                 QByteArray("User-agent: *\nDisallow: /about\nSitemap: http://example.com/sitemap.xml\n"));
        auto* status = Find<QLabel>("StatusText");
        QVERIFY2(status->text().endsWith(QStringLiteral("; 3 page(s) left out")), qPrintable(status->text()));

        QVERIFY(leftOut->isEnabled());
        leftOut->trigger();
        // The test goes on while the dialog is open, so trigger() must return without waiting for
        // it to be closed. The dialog is found as a child of the window.
        auto* dialog = window_->findChild<TLeftOutDialog*>(QStringLiteral("dlgLeftOut"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Left out"));
        QTableWidget* table = dialog->table;
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->rowCount(), 3);
        // Rows follow the order of the found files. The page's address has lost its extension
        // through chkDropExtension, while the redirect target in row 1 still ends in .html.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("http://example.com/about"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("robots.txt"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Disallow: /about"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("redirect"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("http://example.com/about.html"));
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("error-page"));
        table->selectRow(1);
        dialog->findChild<QPushButton*>(QStringLiteral("btnCopyLeftOut"))->click();
        // With a row selected, only that row is copied: its three columns parted by tabs, with a
        // line feed at the end.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("http://example.com/old\tredirect\thttp://example.com/about.html\n"));
        table->clearSelection();
        // With nothing selected, the text covers the whole table, one line feed for each of the
        // three rows.
        QCOMPARE(dialog->SelectedText().count(u'\n'), 3);
        dialog->close();
    }

    void theDatesBoxChoosesTheSource()
    {
        // Index 0 means file times, 1 git and 2 content. RunWithDates() takes the same numbers as
        // its source.
        QVERIFY(Group()->DateSource() == sitemap::DateSource::Mtime);
        auto* dates = Find<QComboBox>("cmbDates");
        QCOMPARE(QAccessible::queryAccessibleInterface(dates)->text(QAccessible::Name), QStringLiteral("Dates from"));
        dates->setCurrentIndex(1);
        QVERIFY(Group()->DateSource() == sitemap::DateSource::Git);
        dates->setCurrentIndex(2);
        QVERIFY(Group()->DateSource() == sitemap::DateSource::Content);
    }

    // A run of the XML map with the last modification box ticked and dates from source.
    void RunWithDates(int source, const QString& answer)
    {
        // This helper stands among the slots, but Qt Test calls only slots without parameters, so
        // it is not run as a test. It checks nothing itself and leaves that to its callers, since
        // one of them expects the run to fail.
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        WriteFile(Site("a.html"), "<title>A</title>\n");
        const std::string site = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"index.html", site, "1KB", "", ""},
                                               weblist::TFoundFileRow{"a.html", site, "1KB", "", ""}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
        Find<QRadioButton>("grpMapTypeItem0")->setChecked(true);
        Find<QCheckBox>("chkLastMod")->setChecked(true);
        Find<QComboBox>("cmbDates")->setCurrentIndex(source);
        prompts_->saveAnswers = {answer};
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
    }

    void gitOutsideAWorkTreeShowsInTheErrorBox()
    {
        // Relies on the system's temporary directory lying outside any git work tree.
        RunWithDates(1, Site("map.xml"));
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY2(prompts_->errors[0].contains(QStringLiteral("lies in no git work tree")),
                 qPrintable(prompts_->errors[0]));
        // The error has to come before the user is asked for a file name, so no save request is
        // recorded and no map is written.
        QVERIFY(prompts_->saveRequests.empty());
        QVERIFY(!QFile::exists(Site("map.xml")));
    }

    void contentDatesKeepTheirLedgerBesideTheSavedMap()
    {
        RunWithDates(2, Site("map.xml"));
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        // The ledger's name is the saved map's full name with ".dates" added, and it lies in the
        // same directory.
        const QByteArray ledger = ReadAll(Site("map.xml.dates"));
        QVERIFY2(ledger.startsWith("http://example.com/index.html\t"), ledger.constData());
        // One line for each of the two pages, each starting with the page's address and a tab,
        // with the index page first.
        QCOMPARE(ledger.count('\n'), 2);
        QVERIFY(ReadAll(Site("map.xml")).contains("<lastmod>"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled in the
// same file.
QTEST_MAIN(MapOptionsTest)
#include "mapoptions_test.moc"
