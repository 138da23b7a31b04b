#include "cdwriting/frmDataBurner3.h"

#include "tooldialogs/ToolJobSteps.h"

#include "components/audio/cAudioConverter.h"
#include "components/burn/BurnRules.h"
#include "components/burn/DriveMount.h"
#include "components/burn/FileCopyJob.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/BurnToolJob.h"
#include "jobs/DataCdJob.h"
#include "jobs/ToolJob.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "platform/Presenter.h"
#include "settings/DialogLook.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

using namespace settingsui;

namespace {
constexpr int32_t kMaxSpeed = 65535;

int32_t leadingNumber(const QString& text)
{
    // The number at the start of a stored text, 0 when there is none.
    int end = 0;
    const QString t = text.trimmed();
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? RoundHalfEven(value) : 0;
}
} // namespace

frmDataBurner3::frmDataBurner3(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    cAudioDataBurner1 = new cAudioDataBurner(this);
    cAudioDataBurner1->setObjectName(QStringLiteral("cAudioDataBurner1"));
    cBurner1 = new cBurner(this);
    cBurner1->setObjectName(QStringLiteral("cBurner1"));
    // The window is a view over the job: the conversion (or copy) of its rows, then the burn.
    m_dataCd = new DataCdJob(*cAudioConverter1, *cAudioDataBurner1, *cBurner1, this);
    m_job = &m_dataCd->Conversion();
    m_loop = &m_dataCd->Rows();
    m_copy = &m_dataCd->Copy();
    m_burnV1 = &m_dataCd->FirstEngine();
    m_burnV2 = &m_dataCd->SecondEngine();
    ConnectToolJob(m_job, this, &frmDataBurner3::cAudioConverter1_Progress, &frmDataBurner3::Log,
                   &frmDataBurner3::cAudioConverter1_Done, &frmDataBurner3::cAudioConverter1_Error,
                   &frmDataBurner3::cAudioConverter1_Aborted);

    connect(m_dataCd, &DataCdJob::Log, this, &frmDataBurner3::Log);
    connect(m_dataCd, &DataCdJob::RowStarting, this, &frmDataBurner3::ShowRowStart);
    connect(m_dataCd, &DataCdJob::CopyStarting, this, [this] { prgCurrnet->setValue(0); });
    connect(m_dataCd, &DataCdJob::CopyPassed, this, [this] { ShowWrittenItems(); });
    connect(m_copy, &FileCopyJob::progress, this, [this](int percent) {
        if (!cmdConvert->isEnabled())
            prgCurrnet->setValue(percent);
    });
    connect(m_copy, &FileCopyJob::finished, this,
            [this](WorkerJob::End end, int32_t code, const QString& text) {
                CopyFinished(int32_t(end), code, text);
            });
    ConnectBurnJob(m_burnV1, false);
    ConnectBurnJob(m_burnV2, true);

    BuildBurnerControls();
    FillDrivesV1();
    // The engine kept per user; a value that is no position of the list selects nothing.
    const int32_t engine =
        leadingNumber(platform::GetSetting(g_sProductName, QStringLiteral("BurnerEngine"),
                                           QStringLiteral("cmbEngine"), QStringLiteral("0")));
    // A stored value that is no engine falls back to the first, so a burn never takes the second
    // engine's road with the first engine's drives.
    cmbEngine->setCurrentIndex(engine >= 0 && engine < cmbEngine->count() ? engine : 0);
    UpdateFormatControlsEnabled();
}

frmDataBurner3::~frmDataBurner3()
{
    m_dataCd->Close();
}

