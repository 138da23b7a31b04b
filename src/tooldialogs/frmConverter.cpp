#include "tooldialogs/frmConverter.h"

#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/PathHistory.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/SettingsValues.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJob.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTime>
#include <QTimer>

namespace {
// Code of the error a row gets when its output name would not name a file in the destination.
constexpr int32_t kUnusableNameCode = -1;

// "h:mm:ss" as seconds; -1 for a text that is no time of day.
int32_t timeOfDaySeconds(const QString& text)
{
    QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}
} // namespace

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
    connect(m_job, &ToolJob::Progress, this, [this](int32_t p) { cAudioConverter1_Progress(p); });
    connect(m_job, &ToolJob::Notice, this, [this](const QString& text) { Log(text); });
    connect(m_job, &ToolJob::Done, this, [this] { cAudioConverter1_Done(); });
    connect(m_job, &ToolJob::Error, this,
            [this](int32_t code, const QString& text) { cAudioConverter1_Error(code, text); });
    connect(m_job, &ToolJob::Aborted, this, [this] { cAudioConverter1_Aborted(); });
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

QString frmConverter::Cell(int row, int column) const
{
    return m_rows->isRow(row) ? m_rows->text(row, column) : QString();
}

void frmConverter::Log(const QString& message)
{
    AppendLog(message, txtLog);
}

void frmConverter::cmdConvert_Click()
{
    BeginJobLog(txtLog, txtToPath);
    Log(QStringLiteral("Preparing to convert: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_jobPattern = cboFileName->currentText();
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    if (chkCreateSubFolder->isChecked()) {
        const QString folder = txtToPath->currentText() + GetSubFolderPart();
        CreateFolderPath(folder.left(folder.size() - 1));
    }
    m_loop.Begin();
    g_ltmrUpToItemSecs = 0;
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);
    g_ltmrSces = 1;
    ConvertTracks();
}

void frmConverter::ConvertTracks()
{
    const int rows = m_rows->Rows();
    prgTotal->setMaximum(rows * 100);
    cmdConvert->setEnabled(false);
    cmdExit->setEnabled(false);
    if (!Timer1->isActive())
        Timer1->start();

    const BatchJobLoop::Pass pass = m_loop.Walk(rows, [this](int row) {
        m_busy.set(true);
        return ConvertTask(row);
    });
    if (pass.end == BatchJobLoop::End::None)
        return;
    // A row converted ahead that the job did not reach (a "No" to its question, a stop) goes.
    cAudioConverter1->DropAhead();
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    // A job that ends without progress would otherwise keep the hourglass.
    m_busy.set(false);
    if (pass.end == BatchJobLoop::End::Done) {
        ShowJobBalloon(QStringLiteral("Done."));
        lblCurrentTrack->setText(QStringLiteral("Done."));
        setWindowTitle(lblCurrentTrack->text());
        prgTotal->setValue(rows * 100);
        prgCurrnet->setValue(100);
        Timer1->stop();
        DoEndEvents();
    } else {
        lblCurrentTrack->setText(QStringLiteral("Aborted."));
        setWindowTitle(lblCurrentTrack->text());
        ShowJobBalloon(QStringLiteral("Aborted."));
    }
}

BatchJobLoop::TaskResult frmConverter::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    if (Cell(lRow, ciRangeAll) == QLatin1String("1")) {
        const int32_t seconds = timeOfDaySeconds(Cell(lRow, ciTime));
        if (seconds >= 0)
            g_ltmrItemSecs = seconds;
    } else {
        g_ltmrItemSecs = Cell(lRow, ciRangeLengthTime).toInt();
    }
    g_ltmrCurItemSecs = 0;
    SetID3Tags(lRow);
    lblCurrentTrack->setText(GetFileName(Cell(lRow, ciFile)));
    lblFilesToConvert->setText(QStringLiteral("Files: ") + QString::number(lRow) +
                               QLatin1Char('/') + QString::number(m_rows->Rows()));
    Log(QStringLiteral("Start to convert: ") + lblCurrentTrack->text() + QStringLiteral("..."));
    cAudioConverter1->InputFile(Cell(lRow, ciFile));

    const QString path = OutputPath(name);
    if (!IsUsableOutputName(name)) {
        // Handing the folder itself, or a path outside it, to the component is no conversion:
        // the row fails like any row the component cannot convert.
        const QString text = QStringLiteral("No usable output file name for this item: '") + name +
                             QLatin1Char('\'');
        QTimer::singleShot(0, this,
                           [this, text] { cAudioConverter1_Error(kUnusableNameCode, text); });
        return BatchJobLoop::TaskResult::Started;
    }
    if (!chkOverWrite->isChecked() && QFileInfo(path).isFile()) {
        const OverwriteAnswer answer =
            AskOverwrite(path, this, [this](const QString& line) { Log(line); });
        if (answer == OverwriteAnswer::Skip)
            return BatchJobLoop::TaskResult::Skipped;
        if (answer == OverwriteAnswer::Stop)
            return BatchJobLoop::TaskResult::Stop;
    }
    if (Cell(lRow, ciRangeAll) != QLatin1String("1")) {
        cAudioConverter1->RangeStart(Cell(lRow, ciRangeStartTime).toInt());
        cAudioConverter1->RangeLength(Cell(lRow, ciRangeLengthTime).toInt());
    }
    cAudioConverter1->OutputFile(path);
    // An abort confirmed while this row was being prepared stops the job before it converts.
    if (m_loop.AbortRequested())
        return BatchJobLoop::TaskResult::Stop;
    m_job->Start();
    ConvertAhead(lRow);
    return BatchJobLoop::TaskResult::Started;
}

