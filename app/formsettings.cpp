/*
 * Translates between Qt widgets and the values a form storage keeps. TWidgetPlacementHost reports
 * a window's screen, show state and normal rectangle, and on restoring fits the stored rectangle
 * to a present screen before it applies the state. The Keep functions pair a name with a getter
 * and a setter that hold the widget's raw pointer, so the widget must outlive the kept value.
 * Stored numbers out of range are ignored, clamped or reduced to a fraction of a day. A combo box
 * needs its items restored before its index.
 */
#include "app/formsettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include "app/settings/inidata.h"

#include <algorithm>
#include <cmath>

namespace {

using settings::TKeptValue;

constexpr double MillisecondsPerDay = 86400000.0;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

// The name is fixed when the kept value is made, so the widget needs its objectName by then; a
// later rename does not change the key.
std::string Name(const QWidget* widget, const char* property)
{
    return widget->objectName().toStdString() + "." + property;
}

std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString FromBytes(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A stored window rectangle made to fit the screen's available area: no larger than it but
// not below the window's minimum. A window that shows a title bar's height of its top over a
// few title bars' width stays where it was put; one that does not is moved, the least way,
// wholly onto the area.
QRect FitToScreen(QRect rect, const QSize& minimum, const QRect& available, int titleBar)
{
    // The minimum is applied last and so wins over the screen: on an area 600 high, a stored
    // height of 900 becomes 600, or 700 if that is the window's minimum.
    rect.setSize(rect.size().boundedTo(available.size()).expandedTo(minimum));
    const QRect titleStrip(rect.left(), rect.top(), rect.width(), titleBar);
    const QRect shown = titleStrip.intersected(available);
    // With a title bar of 30 pixels, a window 800 wide must show all 30 pixels of the strip's
    // height and at least 120 of its width. A window narrower than four title bars must show its
    // whole width.
    if (shown.height() >= titleBar && shown.width() >= std::min(rect.width(), 4 * titleBar))
        return rect;
    // On an area from 0 to 1919, a window 800 wide stored at left 1900 moves to 1120; the + 1 is
    // there because QRect::right() is the last pixel inside. The inner std::max matters when the
    // window is larger than the area: it keeps the upper bound from falling below the lower, which
    // std::clamp does not allow, and the window starts at the area's left edge.
    const int left = std::clamp(rect.left(), available.left(), std::max(available.left(), available.right() + 1 - rect.width()));
    const int top = std::clamp(rect.top(), available.top(), std::max(available.top(), available.bottom() + 1 - rect.height()));
    rect.moveTo(left, top);
    return rect;
}

// The screen a stored rectangle was on, else the window's own.
const QScreen* ScreenFor(const QRect& rect, const QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    return window->screen();
}

// The item that the box's text names: the chosen one while it still does, else the first
// that does, letter case aside as remembered URLs compare; -1 for a text of no item.
int ItemNamedByText(const QComboBox* box)
{
    if (!box->isEditable())
        return box->currentIndex();
    const std::string text = ToBytes(box->currentText());
    const int current = box->currentIndex();
    // The chosen item is tried first so that, of two items differing only in letter case, the
    // second is not reported as the first once it is chosen.
    if (current >= 0 && settings::SameName(ToBytes(box->itemText(current)), text))
        return current;
    for (int i = 0; i < box->count(); ++i)
        if (settings::SameName(ToBytes(box->itemText(i)), text))
            return i;
    return -1;
}

}  // namespace

settings::TScreenMetrics TWidgetPlacementHost::Screen() const
{
    const QScreen* screen = window_->screen();
    if (!screen)
        return {};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height(), qRound(screen->logicalDotsPerInch())};
}

settings::TWindowPlacement TWidgetPlacementHost::Placement() const
{
    settings::TWindowPlacement placement;
    const Qt::WindowStates state = window_->windowState();
    if (state & Qt::WindowMinimized) {
        placement.ShowCmd = settings::SW_SHOWMINIMIZED;
        // A minimized window that was maximized before carries both state bits; the flag keeps the
        // second, as ShowCmd already says minimized.
        if (state & Qt::WindowMaximized)
            placement.Flags = settings::WPF_RESTORETOMAXIMIZED;
    } else if (state & Qt::WindowMaximized) {
        placement.ShowCmd = settings::SW_SHOWMAXIMIZED;
    }
    // The place the window returns to when it is neither maximized nor minimized.
    const QRect normal = window_->normalGeometry().isValid() && (state & (Qt::WindowMaximized | Qt::WindowMinimized))
        ? window_->normalGeometry()
        : window_->geometry();
    // Right and bottom are exclusive here: left 100 and width 800 give 900, where QRect::right()
    // would give 899. RestorePlacement subtracts left again to get the width, so both must keep
    // this convention.
    placement.NormalRect = {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    return placement;
}

void TWidgetPlacementHost::RestorePlacement(const settings::TPlacementRestore& restore)
{
    if (restore.NormalRect) {
        // The stored numbers held to what a window system can place, so that no sum overflows.
        const auto held = [](qint64 value) { return int(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); };
        const auto& r = *restore.NormalRect;
        QRect rect(held(r.Left), held(r.Top), held(qint64(r.Right) - r.Left), held(qint64(r.Bottom) - r.Top));
        if (!sizeable_)
            rect.setSize(window_->size());
        // A damaged or hostile file, or a screen that has gone, must not leave the window
        // huge or out of reach.
        if (const QScreen* screen = ScreenFor(rect, window_))
            rect = FitToScreen(rect, window_->minimumSize(), screen->availableGeometry(),
                               window_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_));
        // The geometry is set before the state, so that a window maximized below has this as the
        // rectangle to return to.
        window_->setGeometry(rect);
    }
    switch (restore.State) {
    case settings::TWindowShowState::Maximized:
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        break;
    case settings::TWindowShowState::Minimized:
        window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
        break;
    case settings::TWindowShowState::Normal:
        break;
    }
}

