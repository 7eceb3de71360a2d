// The main window: the site's URL and local folder, the map options, the found-files list,
// and the five commands shared by the menu bar, the toolbar and the list's button.
#pragma once

#include "app/formsettings.h"
#include "app/generationrun.h"
#include "app/mapoptionsgroup.h"

#include "app/settings/appinifilestorage.h"
#include "app/settings/formstorage.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QStatusBar;
class QToolButton;
class QTableView;
class TUserPrompts;

namespace weblist {
class TFoundFilesModel;
class TMainForm;
}

class TfrmMain : public QMainWindow, private TRunHost {
    Q_OBJECT

public:
    // prompts answers the window's questions; the real dialogs when none is given.
    explicit TfrmMain(std::shared_ptr<TUserPrompts> prompts = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    weblist::TFoundFilesModel& FoundFilesModel() { return *foundFilesModel_; }
    bool IsGenerating() const { return Generating; }
    bool IsWebListCreated() const { return WebListCreated; }
    bool RunInProgress() const { return runInProgress_; }

    // How a header click learns whether the Find dialog's search is busy.
    void SetFindFileBusy(std::function<bool()> busy) { findFileBusy_ = std::move(busy); }

    // "brindle.ini" in memory, shared with the Find dialog's form storage; written when the
    // window is destroyed.
    settings::TAppIniFileStorage& AppStorage() { return *JvAppIniFileStorage1; }

    // Adds the URL to the list when no entry equals it, letter case aside, and stores the
    // folder for it in "conf.ini". Throws settings::EIniWriteError.
    void RememberURL();

    // The "Find Web Site files" dialog: Web Files List shows it, a run shows it and searches
    // with it, Stop stops its search, and header clicks wait for that search.
    void SetFindDialog(weblist::TMainForm* dialog);
    // The local-folder field's text, the location of the dialog's search.
    QString LocalFolderText() const;

    // Takes path as the local folder, as the browse button does: a file stands for its folder,
    // and the found files, which belong to the old folder, leave the list.
    void OpenFolder(const QString& path);
    // The folder the window opens once it has restored its kept values (brindle FOLDER).
    void SetStartFolder(const QString& path) { startFolder_ = path; }

public slots:
    void cmdStartExecute();
    void cmdStopExecute();
    void cmdAboutExecute();
    void cmdWebExecute();
    void cmdCreateWebListExecute();
    void Exit1Click();
    void FoundFilesColumnClick(int column);
    void FoundFilesDblClick();
    void edtLocalFolderAfterDialog();
    void edtURLChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A folder or file dropped from the file manager opens its folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The URL box keeps taking dropped links as text, but a dropped folder goes to the folder box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommands();
    // Open HTML Map and Open XML Map Folder: what the last run saved.
    void CreateOpenCommands();
    void CreateMenus();
    void CreateToolBar();
    void SetUpKeysAndDrops();
    QWidget* CreateControls();
    std::vector<settings::TKeptValue> KeptValues();
    void BrowseLocalFolder();
    void RunGeneration();
    // Names the files in the status text and lets the Open commands reach them.
    void ShowSavedMaps(const TWrittenMaps& written);
    void ShowSortIndicator();
    // Runs a handler's work; an exception ends it in the error box.
    void Guarded(const std::function<void()>& work);

    // TRunHost
    bool StopRequested() const override { return !Generating; }
    sitemap::MapChoice ChosenMaps() const override;
    bool LastModTicked() const override;
    void ShowProgress(const QString& text, std::size_t done, std::size_t total) override;
    std::optional<QString> AskSaveFileName(const TSaveFileRequest& request) override;
    void ReportCopyFailure(const QString& text) override;
    void ShowMessage(const QString& text) override;
    sitemap::MapOptions ChosenMapOptions() const override { return grpOptions->Options(); }
    bool RobotsTxtSitemapTicked() const override { return grpOptions->RobotsTxtSitemapTicked(); }
    sitemap::DateSource ChosenDateSource() const override { return grpOptions->DateSource(); }
    std::vector<std::string> SavedFiles() const override { return savedFiles_; }

    std::shared_ptr<TUserPrompts> prompts_;
    std::function<bool()> findFileBusy_;
    weblist::TMainForm* MainForm = nullptr;

    QAction* cmdStart = nullptr;
    QAction* cmdStop = nullptr;
    QAction* cmdAbout = nullptr;
    QAction* cmdWeb = nullptr;
    QAction* cmdCreateWebList = nullptr;
    QAction* cmdOpenHtmlMap = nullptr;
    QAction* cmdOpenXmlFolder = nullptr;
    QAction* cmdLeftOut = nullptr;  // the "Left out" list of the last run
    QAction* Exit1 = nullptr;

    QComboBox* edtURL = nullptr;
    QLineEdit* edtLocalFolder = nullptr;
    QToolButton* btnBrowseLocalFolder = nullptr;
    QGroupBox* grpMapType = nullptr;
    QButtonGroup* mapTypeButtons_ = nullptr;
    QCheckBox* chkLastMod = nullptr;
    QSpinBox* edtTimeZone = nullptr;
    TMapOptionsGroup* grpOptions = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTableView* FoundFiles = nullptr;
    QStatusBar* JvStatusBar1 = nullptr;
    QLabel* statusText_ = nullptr;
    QProgressBar* runProgress_ = nullptr;
    weblist::TFoundFilesModel* foundFilesModel_ = nullptr;

    std::unique_ptr<settings::TAppIniFileStorage> JvAppIniFileStorage1;
    std::unique_ptr<TWidgetPlacementHost> placementHost_;
    std::unique_ptr<settings::TFormStorage> JvFormStorage1;

    std::string savedHtmlMap_;    // what the last run saved, for the Open commands
    std::string savedXmlMap_;
    std::vector<sitemap::LeftOutPage> leftOut_;  // what the last run left out of its maps
    std::vector<std::string> savedFiles_;  // every file a run saved last, kept while a new run starts
    bool Generating = false;      // rows are written only while set; Stop clears it
    bool WebListCreated = false;  // the Find dialog was shown by a run for this URL
    bool runInProgress_ = false;  // a second Start during a run is ignored
    QString startFolder_;         // opened at the first showing, then cleared
};
