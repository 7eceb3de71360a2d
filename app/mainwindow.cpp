#include "app/mainwindow.h"

#include "app/about.h"
#include "app/buildconstants.h"
#include "app/errorbox.h"
#include "app/formstoragebinder.h"
#include "app/labelledcombobox.h"
#include "app/leftoutdialog.h"
#include "app/linklabel.h"
#include "app/localfolder.h"
#include "app/userprompts.h"
#include "app/writtenmaps.h"

#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "sitemap/programfolder.h"
#include "weblist/radiogroup.h"
#include "app/settings/urlfoldermemory.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

QByteArray LocalBytes(const QString& text) { return QFile::encodeName(text); }

std::string IniText(const QString& text) { return text.toUtf8().toStdString(); }

settings::TUrlFolderMemory UrlFolders()
{
    return settings::TUrlFolderMemory(sitemap::ProgramFolder() + "conf.ini");
}

// A file URL built from the name's own bytes, so a name that is not valid UTF-8 reaches
// the desktop intact.
QUrl FileUrl(const std::string& path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// The first local file or folder among the dragged URLs; empty when there is none.
QString DroppedPath(const QMimeData* data)
{
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

QAction* Command(QObject* owner, const char* name, const QString& caption, const QString& hint,
                 QStyle::StandardPixmap picture)
{
    auto* action = new QAction(qApp->style()->standardIcon(picture), caption, owner);
    action->setObjectName(QLatin1String(name));
    // The hint shows on the toolbar only: the status bar belongs to the generation run.
    action->setToolTip(hint);
    return action;
}

}  // namespace

TfrmMain::TfrmMain(std::shared_ptr<TUserPrompts> prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts ? std::move(prompts) : std::make_shared<TDesktopPrompts>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Brindle"));
    CreateCommands();
    CreateOpenCommands();
    CreateMenus();
    CreateToolBar();
    setCentralWidget(CreateControls());
    SetUpKeysAndDrops();

    JvStatusBar1 = new QStatusBar(this);
    JvStatusBar1->setObjectName(QStringLiteral("JvStatusBar1"));
    // The one simple panel; a label of its own, as menu hovering clears the bar's messages.
    statusText_ = new QLabel(JvStatusBar1);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    // The names of the files saved may be longer than the window is wide; they are cut, not
    // allowed to widen the window, and the tooltip holds them whole.
    statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    JvStatusBar1->addWidget(statusText_, 1);
    for (QAction* open : {cmdOpenHtmlMap, cmdOpenXmlFolder, cmdLeftOut}) {
        auto* button = new QToolButton(JvStatusBar1);
        button->setObjectName(open->objectName() + QStringLiteral("Button"));
        button->setDefaultAction(open);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        button->hide();
        // Shown while the last run saved the map that the button opens.
        connect(open, &QAction::enabledChanged, button, &QWidget::setVisible);
        JvStatusBar1->addPermanentWidget(button);
    }
    runProgress_ = new QProgressBar(JvStatusBar1);
    runProgress_->setObjectName(QStringLiteral("RunProgress"));
    runProgress_->setAccessibleName(QStringLiteral("Generation progress"));
    runProgress_->setMaximumWidth(160);
    runProgress_->hide();
    JvStatusBar1->addPermanentWidget(runProgress_);
    setStatusBar(JvStatusBar1);

    // The classic 455 by 415 floor, raised where the font and the Options group need more room,
    // so that no row of the form overlaps another.
    setMinimumSize(QSize(455, 415).expandedTo(minimumSizeHint()));
    resize(QSize(539, 361 + menuBar()->sizeHint().height() + 30).expandedTo(sizeHint()));
    // The classic first place, moved up or left the least way where the form, grown with its
    // options, would reach past the screen's edge (a kept place is fitted when restored).
    const QRect area = screen()->availableGeometry();
    move(std::clamp(280, area.left(), std::max(area.left(), area.right() + 1 - width())),
         std::clamp(391, area.top(), std::max(area.top(), area.bottom() + 1 - height())));

    JvAppIniFileStorage1 = std::make_unique<settings::TAppIniFileStorage>(sitemap::ProgramFolder() + "brindle.ini");
    placementHost_ = std::make_unique<TWidgetPlacementHost>(this);
    JvFormStorage1 = std::make_unique<settings::TFormStorage>(
        *JvAppIniFileStorage1, "frmMain\\", *placementHost_,
        KeptValues());
}

std::vector<settings::TKeptValue> TfrmMain::KeptValues()
{
    std::vector<settings::TKeptValue> kept{KeepItems(edtURL), KeepChecked(chkLastMod), KeepValue(edtTimeZone),
                                           KeepItemIndex(grpMapType, mapTypeButtons_), KeepItemIndex(edtURL),
                                           KeepText(edtLocalFolder)};
    // The options came later: their keys follow the classic ones.
    for (auto& value : grpOptions->KeptValues())
        kept.push_back(std::move(value));
    return kept;
}

TfrmMain::~TfrmMain()
{
    JvFormStorage1->WindowDestroying();
    // Written here rather than when the storage goes, so that settings which cannot be kept
    // are not lost without a word.
    if (!JvAppIniFileStorage1->Flush())
        prompts_->Error(nullptr, QString::fromUtf8(settings::EIniWriteError(JvAppIniFileStorage1->FileName()).what()));
}

void TfrmMain::CreateCommands()
{
    cmdStart = Command(this, "cmdStart", QStringLiteral("Start"), QStringLiteral("Start generate"),
                       QStyle::SP_MediaPlay);
    cmdStop = Command(this, "cmdStop", QStringLiteral("Stop"), QStringLiteral("Stop generate"),
                      QStyle::SP_MediaStop);
    cmdAbout = Command(this, "cmdAbout", QStringLiteral("About ..."), QStringLiteral("Show info about the program "),
                       QStyle::SP_MessageBoxInformation);
    cmdWeb = Command(this, "cmdWeb", QStringLiteral("Web page"), QStringLiteral("Go to home page"),
                     QStyle::SP_DirHomeIcon);
    cmdCreateWebList = Command(this, "cmdCreateWebList", QStringLiteral("Web Files List"),
                               QStringLiteral("Create Web files list"), QStyle::SP_FileDialogDetailedView);
    // Enabled once there is a "Find Web Site files" dialog to show (SetFindDialog).
    cmdCreateWebList->setEnabled(false);

    connect(cmdStart, &QAction::triggered, this, &TfrmMain::cmdStartExecute);
    connect(cmdStop, &QAction::triggered, this, &TfrmMain::cmdStopExecute);
    connect(cmdAbout, &QAction::triggered, this, &TfrmMain::cmdAboutExecute);
    connect(cmdWeb, &QAction::triggered, this, &TfrmMain::cmdWebExecute);
    connect(cmdCreateWebList, &QAction::triggered, this, &TfrmMain::cmdCreateWebListExecute);

    Exit1 = new QAction(QStringLiteral("E&xit"), this);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &TfrmMain::Exit1Click);
}

