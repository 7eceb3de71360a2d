// The Subfolders dialog: what it lists, and what the Find dialog's search leaves out after it.
#include "tests/weblist/findfixture.h"
#include "weblist/qtmainthread.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>

using findtest::FindDialog;
using findtest::kAllRows;
using findtest::kSubfolders;
using weblist::TfrmSubfolders;

namespace {

using Choice = std::function<void(TfrmSubfolders&)>;

// Items hold full paths with a final slash. Matching the end with a leading slash makes "docs/"
// hit only the docs folder, not docs/api/ below it; a folder of that name deeper in the tree would
// match as well.
void Untick(TfrmSubfolders& Dialog, const QString& Folder)
{
    for (int i = 0; i < Dialog.FoundFiles->count(); ++i)
        if (Dialog.FoundFiles->item(i)->text().endsWith("/" + Folder))
            Dialog.FoundFiles->item(i)->setCheckState(Qt::Unchecked);
}

// Searching backwards from position 0 is a starts-with test. A path outside the tree stays whole
// and so shows up in the comparison.
QStringList Relative(const std::vector<std::string>& Folders, const std::string& Root)
{
    QStringList out;
    for (const std::string& f : Folders)
        out << QString::fromStdString(f.substr(f.rfind(Root, 0) == 0 ? Root.size() : 0));
    return out;
}

}  // namespace

// Lets the test table store a Choice in a QVariant. It has to stand at global scope and before the
// first column or fetch of that type.
Q_DECLARE_METATYPE(Choice)

class SubfoldersTest : public QObject {
    Q_OBJECT

    weblist::TQtMainThread mainThread_;

private slots:
    // Qt Test runs this once before the first test, so the search engine can reach the main thread
    // in all of them.
    void initTestCase() { findfile::SetMainThread(&mainThread_); }
    // Clears the engine's pointer while mainThread_ still exists, as the object goes away with
    // this class.
    void cleanupTestCase() { findfile::SetMainThread(nullptr); }

    void listsEveryFolderBelowTheLocation_data();
    void listsEveryFolderBelowTheLocation();
    void closesWithItsResultAndFreesItself_data();
    void closesWithItsResultAndFreesItself();
    void choiceBecomesExcludedFolders_data();
    void choiceBecomesExcludedFolders();
    void enterPressesTheFocusedButtonElseOK_data();
    void enterPressesTheFocusedButtonElseOK();
    void foldersReachAScreenReaderAsCheckBoxes();
};

void SubfoldersTest::listsEveryFolderBelowTheLocation_data()
{
    QTest::addColumn<QString>("location");  // "R/" stands for the tree's root, with its slash
    QTest::addColumn<QStringList>("items");
    QTest::newRow("with final separator") << "R/" << kSubfolders;
    QTest::newRow("without final separator") << "R" << kSubfolders;
    // With several locations the location folders are items too, so img/ appears although it has
    // nothing below it; a single location lists only what lies below.
    QTest::newRow("two locations: both listed")
        << "R/docs;R/img" << QStringList{"docs/", "docs/api/", "docs/api/deep/", "img/"};
    QTest::newRow("empty location") << "" << QStringList{};
    QTest::newRow("missing location") << "R/none" << QStringList{};
}

void SubfoldersTest::listsEveryFolderBelowTheLocation()
{
    QFETCH(QString, location);
    QFETCH(QStringList, items);
    FindDialog d;
    QString root = QString::fromStdString(d.Tree.Root());
    // Without its final separator the root fits both forms: "R/" ends in one slash and "R" in
    // none. The other letters in the table are lower case, so the replacement touches only the
    // marker.
    root.chop(1);
    location.replace("R", root);

    auto* dialog = new TfrmSubfolders(nullptr);
    // Becomes null when the dialog is destroyed, which is how the test sees that it freed itself.
    QPointer<TfrmSubfolders> alive(dialog);
    dialog->LoadSubfolders("*.htm?;*.php", location);
    QStringList listed;
    for (int i = 0; i < dialog->FoundFiles->count(); ++i) {
        QListWidgetItem* item = dialog->FoundFiles->item(i);
        QCOMPARE(item->checkState(), Qt::Checked);
        listed << item->text().mid(root.size() + 1);
    }
    QCOMPARE(listed, items);
    QVERIFY(dialog->UntickedFolders().empty());
    dialog->btnDeselect->click();
    // Every item has to be reported as unticked; for the empty lists both counts are 0.
    QCOMPARE(dialog->UntickedFolders().size(), std::size_t(items.size()));
    dialog->btnSelect->click();
    QVERIFY(dialog->UntickedFolders().empty());
    dialog->close();
    // Closing only schedules the deletion, so the event loop must turn before the pointer can
    // become null.
    QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

void SubfoldersTest::closesWithItsResultAndFreesItself_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "Button1" << 1;
    // Cancel and the close box both give 2, not QDialog::Rejected, which is 0.
    QTest::newRow("Cancel") << "Button2" << 2;
    QTest::newRow("close box") << "" << 2;
}