QString frmConverter::OutputPath(const QString& name) const
{
    QString folder = txtToPath->currentText();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + GetSubFolderPart() + name;
}

void frmConverter::ConvertAhead(int lRow)
{
    // The next row as its own ConvertTask will hand it over; when anything differs by then, the
    // component converts it anew. A row that will ask before overwriting is left to its turn.
    const int row = lRow + 1;
    if (row > m_rows->Rows() || m_loop.AbortRequested())
        return;
    const QString name = MakeDestFileName(row);
    const QString path = OutputPath(name);
    if (!IsUsableOutputName(name) || (!chkOverWrite->isChecked() && QFileInfo(path).isFile()))
        return;
    struct NextRow : OutputTargetMembers<ConversionRequest> {
        ConversionRequest& request() { return m_request; }
    } next;
    next.request() = cAudioConverter1->Request();
    ApplyRowTags(next, *m_rows, row, TagContext(row));
    next.request().inputFile = Cell(row, ciFile);
    next.request().rangeStart = next.request().rangeLength = 0;
    if (Cell(row, ciRangeAll) != QLatin1String("1")) {
        next.request().rangeStart = Cell(row, ciRangeStartTime).toInt();
        next.request().rangeLength = Cell(row, ciRangeLengthTime).toInt();
    }
    next.request().outputFile = path;
    // Building names and tags lets pending events run: the row may have ended meanwhile and the
    // job gone on (or stopped) without this.
    if (m_loop.CurrentRow() != lRow || !m_job->isRunning())
        return;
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
    prgCurrnet->setValue(percent);
    prgTotal->setValue((m_loop.CurrentRow() - 1) * 100 + percent);
    setWindowTitle(ProgressCaption(prgCurrnet, prgTotal));
    const qreal hz = screen() ? screen()->refreshRate() : 0;
    m_progressFrame->start(hz >= 1 ? std::max(1, int(1000 / hz)) : 16);
}

void frmConverter::cAudioConverter1_Done()
{
    ShowProgress();
    Log(QStringLiteral("Done."));
    lblCurrentTrack->setText(QStringLiteral("Done."));
    g_ltmrUpToItemSecs += g_ltmrItemSecs;
    m_loop.ItemDone();
    ConvertTracks();
}

void frmConverter::cAudioConverter1_Error(int32_t code, const QString& text)
{
    ShowProgress();
    const QString line = QStringLiteral("Error: ") + text + QLatin1Char('(') +
                         QString::number(code) + QLatin1Char(')');
    Log(line);
    lblCurrentTrack->setText(line);
    setWindowTitle(lblCurrentTrack->text());
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    m_loop.ItemFailed();
    ConvertTracks();
    m_busy.set(false);
}

void frmConverter::cAudioConverter1_Aborted()
{
    ShowProgress();
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
    m_busy.set(false);
    setWindowTitle(lblCurrentTrack->text());
}

void frmConverter::cmdAbort_Click()
{
    if (!ConfirmAbort())
        return;
    if (m_job->isRunning())
        m_job->Abort();
    else
        m_loop.RequestAbort();
    ShowJobBalloon(QStringLiteral("Aborted."));
    Timer1->stop();
}

void frmConverter::DoEndEvents()
{
    EndOfJobInput input;
    input.soundFile = g_sPlayAtEnd;
    input.folder = txtToPath->currentText() + GetSubFolderPart();
    if (MainWindowServices* main = mainWindowServices())
        input.commandLine = main->GetNoticAppParameters();
    input.itemFailed = m_loop.ItemFailedFlag();
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

TagTokenContext frmConverter::TagContext() const
{
    TagTokenContext context = TagContext(m_loop.CurrentRow());
    context.trackNumber = cGrid1->SelectedRow();
    return context;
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
