#include "tools/frmCDRipper.h"

#include "components/cGrid.h"
#include "components/cd/cAudioCDRipper.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "settings/DialogLook.h"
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
#include <QTime>
#include <QTimer>

using namespace settingsui;

namespace {
constexpr int32_t kRed = 255;
constexpr int32_t kBlack = 0;

// "h:mm:ss" as seconds; -1 for a text that is no time of day.
int32_t timeOfDaySeconds(const QString& text)
{
    const QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}
} // namespace

frmCDRipper::frmCDRipper(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioCDRipper1 = new cAudioCDRipper(this);
    cAudioCDRipper1->setObjectName(QStringLiteral("cAudioCDRipper1"));
    connect(cAudioCDRipper1, &cAudioCDRipper::Progress, this,
            [this](int32_t p) { cAudioCDRipper1_Progress(p); });
    connect(cAudioCDRipper1, &cAudioCDRipper::TrackDone, this,
            [this] { cAudioCDRipper1_TrackDone(); });
    connect(cAudioCDRipper1, &cAudioCDRipper::Error, this,
            [this](int32_t code, const QString& text) { cAudioCDRipper1_Error(code, text); });
    connect(cAudioCDRipper1, &cAudioCDRipper::Aborted, this, [this] { cAudioCDRipper1_Aborted(); });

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
    cAudioCDRipper1->Close();
}

void frmCDRipper::ReleaseComponents()
{
    cAudioCDRipper1->Close();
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
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to rip: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    m_lCurrentRow = 1;
    m_bItemFailed = false;
    m_failedTracks = 0;
    m_markedTracks = m_rows->CountMarkedRows();
    m_abortRequested = false;
    ShowLogTab();
    g_ltmrSces = 1;
    cAudioCDRipper1->DeviceIndex(cboDevices->currentIndex());
    ConvertTracks();
}

void frmCDRipper::ConvertTracks()
{
    const int rows = m_rows->Rows();
    BeginJobPass(rows);

    // Only marked rows are tasks; the end follows from the last task of this pass.
    bool anyTask = false;
    BatchJobLoop::TaskResult last = BatchJobLoop::TaskResult::Started;
    for (int row = m_lCurrentRow; row <= rows; ++row) {
        m_lCurrentRow = row;
        m_busy.set(true);
        if (m_rows->image(row, ciInc) != kImageMarked)
            continue;
        anyTask = true;
        last = m_abortRequested ? BatchJobLoop::TaskResult::Stop : ConvertTask(row);
        if (last == BatchJobLoop::TaskResult::Started)
            return;
        if (last == BatchJobLoop::TaskResult::Stop) {
            Log(QStringLiteral("Aborted."));
            break;
        }
    }
    SetIdle(true);
    if (!anyTask) {
        // A job that ends without progress would otherwise keep the hourglass.
        m_busy.set(false);
        ShowJobDone(rows, m_failedTracks, m_markedTracks);
        DoEndEvents();
    } else {
        m_busy.set(false);
        ShowJobAborted();
    }
}

BatchJobLoop::TaskResult frmCDRipper::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    const bool whole = Cell(lRow, ciRangeAll) == QLatin1String("1");
    if (whole) {
        const int32_t seconds = timeOfDaySeconds(Cell(lRow, ciTime));
        if (seconds >= 0)
            g_ltmrItemSecs = seconds;
    } else {
        g_ltmrItemSecs = Cell(lRow, ciRangeLengthTime).toInt();
    }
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
    if (!whole) {
        cAudioCDRipper1->RangeStart(Cell(lRow, ciRangeStartTime).toInt());
        cAudioCDRipper1->RangeLength(Cell(lRow, ciRangeLengthTime).toInt());
    }
    cAudioCDRipper1->OutputFile(path);
    cAudioCDRipper1->Rip();
    return BatchJobLoop::TaskResult::Started;
}

void frmCDRipper::cAudioCDRipper1_Progress(int32_t percent)
{
    if (percent < 1)
        return;
    m_busy.set(false);
    ShowItemPercent(percent, m_lCurrentRow);
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmCDRipper::cAudioCDRipper1_TrackDone()
{
    ShowItemDone();
    ++m_lCurrentRow;
    ConvertTracks();
}

void frmCDRipper::cAudioCDRipper1_Error(int32_t code, const QString& text)
{
    m_bItemFailed = true;
    ++m_failedTracks;
    ShowItemError(code, text);
    SetIdle(true);
    ++m_lCurrentRow;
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
    if (cmdConvert->isEnabled())
        return;
    if (!ConfirmAbort())
        return;
    if (cAudioCDRipper1->isRipping())
        cAudioCDRipper1->Abort();
    else
        m_abortRequested = true;
    ShowJobBalloon(QStringLiteral("Aborted."));
    Timer1->stop();
}

void frmCDRipper::DoEndEvents()
{
    EndOfJobInput input = JobEndInput();
    // The eject comes after the external program and before the turn-off countdown.
    EventsWhenDone before = EventSwitches();
    before.chkTurnOffComputer = false;
    ::DoEndEvents(before, input, this, endOfJobActions());
    if (chkOpenCDdrive->isChecked())
        cAudioCDRipper1->Eject();
    EventsWhenDone after;
    after.chkTurnOffComputer = chkTurnOffComputer->isChecked();
    input.itemFailed = m_bItemFailed;
    ::DoEndEvents(after, input, this, endOfJobActions());
}

void frmCDRipper::SetID3Tags(int lRow)
{
    TagTokenContext context;
    context.trackNumber = cGrid1->SelectedRow();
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