void SubfoldersTest::closesWithItsResultAndFreesItself()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    FindDialog d;
    auto* dialog = new TfrmSubfolders(nullptr);
    QPointer<TfrmSubfolders> alive(dialog);
    dialog->LoadSubfolders("*.html", QString::fromStdString(d.Tree.Root()));
    // Queued before exec, which blocks until the dialog closes, and run by its event loop. The
    // button name is captured by copy.
    QTimer::singleShot(0, dialog, [dialog, button] {
        if (button.isEmpty())
            dialog->close();
        else
            dialog->findChild<QPushButton*>(button)->click();
    });
    int finished = -1;
    // The result is caught from the signal because the dialog no longer exists once exec returns
    // and cannot be asked; -1 would mean that no signal came.
    connect(dialog, &QDialog::finished, this, [&](int r) { finished = r; });
    dialog->exec();
    QCOMPARE(finished, result);
    QVERIFY(alive.isNull());
}

void SubfoldersTest::choiceBecomesExcludedFolders_data()
{
    QTest::addColumn<Choice>("choose");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("folders");

    // The first five expected rows are the files directly in the root, which remain when every
    // subfolder is excluded.
    const QStringList rootRows(kAllRows.begin(), kAllRows.begin() + 5);
    const Choice deselectAll = [](TfrmSubfolders& s) { s.btnDeselect->click(); };

    // Seven folders are the root and its six subfolders.
    QTest::newRow("all ticked, OK") << Choice{} << "Button1" << QStringList{} << kAllRows << 7;
    // docs/ is skipped with everything below it, though docs/api/ stays ticked; it is
    // entered and counted itself.
    QTest::newRow("folder unticked, its subfolders ticked")
        << Choice([](TfrmSubfolders& s) { Untick(s, "docs/"); }) << "Button1" << QStringList{"docs/"}
        << (rootRows + QStringList{"blog/2020/post.html"}) << 5;
    // All six are excluded, yet four count: the root and blog/, docs/ and img/, which are entered
    // and then skipped. The folders below them are never reached.
    QTest::newRow("deselect all, OK") << deselectAll << "Button1" << kSubfolders << rootRows << 4;
    // Leaving without OK drops the changed ticks but not the search, which then runs over the
    // whole tree.
    QTest::newRow("deselect all, Cancel") << deselectAll << "Button2" << QStringList{} << kAllRows << 7;
    QTest::newRow("deselect all, close box") << deselectAll << "" << QStringList{} << kAllRows << 7;
}

void SubfoldersTest::choiceBecomesExcludedFolders()
{
    QFETCH(Choice, choose);
    QFETCH(QString, button);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, rows);
    QFETCH(int, folders);

    // A search on its own thread and one on the main thread must give the same rows, exclusions
    // and counts.
    for (bool threaded : {true, false}) {
        FindDialog d;
        d.Form.Threaded->setChecked(threaded);
        d.Form.ExcludedFolders = {d.Tree.Root() + "blog/"};  // an earlier choice does not carry over
        // Has to be set up before Find starts, because the dialog opens during that call and waits
        // for an answer.
        d.AnswerSubfolders(choose, button);
        QVERIFY(d.FindAndWait());
        QCOMPARE(d.SubfolderDialogsAnswered, 1);
        QCOMPARE(d.SubfolderItems, kSubfolders);
        QCOMPARE(Relative(d.Form.ExcludedFolders, d.Tree.Root()), excluded);
        QCOMPARE(d.Rows(), rows);
        const QString summary = d.Form.StatusBar->currentMessage();
        // Only the start is compared, since the elapsed time after it changes from run to run.
        QVERIFY2(summary.startsWith(QString("%1 folder(s) searched and %2 file(s) found - ")
                                        .arg(folders)
                                        .arg(rows.size())),
                 qPrintable(summary));
    }
}

