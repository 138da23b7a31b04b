#include "tools/frmCDRipper.h"

#include "components/cGrid.h"
#include "components/cd/cAudioCDRipper.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/RowOutput.h"
#include "jobs/ToolJob.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

using namespace settingsui;

namespace {
constexpr int32_t kRed = 255;
constexpr int32_t kBlack = 0;
} // namespace

frmCDRipper::frmCDRipper(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioCDRipper1 = new cAudioCDRipper(this);
    cAudioCDRipper1->setObjectName(QStringLiteral("cAudioCDRipper1"));
    m_job = new RipperToolJob(*cAudioCDRipper1, this);
    ConnectToolJob<frmCDRipper>(m_job, this, &frmCDRipper::cAudioCDRipper1_Progress, nullptr,
                                &frmCDRipper::cAudioCDRipper1_TrackDone,
                                &frmCDRipper::cAudioCDRipper1_Error,
                                &frmCDRipper::cAudioCDRipper1_Aborted);

    // The drive controls below the common settings, the eject switch below the common events.
    makeLabel(TabSettings, QStringLiteral("Audio CD:"), 120, 2880, QStringLiteral("lblAudioCD"));
    cboDevices = makeCombo(TabSettings, "cboDevices", 120, 3120, 5800);
    cboDevices->setAccessibleName(QStringLiteral("Audio CD"));
    cmdOpenCD = new QPushButton(QStringLiteral("Open"), TabSettings);
    cmdOpenCD->setObjectName(QStringLiteral("cmdOpenCD"));
    place(cmdOpenCD, 6000, 3120, 1000, 315);
    lblCDStatus =
        makeLabel(TabSettings, QStringLiteral("Ready."), 120, 3540, QStringLiteral("lblCDStatus"));
    lblCDStatus->setMinimumWidth(tw(6880));
    chkOpenCDdrive = makeCheck(TabEvents, "chkOpenCDdrive", QStringLiteral("Eject the CD door"),
                               360, 2400, 4000);
    QFont bold = chkOpenCDdrive->font();
    bold.setBold(true);
    chkOpenCDdrive->setFont(bold);
    chkOpenCDdrive->setChecked(true);
    connect(cboDevices, &QComboBox::currentIndexChanged, this, [this] { cboDevices_Click(); });

    g_ltmrItemSecsTotal = 0;
    g_ltmrCurItemSecs = 0;
    g_ltmrSces = 0;
    g_ltmrItemSecs = 0;
    g_ltmrUpToItemSecs = 0;
    FillDevices();
}

frmCDRipper::~frmCDRipper()
{
    m_job->Close();
}

void frmCDRipper::ReleaseComponents()
{
    m_job->Close();
}

void frmCDRipper::FillDevices()
{
    const QSignalBlocker quiet(cboDevices);
    cboDevices->clear();
    const int32_t n = cAudioCDRipper1->DeviceCount();
    for (int32_t i = 0; i < n; ++i)
        cboDevices->addItem(cAudioCDRipper1->DeviceName(i));
    cboDevices->setCurrentIndex(-1);
    if (cboDevices->count() > 0) {
        cboDevices->setCurrentIndex(0);
        cboDevices_Click();
    }
}

void frmCDRipper::SelectDrive(const QString& drive)
{
    if (drive.isEmpty())
        return;
    bool found = false;
    for (int i = 0; i < cboDevices->count(); ++i) {
        if (!cboDevices->itemText(i).startsWith(drive))
            continue;
        // Choosing the entry runs the drive check for it.
        cboDevices->setCurrentIndex(i);
        found = true;
    }
    if (!found)
        return;
    cboDevices->setEnabled(false);
    cmdOpenCD->setEnabled(false);
}

void frmCDRipper::SetStatus(const QString& text, int32_t vbColor)
{
    paint(lblCDStatus, QPalette::WindowText, vbColor);
    lblCDStatus->setText(text);
}

void frmCDRipper::cboDevices_Click()
{
    const int index = cboDevices->currentIndex();
    if (index < 0)
        return;
    // The drive's root folder, as the messages show it.
    const QString root = cboDevices->currentText().left(2) + QLatin1Char('\\');
    if (!cAudioCDRipper1->SelectDevice(index))
        SetStatus(QStringLiteral("Cannot select '") + root + QStringLiteral("' as an Audio CD."),
                  kRed);
    else if (!cAudioCDRipper1->IsAudioCD())
        SetStatus(QLatin1Char('\'') + root + QStringLiteral("' is not an Audio CD."), kRed);
    else if (cAudioCDRipper1->TrackCount() < 1)
        SetStatus(QLatin1Char('\'') + root + QStringLiteral("' has no CDA tracks."), kRed);
    else
        SetStatus(QStringLiteral("OK: ") + QString::number(cAudioCDRipper1->TrackCount()) +
                      QStringLiteral(" CDA tracks"),
                  kBlack);
}

void frmCDRipper::cmdConvert_Click()
{
    if (RefuseMissingDestination())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to rip: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    m_loop.Begin();
    m_markedTracks = m_rows->CountMarkedRows();
    ShowLogTab();
    g_ltmrSces = 1;
    cAudioCDRipper1->DeviceIndex(cboDevices->currentIndex());
    ConvertTracks();
}

