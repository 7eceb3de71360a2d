// Gives a dialog its share of "brindle.ini": restored the first time it is shown, saved each time
// it closes. A dialog is hidden, not closed, when it ends (accept, reject), so hiding is what saves.
#pragma once

#include "app/formsettings.h"

#include <QObject>

#include <memory>

class TFormStorageBinder : public QObject {
    Q_OBJECT

public:
    // Becomes a child of the dialog and lives as long as it; `storage` must outlive the dialog.
    TFormStorageBinder(QWidget* dialog, settings::TAppIniFileStorage& storage, std::string appStoragePath,
                       std::vector<settings::TKeptValue> keptValues);

    const settings::TFormStorage& Storage() const { return *formStorage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWidgetPlacementHost host_;
    std::unique_ptr<settings::TFormStorage> formStorage_;
};

// A kept integer read and written through a widget's Qt property, such as "ItemIndex".
settings::TKeptValue KeepIntegerProperty(QObject* object, const char* property);
