// The dialog's controls, their layout and the enabled states they drive.
#include "weblist/findfiles.h"

#include "weblist/datetimevalue.h"
#include "weblist/radiogroup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace weblist {

namespace {

// ReadCriteria multiplies by 1024 into 32 bits: 32767 KB gives 33553408 bytes. A limit above
// 4194303 KB would overflow there.
constexpr int kSizeLimitKB = 32767;

// Returns the pointer with its own type, so a control can be made, named and stored in one
// expression.
template <class W>
W* Named(W* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QCheckBox* CheckBox(const char* Name, const QString& Caption, bool Ticked, QWidget* Parent)
{
    auto* box = Named(new QCheckBox(Caption, Parent), Name);
    box->setChecked(Ticked);
    return box;
}

// A label that hands its "&" letter's focus to Buddy.
QLabel* BuddyLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Caption, Parent);
    label->setBuddy(Buddy);
    return label;
}

// The locale's long time format without the time zone, which a time of day does not have.
QString TimeOfDayFormat()
{
    // For example "HH:mm:ss t" becomes "HH:mm:ss " and, trimmed, "HH:mm:ss".
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QDateEdit* DatePicker(const char* Name, QWidget* Parent)
{
    auto* picker = Named(new QDateEdit(QDate::currentDate(), Parent), Name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // Matches the box beside it, which starts unticked. The box signals only changes, so a picker
    // enabled here would stay so until its box was toggled.
    picker->setEnabled(false);
    return picker;
}

QTimeEdit* TimePicker(const char* Name, QWidget* Parent)
{
    // Drops the milliseconds the picker does not show: 14:05:09.730 starts as 14:05:09.
    auto* picker = Named(new QTimeEdit(WholeSeconds(QTime::currentTime()), Parent), Name);
    picker->setDisplayFormat(TimeOfDayFormat());
    picker->setEnabled(false);
    return picker;
}

void ShowSearchError(QWidget* Parent, const std::exception& Error)
{
    QMessageBox::critical(Parent, QGuiApplication::applicationDisplayName(), QString::fromUtf8(Error.what()));
}

QSpinBox* SizeSpin(const char* Name, const char* EditName, QWidget* Parent)
{
    auto* spin = Named(new QSpinBox(Parent), Name);
    spin->setRange(0, kSizeLimitKB);
    spin->setValue(0);
    // The spin box makes its inner line edit itself, so the edit has to be looked up before it can
    // have a name of its own.
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->setObjectName(QString::fromLatin1(EditName));
    return spin;
}

}  // namespace

// Builds the tabs first, then the buttons, the layouts and the connections, and binds the search
// events last, when every control their handlers touch exists. List is used but not owned;
// LocalFolder is stored here and called at Find.
TMainForm::TMainForm(QWidget* Parent, TFoundFilesModel* List, std::function<QString()> LocalFolder)
    : QDialog(Parent), list_(List), localFolder_(std::move(LocalFolder))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Find Web Site files"));

    PageControl = Named(new QTabWidget(this), "PageControl");
    // Without scroll buttons the tab bar asks for room for all its captions, which then counts in
    // the minimum size taken below.
    PageControl->setUsesScrollButtons(false);
    // A doubled "&" shows as one; a single one would mark a shortcut letter.
    PageControl->addTab(BuildNameTab(), QStringLiteral("Name && Location"));
    PageControl->addTab(BuildDateTab(), QStringLiteral("Date"));
    PageControl->addTab(BuildAdvancedTab(), QStringLiteral("Advanced"));

    FindButton = Named(new QPushButton(QStringLiteral("&Find"), this), "FindButton");
    FindButton->setDefault(true);
    StopButton = Named(new QPushButton(QStringLiteral("&Stop"), this), "StopButton");
    // Find and Stop are enabled in turn: FindFileSearchBegin swaps them and FindFileSearchFinish
    // swaps them back.
    StopButton->setEnabled(false);
    Animate = Named(new QProgressBar(this), "Animate");
    Animate->setAccessibleName(QStringLiteral("Searching"));
    Animate->setRange(0, 1);  // still; a range of 0 to 0 makes it run
    Animate->setValue(0);
    Animate->setTextVisible(false);
    Animate->setFixedSize(80, 16);
    Threaded = CheckBox("Threaded", QStringLiteral("&Threaded Search"), true, this);
    btnClose = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    // Enter presses the button that has the focus; elsewhere it presses Find.
    for (QPushButton* button : {FindButton, StopButton, btnClose})
        button->setAutoDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindButton);
    buttons->addWidget(StopButton);
    buttons->addWidget(Animate, 0, Qt::AlignHCenter);
    buttons->addWidget(Threaded);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    StatusBar = Named(new QStatusBar(this), "StatusBar");

    auto* body = new QHBoxLayout;
    body->addWidget(PageControl, 1);
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    // No margin at the right and bottom, so that the status bar reaches the dialog's edges.
    outer->setContentsMargins(8, 8, 0, 0);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar);

    // At least the design's smallest size, and never so small that a caption is cut.
    const QSize smallest = minimumSizeHint().expandedTo(QSize(420, 270));
    // The hint is meaningful only once the layouts are filled. Width and height are compared
    // separately: a hint of 500 by 240 gives 500 by 270.
    setMinimumSize(smallest);
    resize(sizeHint().expandedTo(smallest));

    connect(FindButton, &QPushButton::clicked, this, [this] {
        // An unthreaded search passes its error through FindButtonClick. It has to be caught here,
        // as Qt does not support exceptions that leave a slot.
        try {
            FindButtonClick();
        } catch (const std::exception& e) {
            ShowSearchError(this, e);
        }
    });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
    // For a visible dialog, close() ends in the reject() override below, so this button also stops
    // a running search.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    BindSearchEvents();
}