void frmDataBurner3::BuildBurnerControls()
{
    // The data CD maker has no destination folder: the shared destination controls go, the
    // burner's options take their place.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtToPath, cmdSelectPath, chkOverWrite, lblSetAsDefaultDestination,
             lblOpenDestinationDestinationFolder, lblSetAsDefaultFormat, lblSetAsDefaultFileName})
        if (w)
            w->hide();
    for (QLabel* l : TabSettings->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == QLatin1String("Destination:") ||
            l->text() == QLatin1String("Audio Format:") ||
            l->text() == QLatin1String("File Name Format:"))
            l->hide();

    QFrame* p = TabSettings;
    makeLabel(p, QStringLiteral("Burning Engine:"), 360, 120);
    cmbEngine = makeCombo(
        p, "cmbEngine", 360, 360, 3705,
        {QStringLiteral("IMAPI V1 - CDs only."), QStringLiteral("IMAPI V2 - CDs / DVDs")});
    connect(cmbEngine, &QComboBox::currentIndexChanged, this, [this] { cmbEngine_Click(); });
    makeLabel(p, QStringLiteral("Destination CD:"), 360, 975);
    lblRefreshCDInfo = makeLink(p, "lblRefreshCDInfo", QStringLiteral("Refresh"),
                                QStringLiteral("Refresh CD Information"), [] {});
    place(lblRefreshCDInfo, 2475, 960, 600, 255);
    lblOpenCDDoor =
        makeLink(p, "lblOpenCDDoor", QStringLiteral("Open"), QStringLiteral("Open CD"),
                 [this] { cAudioDataBurner1->OpenTray(cboDrv->currentText().left(1)); });
    place(lblOpenCDDoor, 3120, 960, 450, 255);
    lblCloseCDDoor =
        makeLink(p, "lblCloseCDDoor", QStringLiteral("Close"), QStringLiteral("Close CD"),
                 [this] { cAudioDataBurner1->CloseTray(cboDrv->currentText().left(1)); });
    place(lblCloseCDDoor, 3600, 960, 450, 255);
    // Each link as wide as its text where the font needs more than the designed width.
    for (QLabel* link : {lblRefreshCDInfo, lblOpenCDDoor, lblCloseCDDoor})
        link->resize(std::max(link->width(), link->sizeHint().width()), link->height());
    cboDrv = makeCombo(p, "cboDrv", 360, 1200, 3705);
    connect(cboDrv, &QComboBox::currentIndexChanged, this, [this] { cboDrv_Click(); });
    lblCDStatus = makeLabel(p, QStringLiteral("Ready."), 405, 1560, QStringLiteral("lblCDStatus"));
    makeLabel(p, QStringLiteral("Speeds:"), 4200, 960);
    cboSpeed = makeCombo(p, "cboSpeed", 4200, 1200, 2610);
    lblFileSys =
        makeLabel(p, QStringLiteral("File Sytem:"), 4200, 960, QStringLiteral("lblFileSys"));
    chkJOLIET = makeCheck(p, "chkJOLIET", QStringLiteral("JOLIET"), 4200, 1200, 1000);
    chkISO = makeCheck(p, "chkISO", QStringLiteral("ISO"), 5280, 1200, 700);
    chkUDF = makeCheck(p, "chkUDF", QStringLiteral("UDF"), 6000, 1200, 700);
    chkJOLIET->setChecked(true);
    chkISO->setChecked(true);
    // The file-system group sits over the speed list, and covers it: its texts would otherwise
    // be drawn over "Speeds:" and the list's frame.
    for (QWidget* w : std::initializer_list<QWidget*>{lblFileSys, chkJOLIET, chkISO, chkUDF}) {
        w->setAutoFillBackground(true);
        w->raise();
    }
    makeLabel(p, QStringLiteral("CD Name:"), 360, 2040);
    // The CD's volume name, in the place of the shared sub folder: the launch fills it with the
    // list's name. Tab reaches it where it would reach that box, before the pattern row.
    m_folderBox = new QLineEdit(p);
    m_folderBox->setObjectName(QStringLiteral("txtCDName"));
    place(m_folderBox, 360, 2280, 3705, 285);
    setTabOrder(cmdSelectPath, m_folderBox);
    m_folderBox->stackUnder(findChild<QLabel*>(QStringLiteral("Label21")));
    chkDoNotConvertSource = makeCheck(
        p, "chkDoNotConvertSource",
        QStringLiteral(
            "Do not convert the source items (burn the Items List with the same format they are)"),
        360, 2760, 6495);
    connect(chkDoNotConvertSource, &QCheckBox::toggled, this,
            [this] { UpdateFormatControlsEnabled(); });
    // Its long caption, sized to the font, may run past the panel in wider fonts than the window
    // was made for: the window grows by what is missing, keeping the left column's margin.
    const int missing = chkDoNotConvertSource->geometry().right() + 1 - (p->width() - tw(360));
    if (missing > 0)
        WidenBy(missing);
    lblCDFormat =
        makeLabel(p, QStringLiteral("CD Format:"), 360, 3240, QStringLiteral("lblCDFormat"));
    QFont bold = lblCDFormat->font();
    bold.setBold(true);
    lblCDFormat->setFont(bold);
    // Sized again for the bold face, which is wider than the one it was made in.
    lblCDFormat->adjustSize();
    place(cboTargetFormat, 360, 3480, 5535, 315);
    place(cmdEditTargetFormat, 6000, 3480, 1000, 315);
    makeLabel(p, QStringLiteral("File Name Format:"), 360, 4080);
    place(lblParameters, 5880, 4080, 1000, 255);
    place(cboFileName, 360, 4320, 6465, 315);
    // The captions above these inputs are what a screen reader says for them.
    cmbEngine->setAccessibleName(QStringLiteral("Burning Engine"));
    cboDrv->setAccessibleName(QStringLiteral("Destination CD"));
    cboSpeed->setAccessibleName(QStringLiteral("Speeds"));
    m_folderBox->setAccessibleName(QStringLiteral("CD Name"));
    cboTargetFormat->setAccessibleName(QStringLiteral("CD Format"));
    cboFileName->setAccessibleName(QStringLiteral("File Name Format"));

    QFrame* e = TabEvents;
    chkOpenDestFolder->setText(QStringLiteral("Open destination folder"));
    chkEraseTempfiles =
        makeCheck(e, "chkEraseTempfiles", QStringLiteral("Erase Temp files"), 600, 2040, 4000);
    chkEraseTempfiles->setFont(bold);
    chkEraseTempfiles->setChecked(true);
    lblErasetempfilesnow =
        makeLink(e, "lblErasetempfilesnow", QStringLiteral("Erase temp files now."),
                 QStringLiteral("Erase temp files now."), [this] { lblErasetempfilesnow_Click(); });
    place(lblErasetempfilesnow, 600, 2400, 2500, 255);
    chkOpenCDdrive =
        makeCheck(e, "chkOpenCDdrive", QStringLiteral("Eject the CD door"), 600, 2760, 4000);
    chkOpenCDdrive->setFont(bold);
    chkOpenCDdrive->setChecked(true);
    place(lblEventsSettings, 120, 3600, 2000, 255);
}

