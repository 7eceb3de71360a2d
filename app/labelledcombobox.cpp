/*
 * Gives TLabelledComboBox its own accessible interface through a factory registered with Qt.
 * Constructing the first box installs the factory; when Qt later asks for a box's interface, the
 * factory matches the class name and wraps the object. The interface keeps no copies: each answer
 * is read from the live box, its popup view or its line edit.
 */
#include "app/labelledcombobox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// What a screen reader needs of a combo box: its name, its value, the list it opens (and its
// edit field when it has one), and the action that opens the list.
class TLabelledComboBoxAccessible : public QAccessibleWidget {
public:
    explicit TLabelledComboBoxAccessible(TLabelledComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        return QAccessibleWidget::text(kind);  // the name: the accessible name, else the buddy label
    }

    // Must agree with child(): index 0 is the popup's list, and index 1 is the edit field of an
    // editable box.
    int childCount() const override { return Box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because Qt keeps one cached interface per object, so asking
        // again for the same child yields the same address.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Box()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = Box()->isEditable();
        return state;
    }

    QStringList actionNames() const override
    {
        // These two names must stay in step with doAction, which opens the list for both and
        // leaves the rest to the base class.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TLabelledComboBox* Box() const { return static_cast<TLabelledComboBox*>(widget()); }
};

QAccessibleInterface* LabelledComboBoxFactory(const QString& className, QObject* object)
{
    // Returning null for other classes lets Qt go on to its remaining factories.
    if (className == QLatin1String(TLabelledComboBox::staticMetaObject.className()))
        if (auto* box = qobject_cast<TLabelledComboBox*>(object))
            return new TLabelledComboBoxAccessible(box);
    return nullptr;
}

}  // namespace

TLabelledComboBox::TLabelledComboBox(QWidget* parent) : QComboBox(parent)
{
    // A static local is initialised once, so the factory is registered once however many boxes are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(LabelledComboBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
