// The Find dialog through its controls: the criteria each control sets, the search in both
// modes, and stopping or closing during a search.
#include "tests/weblist/findfixture.h"
#include "weblist/qtmainthread.h"
#include "weblist/radiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using findtest::FindDialog;
using findtest::kAllRows;

namespace {

const QDate kNewYear2008(2008, 1, 1);  // 39448 days after 30 December 1899
// Half a day, so as a fraction of a day it is exactly 0.5 and adds to a day number without
// rounding.
const QTime kNoon(12, 0, 0);

// The values are bits, so that one int column can hold neither box, either one, or both as Date |
// Time = 3.
enum Bound { None = 0, Date = 1, Time = 2 };

}  // namespace

// Each test makes its own FindDialog, so control settings and found rows do not pass from one test
// to the next. The main thread object is the one thing they share, and as a member it outlives
// them all.
class FindFilesTest : public QObject {
    Q_OBJECT

    weblist::TQtMainThread mainThread_;

private slots:
    // This runs once before the first test, so the searches find the main thread object already
    // registered.
    void initTestCase() { findfile::SetMainThread(&mainThread_); }
    // The registered pointer is cleared while the object still exists, so nothing can reach it
    // through the pointer after the test object is gone.
    void cleanupTestCase() { findfile::SetMainThread(nullptr); }

    void designValues();
    void sizeBoundsInKilobytes();
    void timeBounds_data();
    void timeBounds();
    void attributesAndPhrase();
    void pickersFollowTheirBoxes();
    void searchListsTheSiteInReportOrder_data();
    void searchListsTheSiteInReportOrder();
    void listsWhatTheCommandLineFinds_data();
    void listsWhatTheCommandLineFinds();
    void statusChangesAtMostOncePerFolder();
    void stopKeepsTheRowsFound_data();
    void stopKeepsTheRowsFound();
    void missingOrEmptyFolder_data();
    void missingOrEmptyFolder();
    void enterPressesTheFocusedButtonElseFind_data();
    void enterPressesTheFocusedButtonElseFind();
};

void FindFilesTest::designValues()
{
    FindDialog d;
    weblist::TMainForm& f = d.Form;
    QCOMPARE(f.windowTitle(), QString("Find Web Site files"));
    QCOMPARE(f.PageControl->count(), 3);
    // Qt takes a single "&" in a tab's text as the mark of a shortcut key, so the doubled one is
    // what shows as one "&".
    QCOMPARE(f.PageControl->tabText(0), QString("Name && Location"));
    QCOMPARE(f.Filename->text(), QString("*.htm?;*.php"));
    QVERIFY(f.IgnoreCase->isChecked() && f.Subfolders->isChecked() && !f.WholeWord->isChecked());
    QCOMPARE(f.DateRangeChoice->ItemIndex(), 0);
    QVERIFY(!f.AfterDate->isEnabled() && !f.BeforeTime->isEnabled());
    QVERIFY(f.Archive->isChecked() && f.Readonly->isChecked() && f.Hidden->isChecked() && f.System->isChecked());
    // isHidden tells that the box itself was hidden. The form has not been shown here, so
    // isVisible would be false for every control and prove nothing.
    QVERIFY(!f.Directory->isChecked() && f.Directory->isHidden());
    QCOMPARE(f.SizeMin->maximum(), 32767);
    QCOMPARE(f.SizeMax->value(), 0);
    QVERIFY(f.FindButton->isDefault() && f.FindButton->isEnabled() && !f.StopButton->isEnabled());
    QVERIFY(f.Threaded->isChecked());
    QVERIFY(f.StatusBar->currentMessage().isEmpty());
    // The form storage reaches every control by its name.
    for (const char* name : {"Filename", "Phrase", "WholeWord", "IgnoreCase", "AfterDate", "AfterTime", "AT", "BD",
                             "BeforeDate", "BeforeTime", "BT", "DateRangeChoice", "ExactAttr", "Readonly", "System",
                             "Archive", "Hidden", "SizeMinEdit", "SizeMaxEdit"})
        QVERIFY2(f.findChild<QWidget*>(name), name);
    // The index is also read as a Qt property by its name, which needs it declared to the
    // meta-object system and not just as a C++ method.
    QCOMPARE(f.DateRangeChoice->property("ItemIndex").toInt(), 0);
}