void frmDataBurner3::ReleaseComponents()
{
    m_copy->stop();
    EraseTempFiles();
    platform::SaveSetting(g_sProductName, QStringLiteral("BurnerEngine"),
                          QStringLiteral("cmbEngine"), QString::number(cmbEngine->currentIndex()));
    m_job->Close();
    m_burnV1->Close();
}

QString frmDataBurner3::GetBurnTempFolder()
{
    return platform::DataFolder() + QStringLiteral("/datacdtmp/");
}

void frmDataBurner3::EraseTempFiles()
{
    DataCdJob::EraseFolderFiles(GetBurnTempFolder());
}

void frmDataBurner3::Stage(const QString& text)
{
    // From the end of the conversion on, the caption says what the status line says, so it
    // never keeps "Ready." past the job's end.
    lblCurrentTrack->setText(text);
    setWindowTitle(text);
}

void frmDataBurner3::UpdateFormatControlsEnabled()
{
    const bool convert = !chkDoNotConvertSource->isChecked();
    cboTargetFormat->setEnabled(convert);
    cmdEditTargetFormat->setEnabled(convert);
    lblCDFormat->setEnabled(convert);
}

// --- drives and engines ---

void frmDataBurner3::cmbEngine_Click()
{
    const bool v2 = cmbEngine->currentIndex() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{chkJOLIET, chkISO, chkUDF, lblFileSys})
        w->setVisible(v2);
    if (v2)
        FillDrivesV2();
    else
        FillDrivesV1();
}

