/*
 * The Audio CD burner window turns the tool dialog's first tab into a burner panel: drive, speed,
 * disc size, capacity and state. It hands the burn to an AudioCdJob created in the constructor
 * before any drive is listed, because the drive and speed lists come from the job. The job reports
 * back through signals wired in ConnectJob: progress, stages, log lines and its end.
 * cmdConvert_Click starts a burn from the window's rows. BurnEnded or cmdAbort_Click re-enables
 * the button, and only a finished burn runs the end-of-job events. ReleaseComponents closes the
 * job and saves the eject choice read at construction.
 */
#include "cdwriting/frmCDBurner.h"

#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "itemlists/ItemsListModel.h"
#include "jobs/AudioCdJob.h"
#include "jobs/BatchJobLoop.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/ToolJobSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>

#include <cmath>

using namespace settingsui;

namespace {
// Data of the "Max." speed entry, always added last by FillSpeeds, and passed to SetDrive like a
// listed speed.
constexpr int32_t kMaxSpeed = 65535;
} // namespace

frmCDBurner::frmCDBurner(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    // Must exist before FillDrives, which asks the job for the drives, speeds and disc.
    m_job = new AudioCdJob(this);
    ConnectJob();

    BuildBurnerOptions();
    FillDrives();
    chkOpenCDdrive->setChecked(UserSettings(g_sProductName).ejectWhenDone());
}

frmCDBurner::~frmCDBurner()
{
    m_job->Close();
}

void frmCDBurner::ConnectJob()
{
    // The burn runs on the component's worker: "Abort", the tabs and the link stay live.
    connect(m_job, &ToolJob::Progress, this,
            [this](int32_t percent) { prgCurrnet->setValue(percent); });
    connect(m_job, &AudioCdJob::TrackReached, this, [this](int32_t track) { TrackReached(track); });
    connect(m_job, &AudioCdJob::TrackProgress, this,
            [this](int32_t percent) { prgCurrnet->setValue(percent); });
    connect(m_job, &AudioCdJob::ClosingSession, this,
            [this] { Stage(QStringLiteral("Closing session...")); });
    connect(m_job, &AudioCdJob::ClosingTrack, this,
            [this](int32_t) { Stage(QStringLiteral("Closing track...")); });
    connect(m_job, &AudioCdJob::CachingTrack, this,
            [this] { Stage(QStringLiteral("Caching track...")); });
    connect(m_job, &AudioCdJob::WritingTrack, this,
            [this] { Stage(QStringLiteral("Writing track...")); });
    connect(m_job, &ToolJob::Ended, this,
            [this](const ToolJob::Result& result) { BurnEnded(result); });
    connect(m_job, &AudioCdJob::Log, this, &frmCDBurner::Log);
    // A count of 0 or less leaves prgTotal's maximum as it was.
    connect(m_job, &AudioCdJob::Listed, this, [this](int32_t files) {
        if (files > 0)
            prgTotal->setMaximum(files);
    });
}

