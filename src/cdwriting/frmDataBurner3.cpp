#include "cdwriting/frmDataBurner3.h"

#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/DataCdJob.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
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
constexpr int32_t kMaxBurnSpeed = 65535;
} // namespace

frmDataBurner3::frmDataBurner3(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    // The window is a view over the job: the conversion (or copy) of its rows, then the burn.
    m_dataCd = new DataCdJob(this);
    ConnectJob();

    BuildBurnerControls();
    FillDrives(0);
    // The engine kept per user.
    const int32_t engine = UserSettings(g_sProductName).burnerEngine();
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
    lblOpenCDDoor = makeLink(p, "lblOpenCDDoor", QStringLiteral("Open"), QStringLiteral("Open CD"),
                             [this] { m_dataCd->OpenTray(cboDrv->currentText().left(1)); });
    place(lblOpenCDDoor, 3120, 960, 450, 255);
    lblCloseCDDoor =
        makeLink(p, "lblCloseCDDoor", QStringLiteral("Close"), QStringLiteral("Close CD"),
                 [this] { m_dataCd->CloseTray(cboDrv->currentText().left(1)); });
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
    m_dataCd->Close();
    EraseTempFiles();
    UserSettings(g_sProductName).storeBurnerEngine(cmbEngine->currentIndex());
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
    // From the job's start on, the caption says what the status line says: while rows convert,
    // at the burn question, through the burn and at the end.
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
    FillDrives(v2 ? 1 : 0);
}

void frmDataBurner3::FillDrives(int engine)
{
    cboDrv->clear();
    const QStringList drives = m_dataCd->Drives(engine);
    for (const QString& drive : drives)
        cboDrv->addItem(drive);
    if (!drives.isEmpty()) {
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
    const QList<int32_t> speeds = m_dataCd->Speeds(cboDrv->currentText().left(1));
    cboSpeed->clear();
    for (const int32_t s : speeds) {
        cboSpeed->addItem(QString::number(s) + QStringLiteral(" KB/s (") +
                              QString::number(s / 176) + QStringLiteral("x)"),
                          s);
    }
    cboSpeed->addItem(QStringLiteral("Max."), kMaxBurnSpeed);
    cboSpeed->setCurrentIndex(cboSpeed->count() - 1);
}

void frmDataBurner3::SetBurnControlsEnabled(bool enabled)
{
    SetIdle(enabled);
    lblOpenCDDoor->setEnabled(enabled);
    lblCloseCDDoor->setEnabled(enabled);
}

// --- the job ---

void frmDataBurner3::ConnectJob()
{
    connect(m_dataCd, &DataCdJob::Log, this, &frmDataBurner3::Log);
    connect(m_dataCd, &DataCdJob::Status, this, &frmDataBurner3::Stage);
    connect(m_dataCd, &DataCdJob::ControlsChanged, this, &frmDataBurner3::ShowControls);
    connect(m_dataCd, &DataCdJob::Started, this, [this] {
        g_ltmrUpToItemSecs = 0;
        ShowLogTab();
        g_ltmrSces = 1;
    });
    connect(m_dataCd, &DataCdJob::Converting, this, [this] {
        SetIdle(false);
        if (!Timer1->isActive())
            Timer1->start();
        Stage(QStringLiteral("Ready."));
        prgTotal->setMaximum(m_dataCd->CopyOnly() ? m_rows->Rows() : m_rows->Rows() * 100);
    });
    connect(m_dataCd, &DataCdJob::RowStarting, this, &frmDataBurner3::ShowRowStart);
    connect(m_dataCd, &DataCdJob::RowProgress, this, [this](int row, int32_t percent) {
        if (percent <= 0)
            return;
        ShowItemPercent(percent, row);
        g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
    });
    connect(m_dataCd, &DataCdJob::RowEnded, this, &frmDataBurner3::ShowRowEnd);
    connect(m_dataCd, &DataCdJob::CopyStarting, this, [this] { prgCurrnet->setValue(0); });
    connect(m_dataCd, &DataCdJob::CopyProgress, this, [this](int percent) {
        if (!cmdConvert->isEnabled())
            prgCurrnet->setValue(percent);
    });
    connect(m_dataCd, &DataCdJob::CopyEnded, this, [this](const ToolJob::Result& result) {
        // A copy that failed is reported like a row the converter fails on.
        if (result.end == WorkerJob::End::Error)
            Log(JobErrorLine(result.code, result.text));
        ShowWrittenItems();
    });
    connect(m_dataCd, &DataCdJob::CopyPassed, this, [this] { ShowWrittenItems(); });
    connect(m_dataCd, &DataCdJob::ConversionEnded, this, &frmDataBurner3::ShowConversionEnd);
    connect(m_dataCd, &DataCdJob::BurnStarting, this, [this] {
        for (QProgressBar* bar : {prgCurrnet, prgTotal}) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
    });
    connect(m_dataCd, &DataCdJob::BurnProgress, this, [this](int32_t percent) {
        prgTotal->setValue(percent);
        prgCurrnet->setValue(percent);
        Stage(QString::number(percent) + QLatin1Char('%'));
    });
    connect(m_dataCd, &DataCdJob::JobEnded, this, [this](DataCdJob::End end) {
        if (end == DataCdJob::End::Burned)
            DoEndEvents();
    });
}

void frmDataBurner3::cmdConvert_Click()
{
    SeparateJobLog(txtLog);
    // The second engine leaves Abort disabled after its burn; every job can be aborted.
    cmdAbort->setEnabled(true);
    prgCurrnet->setValue(0);
    prgTotal->setValue(0);
    m_dataCd->Start(JobSetup(cboTargetFormat->currentText()), m_questions);
}

DataCdJob::Setup frmDataBurner3::JobSetup(const QString& format) const
{
    DataCdJob::Setup setup;
    static_cast<DataCdJob::Disc&>(setup) = ChosenDisc();
    setup.rows = m_rows;
    setup.workFolder = GetBurnTempFolder();
    setup.format = format;
    setup.copyOnly = chkDoNotConvertSource->isChecked();
    setup.publisher = g_sProductName;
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
        return CreateID3TagsString(text, trackNumber);
    };
    setup.chosenDisc = [this] { return ChosenDisc(); };
    return setup;
}

