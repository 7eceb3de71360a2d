// The found-files list: rows in the order the search reported them or the user sorted them,
// with the list's sort state. Rows are appended in batches, one insertion per batch.
#pragma once

#include "weblist/foundfilerow.h"

#include <QAbstractTableModel>

#include <deque>
#include <thread>
#include <vector>

namespace weblist {

// Rows in a deque: a growing list never moves the rows it already holds, so appending to a
// list of many thousand rows costs the same as appending to a short one.
using TFoundFileRows = std::deque<TFoundFileRow>;

class TFoundFilesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { colName, colLocation, colSize, colModified, ColumnCount };

    explicit TFoundFilesModel(QObject* parent = nullptr);
    ~TFoundFilesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TFoundFileRows& Rows() const { return rows_; }
    const TFoundFileRow& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

    void AppendRow(TFoundFileRow row);
    void AppendRows(std::vector<TFoundFileRow> batch);
    // Removes every row in one reset, so views repaint once.
    void Clear();
    // A search begins: no sort column, and the list empties.
    void BeginSearch();

    // The column the rows were last sorted by (-1 for none) and whether that was descending.
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    // A header click: the same column again flips the order, another one sorts ascending.
    void SortByColumn(int column);

    // Compare of two rows for the given sort column, negated when descending; 0 when no
    // column is set.
    static int CompareRows(const TFoundFileRow& a, const TFoundFileRow& b, int column, bool descending);

private:
    TFoundFileRows rows_;
    std::thread disposer_;  // frees the rows of a long list that was cleared
    int sortColumn_ = 0;
    bool sortDescending_ = false;
};

}  // namespace weblist
