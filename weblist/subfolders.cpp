/*
 * Runs a folder search to fill a checkable list, then reports which of the folders the user left
 * unticked. The constructor ties the search's callbacks to the list, so a load can follow at once:
 * the search start empties the list, each folder report adds a row, and the ticks are set once the
 * search has ended. The buttons and the close box all end in done(), which carries the modal
 * result.
 */
#include "weblist/subfolders.h"

#include "weblist/checklist.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace weblist {

namespace {

// Enter presses the button that has the focus; elsewhere it presses OK.
QPushButton* Button(const char* Name, const QString& Caption, QWidget* Parent)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoDefault(true);
    return button;
}

}  // namespace

TfrmSubfolders::TfrmSubfolders(QWidget* Parent) : QDialog(Parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmSubfolders"));
    setWindowTitle(QStringLiteral("Subfolders"));
    // Closing destroys the dialog, and exec() also deletes it before returning, so the unticked
    // folders must be read while finished() is being emitted, not afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);

    FoundFiles = new TCheckList(this);
    FoundFiles->setObjectName(QStringLiteral("FoundFiles"));
    FoundFiles->setAccessibleName(QStringLiteral("Subfolders"));
    FoundFiles->setUniformItemSizes(true);
    Button1 = Button("Button1", QStringLiteral("OK"), this);
    Button2 = Button("Button2", QStringLiteral("Cancel"), this);
    btnSelect = Button("btnSelect", QStringLiteral("Select all"), this);
    btnDeselect = Button("btnDeselect", QStringLiteral("Deselect all"), this);
    Button1->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnDeselect);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FoundFiles, 1);
    layout->addLayout(buttons);

    setMinimumSize(380, 255);
    resize(382, 255);

    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
    // mrCancel is 2, not QDialog::Rejected (0), so cancelling emits finished(2) but not
    // rejected(); OK gives 1, which equals QDialog::Accepted and emits accepted() too.
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { SetAllTicked(true); });
    connect(btnDeselect, &QPushButton::clicked, this, [this] { SetAllTicked(false); });

    FindFile.OnSearchBegin = [this](findfile::TFindFile&) { FindFileSearchBegin(); };
    FindFile.OnFolderChange = [this](findfile::TFindFile&, const std::string& Folder, findfile::TFolderIgnore&) {
        FindFileFolderChange(Folder);
    };
}

void TfrmSubfolders::reject()
{
    done(mrCancel);  // the close box drops the choice like Cancel
}

void TfrmSubfolders::keyPressEvent(QKeyEvent* Event)
{
    // No button answers Esc here: the choice is dropped only by Cancel or the close box.
    if (Event->key() == Qt::Key_Escape) {
        // QDialog's own handler would call reject() on Esc, so the key is consumed before it gets
        // there.
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmSubfolders::LoadSubfolders(const QString& FileMasks, const QString& Location)
{
    // Must be set before Execute(), because the folder callback compares against it during the
    // search.
    location_ = Location.toUtf8().toStdString();
    FindFile.Threaded = false;
    findfile::TFileCriteria& files = FindFile.Criteria().Files;
    files.FileName = FileMasks.toUtf8().toStdString();
    files.Location = location_;
    files.Subfolders = true;
    FindFile.Execute();
    // New rows have no check state and so show no box until this gives them one.
    SetAllTicked(true);
}

void TfrmSubfolders::FindFileSearchBegin()
{
    FoundFiles->setUpdatesEnabled(false);
    FoundFiles->clear();
    FoundFiles->setUpdatesEnabled(true);
}

// With location_ "/home/a", reports of "/home/a" and "/home/a/" are skipped, while "/home/a/b"
// becomes a row.
void TfrmSubfolders::FindFileFolderChange(const std::string& Folder)
{
    // The location itself is no subfolder; its own report ends with one separator.
    if (Folder == location_ || Folder == location_ + '/')
        return;
    auto* item = new QListWidgetItem(QString::fromUtf8(Folder));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // The raw bytes are kept beside the label, since a name that is not valid UTF-8 would not
    // survive the trip through QString.
    item->setData(Qt::UserRole, QByteArray::fromStdString(Folder));
    FoundFiles->addItem(item);
}

void TfrmSubfolders::SetAllTicked(bool Ticked)
{
    const Qt::CheckState state = Ticked ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < FoundFiles->count(); ++i)
        FoundFiles->item(i)->setCheckState(state);
}

// Rows are independent: unticking a folder leaves the rows below it ticked, and only the folder
// itself is returned.
std::vector<std::string> TfrmSubfolders::UntickedFolders() const
{
    std::vector<std::string> folders;
    for (int i = 0; i < FoundFiles->count(); ++i) {
        const QListWidgetItem* item = FoundFiles->item(i);
        if (item->checkState() != Qt::Checked)
            folders.push_back(item->data(Qt::UserRole).toByteArray().toStdString());
    }
    return folders;
}

}  // namespace weblist