DataCdJob::Disc frmDataBurner3::ChosenDisc() const
{
    DataCdJob::Disc disc;
    disc.drive = cboDrv->currentText();
    disc.driveIndex = cboDrv->currentIndex();
    disc.engine = cmbEngine->currentIndex() == 0 ? 0 : 1;
    disc.speed = cboSpeed->currentIndex() >= 0 ? cboSpeed->currentData().toInt() : kMaxBurnSpeed;
    disc.volumeName = m_folderBox ? m_folderBox->text() : QString();
    disc.iso = chkISO->isChecked();
    disc.joliet = chkJOLIET->isChecked();
    disc.udf = chkUDF->isChecked();
    return disc;
}

void frmDataBurner3::ShowControls(DataCdJob::Controls controls)
{
    switch (controls) {
    case DataCdJob::Controls::Free:
        SetBurnControlsEnabled(true);
        break;
    case DataCdJob::Controls::Busy:
        SetIdle(false);
        break;
    case DataCdJob::Controls::Burning:
    case DataCdJob::Controls::Writing:
        SetBurnControlsEnabled(false);
        cmdAbort->setEnabled(controls == DataCdJob::Controls::Burning);
        break;
    }
}

void frmDataBurner3::ShowWrittenItems()
{
    prgTotal->setValue(m_dataCd->WrittenItems());
    lblFilesToConvert->setText(FilesCountText(m_dataCd->WrittenItems(), m_rows->Rows()));
}

void frmDataBurner3::ShowConversionEnd(bool done)
{
    SetIdle(true);
    if (!done) {
        ShowJobAborted();
        return;
    }
    setWindowTitle(lblCurrentTrack->text());
    prgCurrnet->setValue(100);
    // Nothing is left to convert, whatever the burn question's answer.
    EndTimeLeft();
    prgTotal->setValue(0);
    lblFilesToConvert->setText(FilesCountText(m_dataCd->WrittenItems(), m_rows->Rows()));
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
    Stage(start);
}

void frmDataBurner3::ShowRowEnd(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done:
        g_ltmrUpToItemSecs += g_ltmrItemSecs;
        break;
    case WorkerJob::End::Error:
        ShowItemError(result.code, result.text);
        break;
    case WorkerJob::End::Aborted:
        ShowItemAborted();
        setWindowTitle(lblCurrentTrack->text());
        break;
    }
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

// --- end of the job ---

void frmDataBurner3::DoEndEvents()
{
    EndOfJobInput input = JobEndInput();
    input.itemFailed = m_dataCd->FailedItems() > 0;
    const QString letter = cboDrv->currentText().left(1);
    if (chkEraseTempfiles->isChecked()) {
        input.eraseWorkFiles = [this] {
            Log(QStringLiteral("Erase temp files..."));
            EraseTempFiles();
        };
    }
    if (chkOpenCDdrive->isChecked())
        input.eject = [this, letter] { m_dataCd->OpenTray(letter); };
    input.ejectBeforeFolder = true;
    // The image drive's files are its images; a disc's are where the system mounted it.
    input.findFolder = [this, letter] {
        const Result<QString> folder = DataCdJob::DriveFolder(letter);
        if (folder)
            return folder.value();
        if (!folder.failure().text.isEmpty())
            Log(folder.failure().text);
        return QString();
    };
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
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
