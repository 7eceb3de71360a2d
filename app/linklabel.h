// A label that stands for a link: clicked (or activated from the keyboard) it reports its
// target, so the owner can hand it to the desktop; one colour, another under the mouse or
// with the focus, and the hand cursor.
#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>

class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    TLinkLabel(const QString& text, const QUrl& target, QWidget* parent = nullptr);

    QUrl Target() const { return target_; }
    void SetColors(const QColor& normal, const QColor& hover);

signals:
    void activated(const QUrl& target);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Open();
    void Paint(const QColor& color);

    QUrl target_;
    QColor normal_{Qt::darkBlue};
    QColor hover_{Qt::blue};
};
