/*
 * Drives the splitter dialog. It builds the two split-mode options into the Settings tab, turns
 * the chosen mode and the text of that mode's box into a plan of parts through PlanSplit, and
 * hands the plan to a SplitterJob together with the rows, the folder and the naming and tagging
 * callbacks. The job's signals come back into this window: a pass starting makes it busy, a row
 * start and an item end log each part, progress fills the current and total bars, and the job's
 * end makes it idle again and runs the end events. The job is closed on release and again on
 * destruction.
 */
#include "tools/frmSplitter.h"

#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctionsWidgets.h"
#include "core/PathHistory.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextCursor>

#include <algorithm>

using namespace settingsui;

frmSplitter::frmSplitter(const Shape& shape, QWidget* owner)
    : frmToolDialog(shape, owner), m_questions(this)
{
    BuildSplitModes();
    // The job asks its questions through m_questions, which this window owns; the connections
    // below route each of the job's signals back to this window.
    m_job = new SplitterJob(m_questions, this);
    // A pass starting turns the window busy. ShowJobEnd and a part's error turn it idle again.
    connect(m_job, &BatchToolJob::PassStarting, this, [this] { SetIdle(false); });
    connect(m_job, &BatchToolJob::RowStarting, this, &frmSplitter::ShowPartStart);
    connect(m_job, &BatchToolJob::Progress, this, &frmSplitter::cAudioConverter1_Progress);
    connect(m_job, &BatchToolJob::Notice, this, &frmSplitter::Log);
    connect(m_job, &BatchToolJob::Log, this, &frmSplitter::Log);
    connect(m_job, &BatchToolJob::ItemEnded, this, &frmSplitter::ShowPartEnd);
    connect(m_job, &BatchToolJob::Ended, this, &frmSplitter::ShowJobEnd);
}

void frmSplitter::BuildSplitModes()
{
    // The two modes take the Settings panel's first rows; the shared rows move down below them.
    MakeRoomAtTop(660);
    QFrame* p = TabSettings;
    const int top = 120;
    QLabel* mode = makeLabel(p, QStringLiteral("Splitter Mode:"), 120, top);
    // The run of spaces inside the caption leaves the gap where txtSplitParts is placed: the
    // option starts at x 1800 and the box at 2900.
    ptnSplitByParts = new QRadioButton(
        QStringLiteral("Split to") + QString(25, ' ') + QStringLiteral("parts"), p);
    ptnSplitByParts->setObjectName(QStringLiteral("ptnSplitByParts"));
    place(ptnSplitByParts, 1800, top, 3000, 255);
    ptnSplitByParts->setChecked(true);
    txtSplitParts = new QLineEdit(QStringLiteral("6"), p);
    txtSplitParts->setObjectName(QStringLiteral("txtSplitParts"));
    place(txtSplitParts, 2900, top, 600, 255);
    ptnSplitBySecs = new QRadioButton(
        QStringLiteral("Split each") + QString(20, ' ') + QStringLiteral("seconds"), p);
    ptnSplitBySecs->setObjectName(QStringLiteral("ptnSplitBySecs"));
    place(ptnSplitBySecs, 1800, top + 300, 3000, 255);
    txtSplitSecs = new QLineEdit(QStringLiteral("10"), p);
    txtSplitSecs->setObjectName(QStringLiteral("txtSplitSecs"));
    place(txtSplitSecs, 3000, top + 300, 600, 255);
    PutFirstInSettings({mode, ptnSplitByParts, txtSplitParts, ptnSplitBySecs, txtSplitSecs});
    InstallIllegalNameKeyFilter(txtSplitParts);
    InstallIllegalNameKeyFilter(txtSplitSecs);
    // Each box sits inside its option's caption, which names it.
    txtSplitParts->setAccessibleName(QStringLiteral("Split to parts"));
    txtSplitSecs->setAccessibleName(QStringLiteral("Split each seconds"));
    // Clicking either option re-runs the enabling. The call after the connections sets the
    // starting state: parts chosen, seconds box disabled.
    connect(ptnSplitByParts, &QRadioButton::clicked, this, [this] { UpdateSplitModeInputs(); });
    connect(ptnSplitBySecs, &QRadioButton::clicked, this, [this] { UpdateSplitModeInputs(); });
    UpdateSplitModeInputs();
}

void frmSplitter::UpdateSplitModeInputs()
{
    const bool byParts = ptnSplitByParts->isChecked();
    txtSplitParts->setEnabled(byParts);
    txtSplitSecs->setEnabled(!byParts);
}

frmSplitter::~frmSplitter()
{
    m_job->Close();
}

void frmSplitter::ReleaseComponents()
{
    m_job->Close();
}

QString frmSplitter::SourceName() const
{
    return QFileInfo(g_sFileToSplit).fileName();
}

