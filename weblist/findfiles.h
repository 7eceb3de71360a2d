// TMainForm: the "Find Web Site files" dialog. It sets the criteria of its search
// component, runs the search on the main window's local folder, and turns every report
// into a row of the main window's found-files list. Created hidden at start-up; closing
// it only hides it.
#pragma once

#include "findfile/findfile.h"
#include "weblist/rowhandover.h"

#include <QDialog>
#include <QLocale>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimeEdit;

namespace weblist {

class TFoundFilesModel;
class TRadioGroup;

class TMainForm : public QDialog {
    Q_OBJECT

    // What the search handlers use; declared before FindFile so that they outlive a search
    // that is stopped when the dialog goes.
    TFoundFilesModel* list_;
    std::function<QString()> localFolder_;
    std::string searchLocation_;  // the location of the running search, for relative folders
    bool searchThreaded_ = false;
    QLocale rowLocale_;           // the worker builds rows with its own copy
    TRowHandOver handOver_;

public:
    // List: the main window's found-files list. LocalFolder: the text of its local-folder
    // field, read at each Find.
    TMainForm(QWidget* Parent, TFoundFilesModel* List, std::function<QString()> LocalFolder);
    ~TMainForm() override;

    // Tab "Name && Location"
    QLineEdit* Filename;
    QLineEdit* Phrase;
    QCheckBox* WholeWord;
    QCheckBox* IgnoreCase;
    QCheckBox* Subfolders;
    // Tab "Date"
    TRadioGroup* DateRangeChoice;
    QCheckBox* AD;
    QDateEdit* AfterDate;
    QCheckBox* AT;
    QTimeEdit* AfterTime;
    QCheckBox* BD;
    QDateEdit* BeforeDate;
    QCheckBox* BT;
    QTimeEdit* BeforeTime;
    // Tab "Advanced"
    QCheckBox* Archive;
    QCheckBox* Readonly;
    QCheckBox* Hidden;
    QCheckBox* System;
    QCheckBox* Directory;
    QCheckBox* ExactAttr;
    QSpinBox* SizeMin;
    QSpinBox* SizeMax;
    // Outside the tabs
    QTabWidget* PageControl;
    QPushButton* FindButton;
    QPushButton* StopButton;
    QProgressBar* Animate;
    QCheckBox* Threaded;
    QPushButton* btnClose;
    QStatusBar* StatusBar;

    // Folders the search skips with everything below them, as the search reports folders.
    std::vector<std::string> ExcludedFolders;
    findfile::TFindFile FindFile;

    int FolderCount = 0;
    std::uint32_t StartTick = 0;
    // Folders that could not be listed and files that could not be read for the phrase.
    std::atomic<int> UnreadableCount{0};

    // Fills the criteria and runs the search (after the Subfolders dialog when
    // "&Include subfolders" is ticked). Unthreaded, it returns when the search is over;
    // an error of that search reaches the caller.
    void FindButtonClick();
    // Stops a running search; does nothing otherwise.
    void StopButtonClick();

    // The criteria as the controls set them, into FindFile's criteria.
    void ReadCriteria(const std::string& Location);

    QString StatusText() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void reject() override;

private:
    QWidget* BuildNameTab();
    QWidget* BuildDateTab();
    QWidget* BuildAdvancedTab();
    void BindSearchEvents();
    void SetStatusText(const QString& Text);
    void ChooseSubfolders(const QString& Location);

    // Search events; the folder and file handlers run on the worker when threaded.
    void FindFileSearchBegin();
    void FindFileSearchFinish();
    void FindFileSearchAbort();
    void FindFileFolderChange(const std::string& Folder, findfile::TFolderIgnore& IgnoreFolder);
    void FindFileFileMatch(const std::string& Folder, const findfile::TSearchRec& FileInfo);
    // Main thread: puts what the worker gathered into the list and the status bar.
    void TakeReports();
    // Worker: has TakeReports run on the main thread.
    void TakeReportsLater();
};

}  // namespace weblist
