// The dialog's search: criteria from the controls, Find and Stop, and the handlers that
// turn the search's reports into rows and status texts.
#include "weblist/findfiles.h"

#include "weblist/datetimevalue.h"
#include "weblist/foundfilesmodel.h"
#include "weblist/radiogroup.h"
#include "weblist/relativefolder.h"
#include "weblist/searchsummary.h"
#include "weblist/subfolders.h"

#include "findfile/filetime.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>

#include <algorithm>
#include <memory>

namespace weblist {

namespace {

std::string Bytes(const QString& Text)
{
    return Text.toUtf8().toStdString();
}

// The time stamp whose bounds the date tab's radio group chooses.
enum TDateRange { drCreated = 0, drModified = 1, drAccessed = 2 };

}  // namespace

void TMainForm::BindSearchEvents()
{
    using findfile::TFindFile;
    FindFile.OnSearchBegin = [this](TFindFile&) { FindFileSearchBegin(); };
    FindFile.OnSearchFinish = [this](TFindFile&) { FindFileSearchFinish(); };
    FindFile.OnSearchAbort = [this](TFindFile&) { FindFileSearchAbort(); };
    FindFile.OnFolderChange = [this](TFindFile&, const std::string& Folder, findfile::TFolderIgnore& Ignore) {
        FindFileFolderChange(Folder, Ignore);
    };
    FindFile.OnFileMatch = [this](TFindFile&, const std::string& Folder, const findfile::TSearchRec& FileInfo) {
        FindFileFileMatch(Folder, FileInfo);
    };
    // On the worker when threaded: only counted here, named in the summary at the end.
    FindFile.OnReadError = [this](TFindFile&, const std::string&, int) { ++UnreadableCount; };
}

void TMainForm::ReadCriteria(const std::string& Location)
{
    findfile::TSearchCriteria& criteria = FindFile.Criteria();

    criteria.Files.FileName = Bytes(Filename->text());
    criteria.Files.Location = Location;
    criteria.Files.Subfolders = Subfolders->isChecked();

    criteria.Content.SetPhrase(Bytes(Phrase->text()));
    criteria.Content.SetIgnoreCase(IgnoreCase->isChecked());
    criteria.Content.WholeWord = WholeWord->isChecked();

    findfile::TFileAttributes attributes;
    const std::pair<QCheckBox*, findfile::TFileAttribute> boxes[] = {
        {Archive, findfile::ffArchive}, {Readonly, findfile::ffReadonly}, {Hidden, findfile::ffHidden},
        {System, findfile::ffSystem},   {Directory, findfile::ffDirectory},
    };
    for (const auto& [box, member] : boxes)
        if (box->isChecked())
            attributes.include(member);
    criteria.Attribute.SetAttributes(attributes);
    criteria.Attribute.ExactMatch = ExactAttr->isChecked();

    // Whole kilobytes: 32767 KB at most, so the bounds fit the criteria's 32 bits.
    criteria.Size.Min = static_cast<std::uint32_t>(SizeMin->value()) * 1024u;
    criteria.Size.Max = static_cast<std::uint32_t>(SizeMax->value()) * 1024u;

    // A date alone bounds by whole days, a time alone by the time of day, both by a point in
    // time (midnight included).
    const auto bound = [](QCheckBox* date, QDateEdit* datePicker, QCheckBox* time, QTimeEdit* timePicker,
                          findfile::TBoundSide side) {
        const findfile::TDateTime value = (date->isChecked() ? DateValue(datePicker->date()) : 0.0) +
                                          (time->isChecked() ? TimeValue(timePicker->time()) : 0.0);
        return date->isChecked() && time->isChecked() ? findfile::MomentBound(value, side) : value;
    };
    const findfile::TDateTime before = bound(BD, BeforeDate, BT, BeforeTime, findfile::TBoundSide::Before);
    const findfile::TDateTime after = bound(AD, AfterDate, AT, AfterTime, findfile::TBoundSide::After);
    findfile::TDateTimeCriteria& stamps = criteria.TimeStamp;
    stamps = findfile::TDateTimeCriteria{};
    switch (DateRangeChoice->ItemIndex()) {
    case drCreated:
        stamps.CreatedBefore = before;
        stamps.CreatedAfter = after;
        break;
    case drModified:
        stamps.ModifiedBefore = before;
        stamps.ModifiedAfter = after;
        break;
    case drAccessed:
        stamps.AccessedBefore = before;
        stamps.AccessedAfter = after;
        break;
    default:
        break;  // no item chosen: no bound
    }
}

void TMainForm::FindButtonClick()
{
    if (FindFile.Busy())
        return;
    FindFile.Threaded = Threaded->isChecked();
    const QString location = localFolder_ ? localFolder_() : QString();
    ReadCriteria(Bytes(location));
    if (Subfolders->isChecked())
        ChooseSubfolders(location);
    // Made absolute once here rather than for every row found.
    searchLocation_ = AbsoluteFolder(Bytes(location));
    searchThreaded_ = FindFile.Threaded;
    FindFile.Execute();
}

void TMainForm::ChooseSubfolders(const QString& Location)
{
    ExcludedFolders.clear();
    // Over the Find dialog when it shows, else over the main window (the generation run).
    auto owned = std::make_unique<TfrmSubfolders>(isVisible() ? static_cast<QWidget*>(this) : parentWidget());
    owned->LoadSubfolders(Filename->text(), Location);  // freed here should its search fail
    TfrmSubfolders* dialog = owned.release();
    // The dialog frees itself as its modal run ends, so its choice is read as it closes.
    connect(dialog, &QDialog::finished, this, [this, dialog](int Result) {
        if (Result == TfrmSubfolders::mrOk)
            ExcludedFolders = dialog->UntickedFolders();
    });
    dialog->exec();
}

void TMainForm::StopButtonClick()
{
    FindFile.Abort();
}

void TMainForm::FindFileSearchBegin()
{
    list_->BeginSearch();
    FindButton->setEnabled(false);
    StopButton->setEnabled(true);
    Threaded->setEnabled(false);
    Animate->setRange(0, 0);
    FolderCount = 0;
    UnreadableCount = 0;
    StartTick = TickCount();
    rowLocale_ = QLocale();
    handOver_.Reset();
}

void TMainForm::FindFileFolderChange(const std::string& Folder, findfile::TFolderIgnore& IgnoreFolder)
{
    // The list was filled before the search began and stays as it is until it ends.
    if (std::find(ExcludedFolders.begin(), ExcludedFolders.end(), Folder) != ExcludedFolders.end())
        IgnoreFolder = findfile::fiThisAndSubfolders;
    if (searchThreaded_) {
        if (handOver_.AddFolder(Folder))
            TakeReportsLater();
        return;
    }
    ++FolderCount;
    SetStatusText(QString::fromUtf8(Folder));
    QCoreApplication::processEvents();  // so Stop, Close and repaints get through
}

void TMainForm::FindFileFileMatch(const std::string& Folder, const findfile::TSearchRec& FileInfo)
{
    TFoundFileRow row = BuildFoundFileRow(Folder, FileInfo, searchLocation_, rowLocale_);
    if (searchThreaded_) {
        if (handOver_.AddRow(std::move(row)))
            TakeReportsLater();
        return;
    }
    std::vector<TFoundFileRow> rows;
    rows.push_back(std::move(row));
    list_->AppendRows(std::move(rows));
    QCoreApplication::processEvents();
}

void TMainForm::TakeReportsLater()
{
    // Queued: the worker must not touch widgets, and it need not wait for the list.
    QMetaObject::invokeMethod(this, [this] { TakeReports(); }, Qt::QueuedConnection);
}

void TMainForm::TakeReports()
{
    TReportBatch batch = handOver_.Take();
    if (!batch.Rows.empty())
        list_->AppendRows(std::move(batch.Rows));
    FolderCount = batch.FolderCount;
    if (batch.FolderChanged)
        SetStatusText(QString::fromUtf8(batch.LastFolder));
}

void TMainForm::FindFileSearchAbort()
{
    SetStatusText(QString::fromLatin1(kCancellingText));
    StatusBar->repaint();  // shows while Abort waits for the search
}

void TMainForm::FindFileSearchFinish()
{
    if (searchThreaded_)
        TakeReports();  // rows the worker gathered after its last hand-over
    QString summary = SearchSummary(FolderCount, list_->rowCount(), StartTick, TickCount()) +
                      UnreadableNote(UnreadableCount);
    if (FindFile.Aborted())
        summary.prepend(QString::fromLatin1(kCancelledPrefix));
    SetStatusText(summary);
    Animate->setRange(0, 1);
    Threaded->setEnabled(true);
    StopButton->setEnabled(false);
    FindButton->setEnabled(true);
}

}  // namespace weblist