TMainForm::~TMainForm()
{
    // A search still running ends here, before the controls that its handlers touch go.
    FindFile.OnSearchAbort = nullptr;
    // Both handlers are cleared before Abort, which could otherwise have them write to the status
    // bar and buttons of a dialog being destroyed.
    FindFile.OnSearchFinish = nullptr;
    FindFile.Abort();
}

QWidget* TMainForm::BuildNameTab()
{
    // Made without a parent; addTab in the constructor gives the page to the tab widget, and the
    // controls go with the page.
    auto* page = Named(new QWidget, "NameLocationTab");
    Filename = Named(new QLineEdit(QStringLiteral("*.htm?;*.php"), page), "Filename");
    Phrase = Named(new QLineEdit(page), "Phrase");
    WholeWord = CheckBox("WholeWord", QStringLiteral("&Whole Word"), false, page);
    IgnoreCase = CheckBox("IgnoreCase", QStringLiteral("C&ase Insensitive"), true, page);
    Subfolders = CheckBox("Subfolders", QStringLiteral("&Include subfolders"), true, page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuddyLabel(QStringLiteral("Filename (like *.htm?;*.php) :"), Filename, page));
    layout->addWidget(Filename);
    layout->addWidget(BuddyLabel(QStringLiteral("&Containing Text:"), Phrase, page));
    layout->addWidget(Phrase);
    auto* phraseOptions = new QHBoxLayout;
    phraseOptions->addWidget(WholeWord);
    phraseOptions->addWidget(IgnoreCase);
    phraseOptions->addStretch(1);
    layout->addLayout(phraseOptions);
    layout->addWidget(Subfolders);
    layout->addStretch(1);
    return page;
}

QWidget* TMainForm::BuildDateTab()
{
    auto* page = Named(new QWidget, "DateTab");
    // The order of the captions must match TDateRange, as ReadCriteria switches on the index: 0
    // created, 1 modified, 2 accessed.
    DateRangeChoice = Named(new TRadioGroup(QStringLiteral(" Find files "),
                                            {QStringLiteral("&Created"), QStringLiteral("&Modified"),
                                             QStringLiteral("&Accessed")},
                                            3, page),
                            "DateRangeChoice");
    // With no item chosen, ReadCriteria would set no time bound, whatever boxes are ticked.
    DateRangeChoice->SetItemIndex(0);

    // An unticked box counts as 0 in ReadCriteria, whatever its picker shows. With both ticked the
    // values add up: 2 January 1900 is 3.0 and 06:00 is 0.25, so the sum is 3.25.
    AD = CheckBox("AD", QStringLiteral("After Date:"), false, page);
    AfterDate = DatePicker("AfterDate", page);
    AT = CheckBox("AT", QStringLiteral("After Time:"), false, page);
    AfterTime = TimePicker("AfterTime", page);
    BD = CheckBox("BD", QStringLiteral("Before Date:"), false, page);
    BeforeDate = DatePicker("BeforeDate", page);
    BT = CheckBox("BT", QStringLiteral("Before Time:"), false, page);
    BeforeTime = TimePicker("BeforeTime", page);
    // A box names its picker for assistive technology, as a label would.
    AfterDate->setAccessibleName(QStringLiteral("After Date"));
    AfterTime->setAccessibleName(QStringLiteral("After Time"));
    BeforeDate->setAccessibleName(QStringLiteral("Before Date"));
    BeforeTime->setAccessibleName(QStringLiteral("Before Time"));

    // The box's state enables its picker, also when the form storage ticks it.
    const auto enables = [this](QCheckBox* Box, QWidget* Picker) {
        // The picker is the receiver, so the connection ends with either widget.
        connect(Box, &QCheckBox::toggled, Picker, &QWidget::setEnabled);
    };
    enables(AD, AfterDate);
    enables(AT, AfterTime);
    enables(BD, BeforeDate);
    enables(BT, BeforeTime);

    auto* bounds = new QGridLayout;
    int row = 0;
    // The first pair spells out its type so that the list's type can be deduced; the other three
    // convert to it.
    for (auto [box, picker] : {std::pair<QCheckBox*, QWidget*>{AD, AfterDate}, {AT, AfterTime},
                               {BD, BeforeDate}, {BT, BeforeTime}}) {
        bounds->addWidget(box, row, 0);
        bounds->addWidget(picker, row, 1);
        ++row;
    }
    // The empty third column takes the spare width, which keeps the pickers next to their boxes.
    bounds->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DateRangeChoice);
    layout->addLayout(bounds);
    layout->addStretch(1);
    return page;
}

