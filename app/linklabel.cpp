/*
 * Makes a label act as a link by turning a left click, Return, Enter or Space into the activated
 * signal. The hover colour stands for mouse or focus: gaining either one paints it, and losing one
 * restores the normal colour only when the other is absent too.
 */
#include "app/linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, const QUrl& target, QWidget* parent)
    : QLabel(text, parent), target_(target)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(target.toDisplayString());
    setAccessibleDescription(target.toDisplayString());
    Paint(normal_);
}

void TLinkLabel::SetColors(const QColor& normal, const QColor& hover)
{
    normal_ = normal;
    hover_ = hover;
    // Applied at once, so a label already under the mouse or focused gets the new hover colour.
    Paint(underMouse() || hasFocus() ? hover_ : normal_);
}

void TLinkLabel::Paint(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TLinkLabel::Open()
{
    emit activated(target_);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label before the release does not activate the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Open();
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Open();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    Paint(hover_);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    // A label reached with Tab stays in the hover colour when the mouse crosses it and leaves.
    if (!hasFocus())
        Paint(normal_);
    QLabel::leaveEvent(event);
}

void TLinkLabel::focusInEvent(QFocusEvent* event)
{
    Paint(hover_);
    QLabel::focusInEvent(event);
}

void TLinkLabel::focusOutEvent(QFocusEvent* event)
{
    if (!underMouse())
        Paint(normal_);
    QLabel::focusOutEvent(event);
}
