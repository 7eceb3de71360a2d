// The main window's "Options" group: what it hands to the run, how it is kept in
// "brindle.ini", and a run that uses every option.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"
#include "app/mapoptionsgroup.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class MapOptionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> site_;
    std::shared_ptr<FakePrompts> prompts_;
    std::unique_ptr<TfrmMain> window_;

    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    TMapOptionsGroup* Group() const { return Find<TMapOptionsGroup>("grpOptions"); }
    QString Home(const char* file) const { return home_->filePath(QLatin1String(file)); }
    QString Site(const char* file) const { return site_->filePath(QLatin1String(file)); }
    void Start() { window_ = std::make_unique<TfrmMain>(prompts_); }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        site_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid() && site_->isValid());
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
        Start();
    }
    void cleanup()
    {
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void untouchedGroupGivesTheClassicMaps()
    {
        QCOMPARE(Group()->title(), QStringLiteral("Options"));
        const sitemap::MapOptions options = Group()->Options();
        QVERIFY(options.protocol == sitemap::Protocol::V084);
        QVERIFY(!options.gzip && !options.cleanUrls && !options.respectNoindex);
        QVERIFY(!Group()->UrlListTicked());
        QCOMPARE(options.limits.maxUrls, sitemap::kMaxUrlsPerMap);
    }

    void theProtocolBoxIsNamedByItsLabel()
    {
        // A screen reader names a box by its label, not by the value it holds ("0.84").
        auto* protocol = Find<QComboBox>("cmbProtocol");
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(protocol);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Protocol"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0.84"));
        protocol->setCurrentIndex(1);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Protocol"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0.9"));
        // The list it opens, with both versions, is its child.
        QAccessibleInterface* list = box->child(0);
        QVERIFY(list);
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(box->indexOfChild(list), 0);
        QVERIFY(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }

    void eachControlSetsItsOption_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("gzip") << "chkGzip";
        QTest::newRow("clean URLs") << "chkCleanUrls";
        QTest::newRow("noindex") << "chkNoindex";
        QTest::newRow("URL list") << "chkUrlList";
    }
    void eachControlSetsItsOption()
    {
        QFETCH(QString, box);
        Find<QCheckBox>(qPrintable(box))->setChecked(true);
        const sitemap::MapOptions options = Group()->Options();
        QCOMPARE(options.gzip, box == "chkGzip");
        QCOMPARE(options.cleanUrls, box == "chkCleanUrls");
        QCOMPARE(options.respectNoindex, box == "chkNoindex");
        QCOMPARE(Group()->UrlListTicked(), box == "chkUrlList");
        QVERIFY(options.protocol == sitemap::Protocol::V084);
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        QVERIFY(Group()->Options().protocol == sitemap::Protocol::V09);
    }

    void keptAfterTheClassicKeysAndRestored()
    {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
        Find<QComboBox>("cmbProtocol")->setCurrentIndex(1);
        Find<QCheckBox>("chkGzip")->setChecked(true);
        Find<QCheckBox>("chkNoindex")->setChecked(true);
        Find<QComboBox>("cmbDates")->setCurrentIndex(2);
        window_->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
        window_.reset();

        const QByteArray ini = ReadAll(Home("brindle.ini"));
        QVERIFY2(ini.contains("\r\nedtLocalFolder_Text=/srv/shop\r\ncmbProtocol_ItemIndex=1\r\nchkGzip_Checked=TRUE\r\n"
                              "chkCleanUrls_Checked=FALSE\r\nchkNoindex_Checked=TRUE\r\nchkUrlList_Checked=FALSE\r\n"
                              "cmbDates_ItemIndex=2\r\n\r\n"),
                 ini.constData());

        Start();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(Find<QComboBox>("cmbProtocol")->currentIndex(), 1);
        QVERIFY(Find<QCheckBox>("chkGzip")->isChecked());
        QVERIFY(!Find<QCheckBox>("chkCleanUrls")->isChecked());
        QVERIFY(Find<QCheckBox>("chkNoindex")->isChecked());
        QVERIFY(Group()->DateSource() == sitemap::DateSource::Content);
    }

    void runUsesEveryOption()
    {
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("docs")));
        WriteFile(Site("index.html"), "<title>Home</title>\n");
        WriteFile(Site("docs/index.html"), "<title>Docs</title>\n");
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
        prompts_->saveAnswers = {Site("map.xml.gz"), Site("urls.txt")};

        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));

        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        QCOMPARE(prompts_->saveRequests[0].FileName, QStringLiteral("sitemap.xml.gz"));
        QCOMPARE(prompts_->saveRequests[1].Title, QStringLiteral("Save URL List file"));
        QCOMPARE(prompts_->saveRequests[1].FileName, QStringLiteral("sitemap.txt"));
        const QByteArray packed = ReadAll(Site("map.xml.gz"));
        QVERIFY(packed.startsWith("\x1f\x8b"));  // the gzip signature
        QCOMPARE(packed, ReadAll(Home("sitemaptemp.xml.gz")));
        QCOMPARE(ReadAll(Site("urls.txt")), QByteArray("http://example.com/\r\nhttp://example.com/docs/\r\n"));
        QCOMPARE(ReadAll(Home("sitemaptemp.txt")), ReadAll(Site("urls.txt")));
    }

    void theDatesBoxChoosesTheSource()
    {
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
        RunWithDates(1, Site("map.xml"));
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY2(prompts_->errors[0].contains(QStringLiteral("lies in no git work tree")),
                 qPrintable(prompts_->errors[0]));
        QVERIFY(prompts_->saveRequests.empty());
        QVERIFY(!QFile::exists(Site("map.xml")));
    }

    void contentDatesKeepTheirLedgerBesideTheSavedMap()
    {
        RunWithDates(2, Site("map.xml"));
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        const QByteArray ledger = ReadAll(Site("map.xml.dates"));
        QVERIFY2(ledger.startsWith("http://example.com/index.html\t"), ledger.constData());
        QCOMPARE(ledger.count('\n'), 2);
        QVERIFY(ReadAll(Site("map.xml")).contains("<lastmod>"));
    }
};

QTEST_MAIN(MapOptionsTest)
#include "mapoptions_test.moc"