QWidget* TMainForm::BuildAdvancedTab()
{
    auto* page = Named(new QWidget, "AdvancedTab");
    auto* attributes = new QGroupBox(QStringLiteral(" Attributes "), page);
    Archive = CheckBox("Archive", QStringLiteral("&Archive"), true, attributes);
    Readonly = CheckBox("Readonly", QStringLiteral("&Readonly"), true, attributes);
    Hidden = CheckBox("Hidden", QStringLiteral("&Hidden"), true, attributes);
    System = CheckBox("System", QStringLiteral("Sys&tem"), true, attributes);
    Directory = CheckBox("Directory", QStringLiteral("&Directory"), false, attributes);
    // Out of sight but still read by ReadCriteria: as long as it is unticked, ffDirectory stays
    // out of the attribute set. The layout gives a hidden widget no room.
    Directory->setVisible(false);
    ExactAttr = CheckBox("ExactAttr", QStringLiteral("Select files only if attribute &exactly matched "),
                         false, attributes);
    auto* attributeGrid = new QGridLayout(attributes);
    attributeGrid->addWidget(Archive, 0, 0);
    attributeGrid->addWidget(Readonly, 0, 1);
    attributeGrid->addWidget(Hidden, 0, 2);
    attributeGrid->addWidget(System, 0, 3);
    attributeGrid->addWidget(Directory, 1, 0);
    // Spans the four columns, so that its long caption does not widen the first one.
    attributeGrid->addWidget(ExactAttr, 2, 0, 1, 4);

    auto* size = new QGroupBox(QStringLiteral(" Size "), page);
    // Both values are kilobytes; ReadCriteria turns them into bytes, 10 becoming 10240.
    SizeMin = SizeSpin("SizeMin", "SizeMinEdit", size);
    SizeMax = SizeSpin("SizeMax", "SizeMaxEdit", size);
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->addWidget(BuddyLabel(QStringLiteral("At &Least:"), SizeMin, size));
    sizeRow->addWidget(SizeMin);
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), size));
    sizeRow->addSpacing(12);
    sizeRow->addWidget(BuddyLabel(QStringLiteral("At &Most:"), SizeMax, size));
    sizeRow->addWidget(SizeMax);
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), size));
    sizeRow->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(attributes);
    layout->addWidget(size);
    layout->addStretch(1);
    return page;
}

QString TMainForm::StatusText() const
{
    return StatusBar->currentMessage();
}

void TMainForm::SetStatusText(const QString& Text)
{
    // Has no timeout, so the text stays until the next one replaces it. Must run on the main
    // thread; a threaded search gets its folder names here through TakeReports.
    StatusBar->showMessage(Text);
}

void TMainForm::keyPressEvent(QKeyEvent* Event)
{
    // Esc is the Stop button's key, as Enter is the Find button's; it does not close.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        // click() takes the same path as the mouse, through the clicked signal to StopButtonClick.
        if (StopButton->isEnabled())
            StopButton->click();
        // Accepted even when Stop is disabled, because QDialog's own handler would answer Esc by
        // rejecting the dialog. Esc with a modifier still goes to that handler.
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TMainForm::reject()
{
    // Close box and Close: a running search stops first, then the dialog hides.
    if (FindFile.Busy())
        FindFile.Abort();
    // Comes after Abort, so the dialog is still showing while the search is told to stop. When
    // nothing runs, this is the only step.
    QDialog::reject();
}

}  // namespace weblist
