// A dialog's settings: restored at its first showing only, saved each time it closes, and
// nothing written for a dialog never shown.
#include "app/formstoragebinder.h"

#include <QCheckBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

class FormStorageBinderTest : public QObject {
    Q_OBJECT

private slots:
    void restoresAtTheFirstShowingAndSavesAtEveryClose()
    {
        QTemporaryDir home;
        const std::string file = home.filePath(QStringLiteral("brindle.ini")).toStdString();
        {
            QFile ini(QString::fromStdString(file));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[MainForm]\r\nAT_Checked=TRUE\r\nDateRangeChoice_ItemIndex=2\r\n");
        }
        settings::TAppIniFileStorage storage(file);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("MainForm"));
        auto* at = new QCheckBox(&dialog);
        at->setObjectName(QStringLiteral("AT"));
        auto* range = new QWidget(&dialog);  // stands in for a radio group with its index property
        range->setObjectName(QStringLiteral("DateRangeChoice"));
        range->setProperty("ItemIndex", 0);
        auto* binder = new TFormStorageBinder(&dialog, storage, "MainForm\\",
                                              {KeepChecked(at), KeepIntegerProperty(range, "ItemIndex")});
        QVERIFY(!binder->Storage().Restored());

        dialog.open();
        QVERIFY(at->isChecked());
        QCOMPARE(range->property("ItemIndex").toInt(), 2);

        at->setChecked(false);
        range->setProperty("ItemIndex", 1);
        dialog.accept();
        QCOMPARE(storage.ReadString("MainForm\\AT_Checked"), std::string("FALSE"));
        QCOMPARE(storage.ReadString("MainForm\\DateRangeChoice_ItemIndex"), std::string("1"));
        QCOMPARE(storage.ReadString("MainForm\\FormVersion"), std::string("0"));

        at->setChecked(true);
        dialog.open();  // a later showing restores nothing
        QVERIFY(at->isChecked());
        dialog.reject();
        QCOMPARE(storage.ReadString("MainForm\\AT_Checked"), std::string("TRUE"));
    }

    void aDialogNeverShownWritesNothing()
    {
        QTemporaryDir home;
        const std::string file = home.filePath(QStringLiteral("brindle.ini")).toStdString();
        {
            settings::TAppIniFileStorage storage(file);
            QDialog dialog;
            auto* at = new QCheckBox(&dialog);
            at->setObjectName(QStringLiteral("AT"));
            new TFormStorageBinder(&dialog, storage, "MainForm\\", {KeepChecked(at)});
        }
        QVERIFY(!QFile::exists(QString::fromStdString(file)));
    }
};

QTEST_MAIN(FormStorageBinderTest)
#include "formstoragebinder_test.moc"
