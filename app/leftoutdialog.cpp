/*
 * Shows the left-out pages in a read-only table and copies them as a report. The constructor fills
 * row n from pages_[n] and nothing here sorts the table, so a row number doubles as an index into
 * pages_. The button and the shortcut both copy through SelectedText, which builds the report from
 * the pages themselves and not from the cells.
 */
#include "app/leftoutdialog.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// pages_ is a copy, so an open dialog keeps its rows when the caller's list is replaced.
TLeftOutDialog::TLeftOutDialog(const std::vector<sitemap::LeftOutPage>& pages, QWidget* parent)
    : QDialog(parent), pages_(pages)
{
    setObjectName(QStringLiteral("dlgLeftOut"));
    setWindowTitle(QStringLiteral("Left out"));
    table = new QTableWidget(static_cast<int>(pages_.size()), 3, this);
    table->setObjectName(QStringLiteral("tblLeftOut"));
    table->setHorizontalHeaderLabels({QStringLiteral("URL"), QStringLiteral("Reason"), QStringLiteral("Detail")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < table->rowCount(); ++row) {
        const sitemap::LeftOutPage& page = pages_[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(FromUtf8(page.url)));
        table->setItem(row, 1, new QTableWidgetItem(FromUtf8(sitemap::ReasonWord(page.reason))));
        table->setItem(row, 2, new QTableWidgetItem(FromUtf8(page.detail)));
    }
    // Called after the rows are filled, as the widths are measured from the cells' contents.
    table->resizeColumnsToContents();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role leaves the dialog open after a copy; Close has the reject role and arrives
    // as rejected.
    QPushButton* copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopyLeftOut"));
    connect(copy, &QPushButton::clicked, this, &TLeftOutDialog::CopyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Takes the key before the table's own copy handling, which would put just the current cell on
    // the clipboard.
    auto* copyKeys = new QShortcut(QKeySequence::Copy, table);
    connect(copyKeys, &QShortcut::activated, this, &TLeftOutDialog::CopyToClipboard);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(720, 360);
}

QString TLeftOutDialog::SelectedText() const
{
    // The set puts the rows in list order whatever the order of selection: clicking row 4 and then
    // row 1 yields 1, 4.
    std::set<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.insert(index.row());
    std::vector<sitemap::LeftOutPage> chosen;
    if (rows.empty())
        chosen = pages_;
    for (const int row : rows)
        chosen.push_back(pages_[static_cast<std::size_t>(row)]);
    return FromUtf8(sitemap::LeftOutReport(chosen));
}

void TLeftOutDialog::CopyToClipboard() const
{
    QGuiApplication::clipboard()->setText(SelectedText());
}
