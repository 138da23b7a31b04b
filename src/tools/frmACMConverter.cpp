/*
 * Presents the ACM conversion job: the inherited target format row is replaced by three lists
 * (codec source, ACM tag, ACM format), which the ConverterJob fills, and the job's signals are
 * turned into the grid selection, bars, log and end-of-job display. cmdConvert_Click fixes the
 * file name pattern, hands the job the chosen tag and format, then gives it a target whose
 * callbacks name each row's WAV file and say whether existing files are asked about, and starts
 * it. The job then calls back through PassStarting, RowStarting, Progress, ItemEnded and Ended.
 * The globals g_ltmrItemSecs and g_ltmrCurItemSecs are set per row and per percent.
 */
#include "tools/frmACMConverter.h"

#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/ConverterJob.h"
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
// The source entry for which the job is asked for the tags of any source instead of those
// recommended for one named source.
const QString kAllCodecs = QStringLiteral("All ACM Codecs");

// The window title used during and at the end of a conversion: product name and version, joined by
// one space.
QString productCaption()
{
    return g_sProductName + QLatin1Char(' ') + g_sVersion;
}
} // namespace

frmACMConverter::frmACMConverter(const Shape& shape, QWidget* owner)
    : frmToolDialog(shape, owner), m_questions(this)
{
    m_job = new ConverterJob(m_questions, this);
    // The row count is read each time a pass starts, not when the connection is made.
    connect(m_job, &BatchToolJob::PassStarting, this, [this] { BeginJobPass(m_rows->Rows()); });
    connect(m_job, &BatchToolJob::RowStarting, this, &frmACMConverter::ShowRowStart);
    connect(m_job, &BatchToolJob::Progress, this, &frmACMConverter::cAudioConverter1_Progress);
    connect(m_job, &BatchToolJob::Notice, this, &frmACMConverter::Log);
    connect(m_job, &BatchToolJob::Log, this, &frmACMConverter::Log);
    connect(m_job, &BatchToolJob::ItemEnded, this, &frmACMConverter::ShowRowEnd);
    connect(m_job, &BatchToolJob::Ended, this, &frmACMConverter::ShowJobEnd);

    // Creates cboTags and cboFormats, so it must run before the lines below use them.
    BuildCodecLists();

    // The lists are complete when they are chosen from.
    cboTags->addItems(m_job->AcmTagsForCdAudio());
    // When "PCM" is not in the list, findText gives -1 and no tag is chosen; the formats are then
    // asked for with an empty tag text.
    if (cboTags->count() > 0) {
        cboTags->setCurrentIndex(cboTags->findText(QStringLiteral("PCM"), Qt::MatchExactly));
        cboTags_Click();
    }
    CheckUnderFolderEna();
}

frmACMConverter::~frmACMConverter()
{
    m_job->Close();
}

// The pointers of the deleted widgets are set to null so that none of them is left dangling.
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
    // activated is emitted only on a user's choice, so the programmatic choice in SetCodecSources
    // does not rebuild the tag list.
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
    // On this non-editable list, the text only chooses an entry that matches it; the tags stay the
    // CD audio ones until the user picks a source.
    cboBestAccordItem->setCurrentText(text);
}

void frmACMConverter::cboBestAccordItem_Click()
{
    // Both lists are emptied first, so a source without tags leaves neither list showing the
    // previous source's entries.
    cboTags->clear();
    cboFormats->clear();
    const QString source = cboBestAccordItem->currentText();
    cboTags->addItems(source == kAllCodecs ? m_job->AcmTagsForAnySource()
                                           : m_job->AcmTagsFor(source));
    if (cboTags->count() == 0)
        return;
    cboTags->setCurrentIndex(cboTags->findText(QStringLiteral("PCM"), Qt::MatchExactly));
    cboTags_Click();
}

void frmACMConverter::cboTags_Click()
{
    // The formats always follow the chosen tag; the first one is chosen, or none if the tag has
    // none.
    cboFormats->clear();
    cboFormats->addItems(m_job->AcmFormats(cboTags->currentText()));
    if (cboFormats->count() > 0)
        cboFormats->setCurrentIndex(0);
}

void frmACMConverter::ReleaseComponents()
{
    m_job->Close();
}

void frmACMConverter::cmdConvert_Click()
{
    // Without a usable folder nothing is logged or started.
    if (!TakeJobFolder())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to convert: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    // The pattern is fixed here because the name callback runs per row later, while the list can
    // still be edited.
    m_jobPattern = cboFileName->currentText();
    SetDestination();
    CreateSubFolder();
    // The seconds of earlier jobs' finished items keep counting in the estimate.
    ShowLogTab();
    g_ltmrSces = 1;
    // ACM WAV carries no tags.
    ConversionRows::Target target;
    target.rows = m_rows;
    target.folder = JobFolder();
    // The box is read each time the job calls this, not once at the start.
    target.askExisting = [this] { return !chkOverWrite->isChecked(); };
    target.name = [this](int row) { return MakeDestFileName(row); };
    m_job->SetTarget(target);
    m_job->Start();
}

void frmACMConverter::SetDestination()
{
    m_job->SetAcmFormat(cboTags->currentText(), cboFormats->currentText());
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
    // The time is taken on each call, so time tokens can differ between rows of one job.
    return ExpandFileNamePattern(m_jobPattern, row);
}

void frmACMConverter::ShowJobEnd(BatchJobLoop::End end)
{
    const int rows = m_rows->Rows();
    SetIdle(true);
    if (end == BatchJobLoop::End::Done) {
        // The row count is passed both as the total and as the count that failures are measured
        // against.
        ShowJobDone(rows, m_job->FailedItems(), rows);
        // The caption stays the product's on this end.
        setWindowTitle(productCaption());
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

void frmACMConverter::ShowRowStart(int row)
{
    cGrid1->SelectedRow(row);
    // A row without a play length keeps the previous row's seconds.
    if (const std::optional<int64_t> seconds = m_rows->item(row).playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    ShowItemStart(row, GetFileName(Cell(row, ciFile)), QStringLiteral("convert"));
}

void frmACMConverter::cAudioConverter1_Progress(int32_t percent)
{
    // Reports below 1 percent, such as 0 at an item's start, change nothing.
    if (percent < 1)
        return;
    ShowItemPercent(percent, m_job->CurrentRow());
    setWindowTitle(productCaption());
    // Example: 40 percent of a 250-second item gives 100; 50 percent of 5 seconds gives 2.5, which
    // rounds to the even 2.
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmACMConverter::ShowRowEnd(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done:
        ShowItemDone();
        break;
    case WorkerJob::End::Error:
        Log(JobErrorLine(result.code, result.text));
        // The error is logged and the window is marked idle.
        SetIdle(true);
        break;
    case WorkerJob::End::Aborted:
        ShowItemAborted();
        break;
    }
}

void frmACMConverter::cmdAbort_Click()
{
    AbortJob(*m_job);
}

void frmACMConverter::DoEndEvents()
{
    // The end events are told whether any item of the job failed.
    RunEndEvents(m_job->ItemFailed());
}