void frmCDRipper::ConvertTracks()
{
    const int rows = m_rows->Rows();
    BeginJobPass(rows);

    // Only marked rows are items; the end follows from the last task of this pass. Tracks of a
    // disc image rip ahead while one runs; a real drive reads one track at a time.
    const auto marked = [this](int row) { return m_rows->image(row, ciInc) == kImageMarked; };
    const BatchJobLoop::Rows items{rows, marked, [this](int row) { RipAhead(row); },
                                   cAudioCDRipper1->AheadLimit()};
    const BatchJobLoop::Pass pass = m_loop.Walk(items, [this](int row) {
        m_busy.set(true);
        return ConvertTask(row);
    });
    if (pass.end == BatchJobLoop::End::None)
        return;
    // Tracks ripped ahead that the job did not take (a "No" to their question, a stop) go.
    cAudioCDRipper1->DropAhead();
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    SetIdle(true);
    // A job that ends without progress would otherwise keep the hourglass.
    m_busy.set(false);
    if (pass.end == BatchJobLoop::End::Done) {
        ShowJobDone(rows, m_loop.FailedItems(), m_markedTracks);
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

BatchJobLoop::TaskResult frmCDRipper::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    const ListItem& item = m_rows->item(lRow);
    if (const std::optional<int64_t> seconds = item.playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    cAudioCDRipper1->Track(lRow);
    SetID3Tags(lRow);
    // A track's file is named in the drive's root the way the drive letter is written ("D:\").
    ShowItemStart(lRow, GetFileName(Cell(lRow, ciFile).replace(QLatin1Char('\\'), '/')),
                  QStringLiteral("rip"));

    const QString path = OutputFolder() + name;
    if (const auto refused = CheckRowOutput(
            name, path, !chkOverWrite->isChecked(),
            [this](int32_t code, const QString& text) { cAudioCDRipper1_Error(code, text); }))
        return *refused;
    const auto [rangeStart, rangeLength] = RangeSeconds(item);
    cAudioCDRipper1->RangeStart(rangeStart);
    cAudioCDRipper1->RangeLength(rangeLength);
    cAudioCDRipper1->OutputFile(path);
    m_job->Start();
    return BatchJobLoop::TaskResult::Started;
}

void frmCDRipper::RipAhead(int row)
{
    // The row as its own ConvertTask will hand it over; when anything differs by then, the
    // component rips it anew. A row that will ask before overwriting rips ahead all the same:
    // only its temporary file is written, and a "No" throws it away.
    const int lRow = m_loop.CurrentRow();
    const QString name = MakeDestFileName(row);
    if (!IsUsableOutputName(name))
        return;
    RowRequest next(cAudioCDRipper1->Request());
    TagTokenContext context;
    context.trackNumber = row;
    ApplyRowTags(next, *m_rows, row, context);
    next.range(m_rows->item(row));
    next.request().outputFile = OutputFolder() + name;
    // The row may have ended meanwhile and the job gone on (or stopped) without this.
    if (m_loop.CurrentRow() != lRow || !m_job->isRunning())
        return;
    cAudioCDRipper1->RipAhead(row, next.request());
}

void frmCDRipper::cAudioCDRipper1_Progress(int32_t percent)
{
    if (percent < 1)
        return;
    m_busy.set(false);
    ShowItemPercent(percent, m_loop.CurrentRow());
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmCDRipper::cAudioCDRipper1_TrackDone()
{
    ShowItemDone();
    m_loop.ItemDone();
    ConvertTracks();
}

void frmCDRipper::cAudioCDRipper1_Error(int32_t code, const QString& text)
{
    ShowItemError(code, text);
    SetIdle(true);
    m_loop.ItemFailed();
    ConvertTracks();
    m_busy.set(false);
}

void frmCDRipper::cAudioCDRipper1_Aborted()
{
    ShowItemAborted();
    m_busy.set(false);
    setWindowTitle(lblCurrentTrack->text());
}

void frmCDRipper::cmdAbort_Click()
{
    AbortJob(*m_job, m_loop);
}

void frmCDRipper::DoEndEvents()
{
    EndOfJobInput input = JobEndInput();
    input.itemFailed = m_loop.ItemFailedFlag();
    if (chkOpenCDdrive->isChecked())
        input.eject = [this] { cAudioCDRipper1->Eject(); };
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

void frmCDRipper::SetID3Tags(int lRow)
{
    TagTokenContext context;
    context.trackNumber = m_loop.TrackNumber();
    ApplyRowTags(*cAudioCDRipper1, *m_rows, lRow, context);
}

void frmCDRipper::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        ApplyTargetFormat(*cAudioCDRipper1, cboTargetFormat->currentText()));
}

QString frmCDRipper::MakeDestFileName(int lRow) const
{
    // A track has no file of its own to name it: its file name is its item name, "Track01.cda"
    // as the disc was read or the title the CD database gave it. A title's "/" names no folder.
    FileNameRow name;
    name.row = lRow;
    if (m_rows->isRow(lRow)) {
        name.itemName = m_rows->text(lRow, ciItemName);
        name.file = QString(name.itemName).replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    name.targetCaption = m_jobFormat;
    name.now = QDateTime::currentDateTime();
    return ExpandFileNamePattern(m_jobPattern, name);
}