void SubfoldersTest::enterPressesTheFocusedButtonElseOK_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("result");  // 0: still open
    QTest::addColumn<int>("ticked");
    QTest::newRow("OK") << "Button1" << 1 << 6;
    QTest::newRow("Cancel") << "Button2" << 2 << 6;
    // Return presses the focused button itself, so all ticks go and the dialog stays open.
    QTest::newRow("Deselect all") << "btnDeselect" << 0 << 0;
    // The list does not use Return, so the key reaches OK.
    QTest::newRow("the list") << "FoundFiles" << 1 << 6;
}

void SubfoldersTest::enterPressesTheFocusedButtonElseOK()
{
    QFETCH(QString, focus);
    QFETCH(int, result);
    QFETCH(int, ticked);
    FindDialog d;
    auto* dialog = new TfrmSubfolders(nullptr);
    QPointer<TfrmSubfolders> alive(dialog);
    dialog->LoadSubfolders("*.html", QString::fromStdString(d.Tree.Root()));
    // 0 can stand for a dialog still open because its own results are 1 and 2.
    int finished = 0;
    connect(dialog, &QDialog::finished, this, [&](int r) { finished = r; });
    // Unlike exec, open returns at once, so the test can go on to set the focus and send the key.
    dialog->open();
    dialog->activateWindow();
    // Until the window is active, QApplication::focusWidget does not report the button as focused.
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    QWidget* focused = dialog->findChild<QWidget*>(focus);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(finished, result);
    // The dialog may be closed by now but is still there, since its deletion waits for the event
    // loop. Nothing that processes events may come between the key and this line.
    QCOMPARE(int(kSubfolders.size()) - int(dialog->UntickedFolders().size()), ticked);
    if (result == 0)
        dialog->close();
    QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

void SubfoldersTest::foldersReachAScreenReaderAsCheckBoxes()
{
    FindDialog d;
    auto* dialog = new TfrmSubfolders(nullptr);
    // The unique_ptr below becomes the only owner; with delete-on-close left on, closing the
    // dialog would free it a second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TfrmSubfolders> owner(dialog);
    dialog->LoadSubfolders("*.html", QString::fromStdString(d.Tree.Root()));
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    // Qt keeps and frees this interface, so the test must not delete it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog->FoundFiles);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), int(kSubfolders.size()));
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        QVERIFY(item && item->isValid());
        QCOMPARE(item->role(), QAccessible::CheckBox);
        QCOMPARE(item->text(QAccessible::Name), dialog->FoundFiles->item(i)->text());
        QVERIFY(item->state().checkable);
        QVERIFY(item->state().checked);
        QCOMPARE(list->indexOfChild(item), i);
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->child(i), item);  // the same interface each time
    }

    // Unticked and ticked again through the item's own action, as a screen reader does it.
    QAccessibleInterface* docs = list->child(2);
    // Child 2 is docs/, after blog/ and blog/2020/ in the listing order.
    QAccessibleActionInterface* actions = docs->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(docs->state().checkable);
    QVERIFY(!docs->state().checked);
    // The action has to change the tick that UntickedFolders reads, not just the state reported to
    // a screen reader.
    QCOMPARE(Relative(dialog->UntickedFolders(), d.Tree.Root()), QStringList{"docs/"});
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(dialog->UntickedFolders().empty());

    // Where the keyboard stands is where a screen reader starts.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(dialog->FoundFiles->currentRow(), 2);
    QCOMPARE(list->focusChild(), docs);
    const QRect itemRect = docs->rect();
    // rect and childAt both use screen coordinates, so the centre of the item must lead back to
    // it. This needs the dialog shown, as the items have no real place on the screen before.
    QCOMPARE(list->childAt(itemRect.center().x(), itemRect.center().y()), docs);
}

// Widgets need a full QApplication, which this macro creates, unlike the GUI-less one.
QTEST_MAIN(SubfoldersTest)
#include "subfolders_test.moc"
