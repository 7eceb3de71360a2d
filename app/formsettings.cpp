#include "formsettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using settings::TKeptValue;

constexpr double MillisecondsPerDay = 86400000.0;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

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
        if (state & Qt::WindowMaximized)
            placement.Flags = settings::WPF_RESTORETOMAXIMIZED;
    } else if (state & Qt::WindowMaximized) {
        placement.ShowCmd = settings::SW_SHOWMAXIMIZED;
    }
    // The place the window returns to when it is neither maximized nor minimized.
    const QRect normal = window_->normalGeometry().isValid() && (state & (Qt::WindowMaximized | Qt::WindowMinimized))
        ? window_->normalGeometry()
        : window_->geometry();
    placement.NormalRect = {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    return placement;
}

void TWidgetPlacementHost::RestorePlacement(const settings::TPlacementRestore& restore)
{
    if (restore.NormalRect) {
        const auto& r = *restore.NormalRect;
        if (sizeable_)
            window_->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        else
            window_->setGeometry(r.Left, r.Top, window_->width(), window_->height());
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
                                                                  box->setCurrentIndex(-1);
                                                                  box->setEditText(text);
                                                              }}};
}

TKeptValue KeepItemIndex(QComboBox* box)
{
    return {Name(box, "ItemIndex"), settings::TIntegerProperty{[box] { return box->currentIndex(); },
                                                               [box](const int& index) {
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
                                                             const double clamped = std::clamp(
                                                                 value, double(box->minimum()), double(box->maximum()));
                                                             box->setValue(static_cast<int>(std::lround(clamped)));
                                                         }}};
}

TKeptValue KeepDate(QDateEdit* edit)
{
    return {Name(edit, "Date"), settings::TFloatProperty{[edit] { return double(DayZero().daysTo(edit->date())); },
                                                         [edit](const double& days) {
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
                                                             const double fraction = std::fabs(days - std::trunc(days));
                                                             const int ms = static_cast<int>(std::lround(fraction * MillisecondsPerDay));
                                                             edit->setTime(QTime::fromMSecsSinceStartOfDay(ms % 86400000));
                                                         }}};
}
