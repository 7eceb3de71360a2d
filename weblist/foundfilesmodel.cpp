#include "weblist/foundfilesmodel.h"

#include "weblist/rowcompare.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace weblist {
namespace {

const std::string& Field(const TFoundFileRow& row, int column)
{
    switch (column) {
    case TFoundFilesModel::colLocation:
        return row.Folder.str();
    case TFoundFilesModel::colSize:
        return row.SizeText;
    case TFoundFilesModel::colModified:
        return row.ModifiedText;
    default:
        return row.Caption;
    }
}

// The first eight bytes of text, folded as CompareText folds them, in a number that orders
// as they do; a shorter text is padded with zero bytes, which no name holds, so a prefix
// still sorts first.
std::uint64_t FoldedHead(std::string_view text)
{
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        head = (head << 8) | static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte);
    }
    return head;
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
    // The rows' texts are sorted with their places, so a list of a million rows is neither
    // copied nor looked up in its deque at every compare, and most compares end at the texts'
    // first bytes kept beside them; then each row moves once, along the cycles of the new order.
    struct Key {
        std::uint64_t head;
        const std::string* text;
        std::size_t row;
    };
    std::vector<Key> keys(rows_.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& text = Field(rows_[i], sortColumn_);
        keys[i] = {FoldedHead(text), &text, i};
    }
    const bool descending = sortDescending_;
    std::stable_sort(keys.begin(), keys.end(), [descending](const Key& a, const Key& b) {
        const int compare = a.head != b.head ? (a.head < b.head ? -1 : 1) : CompareText(*a.text, *b.text);
        return descending ? compare > 0 : compare < 0;
    });
    std::vector<int> newPlace(before.isEmpty() ? 0 : rows_.size());
    for (std::size_t i = 0; i < newPlace.size(); ++i)
        newPlace[keys[i].row] = static_cast<int>(i);
    constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].row == kPlaced || keys[start].row == start)
            continue;
        TFoundFileRow held = std::move(rows_[start]);
        std::size_t place = start;
        while (keys[place].row != start) {
            const std::size_t from = keys[place].row;
            rows_[place] = std::move(rows_[from]);
            keys[place].row = kPlaced;
            place = from;
        }
        rows_[place] = std::move(held);
        keys[place].row = kPlaced;
    }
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
