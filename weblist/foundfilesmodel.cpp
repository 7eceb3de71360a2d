#include "weblist/foundfilesmodel.h"

#include "weblist/rowcompare.h"

#include <algorithm>

namespace weblist {
namespace {

const std::string& Field(const TFoundFileRow& row, int column)
{
    switch (column) {
    case TFoundFilesModel::colLocation:
        return row.Folder;
    case TFoundFilesModel::colSize:
        return row.SizeText;
    case TFoundFilesModel::colModified:
        return row.ModifiedText;
    default:
        return row.Caption;
    }
}

}  // namespace

TFoundFilesModel::TFoundFilesModel(QObject* parent) : QAbstractTableModel(parent) {}

TFoundFilesModel::~TFoundFilesModel()
{
    if (disposer_.joinable())
        disposer_.join();
}

int TFoundFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFoundFilesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFoundFilesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return QString::fromStdString(Field(rows_[static_cast<std::size_t>(index.row())], index.column()));
}

QVariant TFoundFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colName:
        return QStringLiteral("Name");
    case colLocation:
        return QStringLiteral("Location");
    case colSize:
        return QStringLiteral("Size");
    case colModified:
        return QStringLiteral("Modified");
    default:
        return {};
    }
}

void TFoundFilesModel::AppendRow(TFoundFileRow row)
{
    std::vector<TFoundFileRow> batch;
    batch.push_back(std::move(row));
    AppendRows(std::move(batch));
}

void TFoundFilesModel::AppendRows(std::vector<TFoundFileRow> batch)
{
    if (batch.empty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.size()) - 1);
    std::move(batch.begin(), batch.end(), std::back_inserter(rows_));
    endInsertRows();
}

void TFoundFilesModel::Clear()
{
    TFoundFileRows old;
    beginResetModel();
    old.swap(rows_);
    endResetModel();
    // Freeing a list of many thousand rows would hold up the window for tens of milliseconds
    // as a new search begins: a helper thread frees it instead.
    constexpr std::size_t kFreedHere = 10'000;
    if (old.size() <= kFreedHere)
        return;
    if (disposer_.joinable())
        disposer_.join();
    disposer_ = std::thread([rows = std::move(old)]() mutable { rows.clear(); });
}

void TFoundFilesModel::BeginSearch()
{
    sortColumn_ = -1;
    Clear();
}

void TFoundFilesModel::SortByColumn(int column)
{
    if (column == sortColumn_) {
        sortDescending_ = !sortDescending_;
    } else {
        sortColumn_ = column;
        sortDescending_ = false;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> order(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return CompareRows(rows_[a], rows_[b], sortColumn_, sortDescending_) < 0;
    });
    TFoundFileRows sorted;
    std::vector<int> newPlace(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows_[order[i]]));
        newPlace[order[i]] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPlace[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TFoundFilesModel::CompareRows(const TFoundFileRow& a, const TFoundFileRow& b, int column, bool descending)
{
    if (column < 0)
        return 0;
    const int compare = CompareText(Field(a, column), Field(b, column));
    return descending ? -compare : compare;
}

}  // namespace weblist
