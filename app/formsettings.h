// Ties a window's widgets to its share of "brindle.ini": the placement host of a top-level
// window and one kept value per control property, named "component.Property" after the
// widget's objectName.
#pragma once

#include "app/settings/formstorage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QString;
class QTimeEdit;
class QWidget;

class TWidgetPlacementHost : public settings::TFormStorageHost {
public:
    // A window with a fixed border takes only the stored left and top.
    explicit TWidgetPlacementHost(QWidget* window, bool sizeable = true) : window_(window), sizeable_(sizeable) {}

    settings::TScreenMetrics Screen() const override;
    settings::TWindowPlacement Placement() const override;
    // The stored rectangle, made no larger than the screen's available area (nor smaller
    // than the window's minimum) and moved wholly onto it unless a title bar's worth of the
    // window shows there.
    void RestorePlacement(const settings::TPlacementRestore& restore) override;

private:
    QWidget* window_;
    bool sizeable_;
};

// A changed box is set as a click would set it: its clicked and toggled handlers run.
settings::TKeptValue KeepChecked(QCheckBox* box);
// The list and the selected index are set without raising the box's change handlers. An
// editable box keeps the index of the item its text names, -1 for a text of none, so that
// a text typed over the chosen item never comes back as that item.
settings::TKeptValue KeepItems(QComboBox* box);
settings::TKeptValue KeepItemIndex(QComboBox* box);
// The checked button's id in a group of radio buttons shown as `group`.
settings::TKeptValue KeepItemIndex(const QWidget* group, QButtonGroup* buttons);
settings::TKeptValue KeepText(QLineEdit* edit);
settings::TKeptValue KeepValue(QSpinBox* box);
// Dates and times travel as day numbers: days since 30 December 1899, the time as the fraction.
settings::TKeptValue KeepDate(QDateEdit* edit);
settings::TKeptValue KeepTime(QTimeEdit* edit);
