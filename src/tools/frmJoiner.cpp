/*
 * Joins all rows into one file through the window's JoinerJob. cmdConvert_Click takes the folder,
 * starts the log, shows the log tab, sets the format and subfolder, then calls JoinFiles.
 * JoinFiles expands the joined-file name and lets the job prepare, which can reject the name or be
 * declined at the overwrite question. Only then are the bars set up and the job started. Progress
 * comes as a file index and percent, and Ended gives one result for the whole join. m_bItemFailed
 * is cleared at each start, set by any error and passed to the end events.
 */
#include "tools/frmJoiner.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/PathHistory.h"
#include "jobs/JoinerJob.h"
#include "jobs/RowOutput.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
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

frmJoiner::frmJoiner(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    m_job = new JoinerJob(this);
    connect(m_job, &JoinerJob::FileProgress, this, &frmJoiner::cAudioJoin1_Progress);
    connect(m_job, &ToolJob::Notice, this, &frmJoiner::Log);
    connect(m_job, &ToolJob::Ended, this, &frmJoiner::ShowJobEnd);

    // The joined file is always asked about when it exists: the overwrite box is not the
    // joiner's; its place takes the joined-file name pattern.
    const QRect slot = chkOverWrite->geometry();
    // The joined file's overwrite question does not depend on this box, so it is hidden and its
    // place reused.
    chkOverWrite->hide();
    auto* label = new QLabel(QStringLiteral("File Name Format:"), TabSettings);
    label->setObjectName(QStringLiteral("Label21"));
    label->move(slot.topLeft());
    label->adjustSize();
    auto* parameters = new QLabel(QStringLiteral("<a href=\"#\">Parameters</a>"), TabSettings);
    parameters->setObjectName(QStringLiteral("lblParameters"));
    // The link sits 200 to the right of the label's left edge on the same line; the pattern box
    // goes 18 below.
    parameters->move(slot.left() + 200, slot.top());
    parameters->adjustSize();
    connect(parameters, &QLabel::linkActivated, this, [this] { lblParameters_Click(); });
    txtJoinedFileName =
        new QLineEdit(QStringLiteral("Joined_File-[date]-[time].[dest_extension]"), TabSettings);
    txtJoinedFileName->setObjectName(QStringLiteral("txtJoinedFileName"));
    txtJoinedFileName->setAccessibleName(QStringLiteral("File Name Format"));
    txtJoinedFileName->setGeometry(slot.left(), slot.top() + 18, 460, 21);
}

frmJoiner::~frmJoiner()
{
    m_job->Close();
}

void frmJoiner::ReleaseComponents()
{
    m_job->Close();
}

void frmJoiner::cmdConvert_Click()
{
    if (!TakeJobFolder())
        return;
    SeparateJobLog(txtLog);
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
    Log(QStringLiteral("Preparing to join: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    // Cleared so that a failure in an earlier join does not reach this join's end events.
    m_bItemFailed = false;
    // The log tab, index 2, is shown, and its click handler is run as though the user had chosen
    // it.
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);
    SetDestination();
    CreateSubFolder();
    JoinFiles();
}

QString frmJoiner::ExpandJoinedFileName(const QString& pattern) const
{
    QString name = pattern;
    const int dot = pattern.lastIndexOf(QLatin1Char('.'));
    name.replace(QStringLiteral("[source_extension]"),
                 dot < 0 ? QString() : pattern.mid(dot + 1).toLower());
    name.replace(QStringLiteral("[dest_extension]"), DestExtension(cboTargetFormat->currentText()));
    // The clock is read once, so the time and date tokens come from the same moment.
    const QDateTime now = m_clock();
    // Example: 14:05:09 becomes "14-05-09".
    name.replace(QStringLiteral("[time]"), now.time().toString(QStringLiteral("HH-mm-ss")));
    QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
    // A "/" in the locale's short date would otherwise name a folder.
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QStringLiteral("[date]"), date);
    return name;
}

void frmJoiner::JoinFiles()
{
    const QString name = ExpandJoinedFileName(txtJoinedFileName->text());
    PresenterQuestions questions(this);
    const auto tagText = [](const QString& text, int row) {
        return CreateID3TagsString(text, row);
    };
    switch (m_job->Prepare(*m_rows, tagText, JobFolder(), name, questions,
                           [this](const QString& line) { Log(line); })) {
    case JoinerJob::Prepared::UnusableName:
        ShowJobError(kUnusableNameCode, UnusableNameText(name, false));
        return;
    case JoinerJob::Prepared::Declined:
        // No or Cancel to replacing the joined file: no join starts.
        return;
    case JoinerJob::Prepared::Ready:
        break;
    }
    // The total bar counts hundredths of files: 4 rows give a maximum of 400.
    prgTotal->setMaximum(m_rows->Rows() * 100);
    prgTotal->setValue(0);
    prgCurrnet->setValue(0);
    SetIdle(false);
    lblCurrentTrack->setText(QStringLiteral("Processing..."));
    m_job->Start();
}

void frmJoiner::cAudioJoin1_Progress(int32_t index, int32_t percent)
{
    if (percent < 1)
        return;
    prgCurrnet->setValue(percent);
    // index starts at 1: file 3 of 4 at 40 percent gives (3-1)*100+40 = 240 of 400.
    prgTotal->setValue((index - 1) * 100 + percent);
    lblFilesToConvert->setText(QStringLiteral("Files: ") + QString::number(index) +
                               QLatin1Char('/') + QString::number(m_rows->Rows()));
    setWindowTitle(g_sProductName + QLatin1Char(' ') + g_sVersion);
    // Each file is logged once, at the first report of 1 percent or more for its index.
    if (index != m_lLastFileIndex) {
        m_lLastFileIndex = index;
        Log(QStringLiteral("Add ") + GetFileName(m_job->FileName(index)) + QStringLiteral("..."));
    }
}

void frmJoiner::ShowJobEnd(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done:
        ShowJobBalloon(QStringLiteral("Done."));
        lblCurrentTrack->setText(QStringLiteral("Done."));
        SetIdle(true);
        DoEndEvents();
        Log(QStringLiteral("Done."));
        prgCurrnet->setValue(100);
        // Both bars are filled even if the last report stopped below 100.
        prgTotal->setValue(m_rows->Rows() * 100);
        break;
    case WorkerJob::End::Error:
        ShowJobError(result.code, result.text);
        break;
    case WorkerJob::End::Aborted:
        ShowItemAborted();
        break;
    }
}

// Used both for a job's error result and for a name rejected before any join starts.
void frmJoiner::ShowJobError(int32_t code, const QString& text)
{
    m_bItemFailed = true;
    // The failure is the job's end: the label says so rather than "Processing..." for ever.
    Log(JobErrorLine(code, text));
    lblCurrentTrack->setText(JobErrorLine(code, text));
    SetIdle(true);
}

void frmJoiner::cmdAbort_Click()
{
    // An enabled convert button is taken to mean no join is running, so there is nothing to ask
    // about.
    if (cmdConvert->isEnabled())
        return;
    if (!ConfirmAbort())
        return;
    m_job->Abort();
    ShowJobBalloon(QStringLiteral("Aborted."));
}

void frmJoiner::DoEndEvents()
{
    RunEndEvents(m_bItemFailed);
}

void frmJoiner::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        m_job->SetTargetFormat(cboTargetFormat->currentText()));
}