void TfrmMain::CreateOpenCommands()
{
    cmdOpenHtmlMap = new QAction(QStringLiteral("&Open HTML Map"), this);
    cmdOpenHtmlMap->setObjectName(QStringLiteral("cmdOpenHtmlMap"));
    cmdOpenHtmlMap->setToolTip(QStringLiteral("Open the HTML map saved by the last run in the browser"));
    cmdOpenXmlFolder = new QAction(QStringLiteral("Open &XML Map Folder"), this);
    cmdOpenXmlFolder->setObjectName(QStringLiteral("cmdOpenXmlFolder"));
    cmdOpenXmlFolder->setToolTip(QStringLiteral("Open the folder of the XML map saved by the last run"));
    for (QAction* open : {cmdOpenHtmlMap, cmdOpenXmlFolder})
        open->setEnabled(false);  // until a run saves the map
    connect(cmdOpenHtmlMap, &QAction::triggered, this, [this] { prompts_->OpenInShell(FileUrl(savedHtmlMap_)); });
    connect(cmdOpenXmlFolder, &QAction::triggered, this,
            [this] { prompts_->OpenInShell(FileUrl(FolderOfFile(savedXmlMap_))); });
    cmdLeftOut = new QAction(QStringLiteral("&Left Out Pages..."), this);
    cmdLeftOut->setObjectName(QStringLiteral("cmdLeftOut"));
    cmdLeftOut->setToolTip(QStringLiteral("List the pages the last run left out of its maps, and why"));
    cmdLeftOut->setEnabled(false);  // until a run leaves a page out
    connect(cmdLeftOut, &QAction::triggered, this, [this] {
        auto* dialog = new TLeftOutDialog(leftOut_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

void TfrmMain::SetUpKeysAndDrops()
{
    // Named keys rather than the platform theme's standard ones, which some themes leave empty.
    Exit1->setShortcut(Qt::CTRL | Qt::Key_Q);
    cmdStart->setShortcut(Qt::Key_F5);
    cmdStop->setShortcut(Qt::Key_Escape);
    cmdAbout->setShortcut(Qt::Key_F1);
    // The whole window takes a dropped folder; the folder box would take its URL as text.
    setAcceptDrops(true);
    edtLocalFolder->setAcceptDrops(false);
    edtURL->lineEdit()->installEventFilter(this);
}

void TfrmMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({cmdOpenHtmlMap, cmdOpenXmlFolder, cmdLeftOut});
    file->addSeparator();
    file->addAction(Exit1);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Action1"));
    edit->addActions({cmdStart, cmdStop, cmdCreateWebList});
    // The list's sort for the keyboard: each column as a header click would sort it.
    QMenu* sort = edit->addMenu(QStringLiteral("S&ort List By"));
    sort->setObjectName(QStringLiteral("SortList1"));
    const char* columns[] = {"&Name", "&Location", "&Size", "&Modified"};
    for (int column = 0; column < int(std::size(columns)); ++column) {
        QAction* byColumn = sort->addAction(QLatin1String(columns[column]));
        byColumn->setObjectName(QStringLiteral("cmdSortBy%1").arg(column));
        connect(byColumn, &QAction::triggered, this, [this, column] { FoundFilesColumnClick(column); });
    }
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("About1"));
    help->addActions({cmdWeb, cmdAbout});
    for (QMenu* menu : {file, edit, sort, help})
        menu->setAccessibleName(menu->title().remove(u'&'));
}

void TfrmMain::CreateToolBar()
{
    auto* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("JvToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    const auto addButton = [bar](QAction* action, const char* name) {
        bar->addAction(action);
        bar->widgetForAction(action)->setObjectName(QLatin1String(name));
    };
    addButton(cmdStart, "ToolButton1");
    addButton(cmdStop, "ToolButton2");
    addButton(cmdCreateWebList, "ToolButton5");
    bar->addSeparator();
    addButton(cmdAbout, "ToolButton3");
    addButton(cmdWeb, "ToolButton4");
    bar->addSeparator();

    auto* link = new TLinkLabel(QStringLiteral("Try our online site map service"),
                                QUrl(QString::fromUtf8(OnlineServiceUrl)), bar);
    link->setObjectName(QStringLiteral("JvLabel1"));
    QFont font = link->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 1);
    link->setFont(font);
    link->SetColors(Qt::darkBlue, Qt::blue);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    link->setMinimumWidth(247);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    link->setContentsMargins(0, 0, 6, 0);
    connect(link, &TLinkLabel::activated, this, [this](const QUrl& target) { prompts_->OpenInShell(target); });
    bar->addWidget(link);
    // The button that shows the commands a narrow window has no room for.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More commands"));
}

QWidget* TfrmMain::CreateControls()
{
    auto* panel = new QWidget(this);

    auto* Label1 = new QLabel(QStringLiteral("The Web Site URL:"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtURL = new TLabelledComboBox(panel);
    edtURL->setObjectName(QStringLiteral("edtURL"));
    edtURL->setEditable(true);
    edtURL->setInsertPolicy(QComboBox::NoInsert);  // the list holds remembered URLs only
    // The remembered URLs are offered in a list under the box; typed text is never completed
    // in place, which would turn a new URL into an old one and bring back its folder.
    edtURL->completer()->setCompletionMode(QCompleter::PopupCompletion);
    Label1->setBuddy(edtURL);
    edtURL->lineEdit()->setAccessibleName(Label1->text());
    edtURL->view()->setAccessibleName(QStringLiteral("Remembered URLs"));
    connect(edtURL, &QComboBox::editTextChanged, this, &TfrmMain::edtURLChange);

    auto* Label2 = new QLabel(QStringLiteral("The Web Site local folder: "), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtLocalFolder = new QLineEdit(panel);
    edtLocalFolder->setObjectName(QStringLiteral("edtLocalFolder"));
    Label2->setBuddy(edtLocalFolder);
    btnBrowseLocalFolder = new QToolButton(panel);
    btnBrowseLocalFolder->setObjectName(QStringLiteral("btnBrowseLocalFolder"));
    btnBrowseLocalFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnBrowseLocalFolder->setToolTip(QStringLiteral("Browse for the local folder"));
    btnBrowseLocalFolder->setAccessibleName(QStringLiteral("Browse for the local folder"));
    btnBrowseLocalFolder->setFocusPolicy(Qt::StrongFocus);
    connect(btnBrowseLocalFolder, &QToolButton::clicked, this, &TfrmMain::BrowseLocalFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(2);
    folderRow->addWidget(edtLocalFolder, 1);
    folderRow->addWidget(btnBrowseLocalFolder);

    grpMapType = new QGroupBox(QStringLiteral("Site Map Type "), panel);
    grpMapType->setObjectName(QStringLiteral("grpMapType"));
    mapTypeButtons_ = new QButtonGroup(grpMapType);
    auto* mapTypeLayout = new QVBoxLayout(grpMapType);
    mapTypeLayout->setSpacing(2);
    int item = 0;
    for (const char* caption : {"Google Site Map", "Common Site Map", "Both Types"}) {
        auto* radio = new QRadioButton(QLatin1String(caption), grpMapType);
        radio->setObjectName(QStringLiteral("grpMapTypeItem%1").arg(item));
        mapTypeButtons_->addButton(radio, item++);
        mapTypeLayout->addWidget(radio);
    }
    mapTypeButtons_->button(2)->setChecked(true);
    grpMapType->setMinimumWidth(185);

    chkLastMod = new QCheckBox(QStringLiteral("Add the \"last modification\" tag"), panel);
    chkLastMod->setObjectName(QStringLiteral("chkLastMod"));
    auto* Label4 = new QLabel(QStringLiteral("Time Zone"), panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    edtTimeZone = new QSpinBox(panel);
    edtTimeZone->setObjectName(QStringLiteral("edtTimeZone"));
    edtTimeZone->setRange(-12, 13);
    edtTimeZone->setValue(0);
    Label4->setBuddy(edtTimeZone);
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setDefaultAction(cmdCreateWebList);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);  // the command is on the Edit menu for the keyboard
    SpeedButton1->setMinimumSize(137, 41);

    // The check box runs above the zone and the button; the button keeps to the right edge.
    auto* options = new QGridLayout;
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(grpMapType, 0, 0, 3, 1, Qt::AlignTop);
    options->addWidget(chkLastMod, 0, 1, 1, 3);
    options->addWidget(Label4, 1, 1, Qt::AlignBottom);
    options->addWidget(edtTimeZone, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    options->addWidget(SpeedButton1, 1, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grpOptions = new TMapOptionsGroup(panel);
    // A style picked sets the window's choices it stands for, beside the group's own.
    connect(grpOptions, &TMapOptionsGroup::styleChosen, this, [this](sitemap::MapStyle style) {
        const bool modern = style == sitemap::MapStyle::Modern;
        chkLastMod->setChecked(modern);
        if (MainForm)
            MainForm->Filename->setText(QString::fromUtf8(modern ? sitemap::kModernMasks.data()
                                                                 : sitemap::kClassicMasks.data()));
    });
    options->addWidget(grpOptions, 3, 0, 1, 4);
    options->setColumnStretch(2, 1);
    options->setColumnMinimumWidth(1, 60);

    foundFilesModel_ = new weblist::TFoundFilesModel(this);
    // A table rather than a tree: it takes in rows without laying out the whole list again,
    // which keeps a search of many thousand files quick.
    FoundFiles = new QTableView(panel);
    FoundFiles->setObjectName(QStringLiteral("FoundFiles"));
    FoundFiles->setAccessibleName(QStringLiteral("Found files"));
    FoundFiles->setModel(foundFilesModel_);
    FoundFiles->verticalHeader()->hide();
    FoundFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FoundFiles->verticalHeader()->setDefaultSectionSize(FoundFiles->fontMetrics().height() + 6);
    FoundFiles->setShowGrid(false);
    FoundFiles->setWordWrap(false);
    FoundFiles->setCornerButtonEnabled(false);
    FoundFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    FoundFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    FoundFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FoundFiles->setMinimumHeight(80);
    QHeaderView* header = FoundFiles->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int widths[] = {100, 303, 60, 120};
    for (int column = 0; column < weblist::TFoundFilesModel::ColumnCount; ++column)
        header->resizeSection(column, widths[column]);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmMain::FoundFilesColumnClick);
    connect(FoundFiles, &QTableView::doubleClicked, this, &TfrmMain::FoundFilesDblClick);
    // A search begins with no sort column; the header stops showing the old one.
    connect(foundFilesModel_, &QAbstractItemModel::modelReset, this, &TfrmMain::ShowSortIndicator);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 6, 0);
    grid->setVerticalSpacing(6);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtURL, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addLayout(folderRow, 1, 1);
    grid->addLayout(options, 2, 0, 1, 2);
    grid->addWidget(FoundFiles, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    setTabOrder(edtURL, edtLocalFolder);
    setTabOrder(edtLocalFolder, btnBrowseLocalFolder);
    setTabOrder(btnBrowseLocalFolder, mapTypeButtons_->checkedButton());
    setTabOrder(mapTypeButtons_->checkedButton(), chkLastMod);
    setTabOrder(chkLastMod, edtTimeZone);
    setTabOrder(edtTimeZone, grpOptions->cmbStyle);
    setTabOrder(grpOptions->chkUrlList, FoundFiles);
    return panel;
}

void TfrmMain::Guarded(const std::function<void()>& work)
{
    RunReportingErrors(this, work, [this](const QString& text) { prompts_->Error(this, text); });
}

void TfrmMain::cmdStartExecute()
{
    if (runInProgress_)
        return;  // the message-loop turns of a run must not start a second one inside it
    runInProgress_ = true;
    Guarded([this] { RunGeneration(); });
    runInProgress_ = false;
    runProgress_->hide();
}

void TfrmMain::RunGeneration()
{
    const std::string folderText = LocalBytes(edtLocalFolder->text()).toStdString();
    const std::string urlText = edtURL->currentText().toUtf8().toStdString();
    if (const auto message = sitemap::MissingInputMessage(folderText, urlText)) {
        prompts_->Message(this, QString::fromStdString(*message));
        return;
    }
    // A URL that would make a broken map is neither remembered nor searched for.
    if (const auto problem = sitemap::BaseUrlProblem(urlText)) {
        prompts_->Error(this, QString::fromStdString(*problem));
        return;
    }
    if (const auto problem = grpOptions->ExcludedUrlsProblem()) {
        prompts_->Error(this, *problem);
        return;
    }
    Generating = true;
    ShowSavedMaps({});
    RememberURL();

    if (MainForm && !WebListCreated) {
        MainForm->exec();
        WebListCreated = true;
    }
    const sitemap::RunValues values =
        sitemap::MakeRunValues(folderText, urlText, edtTimeZone->value(), grpOptions->Options().style);
    if (MainForm && foundFilesModel_->rowCount() == 0) {
        // Unthreaded, the search has ended and its rows are in the list when Find returns.
        MainForm->Threaded->setChecked(false);
        MainForm->FindButtonClick();
    }
    std::vector<sitemap::Row> rows;
    rows.reserve(foundFilesModel_->Rows().size());
    for (const weblist::TFoundFileRow& row : foundFilesModel_->Rows())
        rows.push_back(sitemap::Row{row.Caption, row.RelativeFolder.str(), row.LastWriteTime, false, row.RegularFile});
    ShowSavedMaps(WriteSelectedMaps(*this, values, rows, sitemap::ProgramFolder()));
}

void TfrmMain::ShowSavedMaps(const TWrittenMaps& written)
{
    savedXmlMap_ = written.xml.empty() ? std::string() : written.xml.back();
    savedHtmlMap_ = written.html;
    cmdOpenXmlFolder->setEnabled(!savedXmlMap_.empty());
    cmdOpenHtmlMap->setEnabled(!savedHtmlMap_.empty());
    leftOut_ = written.leftOut;
    cmdLeftOut->setEnabled(!leftOut_.empty());
    if (!written.Empty())
        savedFiles_ = SavedFilesOf(written);
    // With nothing saved the last progress text stands.
    if (!written.Empty()) {
        statusText_->setText(WrittenMapsText(written));
        statusText_->setToolTip(statusText_->text());
    }
}

void TfrmMain::cmdStopExecute()
{
    Generating = false;
    if (MainForm)
        MainForm->StopButtonClick();
}

void TfrmMain::SetFindDialog(weblist::TMainForm* dialog)
{
    MainForm = dialog;
    findFileBusy_ = [dialog] { return dialog->FindFile.Busy(); };
    cmdCreateWebList->setEnabled(true);
    // The dialog's kept values live in "brindle.ini" beside the main window's, in this order.
    new TFormStorageBinder(dialog, *JvAppIniFileStorage1, "MainForm\\",
                           {KeepText(dialog->Filename), KeepText(dialog->Phrase), KeepChecked(dialog->WholeWord),
                            KeepChecked(dialog->IgnoreCase), KeepDate(dialog->AfterDate), KeepTime(dialog->AfterTime),
                            KeepChecked(dialog->AT), KeepChecked(dialog->BD), KeepDate(dialog->BeforeDate),
                            KeepTime(dialog->BeforeTime), KeepChecked(dialog->BT),
                            KeepIntegerProperty(dialog->DateRangeChoice, "ItemIndex"), KeepChecked(dialog->ExactAttr),
                            KeepChecked(dialog->Readonly), KeepChecked(dialog->System), KeepChecked(dialog->Archive),
                            KeepChecked(dialog->Hidden)});
}

QString TfrmMain::LocalFolderText() const
{
    return edtLocalFolder->text();
}

void TfrmMain::cmdCreateWebListExecute()
{
    if (MainForm)
        MainForm->exec();
}

void TfrmMain::cmdAboutExecute()
{
    Guarded([this] {
        auto* about = new TfrmAbout(*prompts_, this);  // deletes itself when closed
        about->exec();
    });
}

void TfrmMain::cmdWebExecute()
{
    prompts_->OpenInShell(QUrl(QString::fromUtf8(HomePageUrl)));
}

void TfrmMain::Exit1Click()
{
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A run in progress stops at its next row rather than writing on behind a closed window.
    if (runInProgress_)
        cmdStopExecute();
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        JvFormStorage1->WindowClosed();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    JvFormStorage1->WindowShown();
    // A folder from the command line wins over the one kept from the last session.
    if (!startFolder_.isEmpty())
        OpenFolder(std::exchange(startFolder_, QString()));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    OpenFolder(path);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtURL->lineEdit()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (DroppedPath(static_cast<QDropEvent*>(event)->mimeData()).isEmpty())
                break;
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            if (DroppedPath(static_cast<QDropEvent*>(event)->mimeData()).isEmpty())
                break;
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::OpenFolder(const QString& path)
{
    edtLocalFolderAfterDialog();
    edtLocalFolder->setText(LocalFolderOf(path));
}

void TfrmMain::RememberURL()
{
    const QString url = edtURL->currentText();
    std::vector<std::string> items;
    for (int i = 0; i < edtURL->count(); ++i)
        items.push_back(IniText(edtURL->itemText(i)));
    int index = settings::IndexOfUrl(items, IniText(url));
    {
        // The remembered URL becomes the chosen item, which is kept beside the folder; the text
        // stays as typed and its change handler does not run again.
        const QSignalBlocker blocker(edtURL);
        if (index < 0) {
            edtURL->addItem(url);
            index = edtURL->count() - 1;
        }
        edtURL->setCurrentIndex(index);
        edtURL->setEditText(url);
    }
    UrlFolders().Remember(IniText(url), IniText(edtLocalFolder->text()));
}

void TfrmMain::edtURLChange()
{
    WebListCreated = false;
    // A text that names no remembered URL, a half-typed one too, empties the folder box.
    edtLocalFolder->setText(QString::fromStdString(UrlFolders().FolderFor(IniText(edtURL->currentText()))));
}

void TfrmMain::FoundFilesColumnClick(int column)
{
    Guarded([this, column] {
        if (findFileBusy_ && findFileBusy_())
            prompts_->Warning(this, QStringLiteral("Cannot sort the files when the search is in progress."));
        else
            foundFilesModel_->SortByColumn(column);
    });
    ShowSortIndicator();
}

void TfrmMain::ShowSortIndicator()
{
    QHeaderView* header = FoundFiles->horizontalHeader();
    const int column = foundFilesModel_->SortColumn();
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, foundFilesModel_->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmMain::FoundFilesDblClick()
{
    Guarded([this] {
        const QModelIndexList selected = FoundFiles->selectionModel()->selectedRows();
        if (selected.isEmpty())
            return;
        const weblist::TFoundFileRow& row = foundFilesModel_->Row(selected.constFirst().row());
        prompts_->OpenInShell(FileUrl(row.Folder.str() + row.Caption));
    });
}

void TfrmMain::BrowseLocalFolder()
{
    Guarded([this] {
        const std::optional<QString> picked = prompts_->BrowseFolder(this, edtLocalFolder->text());
        edtLocalFolderAfterDialog();
        if (picked)
            edtLocalFolder->setText(*picked);
    });
}

void TfrmMain::edtLocalFolderAfterDialog()
{
    foundFilesModel_->Clear();
}

sitemap::MapChoice TfrmMain::ChosenMaps() const
{
    return sitemap::MapChoice::FromTypeIndex(mapTypeButtons_->checkedId(), grpOptions->UrlListTicked());
}

bool TfrmMain::LastModTicked() const
{
    return chkLastMod->isChecked();
}

void TfrmMain::ShowProgress(const QString& text, std::size_t done, std::size_t total)
{
    statusText_->setText(text);
    runProgress_->setRange(0, static_cast<int>(total));
    runProgress_->setValue(static_cast<int>(done));
    runProgress_->show();
}

std::optional<QString> TfrmMain::AskSaveFileName(const TSaveFileRequest& request)
{
    return prompts_->SaveFileName(this, request);
}

void TfrmMain::ReportCopyFailure(const QString& text)
{
    prompts_->Error(this, text);
}

void TfrmMain::ShowMessage(const QString& text)
{
    prompts_->Message(this, text);
}