void frmDataBurner3::FillDrivesV1()
{
    cboDrv->clear();
    const int32_t n = cAudioDataBurner1->DriveCount();
    for (int32_t i = 1; i <= n; ++i)
        cboDrv->addItem(cAudioDataBurner1->DriveName(i));
    if (n > 0) {
        cboDrv->setCurrentIndex(0);
        cboDrv_Click();
    }
}

void frmDataBurner3::FillDrivesV2()
{
    cboDrv->clear();
    const int32_t n = cBurner1->DriveCount();
    for (int32_t i = 0; i < n; ++i)
        cboDrv->addItem(cBurner1->DriveId(i) + QStringLiteral(" - ") + cBurner1->DriveName(i));
    if (n > 0) {
        cboDrv->setCurrentIndex(0);
        cboDrv_Click();
    }
}

void frmDataBurner3::cboDrv_Click()
{
    if (cmbEngine && cmbEngine->currentIndex() == 0)
        FillSpeeds();
}

void frmDataBurner3::FillSpeeds()
{
    if (cboDrv->currentIndex() < 0)
        return;
    QString letter = cboDrv->currentText().left(1);
    const int32_t n = cAudioDataBurner1->SpeedCount(letter);
    cboSpeed->clear();
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t s = cAudioDataBurner1->Speed(i);
        cboSpeed->addItem(QString::number(s) + QStringLiteral(" KB/s (") +
                              QString::number(s / 176) + QStringLiteral("x)"),
                          s);
    }
    cboSpeed->addItem(QStringLiteral("Max."), kMaxSpeed);
    cboSpeed->setCurrentIndex(cboSpeed->count() - 1);
}

void frmDataBurner3::SetBurnControlsEnabled(bool enabled)
{
    SetIdle(enabled);
    lblOpenCDDoor->setEnabled(enabled);
    lblCloseCDDoor->setEnabled(enabled);
}

// --- the job ---

void frmDataBurner3::cmdConvert_Click()
{
    SeparateJobLog(txtLog);
    // The second engine leaves Abort disabled after its burn; every job can be aborted.
    cmdAbort->setEnabled(true);
    prgCurrnet->setValue(0);
    prgTotal->setValue(0);
    Log(QStringLiteral("Preparing to burn: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    if (cmbEngine->currentIndex() == 0) {
        const QString letter = cboDrv->currentText().left(1);
        const QString drive = cboDrv->currentText().left(2);
        const bool ready = cAudioDataBurner1->IsDriveReady(letter);
        if (!ready || !cAudioDataBurner1->IsDiscEmpty(letter)) {
            Log(QStringLiteral("The CD drive '") + drive +
                (ready ? QStringLiteral("' is not empty.") : QStringLiteral("' is not ready.")));
            platform::MsgBox(QStringLiteral("Please insert an empty media into drive: ") + drive,
                             platform::vbInformation | platform::vbOKOnly, QString(), this);
            Log(QStringLiteral("Aborted."));
            return;
        }
    }
    const QString format = cboTargetFormat->currentText();
    Log(QStringLiteral("Destination format: ") + ApplyTargetFormat(*cAudioConverter1, format));
    m_dataCd->Begin(JobSetup(format));
    if (const QString text = m_dataCd->DoesNotFitBefore(); !text.isEmpty()) {
        Log(text);
        Log(QStringLiteral("Aborted."));
        platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly, QString(), this);
        return;
    }
    if (PresenterQuestions questions(this); !m_dataCd->ConvertWhenItMayNotFit(questions)) {
        Log(QStringLiteral("Aborted."));
        return;
    }
    CreateFolderPath(GetBurnTempFolder().chopped(1));
    g_ltmrUpToItemSecs = 0;
    ShowLogTab();
    g_ltmrSces = 1;
    EraseTempFiles();
    ConvertTracks();
}