void FindFilesTest::sizeBoundsInKilobytes()
{
    FindDialog d;
    d.Form.SizeMin->setValue(1);
    d.Form.ReadCriteria("");
    // The controls count kilobytes and the criteria count bytes: 1 becomes 1024. The untouched
    // maximum stays 0.
    QCOMPARE(d.Form.FindFile.Criteria().Size.Min, 1024u);
    QCOMPARE(d.Form.FindFile.Criteria().Size.Max, 0u);
    // Going back to 0 checks that a second reading replaces the 1024 left by the first.
    d.Form.SizeMin->setValue(0);
    d.Form.SizeMax->setValue(40000);  // beyond the range: held at 32767
    d.Form.ReadCriteria("");
    QCOMPARE(d.Form.FindFile.Criteria().Size.Min, 0u);
    // 32767 * 1024 = 33553408. Without the control's upper limit, 40000 would have given 40960000.
    QCOMPARE(d.Form.FindFile.Criteria().Size.Max, 33553408u);
}

// The choice picks the pair of slots in expected: 0 fills the first two, 1 the middle two and 2
// the last two. Slots that are not picked must be 0, which stands for no bound.
void FindFilesTest::timeBounds_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("after");   // Bound flags of AD and AT
    QTest::addColumn<int>("before");  // Bound flags of BD and BT
    // Created, Modified, Accessed; each after then before.
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<QTime>("time");
    // Times are fractions of a day and a day has 86400000 milliseconds, so this is half of one
    // millisecond.
    const double halfMs = 0.5 / 86400000;

    QTest::newRow("before date alone: a whole day") << 0 << int(None) << int(Date)
                                                    << QList<double>{0, 39448, 0, 0, 0, 0} << kNoon;
    QTest::newRow("before time alone: a time of day") << 0 << int(None) << int(Time)
                                                      << QList<double>{0, 0.5, 0, 0, 0, 0} << kNoon;
    // The day number and the time of day are added: 39448 + 0.5 = 39448.5.
    QTest::newRow("before date and time: a point") << 0 << int(None) << int(Date | Time)
                                                   << QList<double>{0, 39448.5, 0, 0, 0, 0} << kNoon;
    QTest::newRow("after date and time, modified") << 1 << int(Date | Time) << int(None)
                                                   << QList<double>{0, 0, 39448.5, 0, 0, 0} << kNoon;
    // The two bounds may be of different kinds: a time of day alone as the lower one, a whole day
    // as the upper one.
    QTest::newRow("both bounds, accessed") << 2 << int(Time) << int(Date)
                                           << QList<double>{0, 0, 0, 0, 0.5, 39448} << kNoon;
    QTest::newRow("no box ticked") << 1 << int(None) << int(None) << QList<double>{0, 0, 0, 0, 0, 0} << kNoon;
    // With index -1 no pair of slots is picked, so the ticked boxes have no effect.
    QTest::newRow("no item chosen") << -1 << int(Date) << int(Date) << QList<double>{0, 0, 0, 0, 0, 0} << kNoon;
    // Midnight with a date is a moment, not the whole day the date alone would bound.
    QTest::newRow("date and midnight: moments") << 1 << int(Date | Time) << int(Date | Time)
                                                << QList<double>{0, 0, 39448 - halfMs, 39448 + halfMs, 0, 0}
                                                << QTime(0, 0);
}

void FindFilesTest::timeBounds()
{
    QFETCH(int, choice);
    QFETCH(int, after);
    QFETCH(int, before);
    QFETCH(QList<double>, expected);
    QFETCH(QTime, time);

    FindDialog d;
    weblist::TMainForm& f = d.Form;
    // Both date pickers, and below both time pickers, get the same value whether or not their
    // boxes are ticked. A picker whose box is off must thus be ignored in spite of the value it
    // holds.
    for (QDateEdit* date : {f.AfterDate, f.BeforeDate})
        date->setDate(kNewYear2008);
    for (QTimeEdit* picker : {f.AfterTime, f.BeforeTime})
        picker->setTime(time);
    f.DateRangeChoice->SetItemIndex(choice);
    f.AD->setChecked(after & Date);
    f.AT->setChecked(after & Time);
    f.BD->setChecked(before & Date);
    f.BT->setChecked(before & Time);
    // Every row expects 0 in this slot, so the reading must reset the bounds it does not set, or
    // the 7 would show up in the comparison.
    f.FindFile.Criteria().TimeStamp.CreatedAfter = 7;  // left from an earlier search
    f.ReadCriteria("");

    const findfile::TDateTimeCriteria& t = f.FindFile.Criteria().TimeStamp;
    // The order must match that of the expected column: created, modified, accessed, each with
    // after before before.
    const QList<double> actual{t.CreatedAfter,  t.CreatedBefore,  t.ModifiedAfter,
                               t.ModifiedBefore, t.AccessedAfter, t.AccessedBefore};
    QCOMPARE(actual, expected);
}

