// The main window's settings as a user meets them: values and place back after File, Exit and
// a new start, the folder remembered for each URL, and the files left alone when they must be.
#include "fakeprompts.h"
#include "windowtestsupport.h"

#include <foundfilesmodel.h>
#include <mainwindow.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class FormSettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;  // the program folder: both settings files go here
    std::shared_ptr<FakePrompts> prompts_;
    std::unique_ptr<TfrmMain> window_;

    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_.get(), name);
    }
    QString Home(const char* file) const { return home_->filePath(QLatin1String(file)); }
    void Start() { window_ = std::make_unique<TfrmMain>(prompts_); }
    void ShowWindow()
    {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // File, Exit, and the program ends.
    void ExitProgram()
    {
        window_->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
        window_.reset();
    }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("BRINDLE_HOME", home_->path().toUtf8());
        prompts_ = std::make_shared<FakePrompts>();
    }
    void cleanup()
    {
        window_.reset();
        qunsetenv("BRINDLE_HOME");
    }

    void settingsComeBackAfterExitAndANewStart()
    {
        Start();
        ShowWindow();
        Find<QComboBox>("edtURL")->setEditText(QStringLiteral("http://shop.example/"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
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
        const QRect placed = window_->geometry();
        ExitProgram();

        const QByteArray ini = ReadAll(Home("brindle.ini"));
        QVERIFY(ini.startsWith("[frmMain]\r\nFormVersion=0\r\nShowCmd=1\r\nFlags=0\r\n"));
        QVERIFY(ini.contains("\r\nchkLastMod_Checked=TRUE\r\nedtTimeZone_Value=00000000000000800040\r\n"
                             "grpMapType_ItemIndex=1\r\nedtURL_ItemIndex=0\r\n"
                             "edtLocalFolder_Text=/srv/shop/www\r\ncmbProtocol_ItemIndex=0\r\n"));
        QVERIFY(ini.endsWith("[frmMain\\edtURL_Items]\r\nCount=2\r\nItem0=http://shop.example/\r\n"
                             "Item1=http://blog.example/\r\n\r\n"));

        Start();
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

    void aWindowNeverShownLeavesTheSettingsAlone()
    {
        const QByteArray stored = "[frmMain]\r\ngrpMapType_ItemIndex=0\r\n\r\n";
        WriteFile(Home("brindle.ini"), stored);
        Start();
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
        Find<QSpinBox>("edtTimeZone")->setValue(3);
        ExitProgram();
        QCOMPARE(ReadAll(Home("brindle.ini")), stored);
    }

    void aUrlDifferingOnlyInCaseSharesTheRememberedOne()
    {
        Start();
        auto* url = Find<QComboBox>("edtURL");
        url->setEditText(QStringLiteral("http://Shop.example/"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop"));
        window_->RememberURL();
        url->setEditText(QStringLiteral("HTTP://SHOP.EXAMPLE/"));
        QCOMPARE(Find<QLineEdit>("edtLocalFolder")->text(), QStringLiteral("/srv/shop"));
        Find<QLineEdit>("edtLocalFolder")->setText(QStringLiteral("/srv/shop2"));
        window_->RememberURL();
        QCOMPARE(url->count(), 1);
        QCOMPARE(ReadAll(Home("conf.ini")), QByteArray("[http://Shop.example/]\r\nfolder=/srv/shop2\r\n\r\n"));
    }

    void typingAUrlEmptiesTheFolderAndChoosingOneBringsItBack()
    {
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
        window_->FoundFilesModel().AppendRow(weblist::TFoundFileRow{"index.html", home_->path().toStdString() + "/",
                                                                    "1KB", "", ""});
        window_->findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();

        QCOMPARE(prompts_->errors, QStringList{QStringLiteral("Unable to write to ") + missing + "/conf.ini"});
        QVERIFY(prompts_->saveRequests.empty());
        QVERIFY(window_->IsGenerating());
        QCOMPARE(QDir(home_->path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(FormSettingsTest)
#include "formsettings_test.moc"