void frmCDBurner::BuildBurnerOptions()
{
    // The first tab holds the burner's options instead of a destination, a format and a
    // file-name pattern.
    for (QWidget* w : TabSettings->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->setObjectName(QString());
    }
    QFrame* p = TabSettings;
    // The minutes bar and the data-size line: how much of the 80 minutes the rows fill.
    prgSize = new QProgressBar(p);
    prgSize->setObjectName(QStringLiteral("prgSize"));
    prgSize->setTextVisible(false);
    place(prgSize, 120, 2160, 6880, 255);
    lblDataSize = makeLabel(p, QString(), 120, 2460, QStringLiteral("lblDataSize"));
    lblDataSize->setMinimumWidth(tw(6880));
    place(lblDataSize, 120, 2460, 6880, 255);
    QLabel* cds = makeLabel(p, QStringLiteral("CDs:"), 120, 120);
    cboDrv = makeCombo(p, "cboDrv", 900, 120, 4600);
    captionFor(cds, cboDrv);
    cmdOpenCD = new QPushButton(QStringLiteral("Open CD"), p);
    cmdOpenCD->setObjectName(QStringLiteral("cmdOpenCD"));
    place(cmdOpenCD, 5600, 100, 1300, 315);
    QLabel* speeds = makeLabel(p, QStringLiteral("Speeds:"), 120, 540);
    cboSpeed = makeCombo(p, "cboSpeed", 900, 540, 4600);
    captionFor(speeds, cboSpeed);
    cmdClose = new QPushButton(QStringLiteral("Close CD"), p);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    place(cmdClose, 5600, 520, 1300, 315);
    makeLabel(p, QStringLiteral("Disk Size"), 120, 960);
    lblDiskSize =
        makeLabel(p, QStringLiteral("Disk Size"), 1800, 960, QStringLiteral("lblDiskSize"));
    makeLabel(p, QStringLiteral("Disk Capacity"), 120, 1260);
    lblDiskCapacity = makeLabel(p, QStringLiteral("Disk Capacity"), 1800, 1260,
                                QStringLiteral("lblDiskCapacity"));
    makeLabel(p, QStringLiteral("Disk State"), 120, 1560);
    lblState = makeLabel(p, QStringLiteral("State"), 1800, 1560, QStringLiteral("lblState"));
    for (QLabel* l : {lblDiskSize, lblDiskCapacity, lblState})
        l->setMinimumWidth(tw(5000));
    lblBrowse =
        makeLink(p, "lblOpenDestinationDestinationFolder", QStringLiteral("Browse with explorer"),
                 QStringLiteral("Browse with the explorer."), [this] {
                     // DriveRoot(false) has already shown a box when it fails and returns empty,
                     // so nothing is opened then.
                     if (const QString folder = DriveRoot(false); !folder.isEmpty())
                         endOfJobActions().OpenFolder(this, folder);
                 });
    place(lblBrowse, 5000, 1560, 2000, 255);
    makeLabel(p, QStringLiteral("0 MIN"), 120, 1900);
    makeLabel(p, QStringLiteral("80 MIN"), 6400, 1900);
    // clear() and an empty list report index -1; only a real drive reloads the speeds and disc.
    connect(cboDrv, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cboDrv_Click();
    });
    connect(cmdOpenCD, &QPushButton::clicked, this, [this] { cmdOpenCD_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Sits on the events tab and is saved on release.
    chkOpenCDdrive = makeCheck(TabEvents, "chkOpenCDdrive", QStringLiteral("Open the CD drive"),
                               360, 1920 + 360, 4000);
}

void frmCDBurner::SetMinutesBar(int maximum, int value, bool tooBig)
{
    prgSize->setRange(0, maximum);
    // Above the maximum the bar stays full rather than refusing the value.
    prgSize->setValue(qMin(value, maximum));
    QPalette palette = prgSize->palette();
    if (tooBig)
        palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    prgSize->setPalette(palette);
}

void frmCDBurner::SetDataSizeText(const QString& text, bool bold)
{
    lblDataSize->setText(text);
    QFont font = lblDataSize->font();
    font.setBold(bold);
    lblDataSize->setFont(font);
}

QString frmCDBurner::DriveLetter() const
{
    // Empty when no drive is listed; the job calls below receive that empty letter.
    return cboDrv->currentText().left(1);
}

void frmCDBurner::Log(const QString& message)
{
    AppendLog(message, txtLog);
}

void frmCDBurner::Stage(const QString& text)
{
    Log(text);
    lblCurrentTrack->setText(text);
}

// For example, a capacity of 736968000 gives 80.0, or 80 Min; 741574050 gives 80.5, which also
// rounds to 80.
int16_t frmCDBurner::CapacityMinutes(int32_t capacity)
{
    // Round half to even, as the conversion to a whole number does.
    return int16_t(std::nearbyint(double(capacity) / 153535.0 / 60.0));
}

QString frmCDBurner::SpeedText(int32_t speed)
{
    // Integer division: 1764 shows as "1764 KB/s (10x)".
    return QString::number(speed) + QStringLiteral(" KB/s (") + QString::number(speed / 176) +
           QStringLiteral("x)");
}

void frmCDBurner::FillDrives()
{
    {
        // The first drive is selected once the list is whole.
        const QSignalBlocker quiet(cboDrv);
        cboDrv->addItems(m_job->Drives());
    }
    // addItems already made index 0 current while signals were blocked, so setCurrentIndex(0)
    // emits nothing; cboDrv_Click runs by hand, once.
    if (cboDrv->count() > 0) {
        cboDrv->setCurrentIndex(0);
        cboDrv_Click();
    }
}

void frmCDBurner::FillSpeeds()
{
    // Rebuilt on every drive change; each entry keeps its raw speed as data, which
    // cmdConvert_Click reads back.
    const QList<int32_t> speeds = m_job->Speeds(DriveLetter());
    cboSpeed->clear();
    for (const int32_t s : speeds)
        cboSpeed->addItem(SpeedText(s), s);
    cboSpeed->addItem(QStringLiteral("Max."), kMaxSpeed);
    cboSpeed->setCurrentIndex(cboSpeed->count() - 1);
}

void frmCDBurner::cboDrv_Click()
{
    FillSpeeds();
    const AudioCdJob::DiscInfo disc = m_job->Disc(DriveLetter());
    lblDiskSize->setText(QString::number(disc.size));
    lblDiskCapacity->setText(QString::number(CapacityMinutes(disc.capacity)) +
                             QStringLiteral(" Min"));
    lblState->setText(disc.state);
    QPalette palette = lblState->palette();
    QFont font = lblState->font();
    // An empty state from the job means the disc is ready, shown in green; any other text is shown
    // as is, in bold red.
    if (lblState->text().isEmpty()) {
        lblState->setText(QStringLiteral("OK - Ready to be burn."));
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
        font.setBold(false);
    } else {
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        font.setBold(true);
    }
    lblState->setPalette(palette);
    lblState->setFont(font);
}

void frmCDBurner::cmdOpenCD_Click()
{
    m_job->OpenTray(DriveLetter());
}

void frmCDBurner::cmdClose_Click()
{
    m_job->CloseTray(DriveLetter());
}

QString frmCDBurner::DriveRoot(bool endOfJob)
{
    // The second argument tells the job whether any drive is selected at all.
    const Result<QString> folder =
        AudioCdJob::DriveFolder(DriveLetter(), cboDrv->currentIndex() >= 0);
    if (folder)
        return folder.value();
    const QString& why = folder.failure().text;
    // Said where the user looks: in the log at the end of a burn, in a box for the link.
    if (endOfJob)
        Log(why);
    else
        platform::MsgBox(why, platform::vbInformation | platform::vbOKOnly, QString(), this);
    return QString();
}

void frmCDBurner::cmdConvert_Click()
{
    // A blank line separates this burn's log from an earlier one in the same window.
    if (!txtLog->toPlainText().isEmpty()) {
        QTextCursor cursor(txtLog->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
    }
    Log(QStringLiteral("Preparing to burn: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_bItemFailed = false;
    ShowLogTab();
    // With no drive listed the letter is empty, and the job says there is no burner.
    m_job->SetDrive(DriveLetter(), cboSpeed->currentData().toInt());
    m_job->SetCdName(m_cdName);
    PresenterQuestions questions(this);
    // The button stays disabled only when the burn started; BurnEnded or an abort enables it
    // again.
    const bool burning = m_job->BurnRows(*m_rows, questions);
    // A row left off the disc is a failed item: the end says so and the computer stays on.
    m_bItemFailed = m_job->RefusedRows() > 0;
    cmdConvert->setEnabled(!burning);
}

void frmCDBurner::cmdAbort_Click()
{
    if (!ConfirmAbort())
        return;
    // The burn has stopped when Abort returns: the window says so at once, whatever stage it was
    // at, and the job's Aborted end that follows adds nothing.
    m_job->Abort();
    cmdConvert->setEnabled(true);
    Stage(QStringLiteral("Aborted."));
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(QStringLiteral("Aborted."),
                             g_sProductName + QLatin1Char(' ') + g_sVersion, 1, 30);
}

void frmCDBurner::TrackReached(int32_t track)
{
    prgTotal->setValue(track);
    // prgTotal follows every report, but the Files line is rewritten only when the track number
    // changes.
    if (track != m_lastTrack) {
        lblFilesToConvert->setText(QStringLiteral("Files: ") + QString::number(m_lastTrack + 1) +
                                   QLatin1Char('/') + QString::number(m_rows->Rows()));
        m_lastTrack = track;
    }
}

void frmCDBurner::BurnEnded(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done: {
        // The total bar is forced full, whatever the last track report was.
        prgTotal->setValue(prgTotal->maximum());
        const QString image = m_job->ImageFile();
        if (!image.isEmpty())
            Log(QStringLiteral("Image file: ") + image);
        Stage(JobEndText(QStringLiteral("Finished."), m_job->RefusedRows(), m_rows->Rows()));
        cmdConvert->setEnabled(true);
        DoEndEvents();
        return;
    }
    // An error marks the item as failed and logs the code, but runs no end-of-job events.
    case WorkerJob::End::Error: {
        m_bItemFailed = true;
        const QString line = QStringLiteral("Error:") + result.text + QLatin1Char('(') +
                             QString::number(result.code) + QLatin1Char(')');
        Log(line);
        lblCurrentTrack->setText(line);
        cmdConvert->setEnabled(true);
        return;
    }
    case WorkerJob::End::Aborted:
        // Shown when the abort was confirmed.
        return;
    }
}

void frmCDBurner::DoEndEvents()
{
    EndOfJobInput input = JobEndInput();
    input.itemFailed = m_bItemFailed;
    // With endOfJob true, a drive folder that cannot be found goes to the log instead of a box.
    input.findFolder = [this] { return DriveRoot(true); };
    // Eject is offered to the end events only when the box is ticked.
    if (chkOpenCDdrive->isChecked())
        input.eject = [this] { cmdOpenCD_Click(); };
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

void frmCDBurner::ReleaseComponents()
{
    m_job->Close();
    // Stores the check box that the constructor read, so the next window opens with the same
    // choice.
    UserSettings(g_sProductName).storeEjectWhenDone(chkOpenCDdrive->isChecked());
}
