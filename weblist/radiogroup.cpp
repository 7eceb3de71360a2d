#include "weblist/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace weblist {

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, int Columns, QWidget* Parent)
    : QGroupBox(Caption, Parent), buttons_(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], this);
        buttons_->addButton(button, i);
        grid->addWidget(button, i / Columns, i % Columns);
    }
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit ItemIndexChanged(ItemIndex());
    });
}

int TRadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int Index)
{
    // An index past either end, as a damaged settings file may hold, chooses the last item.
    if (Index < -1 || Index >= Count())
        Index = Count() - 1;
    if (QAbstractButton* button = buttons_->button(Index)) {
        button->setChecked(true);
        return;
    }
    // No item: a plain uncheck would be refused by the exclusive group.
    if (QAbstractButton* checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
        emit ItemIndexChanged(-1);
    }
}

QRadioButton* TRadioGroup::Item(int Index) const
{
    return qobject_cast<QRadioButton*>(buttons_->button(Index));
}

int TRadioGroup::Count() const
{
    return static_cast<int>(buttons_->buttons().size());
}

}  // namespace weblist
