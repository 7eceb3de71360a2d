// The main window's settings as a user meets them: values and place back after File, Exit and
// a new start, the folder remembered for each URL, and the files left alone when they must be.
#include "tests/app/fakeprompts.h"
#include "tests/app/windowtestsupport.h"

#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

// Each test plays one or more program runs against a temporary folder named by BRINDLE_HOME, where
// the window keeps brindle.ini (control values and place) and conf.ini (a folder for each URL). A
// run is Start(), mostly followed by ShowWindow() and ended by ExitProgram(); the stored values
// come in with the showing, and the files are compared after the window is destroyed. Tests that
// need a prepared file write it before Start(). RememberURL() stands in for a generation run where
// just the URL memory matters, and FakePrompts collects the error boxes.
class FormSettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;  // the program folder: both settings files go here
    std::shared_ptr<FakePrompts> prompts_;
    // Null until a test calls Start(), and null again after ExitProgram().
    std::unique_ptr<TfrmMain> window_;

    // The controls belong to window_, so a pointer from here dies with ExitProgram(); after a new
    // Start() they have to be looked up again.
    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    QString Home(const char* file) const { return home_->filePath(QLatin1String(file)); }
    // The new window is built before the assignment destroys an old one, so a second run needs
    // ExitProgram() first; otherwise it would start before the first run had finished saving.
    void Start() { window_ = std::make_unique<TfrmMain>(prompts_); }
    // Geometry and frame margins can be relied on once the window system has exposed the window,
    // hence the wait.
    void ShowWindow()
    {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // File, Exit, and the program ends.
    void ExitProgram()
    {
        window_->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
        // Exit1 just closes the window; the object has to go as well before the files can be read
        // as a finished program leaves them.
        window_.reset();
    }

private slots:
    // Builds no window, so that a test can still put files into the folder or point BRINDLE_HOME
    // elsewhere.
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
    }
    void cleanup()
    {
        // Destroying the window can still write settings, so it goes while BRINDLE_HOME is set and
        // the folder exists; the next init() replaces the folder.
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void settingsComeBackAfterExitAndANewStart()
    {
        Start();
        ShowWindow();
        // The URL is set before the folder throughout: a changed URL text replaces the folder with
        // the remembered one or with nothing, so the other order would lose the folder just
        // entered.
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("http://shop.example/"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
        // Adds the typed URL to the box's list, which setEditText() alone does not do:
        // shop.example becomes item 0 and blog.example, below, item 1.
        window_->RememberURL();
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("http://blog.example/"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/blog"));
        window_->RememberURL();
        QTest::mouseClick(Find<QCheckBox>("chkLastMod"), Qt::LeftButton);
        Find<QSpinBox>("edtTimeZone")->setValue(2);
        Find<QRadioButton>("grpMapTypeItem1")->setChecked(true);
        Find<QComboBox>("edtURL")->setCurrentIndex(0);  // brings back /srv/shop from conf.ini
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop/www"));
        window_->setGeometry(100, 120, 600, 500);
        // Read back instead of reusing the numbers above, since the window system may place the
        // window differently.
        const QRect placed = window_->geometry();
        ExitProgram();

        const QByteArray ini = ReadAll(Home("brindle.ini"));
        QVERIFY(ini.startsWith("[frmMain]\r\nFormVersion=0\r\nShowCmd=1\r\nFlags=0\r\n"));
        // One unbroken run of bytes, so the order of the keys and the CRLF line ends are checked
        // along with the values.
        QVERIFY(ini.contains("\r\nchkLastMod_Checked=TRUE\r\nedtTimeZone_Value=00000000000000800040\r\n"
                             "grpMapType_ItemIndex=1\r\nedtURL_ItemIndex=0\r\n"
                             "edtLocalFolder_Text=/srv/shop/www\r\ncmbProtocol_ItemIndex=0\r\n"));
        // The URLs sit in a section of their own, and the choice among them is kept apart as
        // edtURL_ItemIndex, a position in this list.
        QVERIFY(ini.endsWith("[frmMain\\edtURL_Items]\r\nCount=2\r\nItem0=http://shop.example/\r\n"
                             "Item1=http://blog.example/\r\n\r\n"));

        Start();
        // Must stand between Start() and ShowWindow(): the values are restored by the showing, and
        // a later spy would miss it. QCheckBox emits clicked for a click but not for setChecked(),
        // so the count tells the two ways of restoring apart.
        QSignalSpy clicks(Find<QCheckBox>("chkLastMod"), &QCheckBox::clicked);
        ShowWindow();
        auto* url = Find<QComboBox>("edtURL");
        QCOMPARE(url->count(), 2);
        QCOMPARE(url->itemText(1), QStringLiteral("http://blog.example/"));
        QCOMPARE(url->currentIndex(), 0);
        QCOMPARE(url->currentText(), QStringLiteral("http://shop.example/"));
        // The stored folder text, not the one conf.ini holds for the URL.
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QStringLiteral("/srv/shop/www"));
        QVERIFY(Find<QCheckBox>("chkLastMod")->isChecked());
        QCOMPARE(clicks.count(), 1);  // restored as a click would set it
        QCOMPARE(Find<QSpinBox>("edtTimeZone")->value(), 2);
        QVERIFY(Find<QRadioButton>("grpMapTypeItem1")->isChecked());
        QCOMPARE(window_->geometry(), placed);
    }

    void aRememberedUrlComesBackWithItsFolder()
    {
        Start();
        ShowWindow();
        auto* url = Find<QComboBox>("edtURL");
        auto* folder = Find<QLineEdit>("edtLocalFolder");
        // Two runs, each remembering its URL and folder; the second URL is new to the list.
        url->setEditText(QStringLiteral("http://a.example/"));
        folder->setText(QStringLiteral("/srv/a"));
        window_->RememberURL();
        url->setEditText(QStringLiteral("http://b.example/"));
        folder->setText(QStringLiteral("/srv/b"));
        window_->RememberURL();
        QCOMPARE(url->currentText(), QStringLiteral("http://b.example/"));
        ExitProgram();

        Start();
        ShowWindow();
        QCOMPARE(Find<QComboBox>("edtURL")->currentText(), QStringLiteral("http://b.example/"));
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QStringLiteral("/srv/b"));

        // A URL typed over the chosen one, without a run, never comes back beside another's folder.
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("http://c.example/"));
        // Typing c.example has emptied the folder, and this text is saved with the form although
        // the URL is not remembered.
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/c"));
        ExitProgram();
        Start();
        ShowWindow();
        // setEditText() leaves the box's current index on b.example. Saving that index as it
        // stands would bring b.example back beside /srv/c; the empty text shows that no item was
        // chosen.
        QCOMPARE(Find<QComboBox>("edtURL")->currentText(), QString());
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QStringLiteral("/srv/c"));
        // The whole file is compared: c.example has no section, because no RememberURL() ran for
        // it.
        QCOMPARE(ReadAll(Home("conf.ini")),
                 QByteArray("[http://a.example/]\r\nfolder=/srv/a\r\n\r\n[http://b.example/]\r\nfolder=/srv/b\r\n\r\n"));
    }

    void typingAPrefixOfARememberedUrlKeepsTheTextAsTyped()
    {
        // Gives the longer URL a folder, so a box that completed the text in place would show up
        // twice: in the URL text and as /srv/en in the folder box.
        WriteFile(Home("conf.ini"), "[http://shop.example/en/]\r\nfolder=/srv/en\r\n\r\n");
        Start();
        ShowWindow();
        auto* url = Find<QComboBox>("edtURL");
        url->addItem(QStringLiteral("http://shop.example/en/"));
        // An item added to an empty combo box becomes the current one, so the choice and its text
        // are cleared before typing starts.
        url->setCurrentIndex(-1);
        url->setEditText(QString());
        url->lineEdit()->setFocus();

        // Real key presses, because a completer reacts to typing and not to text set by the
        // program.
        QTest::keyClicks(url->lineEdit(), QStringLiteral("http://shop.example/"));
        QCOMPARE(url->currentText(), QStringLiteral("http://shop.example/"));
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QString());
        // The remembered URL is offered below the box instead.
        QVERIFY(url->completer()->popup()->isVisible());
        QCOMPARE(url->completer()->currentCompletion(), QStringLiteral("http://shop.example/en/"));
    }

    void theFirstPlaceIsWhollyOnTheScreen()
    {
        // There is no brindle.ini yet, so the window chooses its place itself.
        Start();
        ShowWindow();
        const QRect available = window_->screen()->availableGeometry();
        const QMargins frame = window_->windowHandle()->frameMargins();
        // geometry() leaves out the frame, and the widest side of the frame is allowed as a shift
        // in each direction: margins of 1, 30, 1 and 1 give a slack of 30. Without a frame the
        // slack is 0 and the check is exact.
        const int slack = std::max({frame.left(), frame.top(), frame.right(), frame.bottom()});
        const QRect placed = window_->geometry();
        QVERIFY2(available.marginsAdded(QMargins(slack, slack, slack, slack)).contains(placed),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(placed.x()).arg(placed.y())
                                .arg(placed.width()).arg(placed.height())
                                .arg(available.width()).arg(available.height())));
    }

    void aPlacementOffTheScreenIsBroughtBack_data()
    {
        // Left, top, right and bottom, not a size: 5000,5000,5600,5500 is a window of 600 by 500
        // at 5000,5000.
        QTest::addColumn<QByteArray>("normPos");
        QTest::addColumn<bool>("kept");  // the place was within reach and stays as it was
        QTest::newRow("larger than any screen") << QByteArray("-99999,-99999,99999,99999") << false;
        QTest::newRow("far beyond the right and bottom") << QByteArray("5000,5000,5600,5500") << false;
        QTest::newRow("far above and left") << QByteArray("-3000,-2000,-2400,-1500") << false;
        QTest::newRow("numbers at the ends of their range")
            << QByteArray("-2147483648,-2147483648,2147483647,2147483647") << false;
        // 600 wide from -200 to 400, so on a screen that begins at 0 a strip of 400 remains to be
        // grabbed and the place is not corrected.
        QTest::newRow("partly off but in reach") << QByteArray("-200,40,400,540") << true;
    }
    void aPlacementOffTheScreenIsBroughtBack()
    {
        QFETCH(QByteArray, normPos);
        QFETCH(bool, kept);
        WriteFile(Home("brindle.ini"), "[frmMain]\r\nNormPos=" + normPos + "\r\n");
        Start();
        ShowWindow();
        const QRect available = window_->screen()->availableGeometry();
        const QRect placed = window_->geometry();
        // The window system may shift a window by its frame's width.
        const QMargins frame = window_->windowHandle()->frameMargins();
        const int slack = std::max({frame.left(), frame.top(), frame.right(), frame.bottom()});
        // A window cannot be made smaller than its minimum, so where that exceeds the screen in
        // width or height, the minimum is the limit.
        const QSize largest = available.size().expandedTo(window_->minimumSize());
        QVERIFY2(placed.width() <= largest.width() && placed.height() <= largest.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(placed.width()).arg(placed.height())));
        if (kept) {
            // Worked out for the kept row alone: in the row with the ends of the range, right
            // minus left would overflow an int.
            const QList<QByteArray> n = normPos.split(',');
            const QSize stored(n[2].toInt() - n[0].toInt(), n[3].toInt() - n[1].toInt());
            QCOMPARE(placed.size(), stored.expandedTo(window_->minimumSize()));
            // manhattanLength() adds the shifts in x and y, each of which may be up to slack,
            // hence twice the slack.
            QVERIFY((placed.topLeft() - QPoint(n[0].toInt(), n[1].toInt())).manhattanLength() <= 2 * slack);
        } else {
            // Wholly on the screen, or from its top left corner where the minimum is larger.
            const QRect reach = available.marginsAdded(QMargins(slack, slack, slack, slack));
            // Cutting the size to the screen's leaves the top left corner to be judged: a window
            // 900 wide on a screen 800 wide is checked as 800 wide and passes if it starts at the
            // left edge, give or take the slack.
            QVERIFY2(reach.contains(QRect(placed.topLeft(), placed.size().boundedTo(available.size()))),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                    .arg(placed.width()).arg(placed.height())));
        }
        ExitProgram();
        // What is saved is the place the window had.
        const QByteArray saved = QStringLiteral("\r\nNormPos=%1,%2,%3,%4\r\n")
                                     .arg(placed.left())
                                     .arg(placed.top())
                                     .arg(placed.left() + placed.width())
                                     .arg(placed.top() + placed.height())
                                     .toLatin1();
        // The edges are left plus width and top plus height, so -200 and 600 give 400 again;
        // QRect::right() would give 399, and the window would shrink by one with each run.
        QVERIFY2(ReadAll(Home("brindle.ini")).contains(saved), ReadAll(Home("brindle.ini")).constData());
    }

    void aSettingsFileThatIsNoneIsLeftAloneOrItsLossReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reported");  // the error box at the end
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("link to a file of other lines") << "foreign" << false;
        QTest::newRow("folder that does not exist") << "no folder" << true;
    }
    void aSettingsFileThatIsNoneIsLeftAloneOrItsLossReported()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reported);
        QString ini = Home("brindle.ini");
        const QByteArray other = "root:x:0:0:root:/root:/bin/bash\n";
        if (kind == "folder") {
            QVERIFY(QDir(home_->path()).mkdir(QStringLiteral("brindle.ini")));
        } else if (kind == "fifo") {
            // A FIFO with no program at its other end: a plain open for reading waits for a
            // writer.
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        } else if (kind == "foreign") {
            WriteFile(Home("passwd"), other);
            // A write through the link would change passwd, and a file put in the link's place
            // would remove the link; both are checked at the end.
            QVERIFY(QFile::link(Home("passwd"), ini));
        } else {
            // Replaces the folder set by init(), before Start() so that the window meets it.
            // Nothing creates "gone", and ini follows along because the error text names the full
            // path.
            qputenv("BRINDLE_HOME", Home("gone").toUtf8());
            ini = Home("gone") + "/brindle.ini";
        }
        Start();  // would block for good on a FIFO that was opened plainly
        ShowWindow();
        Find<QSpinBox>("edtTimeZone")->setValue(3);
        ExitProgram();

        // errors gathers the whole run, so this also proves that the start reported nothing and
        // that the exit reported the loss just once.
        QCOMPARE(prompts_->errors, reported ? QStringList{QStringLiteral("Unable to write to ") + ini} : QStringList());
        const QFileInfo info(ini);
        if (kind == "folder")
            QVERIFY(info.isDir());
        if (kind == "fifo") {
            struct stat st {};
            // stat() looks at the FIFO without opening it, so the check itself cannot block.
            QVERIFY(::stat(QFile::encodeName(ini).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
        if (kind == "foreign") {
            QVERIFY(info.isSymLink());
            QCOMPARE(ReadAll(Home("passwd")), other);
        }
    }

    void aWindowNeverShownLeavesTheSettingsAlone()
    {
        const QByteArray stored = "[frmMain]\r\ngrpMapType_ItemIndex=0\r\n\r\n";
        WriteFile(Home("brindle.ini"), stored);
        Start();
        // Stored values are read when the window is shown. This one holds its defaults still, and
        // saving them would overwrite what the user had.
        window_.reset();
        QCOMPARE(ReadAll(Home("brindle.ini")), stored);
    }

    void aReadOnlySettingsFileIsRestoredButNeverWritten()
    {
        const QByteArray stored = "[frmMain]\r\nedtTimeZone_Value=00000000000000A001C0\r\n";
        WriteFile(Home("brindle.ini"), stored);
        QVERIFY(QFile::setPermissions(Home("brindle.ini"), QFileDevice::ReadOwner));
        Start();
        ShowWindow();
        QCOMPARE(Find<QSpinBox>("edtTimeZone")->value(), -5);
        // Makes the window differ from the file, so a save at the exit would change the bytes
        // compared below.
        Find<QSpinBox>("edtTimeZone")->setValue(3);
        ExitProgram();
        QCOMPARE(ReadAll(Home("brindle.ini")), stored);
    }

    void aUrlDifferingOnlyInCaseSharesTheRememberedOne()
    {
        Start();
        // The window is not shown here: the link between URL and folder works from its
        // construction on.
        auto* url = Find<QComboBox>("edtURL");
        url->setEditText(QStringLiteral("http://Shop.example/"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
        window_->RememberURL();
        url->setEditText(QStringLiteral("HTTP://SHOP.EXAMPLE/"));
        // The folder is looked up without regard to case, so the new spelling finds it at once.
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QStringLiteral("/srv/shop"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop2"));
        window_->RememberURL();
        QCOMPARE(url->count(), 1);
        // The first spelling stays as the section's name and just its folder is replaced. The file
        // is complete while the window still lives, since RememberURL() writes it directly.
        QCOMPARE(ReadAll(Home("conf.ini")), QByteArray("[http://Shop.example/]\r\nfolder=/srv/shop2\r\n\r\n"));
    }

    void typingAUrlEmptiesTheFolderAndChoosingOneBringsItBack()
    {
        // The section [h] makes a single typed letter a remembered URL, and the next letter turns
        // it into an unknown one.
        WriteFile(Home("conf.ini"), "[h]\r\nfolder=/srv/h\r\n\r\n[www.site.example/]\r\nfolder=/srv/site\r\n\r\n");
        Start();
        ShowWindow();
        auto* url = Find<QComboBox>("edtURL");
        auto* folder = Find<QLineEdit>("edtLocalFolder");
        // No item starts with the typed text, so the box completes nothing.
        url->addItems({QStringLiteral("www.site.example/"), QStringLiteral("www.other.example/")});
        url->setCurrentIndex(-1);
        url->setEditText(QString());
        url->lineEdit()->setFocus();

        QTest::keyClicks(url->lineEdit(), QStringLiteral("h"));
        // The lookup follows each key and takes the whole text: "h" is remembered, while "ht" is
        // not and empties the box again.
        QCOMPARE(folder->text(), QStringLiteral("/srv/h"));
        QTest::keyClicks(url->lineEdit(), QStringLiteral("t"));
        QCOMPARE(folder->text(), QString());
        url->setCurrentIndex(0);
        QCOMPARE(folder->text(), QStringLiteral("/srv/site"));
        url->setCurrentIndex(1);
        QCOMPARE(folder->text(), QString());
    }

    void unwritableFolderMemoryEndsTheRunBeforeAnyMap()
    {
        const QString missing = Home("no such folder");
        qputenv("BRINDLE_HOME", missing.toUtf8());
        Start();
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("example.com"));
        Find<QLineEdit>("edtLocalFolder")->setText(home_->path());
        // The list needs a row, because a run with an empty list would begin with a search. The
        // row only names index.html; no such file is made.
        window_->FoundFilesModel().AppendRow(weblist::TFoundFileRow{"index.html", home_->path().toStdString() + "/",
                                                                    "1KB", "", ""});
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();

        // The run remembers its URL before it writes a map, so conf.ini is the first file to fail
        // and the one named.
        QCOMPARE(prompts_->errors, QStringList{QStringLiteral("Unable to write to ") + missing + "/conf.ini"});
        QVERIFY(prompts_->saveRequests.empty());
        QVERIFY(window_->IsGenerating());
        // The folder holds no file at all, so neither conf.ini nor a map was put there instead.
        QCOMPARE(QDir(home_->path()).entryList(QDir::Files), QStringList());
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots, with init()
// and cleanup() around each test and each data row.
QTEST_MAIN(FormSettingsTest)
#include "formsettings_test.moc"
