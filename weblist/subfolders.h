// TfrmSubfolders: the "Subfolders" dialog. Before a search with subfolders it lists every
// folder below the local folder, all ticked; the folders the user unticks are left out of
// the search with everything below them. Made for one choice; it frees itself when closed.
#pragma once

#include "findfile/findfile.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace weblist {

class TfrmSubfolders : public QDialog {
    Q_OBJECT

public:
    // Modal results: OK, and Cancel or the close box.
    enum { mrOk = 1, mrCancel = 2 };

    explicit TfrmSubfolders(QWidget* Parent);

    // Lists, in the order the search enters them, the folders below Location that a search
    // with these masks enters, and ticks them all. Runs to its end before it returns.
    void LoadSubfolders(const QString& FileMasks, const QString& Location);

    // The unticked items' folders, first to last.
    std::vector<std::string> UntickedFolders() const;

    QListWidget* FoundFiles;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* btnSelect;
    QPushButton* btnDeselect;
    findfile::TFindFile FindFile;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FindFileSearchBegin();
    void FindFileFolderChange(const std::string& Folder);
    void SetAllTicked(bool Ticked);

    std::string location_;
};

}  // namespace weblist