TKeptValue KeepChecked(QCheckBox* box)
{
    return {Name(box, "Checked"), settings::TBooleanProperty{[box] { return box->isChecked(); },
                                                             [box](const bool& checked) {
                                                                 // setChecked emits toggled but not clicked, so
                                                                 // clicked is emitted by hand below; a box already in
                                                                 // the stored state returns early and runs no
                                                                 // handler.
                                                                 if (box->isChecked() == checked)
                                                                     return;
                                                                 box->setChecked(checked);
                                                                 emit box->clicked(checked);
                                                             }}};
}

TKeptValue KeepItems(QComboBox* box)
{
    return {Name(box, "Items"), settings::TStringListProperty{[box] {
                                                                  std::vector<std::string> items;
                                                                  for (int i = 0; i < box->count(); ++i)
                                                                      items.push_back(ToBytes(box->itemText(i)));
                                                                  return items;
                                                              },
                                                              [box](const std::vector<std::string>& items) {
                                                                  const QSignalBlocker blocker(box);
                                                                  const QString text = box->currentText();
                                                                  box->clear();
                                                                  for (const auto& item : items)
                                                                      box->addItem(FromBytes(item));
                                                                  // Qt selects the first item added to an empty box;
                                                                  // -1 undoes that, so no item is chosen until
                                                                  // KeepItemIndex's setter runs. Restored the other
                                                                  // way round, the index would be lost here.
                                                                  box->setCurrentIndex(-1);
                                                                  box->setEditText(text);
                                                              }}};
}

TKeptValue KeepItemIndex(QComboBox* box)
{
    return {Name(box, "ItemIndex"), settings::TIntegerProperty{[box] { return ItemNamedByText(box); },
                                                               [box](const int& index) {
                                                                   // The range is that of the items present now: with
                                                                   // three items, 2 is taken and 3 is ignored, leaving
                                                                   // the choice as it was.
                                                                   if (index < -1 || index >= box->count())
                                                                       return;
                                                                   const QSignalBlocker blocker(box);
                                                                   box->setCurrentIndex(index);
                                                                   if (index < 0)
                                                                       box->setEditText(QString());
                                                               }}};
}

TKeptValue KeepItemIndex(const QWidget* group, QButtonGroup* buttons)
{
    // checkedId() is -1 when no button is checked; restoring an id that no button has changes
    // nothing.
    return {Name(group, "ItemIndex"), settings::TIntegerProperty{[buttons] { return buttons->checkedId(); },
                                                                 [buttons](const int& index) {
                                                                     if (QAbstractButton* b = buttons->button(index))
                                                                         b->setChecked(true);
                                                                 }}};
}

TKeptValue KeepText(QLineEdit* edit)
{
    return {Name(edit, "Text"), settings::TStringProperty{[edit] { return ToBytes(edit->text()); },
                                                          [edit](const std::string& text) { edit->setText(FromBytes(text)); }}};
}

TKeptValue KeepValue(QSpinBox* box)
{
    return {Name(box, "Value"), settings::TFloatProperty{[box] { return static_cast<double>(box->value()); },
                                                         [box](const double& value) {
                                                             // Clamped while still a double, so that the rounded
                                                             // result fits an int: with a range of 1 to 100,
                                                             // 250.0 gives 100 and 2.5 gives 3.
                                                             const double clamped = std::clamp(
                                                                 value, double(box->minimum()), double(box->maximum()));
                                                             box->setValue(static_cast<int>(std::lround(clamped)));
                                                         }}};
}

TKeptValue KeepDate(QDateEdit* edit)
{
    return {Name(edit, "Date"), settings::TFloatProperty{[edit] { return double(DayZero().daysTo(edit->date())); },
                                                         [edit](const double& days) {
                                                             // floor drops a time of day: 45000.75 gives day
                                                             // 45000, which is 15 March 2023. A NaN fails the
                                                             // comparison too and leaves the date as it is.
                                                             if (std::fabs(days) < 3.0e6)  // beyond: no calendar date
                                                                 edit->setDate(DayZero().addDays(
                                                                     static_cast<qint64>(std::floor(days))));
                                                         }}};
}

TKeptValue KeepTime(QTimeEdit* edit)
{
    return {Name(edit, "Time"), settings::TFloatProperty{[edit] {
                                                             return edit->time().msecsSinceStartOfDay() / MillisecondsPerDay;
                                                         },
                                                         [edit](const double& days) {
                                                             // Only the part after the decimal point counts, its
                                                             // sign dropped: 45000.75 and 0.75 both give 18:00.
                                                             const double fraction = std::fabs(days - std::trunc(days));
                                                             const int ms = static_cast<int>(std::lround(fraction * MillisecondsPerDay));
                                                             // Rounding can reach a full day: 0.9999999999 gives
                                                             // 86400000, which is no valid time, and the
                                                             // remainder turns it into midnight.
                                                             edit->setTime(QTime::fromMSecsSinceStartOfDay(ms % 86400000));
                                                         }}};
}
