// The about box: made fresh for each showing, gone when closed.
#pragma once

#include <QDialog>

class QUrl;
class TUserPrompts;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // Links are handed to prompts' shell; the box deletes itself when it closes.
    TfrmAbout(TUserPrompts& prompts, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormKeyDown(QKeyEvent* event);
    TUserPrompts& prompts_;
};
