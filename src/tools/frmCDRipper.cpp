#include "tools/frmCDRipper.h"

#include "components/cGrid.h"
#include "components/cd/CdDrives.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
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

frmCDRipper::frmCDRipper(const Shape& shape, QWidget* owner)
    : frmToolDialog(shape, owner), m_questions(this)
{
    m_job = new RipperJob(m_questions, this);
    connect(m_job, &BatchToolJob::PassStarting, this, [this] { BeginJobPass(m_rows->Rows()); });
    connect(m_job, &BatchToolJob::RowStarting, this, &frmCDRipper::ShowRowStart);
    connect(m_job, &BatchToolJob::Progress, this, &frmCDRipper::cAudioCDRipper1_Progress);
    connect(m_job, &BatchToolJob::Log, this, &frmCDRipper::Log);
    connect(m_job, &BatchToolJob::ItemEnded, this, &frmCDRipper::ShowRowEnd);
    connect(m_job, &BatchToolJob::ItemHandled, this, [this](const ToolJob::Result& result) {
        if (result.end == WorkerJob::End::Error)
            m_busy.set(false);
    });
    connect(m_job, &BatchToolJob::Ended, this, &frmCDRipper::ShowJobEnd);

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
    cboDevices->addItems(m_job->Devices());
    cboDevices->setCurrentIndex(cboDevices->count() > 0 ? 0 : -1);
    // Reading a disc can take a drive's spin-up: the first entry is read only if it is still the
    // one chosen once the window knows its drive (SelectDrive) or is shown.
    m_driveCheckDue = cboDevices->count() > 0;
}

void frmCDRipper::CheckDueDrive()
{
    if (m_driveCheckDue)
        cboDevices_Click();
}

void frmCDRipper::showEvent(QShowEvent* event)
{
    frmToolDialog::showEvent(event);
    CheckDueDrive();
}

void frmCDRipper::SelectDrive(const QString& drive)
{
    // The entry of exactly that drive: "AB:" is not "A:", nor "ABC:".
    const QString letter = cddrives::letterOf(drive);
    int found = -1;
    for (int i = 0; i < cboDevices->count() && found < 0; ++i) {
        if (!letter.isEmpty() && cddrives::letterOf(cboDevices->itemText(i)) == letter)
            found = i;
    }
    if (found < 0) {
        CheckDueDrive();
        return;
    }
    // Choosing the entry runs the drive check for it; the entry already chosen is checked here.
    if (found == cboDevices->currentIndex())
        CheckDueDrive();
    else
        cboDevices->setCurrentIndex(found);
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
    m_driveCheckDue = false;
    // The drive's root folder, as the messages show it.
    const QString root = cddrives::letterOf(cboDevices->currentText()) + QLatin1Char('\\');
    // The disc's table of contents is read here, on the window's thread: a drive spinning up
    // holds the window meanwhile, under the hourglass.
    RipperJob::DriveState state;
    {
        BusyPointer reading;
        reading.set(true);
        state = m_job->SelectDevice(index);
    }
    switch (state) {
    case RipperJob::DriveState::NotSelectable:
        SetStatus(QStringLiteral("Cannot select '") + root + QStringLiteral("' as an Audio CD."),
                  kRed);
        break;
    case RipperJob::DriveState::NotAudioCd:
        SetStatus(QLatin1Char('\'') + root + QStringLiteral("' is not an Audio CD."), kRed);
        break;
    case RipperJob::DriveState::NoTracks:
        SetStatus(QLatin1Char('\'') + root + QStringLiteral("' has no CDA tracks."), kRed);
        break;
    case RipperJob::DriveState::AudioCd:
        SetStatus(QStringLiteral("OK: ") + QString::number(m_job->TrackCount()) +
                      QStringLiteral(" CDA tracks"),
                  kBlack);
        break;
    }
}

void frmCDRipper::cmdConvert_Click()
{
    if (!TakeJobFolder())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to rip: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    m_markedTracks = m_rows->CountMarkedRows();
    ShowLogTab();
    g_ltmrSces = 1;
    m_job->SetDevice(cboDevices->currentIndex());
    ConversionRows::Target target;
    target.rows = m_rows;
    target.folder = JobFolder();
    target.askExisting = [this] { return !chkOverWrite->isChecked(); };
    target.name = [this](int row) { return MakeDestFileName(row); };
    // A track's tags know its number alone.
    target.tagText = [](const QString& text, int row) { return CreateID3TagsString(text, row); };
    m_job->SetTarget(target);
    m_job->Start();
}

void frmCDRipper::ShowRowStart(int row)
{
    m_busy.set(true);
    cGrid1->SelectedRow(row);
    if (const std::optional<int64_t> seconds = m_rows->item(row).playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    // A track's file is named in the drive's root the way the drive letter is written ("D:\").
    ShowItemStart(row, GetFileName(Cell(row, ciFile).replace(QLatin1Char('\\'), '/')),
                  QStringLiteral("rip"));
}

void frmCDRipper::ShowJobEnd(BatchJobLoop::End end)
{
    SetIdle(true);
    // A job that ends without progress would otherwise keep the hourglass.
    m_busy.set(false);
    if (end == BatchJobLoop::End::Done) {
        ShowJobDone(m_rows->Rows(), m_job->FailedItems(), m_markedTracks);
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

void frmCDRipper::cAudioCDRipper1_Progress(int32_t percent)
{
    if (percent < 1)
        return;
    m_busy.set(false);
    ShowItemPercent(percent, m_job->CurrentRow());
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmCDRipper::ShowRowEnd(const ToolJob::Result& result)
{
    ShowItemEnd(result);
    if (result.end == WorkerJob::End::Aborted)
        m_busy.set(false);
}

void frmCDRipper::cmdAbort_Click()
{
    AbortJob(*m_job);
}

void frmCDRipper::DoEndEvents()
{
    EndOfJobInput input = JobEndInput();
    input.itemFailed = m_job->ItemFailed();
    if (chkOpenCDdrive->isChecked())
        input.eject = [this] { m_job->Eject(); };
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

void frmCDRipper::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        m_job->SetTargetFormat(cboTargetFormat->currentText()));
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
