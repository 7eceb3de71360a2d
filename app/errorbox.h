// The application's standard error box, and the one place where exceptions are turned
// into it: Qt does not carry exceptions through its event loop, so no slot may let one out.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// A critical message box titled with the application's name.
void ShowErrorBox(QWidget* parent, const QString& text);

// The text to show for the exception in flight (or the given one).
QString ErrorText(std::exception_ptr error);

// Runs work; an exception it throws goes to report (by default the error box) instead of
// travelling on. Returns whether work finished without one.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& work,
                        const std::function<void(const QString&)>& report = {});
