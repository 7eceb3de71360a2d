// The main window's desktop habits: the usual keys run their commands, a folder dropped from the
// file manager fills the folder box, and a folder from the command line wins over the kept one.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

class DesktopHabitsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;  // the program folder: settings and temporary maps
    std::unique_ptr<QTemporaryDir> site_;
    std::shared_ptr<FakePrompts> prompts_;
    std::unique_ptr<TfrmMain> window_;

    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    QString Site(const QString& relative) const { return QDir::cleanPath(site_->filePath(relative)); }

    void ShowActive()
    {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // A site of two pages and a list that holds them, as a search would have left it.
    void FillSite()
    {
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("docs")));
        WriteFile(Site(QStringLiteral("index.html")), "<title>Home</title>\n");
        WriteFile(Site(QStringLiteral("docs/a.html")), "<title>A</title>\n");
        const std::string folder = site_->path().toStdString() + "/";
        window_->FoundFilesModel().AppendRows({weblist::TFoundFileRow{"index.html", folder, "1KB", "", ""},
                                               weblist::TFoundFileRow{"a.html", folder + "docs/", "1KB", "", "docs"}});
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(site_->path());
    }

    // Drags urls over the window at the middle of the named control and drops them there, the way
    // the window system hands a drop from the file manager to the window. Returns whether the
    // window took the drag.
    bool DropOn(const char* control, const QList<QUrl>& urls)
    {
        auto* target = Find<QWidget>(control);
        const QPointF at = target->mapTo(window_.get(), target->rect().center());
        // As file managers offer them: the URLs, and the same as text for text fields.
        QMimeData data;
        data.setUrls(urls);
        QStringList texts;
        for (const QUrl& url : urls)
            texts << url.toString();
        data.setText(texts.join(u'\n'));
        QWindow* window = window_->windowHandle();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        site_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid() && site_->isValid());
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
        window_ = std::make_unique<TfrmMain>(prompts_);
    }
    void cleanup()
    {
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void keysRunTheirCommands_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("command");
        QTest::newRow("F5 starts") << QKeySequence(Qt::Key_F5) << "cmdStart";
        QTest::newRow("Esc stops") << QKeySequence(Qt::Key_Escape) << "cmdStop";
        QTest::newRow("F1 shows the about box") << QKeySequence(Qt::Key_F1) << "cmdAbout";
        QTest::newRow("Ctrl+Q quits") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "Exit1";
    }
    void keysRunTheirCommands()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, command);
        ShowActive();
        // Typed where a person types: the URL box must not keep the keys to itself.
        QWidget* urlBox = Find<QComboBox>("edtURL")->lineEdit();
        urlBox->setFocus();
        QSignalSpy triggered(Find<QAction>(command.toLatin1().constData()), &QAction::triggered);
        QString modalTitle;
        QTimer::singleShot(0, window_.get(), [&modalTitle] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalTitle = modal->windowTitle();
                modal->close();
            }
        });
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(triggered.count(), 1);
        if (command == QLatin1String("cmdAbout"))
            QCOMPARE(modalTitle, QStringLiteral("About"));
        if (command == QLatin1String("Exit1"))
            QVERIFY(!window_->isVisible());
        if (command == QLatin1String("cmdStart"))  // nothing filled in: the run asks for the folder
            QCOMPARE(prompts_->messages.size(), 1);
    }

    void escapeStopsARunThatF5Started()
    {
        FillSite();
        ShowActive();
        // Esc arrives in the run's first message-loop turn, after the first row.
        QTimer::singleShot(0, window_.get(), [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QVERIFY(!window_->RunInProgress());
        QCOMPARE(Find<QLabel>("StatusText")->text(), QStringLiteral("Google Site Map: 1 of 2"));
        QVERIFY(!ReadAll(home_->filePath(QStringLiteral("sitemaptemp.xml"))).contains("a.html"));
    }

    void droppedFolderFillsTheFolderBox_data()
    {
        QTest::addColumn<QByteArray>("control");  // where the drop lands
        QTest::addColumn<QStringList>("dropped");  // relative to the site; "http..." as it is
        QTest::addColumn<QString>("folder");       // relative to the site; "" when the drop is refused
        QTest::newRow("a folder on the list") << QByteArray("FoundFiles") << QStringList{"docs"} << "docs";
        QTest::newRow("a folder on the folder box") << QByteArray("edtLocalFolder") << QStringList{"docs"} << "docs";
        QTest::newRow("a folder on the URL box") << QByteArray("edtURL") << QStringList{"docs"} << "docs";
        QTest::newRow("a file drops its folder") << QByteArray("FoundFiles") << QStringList{"docs/a.html"} << "docs";
        QTest::newRow("the first local one of several")
            << QByteArray("FoundFiles") << QStringList{"https://example.com/", "docs/a.html", "."} << "docs";
        QTest::newRow("a web link is refused") << QByteArray("FoundFiles") << QStringList{"https://example.com/"} << "";
    }
    void droppedFolderFillsTheFolderBox()
    {
        QFETCH(QByteArray, control);
        QFETCH(QStringList, dropped);
        QFETCH(QString, folder);
        FillSite();
        ShowActive();
        QList<QUrl> urls;
        for (const QString& item : dropped)
            urls << (item.startsWith(QLatin1String("http")) ? QUrl(item) : QUrl::fromLocalFile(Site(item)));
        const bool taken = DropOn(control.constData(), urls);
        QCOMPARE(taken, !folder.isEmpty());
        // A new folder's list is found afresh; a refused drop leaves folder and list alone.
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), taken ? Site(folder) : site_->path());
        QCOMPARE(window_->FoundFilesModel().rowCount(), taken ? 0 : 2);
        QCOMPARE(Find<QComboBox>("edtURL")->currentText(), QStringLiteral("example.com"));
    }

    void startFolderWinsOverTheKeptOne_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("no folder given: the kept one") << false;
        QTest::newRow("a folder given") << true;
    }
    void startFolderWinsOverTheKeptOne()
    {
        QFETCH(bool, given);
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("kept")));
        QVERIFY(QDir(site_->path()).mkpath(QStringLiteral("given")));
        // An earlier session kept a folder.
        window_->show();
        Find<QLineEdit>("edtLocalFolder")->setText(Site(QStringLiteral("kept")));
        window_->close();
        window_.reset();  // writes the settings the next window reads
        window_ = std::make_unique<TfrmMain>(prompts_);

        if (given)
            window_->SetStartFolder(Site(QStringLiteral("given/")));
        window_->show();
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), Site(given ? QStringLiteral("given") : QStringLiteral("kept")));
    }
};

QTEST_MAIN(DesktopHabitsTest)
#include "desktophabits_test.moc"
