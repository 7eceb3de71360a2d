// The main window with its "Find Web Site files" dialog: the Web Files List command, the
// generation run's first showing and automatic search, and Stop during that search.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"
#include "weblist/qtmainthread.h"
#include "weblist/radiogroup.h"
#include "weblist/subfolders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <memory>

class FindWiringTest : public QObject {
    Q_OBJECT

    weblist::TQtMainThread mainThread_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> site_;
    std::shared_ptr<FakePrompts> prompts_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<weblist::TMainForm> dialog_;
    QStringList modalsSeen_;  // the modal dialogs answered, by object name

    QAction* Command(const char* name) const { return window_->findChild<QAction*>(QLatin1String(name)); }
    weblist::TFoundFilesModel& List() const { return window_->FoundFilesModel(); }

    // Answers the modal dialogs as they come: the Find dialog is closed, the Subfolders
    // dialog confirmed as it comes.
    void AnswerModalDialogs()
    {
        auto* answering = new QTimer(window_.get());
        connect(answering, &QTimer::timeout, window_.get(), [this] {
            // An answered dialog closes at once, so it is never met twice.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            modalsSeen_ << modal->objectName();
            if (auto* sub = qobject_cast<weblist::TfrmSubfolders*>(modal))
                sub->Button1->click();
            else if (modal == dialog_.get())
                dialog_->btnClose->click();
        });
        answering->start(0);
    }

