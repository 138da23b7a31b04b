/*
 * Drives one batch conversion from this dialog. The convert button fixes the destination folder,
 * the name pattern and the format, hands the job a target made of callbacks, and starts it. The
 * job's signals then come back here: they select each row, feed the two bars, the log and the
 * time-left estimate, and end with the done or aborted view. Progress is drawn at most once per
 * screen frame, using a single-shot timer and a pending percent. The busy pointer is set at each
 * row start and cleared by the first percent, an error, an abort or the job's end.
 */
#include "tooldialogs/frmConverter.h"

#include "components/cGrid.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/ConverterJob.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

frmConverter::frmConverter(const Shape& shape, QWidget* owner)
    : frmToolDialog(shape, owner), m_questions(this)
{
    // The job is a child of the dialog and puts its questions through m_questions, which the
    // initializer list has already built.
    m_job = new ConverterJob(m_questions, this);
    m_progressFrame = new QTimer(this);
    m_progressFrame->setSingleShot(true);
    // At each frame's end, a percent that arrived meanwhile is drawn and the frame restarts. With
    // none pending the timer stays stopped, so the next percent draws at once.
    connect(m_progressFrame, &QTimer::timeout, this, [this] {
        if (m_pendingPercent > 0)
            ShowProgress();
    });
    // The total bar's scale follows the row count at each pass start, not at the click.
    connect(m_job, &BatchToolJob::PassStarting, this, [this] { BeginJobPass(m_rows->Rows()); });
    connect(m_job, &BatchToolJob::RowStarting, this, &frmConverter::ShowRowStart);
    connect(m_job, &BatchToolJob::Progress, this, &frmConverter::cAudioConverter1_Progress);
    connect(m_job, &BatchToolJob::Notice, this, &frmConverter::Log);
    connect(m_job, &BatchToolJob::Log, this, &frmConverter::Log);
    connect(m_job, &BatchToolJob::ItemEnded, this, &frmConverter::ShowRowEnd);
    connect(m_job, &BatchToolJob::ItemHandled, this, [this](const ToolJob::Result& result) {
        if (result.end == WorkerJob::End::Error)
            m_busy.set(false);
    });
    connect(m_job, &BatchToolJob::Ended, this, &frmConverter::ShowJobEnd);
}

frmConverter::~frmConverter()
{
    m_job->Close();
}

void frmConverter::ReleaseComponents()
{
    m_job->Close();
}

void frmConverter::cmdConvert_Click()
{
    if (!TakeJobFolder())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to convert: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    // Each new job's estimate starts with no item seconds done and one elapsed second.
    g_ltmrUpToItemSecs = 0;
    ShowLogTab();
    g_ltmrSces = 1;
    ConversionRows::Target target;
    target.rows = m_rows;
    target.folder = JobFolder();
    // Read when the job asks, not now, so the check box's state at that moment decides whether an
    // existing file brings up the question.
    target.askExisting = [this] { return !chkOverWrite->isChecked(); };
    target.name = [this](int row) { return MakeDestFileName(row); };
    target.tagText = [this](const QString& text, int row) {
        return ::CreateID3TagsString(text, TagContext(row));
    };
    m_job->SetTarget(target);
    m_job->Start();
}

void frmConverter::ShowRowStart(int row)
{
    m_busy.set(true);
    cGrid1->SelectedRow(row);
    if (const std::optional<int64_t> seconds = m_rows->item(row).playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    ShowItemStart(row, GetFileName(Cell(row, ciFile)), QStringLiteral("convert"));
}

void frmConverter::ShowJobEnd(BatchJobLoop::End end)
{
    const int rows = m_rows->Rows();
    SetIdle(true);
    // A job that ends without progress would otherwise keep the hourglass.
    m_busy.set(false);
    if (end == BatchJobLoop::End::Done) {
        // The converter counts every row as an item, so the row count goes in twice: once for the
        // bar's scale and once for the end text.
        ShowJobDone(rows, m_job->FailedItems(), rows);
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

void frmConverter::cAudioConverter1_Progress(int32_t percent)
{
    if (percent <= 0)
        return;
    m_busy.set(false);
    // Seconds of the current item done so far, rounded half to even. 25 percent of a 10-second
    // item gives 2.5 and so 2; 37 percent of 200 gives 74.
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
    m_pendingPercent = percent;
    // The first percent after a quiet frame shows at once; later ones wait for the frame's end.
    if (!m_progressFrame->isActive())
        ShowProgress();
}

void frmConverter::ShowProgress()
{
    const int32_t percent = m_pendingPercent;
    m_pendingPercent = 0;
    if (percent <= 0)
        return;
    ShowItemPercent(percent, m_job->CurrentRow());
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    const qreal hz = screen() ? screen()->refreshRate() : 0;
    // One frame is one screen refresh: 60 Hz gives 1000 / 60 truncated to 16 ms, and 144 Hz gives
    // 6 ms. With no screen, or a rate below 1 Hz, it falls back to 16 ms.
    m_progressFrame->start(hz >= 1 ? std::max(1, int(1000 / hz)) : 16);
}

void frmConverter::ShowRowEnd(const ToolJob::Result& result)
{
    // Draws a percent still held back by the frame timer, so the bars show the item's last value
    // before its end is shown.
    ShowProgress();
    ShowItemEnd(result);
    if (result.end == WorkerJob::End::Aborted)
        m_busy.set(false);
}

void frmConverter::cmdAbort_Click()
{
    AbortJob(*m_job);
}

void frmConverter::DoEndEvents()
{
    RunEndEvents(m_job->ItemFailed());
}

TagTokenContext frmConverter::TagContext() const
{
    // "[TRACK_NUM]" is the job's item number, whatever the grid shows.
    return TagContext(m_job->CurrentRow());
}

TagTokenContext frmConverter::TagContext(int row) const
{
    TagTokenContext context;
    // The track number is the row number as the job counts it.
    context.trackNumber = row;
    context.itemTokens = true;
    // Cells of a row outside the model come back empty.
    context.sourceFile = Cell(row, ciFile);
    context.itemName = Cell(row, ciItemName);
    context.range = Cell(row, ciRange);
    return context;
}

QString frmConverter::CreateID3TagsString(const QString& text) const
{
    return ::CreateID3TagsString(text, TagContext());
}

void frmConverter::SetDestination()
{
    // Logs whatever text the job returns for the format it was set to.
    Log(QStringLiteral("Destination format: ") +
        m_job->SetTargetFormat(cboTargetFormat->currentText()));
}

QString frmConverter::MakeDestFileName(int lRow) const
{
    // Uses the pattern and format stored at the last convert click, not the combos' present text.
    return RowFileName(*m_rows, lRow, m_jobPattern, m_jobFormat);
}
