/*
 * Watches one dialog through an event filter and passes its showing and hiding to a form storage.
 * The storage reaches the window through host_, which is therefore built before it. As the
 * dialog's child, the binder goes when the dialog does.
 */
#include "app/formstoragebinder.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

TFormStorageBinder::TFormStorageBinder(QWidget* dialog, settings::TAppIniFileStorage& storage,
                                       std::string appStoragePath, std::vector<settings::TKeptValue> keptValues)
    : QObject(dialog),
      host_(dialog),
      formStorage_(std::make_unique<settings::TFormStorage>(storage, std::move(appStoragePath), host_,
                                                           std::move(keptValues)))
{
    dialog->installEventFilter(this);
}

bool TFormStorageBinder::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous showings and hidings come from the window system (minimizing), not from
    // opening or closing the dialog.
    if (watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            formStorage_->WindowShown();
        else if (event->type() == QEvent::Hide)
            formStorage_->WindowClosed();
    }
    // The base class returns false, so the dialog still gets the event itself.
    return QObject::eventFilter(watched, event);
}

settings::TKeptValue KeepIntegerProperty(QObject* object, const char* property)
{
    // toInt() gives 0 for a property that is missing or not convertible to a number.
    return {object->objectName().toStdString() + "." + property,
            settings::TIntegerProperty{[object, property] { return object->property(property).toInt(); },
                                       [object, property](const int& value) { object->setProperty(property, value); }}};
}
