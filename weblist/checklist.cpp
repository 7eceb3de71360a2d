/*
 * Gives a list widget an accessibility tree of its own, in which the rows are the children and a
 * row answers as a check box. The first list built installs a factory; when Qt asks for a list's
 * interface, the factory makes it, and that interface makes item interfaces by row on demand and
 * keeps their ids. An item interface holds a persistent index, so it follows its item when rows
 * move, and reads text, state and position from the live widget at the time of the call. Tick
 * changes travel the other way, as events sent from the itemChanged handler.
 */
#include "weblist/checklist.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace weblist {
namespace {

// One item of the list as a check box.
class TCheckItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TCheckItemAccessible(TCheckList* List, const QModelIndex& Index) : list_(List), index_(Index) {}

    int Row() const { return index_.row(); }

    // Turns false when the list is destroyed or the row is removed, because both members notice
    // that themselves. Item() checks it before touching the list.
    bool isValid() const override { return list_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name && Item() ? Item()->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!Item())
            return {};
        const QRect local = list_->visualItemRect(Item());
        // visualItemRect counts from the viewport's corner, so the viewport does the mapping;
        // mapping through the list would be off by its frame.
        return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QListWidgetItem* item = Item();
        if (!item)
            return state;
        state.checkable = true;
        state.checked = item->checkState() == Qt::Checked;
        state.focusable = true;
        state.selectable = true;
        state.selected = item->isSelected();
        state.focused = list_->hasFocus() && list_->currentItem() == item;
        state.offscreen = !list_->viewport()->rect().intersects(list_->visualItemRect(item));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& Name) override
    {
        QListWidgetItem* item = Item();
        if (!item)
            return;
        // Any state but Checked becomes Checked. No event is sent here, since setCheckState emits
        // itemChanged and the constructor's handler reports the change.
        if (Name == toggleAction()) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (Name == setFocusAction()) {
            list_->setCurrentItem(item);
            list_->setFocus();
        }
    }

private:
    QListWidgetItem* Item() const { return isValid() ? list_->item(index_.row()) : nullptr; }

    QPointer<TCheckList> list_;
    QPersistentModelIndex index_;
};

// The list with its items, and nothing else, as children.
class TCheckListAccessible : public QAccessibleWidget {
public:
    explicit TCheckListAccessible(TCheckList* List) : QAccessibleWidget(List, QAccessible::List) {}
    ~TCheckListAccessible() override
    {
        for (const QAccessible::Id id : children_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return List()->count(); }

    // Made on first demand and kept, registered, as Qt's accessibility expects of children.
    QAccessibleInterface* child(int Index) const override
    {
        if (Index < 0 || Index >= List()->count())
            return nullptr;
        // Asking for row 5 first makes six slots, with 0 in the five before it.
        if (children_.size() <= std::size_t(Index))
            children_.resize(std::size_t(Index) + 1, 0);
        QAccessible::Id& id = children_[std::size_t(Index)];
        if (id != 0) {
            auto* kept = static_cast<TCheckItemAccessible*>(QAccessible::accessibleInterface(id));
            // After row 0 is removed, slot 0 holds an invalid interface and slot 1 holds one that
            // now reports row 0. Both fail this test and are replaced when next asked for.
            if (kept && kept->isValid() && kept->Row() == Index)
                return kept;
            QAccessible::deleteAccessibleInterface(id);  // its item went or moved
        }
        auto* made = new TCheckItemAccessible(List(), List()->model()->index(Index, 0));
        id = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // The cast comes after a match with a registered id, so a foreign interface is never cast.
        // The answer is the item's present row, which can differ from the slot i.
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i] != 0 && QAccessible::accessibleInterface(children_[i]) == Child)
                return static_cast<const TCheckItemAccessible*>(Child)->Row();
        return -1;
    }

    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // Accessibility passes screen coordinates, while indexAt expects the viewport's.
        const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(X, Y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int current = List()->currentRow();
        return List()->hasFocus() && current >= 0 ? child(current) : nullptr;
    }

private:
    TCheckList* List() const { return static_cast<TCheckList*>(widget()); }

    mutable std::vector<QAccessible::Id> children_;  // by row; 0 where none was asked for
};

QAccessibleInterface* CheckListFactory(const QString& ClassName, QObject* Object)
{
    // Qt offers a factory the class names from the most derived upwards, so a subclass of
    // TCheckList gets here too. A null result lets Qt try elsewhere.
    if (ClassName == QLatin1String(TCheckList::staticMetaObject.className()))
        if (auto* list = qobject_cast<TCheckList*>(Object))
            return new TCheckListAccessible(list);
    return nullptr;
}

}  // namespace

TCheckList::TCheckList(QWidget* Parent) : QListWidget(Parent)
{
    // A static local is initialised once, so further lists do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(CheckListFactory);
        return true;
    }();
    Q_UNUSED(installed);

    // A tick changed by the keyboard, a click or a button reaches the screen reader.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!QAccessible::isActive())
            return;
        QAccessible::State changed;
        // Marks which flag changed, not its new value, so it is true for an unticked item as well;
        // the new value is read from the child's state().
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(row(Item));
        QAccessible::updateAccessibility(&event);
    });
}

}  // namespace weblist
