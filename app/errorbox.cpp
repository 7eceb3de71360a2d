/*
 * Turns exceptions into text for the user: RunReportingErrors runs the work, ErrorText words
 * whatever it threw, and the text goes to the given report function or, without one, to
 * ShowErrorBox.
 */
#include "app/errorbox.h"

#include <QApplication>
#include <QMessageBox>

void ShowErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

QString ErrorText(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to get at the exception's type; error must not be null, as
        // std::rethrow_exception requires.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

bool RunReportingErrors(QWidget* parent, const std::function<void()>& work,
                        const std::function<void(const QString&)>& report)
{
    try {
        work();
        return true;
    } catch (...) {
        const QString text = ErrorText(std::current_exception());
        if (report)
            report(text);
        else
            ShowErrorBox(parent, text);
        return false;
    }
}