DataCdJob::Setup frmDataBurner3::JobSetup(const QString& format) const
{
    DataCdJob::Setup setup;
    setup.rows = m_rows;
    setup.workFolder = GetBurnTempFolder();
    setup.format = format;
    setup.copyOnly = chkDoNotConvertSource->isChecked();
    setup.fileName = [pattern = cboFileName->currentText(), format](int row, const ListItem& item,
                                                                    const QString& extension) {
        FileNameRow naming;
        naming.row = row;
        naming.file = item.text(ciFile);
        naming.itemName = item.text(ciItemName);
        naming.targetCaption = format;
        naming.extensionOverride = extension;
        naming.now = QDateTime::currentDateTime();
        return ExpandFileNamePattern(pattern, naming);
    };
    setup.tagText = [](const QString& text, int trackNumber) {
        TagTokenContext context;
        context.trackNumber = trackNumber;
        return CreateID3TagsString(text, context);
    };
    static_cast<DataCdJob::Disc&>(setup) = ChosenDisc();
    return setup;
}

DataCdJob::Disc frmDataBurner3::ChosenDisc() const
{
    DataCdJob::Disc disc;
    disc.drive = cboDrv->currentText();
    disc.volumeName = m_folderBox ? m_folderBox->text() : QString();
    if (cmbEngine->currentIndex() != 0) {
        const burnrules::FileSystems systems = burnrules::fileSystemsFor(
            chkISO->isChecked(), chkJOLIET->isChecked(), chkUDF->isChecked());
        disc.joliet = systems.joliet;
        disc.rockRidge = systems.rockRidge;
    }
    return disc;
}

void frmDataBurner3::ConvertTracks()
{
    SetIdle(false);
    if (!Timer1->isActive())
        Timer1->start();
    lblCurrentTrack->setText(QStringLiteral("Ready."));

    const int rows = m_rows->Rows();
    PresenterQuestions questions(this);
    bool ended = true;
    if (m_dataCd->CopyOnly()) {
        prgTotal->setMaximum(rows);
        const DataCdJob::CopyEnd end = m_dataCd->CopyRows(questions);
        // A copy runs on: its end comes back here for the next row.
        if (end == DataCdJob::CopyEnd::Running)
            return;
        ended = end == DataCdJob::CopyEnd::Done;
    } else {
        prgTotal->setMaximum(rows * 100);
        const BatchJobLoop::Pass pass = m_dataCd->ConvertRows(questions);
        if (pass.end == BatchJobLoop::End::None)
            return;
        if (pass.logAborted)
            Log(QStringLiteral("Aborted."));
        ended = pass.end == BatchJobLoop::End::Done;
    }
    SetIdle(true);
    if (ended)
        EndOfConversion();
    else
        ShowJobAborted();
}

void frmDataBurner3::CopyFinished(int32_t end, int32_t code, const QString& text)
{
    if (cmdConvert->isEnabled() || !m_dataCd->Copying())
        return;
    // A copy that failed is reported like a row the converter fails on.
    if (WorkerJob::End(end) == WorkerJob::End::Error)
        Log(JobErrorLine(code, text));
    m_dataCd->CopyEnded(WorkerJob::End(end));
    ShowWrittenItems();
    ConvertTracks();
}

void frmDataBurner3::ShowWrittenItems()
{
    prgTotal->setValue(m_dataCd->WrittenItems());
    lblFilesToConvert->setText(FilesCountText(m_dataCd->WrittenItems(), m_rows->Rows()));
}