void frmSplitter::cmdConvert_Click()
{
    // Without a usable job folder, nothing is logged, saved or started.
    if (!TakeJobFolder())
        return;
    SeparateJobLog(txtLog);
    // The path is saved before the history is reloaded, so the reloaded list includes the path
    // just used.
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
    Log(QStringLiteral("Preparing to split: ") + SourceName() + QStringLiteral(".."));
    // The caption is kept at start because every part's name uses it, even if the combo box
    // changes while the job runs.
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);

    // The source's length is measured through the job before planning, because PlanSplit needs it
    // to turn a count of parts or a number of seconds into part ranges.
    const int32_t sourceLength = m_job->SourceLength(g_sFileToSplit);
    const bool byParts = ptnSplitByParts->isChecked();
    const SplitPlan plan =
        PlanSplit(byParts ? SplitMode::ByParts : SplitMode::BySeconds,
                  byParts ? txtSplitParts->text() : txtSplitSecs->text(), sourceLength);
    // A refused plan stops here with only a message. The destination format and sub-folder set
    // above stay set, but the bars and the job are left untouched.
    if (!plan.refusal.isEmpty()) {
        platform::MsgBox(plan.refusal, platform::vbInformation | platform::vbOKOnly, QString(),
                         this);
        return;
    }
    prgTotal->setMaximum(plan.totalMaximum);
    prgTotal->setValue(0);
    prgCurrnet->setValue(0);
    SplitterJob::Target target;
    target.source = g_sFileToSplit;
    // The plan's parts, each starting before the end of the source, fraction included.
    for (const SplitPart& part : plan.parts)
        target.parts.push_back({part.start, part.length});
    target.rows = m_rows;
    target.folder = JobFolder();
    // This is read when the job meets an existing file, so the checkbox's state at that moment
    // decides whether to ask.
    target.askExisting = [this] { return !chkOverWrite->isChecked(); };
    // Part files are named from the source, the part number and the format caption captured at
    // start.
    target.name = [this](int part) { return MakePartFileName(g_sFileToSplit, part, m_jobFormat); };
    target.tagText = [](const QString& text, int row) { return CreateID3TagsString(text, row); };
    m_job->SetTarget(target);
    m_job->Start();
}

void frmSplitter::ShowPartStart()
{
    lblCurrentTrack->setText(SourceName());
    Log(QStringLiteral("Start to split: ") + SourceName() + QStringLiteral("..."));
}

void frmSplitter::ShowJobEnd(BatchJobLoop::End end)
{
    SetIdle(true);
    if (end == BatchJobLoop::End::Done) {
        // Every part was tried: their number is the job's part count.
        const QString text =
            JobEndText(QStringLiteral("Done."), m_job->FailedItems(), m_job->CurrentRow() - 1);
        ShowJobBalloon(text);
        lblCurrentTrack->setText(text);
        DoEndEvents();
    } else {
        lblCurrentTrack->setText(QStringLiteral("Aborted."));
        ShowJobBalloon(QStringLiteral("Aborted."));
    }
}

void frmSplitter::cAudioConverter1_Progress(int32_t percent)
{
    // Zero or negative percentages are dropped, so a report at a part's start does not reset the
    // bars.
    if (percent < 1)
        return;
    prgCurrnet->setValue(percent);
    // The last, shorter part of a split by seconds runs past the maximum: shown full.
    prgTotal->setValue(std::min(prgTotal->maximum(), (m_job->CurrentRow() - 1) * 100 + percent));
    setWindowTitle(g_sProductName + QLatin1Char(' ') + g_sVersion);
}

void frmSplitter::ShowPartEnd(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done:
        Log(QStringLiteral("Done."));
        lblCurrentTrack->setText(QStringLiteral("Done."));
        break;
    case WorkerJob::End::Error:
        Log(JobErrorLine(result.code, result.text));
        // An error in a part ends the window's busy state at once, not only at the job's end.
        SetIdle(true);
        break;
    case WorkerJob::End::Aborted:
        ShowItemAborted();
        break;
    }
}

void frmSplitter::cmdAbort_Click()
{
    // Abort does nothing while Convert is enabled, and nothing unless the user confirms it.
    if (cmdConvert->isEnabled())
        return;
    if (!ConfirmAbort())
        return;
    m_job->Abort();
    ShowJobBalloon(QStringLiteral("Aborted."));
}

void frmSplitter::DoEndEvents()
{
    // End events run with the job's own failure flag, the same one that ItemFailed reports.
    RunEndEvents(m_job->ItemFailed());
}

void frmSplitter::SetDestination()
{
    // The log shows the text that SetTargetFormat returns for the chosen caption.
    Log(QStringLiteral("Destination format: ") +
        m_job->SetTargetFormat(cboTargetFormat->currentText()));
}
