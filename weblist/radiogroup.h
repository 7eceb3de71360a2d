// A framed group of radio buttons with one chosen item, addressed by its index.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace weblist {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
    // Kept by the form storage under this name; -1 when no item is chosen.
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged)

public:
    // Items stand in Columns columns, filled row by row.
    TRadioGroup(const QString& Caption, const QStringList& Items, int Columns, QWidget* Parent = nullptr);

    int ItemIndex() const;
    // -1 chooses no item; an index outside -1 to Count() - 1 chooses the last.
    void SetItemIndex(int Index);
    QRadioButton* Item(int Index) const;
    int Count() const;

signals:
    void ItemIndexChanged(int Index);

private:
    QButtonGroup* buttons_;
};

}  // namespace weblist