void frmDataBurner3::DoesNotFit(const QString& text)
{
    // The converted files are of no use on this disc: they go at once, and the user is told
    // in a box rather than in a line of the log.
    Log(text);
    Stage(text);
    m_dataCd->EraseWrittenFiles();
    SetBurnControlsEnabled(true);
    platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly, QString(), this);
}

void frmDataBurner3::EndOfConversion()
{
    setWindowTitle(lblCurrentTrack->text());
    prgCurrnet->setValue(100);
    Timer1->stop();
    prgTotal->setValue(0);
    lblFilesToConvert->setText(FilesCountText(m_dataCd->WrittenItems(), m_rows->Rows()));
    if (const QString text = m_dataCd->DoesNotFitAfter(ChosenDisc()); !text.isEmpty()) {
        DoesNotFit(text);
        return;
    }
    PresenterQuestions questions(this);
    if (!m_dataCd->AskToBurn(questions))
        return;
    if (cmbEngine->currentIndex() == 0)
        BurnWithEngineV1();
    else
        BurnWithEngineV2();
}

void frmDataBurner3::ShowRowStart(int row)
{
    cGrid1->SelectedRow(row);
    g_ltmrItemSecs = int32_t(m_rows->item(row).playSeconds().value_or(0));
    g_ltmrCurItemSecs = 0;
    lblFilesToConvert->setText(FilesCountText(row, m_rows->Rows()));
    const QString start = QStringLiteral("Start to convert: ") + GetFileName(Cell(row, ciFile)) +
                          QStringLiteral("...");
    Log(start);
    lblCurrentTrack->setText(start);
}