    // Builds the program's windows over the current home folder, as a start of the program does.
    void StartProgram()
    {
        prompts_ = std::make_shared<FakePrompts>();
        window_ = std::make_unique<TfrmMain>(prompts_);
        dialog_ = std::make_unique<weblist::TMainForm>(window_.get(), &window_->FoundFilesModel(),
                                                       [this] { return window_->LocalFolderText(); });
        window_->SetFindDialog(dialog_.get());
        // The URL first: choosing it brings back its remembered folder, none here.
        window_->findChild<QComboBox*>(QStringLiteral("edtURL"))->setEditText(QStringLiteral("example.com"));
        window_->findChild<QLineEdit*>(QStringLiteral("edtLocalFolder"))->setText(site_->path());
        modalsSeen_.clear();
    }

private slots:
    void initTestCase() { findfile::SetMainThread(&mainThread_); }
    void cleanupTestCase() { findfile::SetMainThread(nullptr); }

    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        site_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid() && site_->isValid());
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("docs")));
        WriteFile(site_->filePath(QStringLiteral("index.html")), "<title>Home</title>\n");
        WriteFile(site_->filePath(QStringLiteral("docs/a.html")), "<title>A</title>\n");
        WriteFile(site_->filePath(QStringLiteral("docs/b.php")), "<title>B</title>\n");
        StartProgram();
    }
    void cleanup()
    {
        dialog_.reset();
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void webFilesListShowsTheDialogAndSearchesNothing()
    {
        QVERIFY(Command("cmdCreateWebList")->isEnabled());
        AnswerModalDialogs();
        Command("cmdCreateWebList")->trigger();
        QCOMPARE(modalsSeen_, QStringList{"MainForm"});
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(List().rowCount(), 0);
        QVERIFY(!window_->IsWebListCreated());
    }

    void theDialogsValuesComeBackInTheNextRun()
    {
        // The user changes the dialog while it is shown, then closes it.
        QTimer::singleShot(0, dialog_.get(), [this] {
            dialog_->Phrase->setText(QStringLiteral("needle"));
            dialog_->AT->click();
            dialog_->DateRangeChoice->SetItemIndex(2);
            dialog_->btnClose->click();
        });
        Command("cmdCreateWebList")->trigger();
        dialog_.reset();
        window_.reset();  // the program ends: "brindle.ini" is written

        const QByteArray ini = ReadAll(home_->filePath(QStringLiteral("brindle.ini")));
        const qsizetype section = ini.indexOf("[MainForm]\r\n");
        QVERIFY(section >= 0);
        const qsizetype phrase = ini.indexOf("Phrase_Text=needle\r\n", section);
        const qsizetype at = ini.indexOf("AT_Checked=TRUE\r\n", section);
        const qsizetype range = ini.indexOf("DateRangeChoice_ItemIndex=2\r\n", section);
        QVERIFY(phrase > section && at > phrase && range > at);

        StartProgram();
        QVERIFY(dialog_->Phrase->text().isEmpty());  // nothing restored before the first showing
        QString phraseShown;
        bool atShown = false, pickerShown = false;
        int rangeShown = -1;
        QTimer::singleShot(0, dialog_.get(), [&] {
            phraseShown = dialog_->Phrase->text();
            atShown = dialog_->AT->isChecked();
            pickerShown = dialog_->AfterTime->isEnabled();  // the restored box enabled its picker
            rangeShown = dialog_->DateRangeChoice->ItemIndex();
            dialog_->btnClose->click();
        });
        Command("cmdCreateWebList")->trigger();
        QCOMPARE(phraseShown, QStringLiteral("needle"));
        QVERIFY(atShown && pickerShown);
        QCOMPARE(rangeShown, 2);
        QVERIFY(!dialog_->isVisible());
    }

    void firstRunShowsTheDialogAndSearchesAnEmptyList()
    {
        AnswerModalDialogs();
        Command("cmdStart")->trigger();
        // The dialog on the first run for this URL, then the Subfolders dialog of the search.
        QCOMPARE(modalsSeen_, (QStringList{"MainForm", "frmSubfolders"}));
        QVERIFY(window_->IsWebListCreated());
        QVERIFY(!dialog_->Threaded->isChecked());
        QVERIFY(!dialog_->FindFile.Busy());
        QCOMPARE(List().rowCount(), 3);
        QVERIFY(dialog_->StatusBar->currentMessage().startsWith("2 folder(s) searched and 3 file(s) found - "));
        // The maps were written from the rows the search left.
        const QByteArray google = ReadAll(home_->filePath(QStringLiteral("sitemaptemp.xml")));
        QVERIFY(google.contains("http://example.com/index.html"));
        QVERIFY(google.contains("http://example.com/docs/a.html"));
        QVERIFY(google.contains("http://example.com/docs/b.php"));

        // A second run neither shows the dialog nor searches again: the list is not empty.
        modalsSeen_.clear();
        List().AppendRow(weblist::TFoundFileRow{"extra.html", site_->path().toStdString() + "/", "1KB", "", ""});
        Command("cmdStart")->trigger();
        QCOMPARE(modalsSeen_, QStringList{});
        QCOMPARE(List().rowCount(), 4);
    }

    void aDanglingLinkIsMappedWithTheSearchsTimeStamp()
    {
        // A link whose target is gone: the search lists it, and nothing can read its time later.
        QVERIFY(QFile::link(site_->filePath(QStringLiteral("moved-away.html")), site_->filePath(QStringLiteral("old.html"))));
        window_->findChild<QCheckBox*>(QStringLiteral("chkLastMod"))->setChecked(true);
        AnswerModalDialogs();
        Command("cmdStart")->trigger();
        QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join('\n')));
        QCOMPARE(List().rowCount(), 4);
        const QByteArray google = ReadAll(home_->filePath(QStringLiteral("sitemaptemp.xml")));
        QVERIFY(google.contains("<loc>http://example.com/old.html</loc>\r\n<lastmod>"));
        QVERIFY(google.contains("<loc>http://example.com/docs/a.html</loc>\r\n<lastmod>"));
        // The run went on to the HTML map.
        QVERIFY(ReadAll(home_->filePath(QStringLiteral("sitemaptemp.html"))).contains("http://example.com/old.html"));
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
    }

    void aStoredDateRangeOutsideTheGroupChoosesTheLastItem_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("past the end") << QByteArray("7") << 2;
        QTest::newRow("far below") << QByteArray("-5") << 2;
        QTest::newRow("no item") << QByteArray("-1") << -1;
        QTest::newRow("in range") << QByteArray("1") << 1;
        QTest::newRow("unreadable: the default") << QByteArray("second") << 0;
    }
    void aStoredDateRangeOutsideTheGroupChoosesTheLastItem()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, shown);
        dialog_.reset();
        window_.reset();
        WriteFile(home_->filePath(QStringLiteral("brindle.ini")),
                  "[MainForm]\r\nDateRangeChoice_ItemIndex=" + stored + "\r\n");
        StartProgram();
        int rangeShown = -2;
        QTimer::singleShot(0, dialog_.get(), [&] {
            rangeShown = dialog_->DateRangeChoice->ItemIndex();
            dialog_->btnClose->click();
        });
        Command("cmdCreateWebList")->trigger();
        QCOMPARE(rangeShown, shown);
    }

    void stopDuringTheAutomaticSearchKeepsItsRows()
    {
        AnswerModalDialogs();
        // Stop is pressed while the search enters its second folder (docs/), after the
        // local folder's page was listed.
        auto original = dialog_->FindFile.OnFolderChange;
        int entered = 0;
        dialog_->FindFile.OnFolderChange = [&, original](findfile::TFindFile& sender, const std::string& folder,
                                                         findfile::TFolderIgnore& ignore) {
            if (++entered == 2)
                QTimer::singleShot(0, window_.get(), [this] { Command("cmdStop")->trigger(); });
            original(sender, folder, ignore);
        };
        Command("cmdStart")->trigger();
        QCOMPARE(List().rowCount(), 1);
        QVERIFY(dialog_->StatusBar->currentMessage().startsWith(
            "Search cancelled - 2 folder(s) searched and 1 file(s) found - "));
        QVERIFY(!window_->IsGenerating());
        // Stopped: the maps are written without row entries and still offered.
        QCOMPARE(prompts_->saveRequests.size(), std::size_t(2));
        QVERIFY(!ReadAll(home_->filePath(QStringLiteral("sitemaptemp.xml"))).contains("index.html"));
    }
};

QTEST_MAIN(FindWiringTest)
#include "findwiring_test.moc"
