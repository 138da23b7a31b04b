#include "tooldialogs/frmConverter.h"

#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/Formats.h"
#include "core/PathHistory.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/FormatRecords.h"
#include "settings/SettingsValues.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJob.h"
#include "tooldialogs/ToolNaming.h"

#include <QApplication>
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
    SetBusyPointer(false);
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

void frmConverter::Balloon(const QString& text)
{
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(text, g_sProductName + QLatin1Char(' ') + g_sVersion, 1, 30);
}

void frmConverter::SetBusyPointer(bool busy)
{
    // One absolute state, as rows set it and progress clears it, never a stack of cursors.
    if (busy == m_busyPointer)
        return;
    m_busyPointer = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmConverter::cmdConvert_Click()
{
    if (!txtLog->toPlainText().isEmpty()) {
        QTextCursor cursor(txtLog->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
    }
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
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
        SetBusyPointer(true);
        return ConvertTask(row);
    });
    if (pass.end == BatchJobLoop::End::None)
        return;
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    // A job that ends without progress would otherwise keep the hourglass.
    SetBusyPointer(false);
    if (pass.end == BatchJobLoop::End::Done) {
        Balloon(QStringLiteral("Done."));
        lblCurrentTrack->setText(QStringLiteral("Done."));
        setWindowTitle(lblCurrentTrack->text());
        prgTotal->setValue(rows * 100);
        prgCurrnet->setValue(100);
        Timer1->stop();
        DoEndEvents();
    } else {
        lblCurrentTrack->setText(QStringLiteral("Aborted."));
        setWindowTitle(lblCurrentTrack->text());
        Balloon(QStringLiteral("Aborted."));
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

    QString folder = txtToPath->currentText();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += GetSubFolderPart();
    const QString path = folder + name;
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
        Log(QStringLiteral("File already exists."));
        const int answer = platform::MsgBox(
            QStringLiteral("The file: '") + path + QStringLiteral("' already exists.\r\n\r\n") +
                QStringLiteral("Overwrite it?"),
            platform::vbInformation | platform::vbYesNoCancel, QString(), this);
        if (answer == platform::vbNo)
            return BatchJobLoop::TaskResult::Skipped;
        if (answer != platform::vbYes)
            return BatchJobLoop::TaskResult::Stop;
        Log(QStringLiteral("Overwrite it..."));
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
    return BatchJobLoop::TaskResult::Started;
}

void frmConverter::cAudioConverter1_Progress(int32_t percent)
{
    if (percent <= 0)
        return;
    SetBusyPointer(false);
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
    const double total =
        prgTotal->maximum() > 0 ? double(prgTotal->value()) / prgTotal->maximum() * 100 : 0;
    setWindowTitle(QStringLiteral("Converting... [ ") + QString::number(prgCurrnet->value()) +
                   QStringLiteral("% / ") + QLocale().toString(total, 'g', 15) +
                   QStringLiteral("% ]"));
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
    SetBusyPointer(false);
}

void frmConverter::cAudioConverter1_Aborted()
{
    ShowProgress();
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
    SetBusyPointer(false);
    setWindowTitle(lblCurrentTrack->text());
}

void frmConverter::cmdAbort_Click()
{
    if (cmdConvert->isEnabled())
        return;
    const int answer =
        platform::MsgBox(QStringLiteral("Abort operation?") + QString(38, ' '),
                         platform::vbInformation | platform::vbYesNo, QString(), this);
    if (answer != platform::vbYes)
        return;
    if (m_job->isRunning())
        m_job->Abort();
    else
        m_loop.RequestAbort();
    Balloon(QStringLiteral("Aborted."));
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

QString frmConverter::CreateID3TagsString(const QString& text) const
{
    TagTokenContext context;
    context.trackNumber = cGrid1->SelectedRow();
    context.itemTokens = true;
    const int row = m_loop.CurrentRow();
    context.sourceFile = Cell(row, ciFile);
    context.itemName = Cell(row, ciItemName);
    context.range = Cell(row, ciRange);
    return ::CreateID3TagsString(text, context);
}

void frmConverter::SetID3Tags(int lRow)
{
    cAudioConverter1->TagAlbum(CreateID3TagsString(Cell(lRow, ciTagAlbum)));
    cAudioConverter1->TagArtist(CreateID3TagsString(Cell(lRow, ciTagArtist)));
    cAudioConverter1->TagComment(CreateID3TagsString(Cell(lRow, ciTagComment)));
    cAudioConverter1->TagGenre(CreateID3TagsString(Cell(lRow, ciTagGen)));
    cAudioConverter1->TagTitle(CreateID3TagsString(Cell(lRow, ciTagTitle)));
    cAudioConverter1->TagTrack(CreateID3TagsString(Cell(lRow, ciTagTrack)));
    cAudioConverter1->TagYear(CreateID3TagsString(Cell(lRow, ciTagYear)));
}

void frmConverter::SetDestination()
{
    static const char* const kLogNames[] = {"WAV", "ACM WAV", "MP3", "WMA", "OGG", "APE"};
    const int32_t index = TargetFormatIndex(cboTargetFormat->currentText());
    cAudioConverter1->OutputFormat(index + 1);
    switch (index) {
    case tfACM: {
        const AcmFormatSettings acm = AcmFormatFromSettings();
        cAudioConverter1->SetAcmFormat(acm.sFormatTag, acm.sFormatName);
        break;
    }
    case tfMP3:
        cAudioConverter1->SetMp3Format(Mp3FormatFromSettings());
        break;
    case tfWMA:
        cAudioConverter1->SetWmaFormat(WmaFormatFromSettings());
        break;
    case tfOGG:
        cAudioConverter1->SetOggFormat(OggFormatFromSettings());
        break;
    case tfAPE:
        cAudioConverter1->SetApeFormat(ApeFormatFromSettings().lCompressionLevel);
        break;
    default:
        cAudioConverter1->SetWavFormat(WavFormatFromSettings());
        break;
    }
    Log(QStringLiteral("Destination format: ") + QLatin1String(kLogNames[index]));
}

QString frmConverter::MakeDestFileName(int lRow) const
{
    FileNameRow row;
    row.row = lRow;
    row.file = Cell(lRow, ciFile);
    row.itemName = Cell(lRow, ciItemName);
    row.targetCaption = m_jobFormat;
    row.now = QDateTime::currentDateTime();
    return ExpandFileNamePattern(m_jobPattern, row);
}