void frmDataBurner3::cAudioConverter1_Progress(int32_t percent)
{
    if (percent <= 0)
        return;
    ShowItemPercent(percent, m_loop->CurrentRow());
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmDataBurner3::cAudioConverter1_Done()
{
    if (cmdConvert->isEnabled())
        return;
    g_ltmrUpToItemSecs += g_ltmrItemSecs;
    m_dataCd->RowDone();
    ConvertTracks();
}

void frmDataBurner3::cAudioConverter1_Error(int32_t code, const QString& text)
{
    ShowItemError(code, text);
    m_dataCd->RowFailed();
    ConvertTracks();
}

void frmDataBurner3::cAudioConverter1_Aborted()
{
    ShowItemAborted();
    setWindowTitle(lblCurrentTrack->text());
}

void frmDataBurner3::cmdAbort_Click()
{
    // An abort asked for during the burn stops the burn: the engine then reports the cancel and
    // removes an unfinished image.
    if (!ConfirmAbort())
        return;
    m_dataCd->Abort();
    ShowJobBalloon(QStringLiteral("Aborted."));
    Timer1->stop();
}

// --- the burn ---

void frmDataBurner3::ConnectBurnJob(BurnToolJob* job, bool secondEngine)
{
    // Both engines' burns are one job; the lines each engine's burn writes stay its own.
    auto both = [this](const QString& text) {
        Log(text);
        Stage(text);
    };
    connect(job, &BurnToolJob::Preparing, this,
            [both] { both(QStringLiteral("BurnerInitializing...")); });
    connect(job, &BurnToolJob::FileCount, this, [this](int32_t files, int32_t folders) {
        Log(QString::number(files) + QStringLiteral(" files to burn.\r\n") +
            QString::number(folders) + QStringLiteral(" dirs to burn."));
    });
    connect(job, &BurnToolJob::AddingFile, this,
            [both](const QString& path) { both(QStringLiteral("Adding:") + GetFileName(path)); });
    connect(job, &BurnToolJob::Writing, this, [this, both, secondEngine] {
        if (!secondEngine) {
            both(QStringLiteral("Start the burning process..."));
            return;
        }
        SetBurnControlsEnabled(false);
        cmdAbort->setEnabled(false);
        both(QStringLiteral("StartBurning..."));
    });
    connect(job, &ToolJob::Progress, this, [this](int32_t percent) {
        prgTotal->setValue(percent);
        prgCurrnet->setValue(percent);
        Stage(QString::number(percent) + QLatin1Char('%'));
    });
    connect(job, &BurnToolJob::Closing, this, [this, both, secondEngine] {
        if (!secondEngine) {
            both(QStringLiteral("Closing session..."));
            return;
        }
        Log(QStringLiteral("BurnerFinalization - Please wait..."));
        Stage(QStringLiteral("BurnerFinalization"));
    });
    connect(job, &ToolJob::Ended, this, [this, job, secondEngine](const ToolJob::Result& result) {
        BurnEnded(*job, secondEngine, result);
    });
}

void frmDataBurner3::BurnEnded(const BurnToolJob& job, bool secondEngine,
                               const ToolJob::Result& result)
{
    auto both = [this](const QString& text) {
        Log(text);
        Stage(text);
    };
    const QString image = job.ImageFile();
    if (!secondEngine) {
        if (result.end == WorkerJob::End::Done) {
            if (!image.isEmpty())
                Log(QStringLiteral("Image file: ") + image);
            both(QStringLiteral("Finished"));
            DoEndEvents();
            return;
        }
        SetIdle(true);
        if (result.code == optical::kDoesNotFit)
            DoesNotFit(result.text);
        else
            both(result.text);
        return;
    }
    switch (result.end) {
    case WorkerJob::End::Done:
        both(QStringLiteral("BurnerCompleted."));
        both(QStringLiteral("BurnerDoneBurn."));
        if (!image.isEmpty())
            Log(QStringLiteral("Image file: ") + image);
        both(QStringLiteral("BurnerEnd."));
        SetBurnControlsEnabled(true);
        DoEndEvents();
        return;
    case WorkerJob::End::Aborted:
        both(QStringLiteral("BurnerCanceled..."));
        break;
    case WorkerJob::End::Error:
        break;
    }
    const QString line =
        result.text + QStringLiteral(" (") + QString::number(result.code) + QLatin1Char(')');
    if (result.code == optical::kDoesNotFit) {
        DoesNotFit(line);
        return;
    }
    both(line);
    SetBurnControlsEnabled(true);
}

void frmDataBurner3::BurnWithEngineV1()
{
    SetIdle(false);
    Log(QStringLiteral("Add files to burn."));
    int taken = 0;
    for (QString path : m_dataCd->WrittenFiles()) {
        if (cAudioDataBurner1->AddFile(path)) {
            ++taken;
        } else {
            platform::MsgBox(QStringLiteral("Couldn't add the file ") + path,
                             platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Error"),
                             this);
            Log(QStringLiteral("Couldn't add the file ") + GetFileName(path));
            m_dataCd->ItemNotBurned();
        }
    }
    prgCurrnet->setRange(0, 100);
    prgCurrnet->setValue(0);
    prgTotal->setRange(0, 100);
    prgTotal->setValue(0);
    cAudioDataBurner1->VolumeLabel(m_folderBox ? m_folderBox->text() : QString());
    cAudioDataBurner1->FileSystem(QStringLiteral("CDFS"));
    cAudioDataBurner1->PublisherId(g_sProductName);
    cAudioDataBurner1->ApplicationId(g_sProductName);
    cAudioDataBurner1->SessionOption(false);
    if (taken == 0) {
        NothingToBurn();
        return;
    }
    if (cboDrv->currentIndex() < 0) {
        BurnFailed(QStringLiteral("No drive to burn on."));
        return;
    }
    m_burnV1->SetDrive(cboDrv->currentText().left(1),
                       cboSpeed->currentIndex() >= 0 ? cboSpeed->currentData().toInt() : kMaxSpeed);
    m_burnV1->Start();
}

void frmDataBurner3::NothingToBurn()
{
    // An empty disc is no result of a job: nothing is written and no end-of-job action runs.
    BurnFailed(QStringLiteral("Nothing to burn."));
    platform::MsgBox(QStringLiteral("Nothing to burn."),
                     platform::vbInformation | platform::vbOKOnly, QString(), this);
}

void frmDataBurner3::BurnFailed(const QString& text)
{
    // No burn could start: the window returns to idle instead of staying locked.
    Log(text);
    Stage(text);
    SetBurnControlsEnabled(true);
}

void frmDataBurner3::BurnWithEngineV2()
{
    // What the chosen file systems come to where libisofs cannot follow them.
    for (const QString& note :
         burnrules::fileSystemsFor(chkISO->isChecked(), chkJOLIET->isChecked(), chkUDF->isChecked())
             .notes)
        Log(note);
    cBurner1->NewSession();
    cBurner1->UseISO(false);
    cBurner1->UseJoliet(false);
    cBurner1->UseUDF(false);
    if (chkISO->isChecked())
        cBurner1->UseISO(true);
    if (chkJOLIET->isChecked())
        cBurner1->UseJoliet(true);
    if (chkUDF->isChecked())
        cBurner1->UseUDF(true);
    cBurner1->VolumeName(m_folderBox ? m_folderBox->text() : QString());
    int handed = 0;
    for (QString path : m_dataCd->WrittenFiles()) {
        cBurner1->AddFile(path);
        ++handed;
    }
    prgCurrnet->setRange(0, 100);
    prgCurrnet->setValue(0);
    prgTotal->setRange(0, 100);
    prgTotal->setValue(0);
    if (handed == 0) {
        NothingToBurn();
        return;
    }
    SetBurnControlsEnabled(false);
    cmdAbort->setEnabled(true);
    if (cboDrv->currentIndex() < 0) {
        BurnFailed(QStringLiteral("No drive to burn on."));
        return;
    }
    m_burnV2->SetDrive(cboDrv->currentIndex());
    m_burnV2->Start();
}

// --- end of the job ---

void frmDataBurner3::DoEndEvents()
{
    const EventsWhenDone events = EventSwitches();
    EndOfJobActions& actions = endOfJobActions();
    if (events.chkPlaySound)
        actions.PlaySound(appSettings().events.sPlayAtEnd);
    if (chkEraseTempfiles->isChecked()) {
        Log(QStringLiteral("Erase temp files..."));
        EraseTempFiles();
    }
    if (chkOpenCDdrive->isChecked())
        cAudioDataBurner1->OpenTray(cboDrv->currentText().left(1));
    if (events.chkOpenDestFolder) {
        // The image drive's files are its images; a disc's are where the system mounted it.
        optical::Drive drive;
        QString why;
        const QString folder = optical::findDrive(cboDrv->currentText().left(1), &drive)
                                   ? optical::driveFolder(drive, &why)
                                   : QString();
        if (!folder.isEmpty())
            actions.OpenFolder(this, folder);
        else if (!why.isEmpty())
            Log(why);
    }
    if (events.chkNoticeApp) {
        if (MainWindowServices* main = mainWindowServices())
            actions.RunProgram(main->GetNoticAppParameters());
    }
    if (m_dataCd->FailedItems() == 0 && events.chkTurnOffComputer)
        actions.TurnOffCountdown(30);
    SetIdle(true);
    const QString done =
        JobEndText(QStringLiteral("Done."), m_dataCd->FailedItems(), m_rows->Rows());
    ShowJobBalloon(done);
    Log(done);
    Stage(done);
}

void frmDataBurner3::lblErasetempfilesnow_Click()
{
    // Files being written or burned are not pulled away under a running job.
    if (!cmdConvert->isEnabled())
        return;
    EraseTempFiles();
    platform::MsgBox(QStringLiteral("Done.") + QString(28, ' '),
                     platform::vbInformation | platform::vbOKOnly, QString(), this);
}
