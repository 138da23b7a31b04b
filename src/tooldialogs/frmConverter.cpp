#include "tooldialogs/frmConverter.h"

#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <tuple>

frmConverter::frmConverter(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    m_job = new ConverterToolJob(*cAudioConverter1, this);
    m_progressFrame = new QTimer(this);
    m_progressFrame->setSingleShot(true);
    connect(m_progressFrame, &QTimer::timeout, this, [this] {
        if (m_pendingPercent > 0)
            ShowProgress();
    });
    ConnectToolJob(m_job, this, &frmConverter::cAudioConverter1_Progress, &frmConverter::Log,
                   &frmConverter::cAudioConverter1_Done, &frmConverter::cAudioConverter1_Error,
                   &frmConverter::cAudioConverter1_Aborted);
}

frmConverter::~frmConverter()
{
    if (m_job)
        m_job->Close();
}

void frmConverter::ReleaseComponents()
{
    m_job->Close();
}

void frmConverter::cmdConvert_Click()
{
    if (RefuseMissingDestination())
        return;
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to convert: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    m_loop.Begin();
    g_ltmrUpToItemSecs = 0;
    ShowLogTab();
    g_ltmrSces = 1;
    ConvertTracks();
}

void frmConverter::ConvertTracks()
{
    const int rows = m_rows->Rows();
    BeginJobPass(rows);

    BatchJobLoop::Rows items{
        rows, {}, [this](int row) { ConvertAhead(row); }, cAudioConverter1->AheadLimit()};
    const BatchJobLoop::Pass pass = m_loop.Walk(items, [this](int row) {
        m_busy.set(true);
        return ConvertTask(row);
    });
    if (pass.end == BatchJobLoop::End::None)
        return;
    // Rows converted ahead that the job did not take (a "No" to their question, a stop) go.
    cAudioConverter1->DropAhead();
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    SetIdle(true);
    // A job that ends without progress would otherwise keep the hourglass.
    m_busy.set(false);
    if (pass.end == BatchJobLoop::End::Done) {
        ShowJobDone(rows, m_loop.FailedItems(), rows);
        DoEndEvents();
    } else {
        ShowJobAborted();
    }
}

BatchJobLoop::TaskResult frmConverter::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    if (const std::optional<int64_t> seconds = m_rows->item(lRow).playSeconds())
        g_ltmrItemSecs = int32_t(*seconds);
    g_ltmrCurItemSecs = 0;
    SetID3Tags(lRow);
    ShowItemStart(lRow, GetFileName(Cell(lRow, ciFile)), QStringLiteral("convert"));
    cAudioConverter1->InputFile(Cell(lRow, ciFile));

    const QString path = OutputFolder() + name;
    if (const auto refused = CheckRowOutput(
            name, path, !chkOverWrite->isChecked(),
            [this](int32_t code, const QString& text) { cAudioConverter1_Error(code, text); }))
        return *refused;
    const auto [rangeStart, rangeLength] = RangeSeconds(m_rows->item(lRow));
    cAudioConverter1->RangeStart(rangeStart);
    cAudioConverter1->RangeLength(rangeLength);
    cAudioConverter1->OutputFile(path);
    // An abort confirmed while this row was being prepared stops the job before it converts.
    if (m_loop.AbortRequested())
        return BatchJobLoop::TaskResult::Stop;
    m_job->Start();
    return BatchJobLoop::TaskResult::Started;
}

void frmConverter::ConvertAhead(int row)
{
    // The row as its own ConvertTask will hand it over; when anything differs by then, the
    // component converts it anew. A row that will ask before overwriting converts ahead all the
    // same: only its temporary file is written, and a "No" throws it away.
    const QString name = MakeDestFileName(row);
    const QString path = OutputFolder() + name;
    if (!IsUsableOutputName(name))
        return;
    RowRequest next(cAudioConverter1->Request());
    ApplyRowTags(next, *m_rows, row, TagContext(row));
    next.request().inputFile = Cell(row, ciFile);
    next.range(m_rows->item(row));
    next.request().outputFile = path;
    // The component takes nothing once its item ended or an abort was asked.
    cAudioConverter1->ConvertAhead(next.request());
}

void frmConverter::cAudioConverter1_Progress(int32_t percent)
{
    if (percent <= 0)
        return;
    m_busy.set(false);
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
    ShowItemPercent(percent, m_loop.CurrentRow());
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    const qreal hz = screen() ? screen()->refreshRate() : 0;
    m_progressFrame->start(hz >= 1 ? std::max(1, int(1000 / hz)) : 16);
}

void frmConverter::cAudioConverter1_Done()
{
    ShowProgress();
    ShowItemDone();
    m_loop.ItemDone();
    ConvertTracks();
}

void frmConverter::cAudioConverter1_Error(int32_t code, const QString& text)
{
    ShowProgress();
    ShowItemError(code, text);
    SetIdle(true);
    m_loop.ItemFailed();
    ConvertTracks();
    m_busy.set(false);
}

void frmConverter::cAudioConverter1_Aborted()
{
    ShowProgress();
    ShowItemAborted();
    m_busy.set(false);
    setWindowTitle(lblCurrentTrack->text());
}

void frmConverter::cmdAbort_Click()
{
    AbortJob(*m_job, m_loop);
}

void frmConverter::DoEndEvents()
{
    RunEndEvents(m_loop.ItemFailedFlag());
}

TagTokenContext frmConverter::TagContext() const
{
    // "[TRACK_NUM]" is the job's item number, whatever the grid shows.
    return TagContext(m_loop.TrackNumber());
}

TagTokenContext frmConverter::TagContext(int row) const
{
    TagTokenContext context;
    context.trackNumber = row;
    context.itemTokens = true;
    context.sourceFile = Cell(row, ciFile);
    context.itemName = Cell(row, ciItemName);
    context.range = Cell(row, ciRange);
    return context;
}

QString frmConverter::CreateID3TagsString(const QString& text) const
{
    return ::CreateID3TagsString(text, TagContext());
}

void frmConverter::SetID3Tags(int lRow)
{
    ApplyRowTags(*cAudioConverter1, *m_rows, lRow, TagContext());
}

void frmConverter::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        ApplyTargetFormat(*cAudioConverter1, cboTargetFormat->currentText()));
}

QString frmConverter::MakeDestFileName(int lRow) const
{
    return RowFileName(*m_rows, lRow, m_jobPattern, m_jobFormat);
}