void FindFilesTest::attributesAndPhrase()
{
    FindDialog d;
    weblist::TMainForm& f = d.Form;
    f.Archive->setChecked(false);
    // The box is hidden from the user but can still be set from code, and its state still counts
    // when the criteria are read.
    f.Directory->setChecked(true);
    f.ExactAttr->setChecked(true);
    f.Phrase->setText("Hello World");
    f.WholeWord->setChecked(true);
    f.Subfolders->setChecked(false);
    f.Filename->setText("*.php");
    f.ReadCriteria("/srv/site");

    const findfile::TSearchCriteria& c = f.FindFile.Criteria();
    using findfile::TFileAttributes;
    // Three of the four attributes ticked by default remain once Archive is off, and Directory
    // joins them.
    QVERIFY(c.Attribute.Attributes() ==
            TFileAttributes({findfile::ffReadonly, findfile::ffHidden, findfile::ffSystem, findfile::ffDirectory}));
    QVERIFY(c.Attribute.ExactMatch);
    QCOMPARE(c.Content.Phrase(), std::string("Hello World"));
    // Case is ignored by default, so the phrase to search for is in lower case, while Phrase()
    // keeps the text as typed.
    QCOMPARE(c.Content.SearchPhrase(), std::string("hello world"));
    QVERIFY(c.Content.WholeWord && c.Content.IgnoreCase());
    QCOMPARE(c.Files.FileName, std::string("*.php"));
    QCOMPARE(c.Files.Location, std::string("/srv/site"));
    QVERIFY(!c.Files.Subfolders);
}

void FindFilesTest::pickersFollowTheirBoxes()
{
    FindDialog d;
    weblist::TMainForm& f = d.Form;
    const std::pair<QCheckBox*, QWidget*> pairs[] = {
        {f.AD, f.AfterDate}, {f.AT, f.AfterTime}, {f.BD, f.BeforeDate}, {f.BT, f.BeforeTime}};
    for (const auto& [box, picker] : pairs) {
        // A click emits both clicked and toggled, but setChecked emits only toggled. Ticking by
        // one way and clearing by the other shows that the picker follows the box's state and not
        // just the mouse.
        box->click();
        QVERIFY2(picker->isEnabled(), qPrintable(box->objectName()));
        box->setChecked(false);  // as the form storage sets it
        QVERIFY2(!picker->isEnabled(), qPrintable(box->objectName()));
    }
}

void FindFilesTest::searchListsTheSiteInReportOrder_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::newRow("threaded") << true;
    QTest::newRow("unthreaded") << false;
}

void FindFilesTest::searchListsTheSiteInReportOrder()
{
    QFETCH(bool, threaded);
    FindDialog d;
    d.Form.Subfolders->setChecked(false);  // no Subfolders dialog: walk only the local folder
    d.Form.Threaded->setChecked(threaded);
    QVERIFY(d.FindAndWait());
    // The first five rows of kAllRows are the files of the local folder itself, so they are the
    // whole result without subfolders.
    QCOMPARE(d.Rows(), QStringList(kAllRows.begin(), kAllRows.begin() + 5));

    // With subfolders, after the Subfolders dialog is confirmed as it comes.
    d.Form.Subfolders->setChecked(true);
    // The answer has to be queued before the search starts, because the Subfolders dialog is modal
    // and would otherwise wait for a user. The first search above needs none.
    d.AnswerSubfolders();
    QVERIFY(d.FindAndWait());
    QCOMPARE(d.SubfolderDialogsAnswered, 1);
    QCOMPARE(d.Rows(), kAllRows);
    QVERIFY(d.Form.ExcludedFolders.empty());
    // The elapsed time differs from run to run, so only its form is checked, with three decimals.
    // The counts are exact, and the anchors allow no further text such as a note on unread
    // folders.
    const QRegularExpression summary(
        R"(^7 folder\(s\) searched and 10 file\(s\) found - \d+\.\d{3} second\(s\)$)");
    QVERIFY2(summary.match(d.Form.StatusBar->currentMessage()).hasMatch(),
             qPrintable(d.Form.StatusBar->currentMessage()));
    QVERIFY(d.Form.FindButton->isEnabled() && !d.Form.StopButton->isEnabled() && d.Form.Threaded->isEnabled());
    // A Qt progress bar moves without end while its minimum and maximum are both 0, so a maximum
    // of 1 shows that it has stopped.
    QCOMPARE(d.Form.Animate->maximum(), 1);  // still again
}

