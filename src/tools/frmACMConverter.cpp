#include "tools/frmACMConverter.h"

#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/ToolJob.h"
#include "settings/Settings.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

using namespace settingsui;

namespace {
// ACM format tag of PCM, the source the lists describe.
constexpr int32_t kPcmTag = 1;
const QString kAllCodecs = QStringLiteral("All ACM Codecs");

QString productCaption()
{
    return g_sProductName + QLatin1Char(' ') + g_sVersion;
}
} // namespace

frmACMConverter::frmACMConverter(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    m_job = new ConverterToolJob(*cAudioConverter1, this);
    ConnectToolJob(m_job, this, &frmACMConverter::cAudioConverter1_Progress, &frmACMConverter::Log,
                   &frmACMConverter::cAudioConverter1_Done,
                   &frmACMConverter::cAudioConverter1_Error,
                   &frmACMConverter::cAudioConverter1_Aborted);
    // The enumerations raise their events before they return, so the lists are complete when
    // the caller selects in them.
    connect(cAudioConverter1, &cAudioConverter::AcmFormatTagFound, this,
            [this](const QString& name) { cboTags->addItem(name); });
    connect(cAudioConverter1, &cAudioConverter::AcmFormatFound, this,
            [this](const QString& name) { cboFormats->addItem(name); });

    BuildCodecLists();

    cAudioConverter1->EnumAcmFormatTags(kPcmTag, 44100, 2, 16, 0);
    if (cboTags->count() > 0) {
        cboTags->setCurrentIndex(cboTags->findText(QStringLiteral("PCM"), Qt::MatchExactly));
        cboTags_Click();
    }
    CheckUnderFolderEna();
}

frmACMConverter::~frmACMConverter()
{
    if (m_job)
        m_job->Close();
}

void frmACMConverter::BuildCodecLists()
{
    // The codec lists take the place of the target format row and push the rest down.
    delete findChild<QLabel*>(QStringLiteral("Label5"));
    delete lblSetAsDefaultFormat;
    delete cboTargetFormat;
    delete cmdEditTargetFormat;
    lblSetAsDefaultFormat = nullptr;
    cboTargetFormat = nullptr;
    cmdEditTargetFormat = nullptr;
    MakeRoomAtTop(600);

    cboBestAccordItem = makeCombo(TabSettings, "cboBestAccordItem", 120, 360, 6880);
    QLabel* source = makeLabel(TabSettings, QStringLiteral("Best ACM Codecs According:"), 120, 120,
                               QStringLiteral("lblBestAccordItem"));
    captionFor(source, cboBestAccordItem);
    connect(cboBestAccordItem, &QComboBox::activated, this, [this] { cboBestAccordItem_Click(); });

    QLabel* lblTag = makeLabel(TabSettings, QStringLiteral("Target ACM Tag:"), 120, 720,
                               QStringLiteral("lblTag"));
    cboTags = makeCombo(TabSettings, "cboTags", 120, 960, 2800);
    captionFor(lblTag, cboTags);
    connect(cboTags, &QComboBox::activated, this, [this] { cboTags_Click(); });
    QLabel* lblFormat = makeLabel(TabSettings, QStringLiteral("Target ACM Format:"), 3100, 720,
                                  QStringLiteral("lblFormat"));
    cboFormats = makeCombo(TabSettings, "cboFormats", 3100, 960, 3900);
    captionFor(lblFormat, cboFormats);
}

void frmACMConverter::SetCodecSources(const QStringList& entries, const QString& text)
{
    cboBestAccordItem->addItems(entries);
    cboBestAccordItem->setCurrentText(text);
}

void frmACMConverter::cboBestAccordItem_Click()
{
    cboTags->clear();
    cboFormats->clear();
    int32_t flags = 0;
    if (cboBestAccordItem->currentText() != kAllCodecs) {
        // Whether the file opens is not looked at: the lists follow what the component reports.
        cAudioConverter1->OpenFile(cboBestAccordItem->currentText());
        flags = cAudioConverter::ACM_FORMATENUMF_CONVERT;
    }
    cAudioConverter1->EnumAcmFormatTags(kPcmTag, cAudioConverter1->SourceSampleRate(),
                                        cAudioConverter1->SourceChannels(),
                                        cAudioConverter1->SourceBits(), flags);
    if (cboTags->count() == 0)
        return;
    cboTags->setCurrentIndex(cboTags->findText(QStringLiteral("PCM"), Qt::MatchExactly));
    cboTags_Click();
}

