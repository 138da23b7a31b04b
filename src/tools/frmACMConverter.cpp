#include "tools/frmACMConverter.h"

#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/PathHistory.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/DialogLook.h"
#include "settings/SettingsValues.h"
#include "tooldialogs/ToolJob.h"
#include "tooldialogs/ToolNaming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTextCursor>
#include <QTime>
#include <QTimer>

using namespace settingsui;

namespace {
// Code of the error a row gets when its output name would not name a file in the destination.
constexpr int32_t kUnusableNameCode = -1;
// ACM format tag of PCM, the source the lists describe.
constexpr int32_t kPcmTag = 1;
const QString kAllCodecs = QStringLiteral("All ACM Codecs");

// "h:mm:ss" as seconds; -1 for a text that is no time.
int32_t timeCellSeconds(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    int32_t seconds = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0)
            return -1;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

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
    connect(m_job, &ToolJob::Progress, this, [this](int32_t p) { cAudioConverter1_Progress(p); });
    connect(m_job, &ToolJob::Notice, this, [this](const QString& text) { Log(text); });
    connect(m_job, &ToolJob::Done, this, [this] { cAudioConverter1_Done(); });
    connect(m_job, &ToolJob::Error, this,
            [this](int32_t code, const QString& text) { cAudioConverter1_Error(code, text); });
    connect(m_job, &ToolJob::Aborted, this, [this] { cAudioConverter1_Aborted(); });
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
    const QList<QWidget*> rest =
        TabSettings->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : rest)
        w->move(w->x(), w->y() + tw(600));

    QLabel* source = makeLabel(TabSettings, QStringLiteral("Best ACM Codecs According:"), 120, 120,
                               QStringLiteral("lblBestAccordItem"));
    cboBestAccordItem->setEditable(false);
    place(cboBestAccordItem, 120, 360, 6880, 315);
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

QString frmACMConverter::Cell(int row, int column) const
{
    return m_rows->isRow(row) ? m_rows->text(row, column) : QString();
}

void frmACMConverter::Log(const QString& message)
{
    AppendLog(message, txtLog);
}

void frmACMConverter::Balloon(const QString& text)
{
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(text, productCaption(), 1, 30);
}

void frmACMConverter::cmdConvert_Click()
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
    SetDestination();
    if (chkCreateSubFolder->isChecked()) {
        const QString folder = txtToPath->currentText() + GetSubFolderPart();
        CreateFolderPath(folder.left(folder.size() - 1));
    }
    // The seconds of earlier jobs' finished items keep counting in the estimate.
    m_loop.Begin();
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);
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
    prgTotal->setMaximum(rows * 100);
    cmdConvert->setEnabled(false);
    cmdExit->setEnabled(false);
    if (!Timer1->isActive())
        Timer1->start();

    const BatchJobLoop::Pass pass = m_loop.Walk(rows, [this](int row) { return ConvertTask(row); });
    if (pass.end == BatchJobLoop::End::None)
        return;
    if (pass.logAborted)
        Log(QStringLiteral("Aborted."));
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    setWindowTitle(productCaption());
    lblTimeLeft->setText(QStringLiteral("Time Left: 00:00:00"));
    if (pass.end == BatchJobLoop::End::Done) {
        Balloon(QStringLiteral("Done."));
        lblCurrentTrack->setText(QStringLiteral("Done."));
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

BatchJobLoop::TaskResult frmACMConverter::ConvertTask(int lRow)
{
    const QString name = MakeDestFileName(lRow);
    cGrid1->SelectedRow(lRow);
    if (Cell(lRow, ciRangeAll) == QLatin1String("1")) {
        const int32_t seconds = timeCellSeconds(Cell(lRow, ciTime));
        if (seconds >= 0)
            g_ltmrItemSecs = seconds;
    } else {
        bool ok = false;
        const int32_t seconds = Cell(lRow, ciRangeLengthTime).toInt(&ok);
        if (ok)
            g_ltmrItemSecs = seconds;
    }
    g_ltmrCurItemSecs = 0;
    lblCurrentTrack->setText(GetFileName(Cell(lRow, ciFile)));
    lblFilesToConvert->setText(QStringLiteral("Files: ") + QString::number(lRow) +
                               QLatin1Char('/') + QString::number(m_rows->Rows()));
    Log(QStringLiteral("Start to convert: ") + lblCurrentTrack->text() + QStringLiteral("..."));
    cAudioConverter1->InputFile(Cell(lRow, ciFile));

    // A destination typed without its closing "/" still names the folder, not a prefix.
    QString folder = txtToPath->currentText();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + GetSubFolderPart() + name;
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
        bool ok = false;
        if (const int32_t start = Cell(lRow, ciRangeStartTime).toInt(&ok); ok)
            cAudioConverter1->RangeStart(start);
        if (const int32_t length = Cell(lRow, ciRangeLengthTime).toInt(&ok); ok)
            cAudioConverter1->RangeLength(length);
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
    prgCurrnet->setValue(percent);
    prgTotal->setValue((m_loop.CurrentRow() - 1) * 100 + percent);
    setWindowTitle(productCaption());
    g_ltmrCurItemSecs = RoundHalfEven(percent / 100.0 * g_ltmrItemSecs);
}

void frmACMConverter::cAudioConverter1_Done()
{
    Log(QStringLiteral("Done."));
    lblCurrentTrack->setText(QStringLiteral("Done."));
    g_ltmrUpToItemSecs += g_ltmrItemSecs;
    m_loop.ItemDone();
    ConvertTracks();
}

void frmACMConverter::cAudioConverter1_Error(int32_t code, const QString& text)
{
    Log(QStringLiteral("Error: ") + text + QLatin1Char('(') + QString::number(code) +
        QLatin1Char(')'));
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    m_loop.ItemFailed();
    ConvertTracks();
}

void frmACMConverter::cAudioConverter1_Aborted()
{
    cmdConvert->setEnabled(true);
    cmdExit->setEnabled(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
}

void frmACMConverter::cmdAbort_Click()
{
    if (!ConfirmAbort())
        return;
    if (m_job->isRunning())
        m_job->Abort();
    else
        m_loop.RequestAbort();
    Balloon(QStringLiteral("Aborted."));
    Timer1->stop();
}

void frmACMConverter::DoEndEvents()
{
    EndOfJobInput input;
    input.soundFile = g_sPlayAtEnd;
    input.folder = txtToPath->currentText() + GetSubFolderPart();
    if (MainWindowServices* main = mainWindowServices())
        input.commandLine = main->GetNoticAppParameters();
    input.itemFailed = m_loop.ItemFailedFlag();
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}