void FindFilesTest::listsWhatTheCommandLineFinds_data()
{
    searchListsTheSiteInReportOrder_data();
}

void FindFilesTest::listsWhatTheCommandLineFinds()
{
    QFETCH(bool, threaded);
    FindDialog d;
    // These names are where two searches could easily disagree: an extension in capitals, a name
    // with no extension, and a file several folders down.
    d.Tree.Add("docs/Index.PHP", "<?php ?>");
    d.Tree.Add("docs/readme", "no extension");
    d.Tree.Add("b/c/d/e/deep.htm", "deep");

    QProcess cli;
    // The tool gets nothing but the folder, so its own defaults are compared with the dialog's
    // untouched controls.
    cli.start(QStringLiteral(BRINDLE_CLI), {"find", d.LocalFolder});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList expected = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The site alone gives 10 files, so more than 10 means that added files were found too. It
    // also keeps two empty lists from passing as equal.
    QVERIFY(expected.size() > 10);

    d.Form.Threaded->setChecked(threaded);
    d.AnswerSubfolders();
    QVERIFY(d.FindAndWait());
    QStringList listed;
    // The path is made of Folder and Caption with nothing put between them. The lists are compared
    // unsorted, so the order must agree as well as the names.
    for (const weblist::TFoundFileRow& row : d.List.Rows())
        listed << QString::fromStdString(row.Folder.str() + row.Caption);
    QCOMPARE(listed, expected);
}

void FindFilesTest::statusChangesAtMostOncePerFolder()
{
    FindDialog d;
    // This also keeps the modal Subfolders dialog away, for which no answer is queued here.
    d.Form.Subfolders->setChecked(false);
    // Many matches in few folders: the status must not follow the files.
    for (int i = 0; i < 3000; ++i)
        d.Tree.Add("many/p" + std::to_string(i) + ".html");
    d.LocalFolder = d.Path("many");
    // The spy is attached before the search starts, so that the first message is counted too.
    QSignalSpy changes(d.Form.StatusBar, &QStatusBar::messageChanged);
    QVERIFY(d.FindAndWait());
    QCOMPARE(d.List.rowCount(), 3000);
    QVERIFY2(changes.count() <= 2, qPrintable(QString::number(changes.count())));  // the folder, the summary
    QVERIFY(d.Form.StatusBar->currentMessage().startsWith("1 folder(s) searched and 3000 file(s) found - "));
}

// Two modes and three ways to stop make six rows, named for example "threaded, Esc key".
void FindFilesTest::stopKeepsTheRowsFound_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QString>("how");
    for (bool threaded : {true, false}) {
        const char* mode = threaded ? "threaded" : "unthreaded";
        for (const char* how : {"Stop button", "Esc key", "close"})
            QTest::addRow("%s, %s", mode, how) << threaded << QString(how);
    }
}

void FindFilesTest::stopKeepsTheRowsFound()
{
    QFETCH(bool, threaded);
    QFETCH(QString, how);
    FindDialog d;
    weblist::TMainForm& f = d.Form;
    f.Threaded->setChecked(threaded);
    // The key press and the close act on a window, so the form has to be on screen before the
    // search begins.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The text about cancelling is soon replaced by the summary, so every message is recorded as
    // it comes instead of being read at the end.
    QStringList statusSeen;
    connect(f.StatusBar, &QStatusBar::messageChanged, &f, [&](const QString& text) { statusSeen << text; });

    // Stopped while entering the third folder (blog/2020/): the five entries of the local
    // folder have been reported, nothing after them.
    d.InterruptAtFolder(3, [&] {
        if (how == "Stop button")
            f.StopButton->click();
        else if (how == "Esc key")
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
    });
    d.AnswerSubfolders();
    // The interruption and the dialog's answer are both in place by now, as the search may run
    // through before this call returns.
    f.FindButtonClick();
    QVERIFY(d.WaitIdle());
    QCOMPARE(d.SubfolderDialogsAnswered, 1);

    QCOMPARE(d.Rows(), QStringList(kAllRows.begin(), kAllRows.begin() + 5));
    // The third folder counts as searched because it was entered, although none of its files were
    // listed.
    QVERIFY2(f.StatusBar->currentMessage().startsWith(
                 "Search cancelled - 3 folder(s) searched and 5 file(s) found - "),
             qPrintable(f.StatusBar->currentMessage()));
    QVERIFY(statusSeen.contains("Cancelling search, please wait..."));
    QVERIFY(f.FindFile.Aborted() && !f.FindFile.Busy());
    QVERIFY(f.FindButton->isEnabled() && !f.StopButton->isEnabled());
    // Closing during a search must both cancel it and hide the form, while the other two ways
    // leave the form open.
    QCOMPARE(f.isVisible(), how != "close");
}