void frmACMConverter::cboTags_Click()
{
    cboFormats->clear();
    cAudioConverter1->EnumAcmFormats(cboTags->currentText());
    if (cboFormats->count() > 0)
        cboFormats->setCurrentIndex(0);
}

void frmACMConverter::ReleaseComponents()
{
    m_job->Close();
}

void frmACMConverter::cmdConvert_Click()
{
    if (RefuseMissingDestination())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to convert: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    SetDestination();
    CreateSubFolder();
    // The seconds of earlier jobs' finished items keep counting in the estimate.
    m_loop.Begin();
    ShowLogTab();
    g_ltmrSces = 1;
    ConvertTracks();
}

void frmACMConverter::SetDestination()
{
    cAudioConverter1->OutputFormat(2);
    cAudioConverter1->SetAcmFormat(cboTags->currentText(), cboFormats->currentText());
    Log(QStringLiteral("Destination format: ACM WAV"));
}

QString frmACMConverter::MakeDestFileName(int lRow) const
{
    FileNameRow row;
    row.row = lRow;
    row.file = Cell(lRow, ciFile);
    row.itemName = Cell(lRow, ciItemName);
    row.extensionOverride = QStringLiteral("wav");
    row.now = QDateTime::currentDateTime();
    return ExpandFileNamePattern(m_jobPattern, row);
}

void frmACMConverter::ConvertTracks()
{
    const int rows = m_rows->Rows();
    BeginJobPass(rows);

    const BatchJobLoop::Pass pass = m_loop.Walk(rows, [this](int row) { return ConvertTask(row); });
    if (pass.end == BatchJobLoop::End::None)
        return;
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    SetIdle(true);
    if (pass.end == BatchJobLoop::End::Done) {
        ShowJobDone(rows, m_loop.FailedItems(), rows);
        // The caption stays the product's on this end.
        setWindowTitle(productCaption());
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

BatchJobLoop::TaskResult frmACMConverter::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    const ListItem& item = m_rows->item(lRow);
    if (const std::optional<int64_t> seconds = item.playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    ShowItemStart(lRow, GetFileName(Cell(lRow, ciFile)), QStringLiteral("convert"));
    cAudioConverter1->InputFile(Cell(lRow, ciFile));

    const QString path = OutputFolder() + name;
    if (const auto refused = CheckRowOutput(
            name, path, !chkOverWrite->isChecked(),
            [this](int32_t code, const QString& text) { cAudioConverter1_Error(code, text); }))
        return *refused;
    if (!item.isWholeFile()) {
        if (item.rangeStart)
            cAudioConverter1->RangeStart(int32_t(*item.rangeStart));
        if (item.rangeLength)
            cAudioConverter1->RangeLength(int32_t(*item.rangeLength));
    }
    cAudioConverter1->OutputFile(path);
    // An abort confirmed while this row was being prepared stops the job before it converts.
    if (m_loop.AbortRequested())
        return BatchJobLoop::TaskResult::Stop;
    m_job->Start();
    return BatchJobLoop::TaskResult::Started;
}

void frmACMConverter::cAudioConverter1_Progress(int32_t percent)
{
    if (percent < 1)
        return;
    ShowItemPercent(percent, m_loop.CurrentRow());
    setWindowTitle(productCaption());
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmACMConverter::cAudioConverter1_Done()
{
    ShowItemDone();
    m_loop.ItemDone();
    ConvertTracks();
}

void frmACMConverter::cAudioConverter1_Error(int32_t code, const QString& text)
{
    Log(JobErrorLine(code, text));
    SetIdle(true);
    m_loop.ItemFailed();
    ConvertTracks();
}

void frmACMConverter::cAudioConverter1_Aborted()
{
    ShowItemAborted();
}

void frmACMConverter::cmdAbort_Click()
{
    AbortJob(*m_job, m_loop);
}

void frmACMConverter::DoEndEvents()
{
    RunEndEvents(m_loop.ItemFailedFlag());
}