void FindFilesTest::missingOrEmptyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("summaryStart");
    QTest::addColumn<QString>("summaryEnd");
    // The summary is split in two around the elapsed time, which cannot be known beforehand.
    QTest::newRow("empty local folder") << "" << "0 folder(s) searched and 0 file(s) found - " << " second(s)";
    // A folder that is missing counts as one searched and also as one that could not be read,
    // whereas an empty name starts no walk and reports no error.
    QTest::newRow("missing local folder") << "/nonexistent-brindle-folder"
                                          << "1 folder(s) searched and 0 file(s) found - "
                                          << " second(s) - 1 folder(s) or file(s) could not be read";
}

void FindFilesTest::missingOrEmptyFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, summaryStart);
    QFETCH(QString, summaryEnd);
    for (bool threaded : {true, false}) {
        FindDialog d;
        d.LocalFolder = folder;
        d.Form.Threaded->setChecked(threaded);
        // The queued answer does nothing if no dialog is open when it runs, so it can be set up
        // for both rows.
        d.AnswerSubfolders();
        QVERIFY(d.FindAndWait());
        QCOMPARE(d.SubfolderItems, QStringList());
        QCOMPARE(d.List.rowCount(), 0);
        QVERIFY2(d.Form.StatusBar->currentMessage().startsWith(summaryStart),
                 qPrintable(d.Form.StatusBar->currentMessage()));
        QVERIFY2(d.Form.StatusBar->currentMessage().endsWith(summaryEnd),
                 qPrintable(d.Form.StatusBar->currentMessage()));
    }
}

void FindFilesTest::enterPressesTheFocusedButtonElseFind_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Close") << "btnClose" << "btnClose";
    QTest::newRow("Stop") << "StopButton" << "StopButton";
    QTest::newRow("Find") << "FindButton" << "FindButton";
    QTest::newRow("the masks") << "Filename" << "FindButton";
    QTest::newRow("a check box") << "Threaded" << "FindButton";
}

void FindFilesTest::enterPressesTheFocusedButtonElseFind()
{
    QFETCH(QString, focus);
    QFETCH(QString, pressed);
    FindDialog d;
    weblist::TMainForm& f = d.Form;
    // Some rows start a real search, and the Subfolders dialog would block it with nobody to
    // answer.
    f.Subfolders->setChecked(false);
    f.StopButton->setEnabled(true);  // as during a search, so that it can take the focus
    f.show();
    f.activateWindow();
    // A widget gets the keyboard focus only in an active window, so setting it earlier would make
    // the focus check below fail.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QStringList clicked;
    // The button is captured by value since the loop variable changes with each turn. Watching all
    // three buttons also catches a key press that sets off two of them.
    for (QPushButton* button : {f.FindButton, f.StopButton, f.btnClose})
        connect(button, &QPushButton::clicked, &f, [&clicked, button] { clicked << button->objectName(); });

    QWidget* focused = f.findChild<QWidget*>(focus);
    focused->setFocus();
    // Checked before the key is sent, so that a control that refused the focus is not mistaken for
    // a wrong button being pressed.
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_Return);
    // Enter may have started a search, which must end before the dialog it reports to is
    // destroyed.
    QVERIFY(d.WaitIdle());
    QCOMPARE(clicked, QStringList{pressed});
    QCOMPARE(f.isVisible(), pressed != "btnClose");
}

// The class is declared in a source file, so its generated meta-object code has to be included
// after it, as below.
QTEST_MAIN(FindFilesTest)
#include "finddialog_test.moc"
