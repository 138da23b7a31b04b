#include "tools/frmSplitter.h"

#include "components/audio/cAudioConverter.h"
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

namespace {
// The conversion component as the splitter's engine: each Start converts one range of the source.
class ConverterSplitterEngine : public SplitterEngine {
public:
    explicit ConverterSplitterEngine(cAudioConverter& converter, QObject* parent)
        : SplitterEngine(parent), m_converter(converter), m_job(converter, this)
    {
        connect(&m_job, &ToolJob::Progress, this, &ToolJob::Progress);
        connect(&m_job, &ToolJob::Notice, this, &ToolJob::Notice);
        connect(&m_job, &ToolJob::Ended, this, &ToolJob::Ended);
    }
    int32_t SourceLength(const QString& path) override
    {
        // A file that cannot be opened measures 0, which the split refuses.
        return m_converter.OpenFile(path) == 0 ? m_converter.SourceLength() : 0;
    }
    void SetPart(const QString& input, int32_t start, int32_t length,
                 const QString& output) override
    {
        m_converter.InputFile(input);
        m_converter.RangeStart(start);
        m_converter.RangeLength(length);
        m_converter.OutputFile(output);
    }
    void Start() override { m_job.Start(); }
    void Abort() override { m_job.Abort(); }
    bool isRunning() const override { return m_job.isRunning(); }
    void Close() override { m_job.Close(); }

private:
    cAudioConverter& m_converter;
    ConverterToolJob m_job;
};
} // namespace

frmSplitter::frmSplitter(const Shape& shape, QWidget* owner, std::unique_ptr<SplitterEngine> engine)
    : frmToolDialog(shape, owner), m_engine(std::move(engine))
{
    BuildSplitModes();
    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    if (!m_engine)
        m_engine = std::make_unique<ConverterSplitterEngine>(*cAudioConverter1, nullptr);
    ConnectToolJob(m_engine.get(), this, &frmSplitter::cAudioConverter1_Progress, &frmSplitter::Log,
                   &frmSplitter::cAudioConverter1_Done, &frmSplitter::cAudioConverter1_Error,
                   &frmSplitter::cAudioConverter1_Aborted);
}

void frmSplitter::BuildSplitModes()
{
    // The two modes take the Settings panel's first rows; the shared rows move down below them.
    MakeRoomAtTop(660);
    QFrame* p = TabSettings;
    const int top = 120;
    QLabel* mode = makeLabel(p, QStringLiteral("Splitter Mode:"), 120, top);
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
    m_engine->Close();
}

void frmSplitter::ReleaseComponents()
{
    m_engine->Close();
}

QString frmSplitter::SourceName() const
{
    return QFileInfo(g_sFileToSplit).fileName();
}

void frmSplitter::cmdConvert_Click()
{
    if (RefuseMissingDestination())
        return;
    SeparateJobLog(txtLog);
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
    Log(QStringLiteral("Preparing to split: ") + SourceName() + QStringLiteral(".."));
    m_jobFormat = cboTargetFormat->currentText();
    SetDestination();
    CreateSubFolder();
    m_bItemFailed = false;
    m_failedParts = 0;
    m_abortRequested = false;
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);

    m_lSourceLength = m_engine->SourceLength(g_sFileToSplit);
    const bool byParts = ptnSplitByParts->isChecked();
    const SplitPlan plan =
        PlanSplit(byParts ? SplitMode::ByParts : SplitMode::BySeconds,
                  byParts ? txtSplitParts->text() : txtSplitSecs->text(), m_lSourceLength);
    if (!plan.refusal.isEmpty()) {
        platform::MsgBox(plan.refusal, platform::vbInformation | platform::vbOKOnly, QString(),
                         this);
        return;
    }
    m_parts = plan.parts;
    m_lPartIndex = 1;
    m_lPartStart = 0;
    m_lPartLength = plan.partLength;
    prgTotal->setMaximum(plan.totalMaximum);
    prgTotal->setValue(0);
    prgCurrnet->setValue(0);
    ConvertTracks();
}

void frmSplitter::ConvertTracks()
{
    SetIdle(false);
    int32_t r = 0;
    // The plan's parts, each starting before the end of the source, fraction included.
    if (m_lPartIndex >= 1 && size_t(m_lPartIndex) <= m_parts.size()) {
        m_lPartStart = m_parts[size_t(m_lPartIndex) - 1].start;
        m_lPartLength = m_parts[size_t(m_lPartIndex) - 1].length;
        r = m_abortRequested ? 2 : ConvertTask();
        if (r == 0)
            return;
        if (r == 2)
            Log(QStringLiteral("Aborted."));
    }
    SetIdle(true);
    if (r == 0) {
        // Every part numbered so far was tried: the last number is the job's part count.
        const QString end = JobEndText(QStringLiteral("Done."), m_failedParts, m_lPartIndex - 1);
        ShowJobBalloon(end);
        lblCurrentTrack->setText(end);
        DoEndEvents();
    } else {
        lblCurrentTrack->setText(QStringLiteral("Aborted."));
        ShowJobBalloon(QStringLiteral("Aborted."));
    }
}

int32_t frmSplitter::ConvertTask()
{
    SetID3Tags(1);
    lblCurrentTrack->setText(SourceName());
    Log(QStringLiteral("Start to split: ") + SourceName() + QStringLiteral("..."));
    const QString path =
        OutputFolder() + MakePartFileName(g_sFileToSplit, m_lPartIndex, m_jobFormat);
    if (!chkOverWrite->isChecked() && QFileInfo::exists(path)) {
        const OverwriteAnswer answer =
            AskOverwrite(path, this, [this](const QString& line) { Log(line); });
        if (answer == OverwriteAnswer::Skip)
            return 1;
        if (answer == OverwriteAnswer::Stop)
            return 2;
    }
    m_engine->SetPart(g_sFileToSplit, m_lPartStart, m_lPartLength, path);
    m_engine->Start();
    return 0;
}

void frmSplitter::NextPart()
{
    ++m_lPartIndex;
    ConvertTracks();
}

void frmSplitter::cAudioConverter1_Progress(int32_t percent)
{
    if (percent < 1)
        return;
    prgCurrnet->setValue(percent);
    // The last, shorter part of a split by seconds runs past the maximum: shown full.
    prgTotal->setValue(std::min(prgTotal->maximum(), (m_lPartIndex - 1) * 100 + percent));
    setWindowTitle(g_sProductName + QLatin1Char(' ') + g_sVersion);
}

void frmSplitter::cAudioConverter1_Done()
{
    Log(QStringLiteral("Done."));
    lblCurrentTrack->setText(QStringLiteral("Done."));
    NextPart();
}

void frmSplitter::cAudioConverter1_Error(int32_t code, const QString& text)
{
    m_bItemFailed = true;
    ++m_failedParts;
    Log(QStringLiteral("Error: ") + text + QLatin1Char('(') + QString::number(code) +
        QLatin1Char(')'));
    SetIdle(true);
    NextPart();
}

void frmSplitter::cAudioConverter1_Aborted()
{
    SetIdle(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
}

void frmSplitter::cmdAbort_Click()
{
    if (cmdConvert->isEnabled())
        return;
    if (!ConfirmAbort())
        return;
    if (m_engine->isRunning())
        m_engine->Abort();
    else
        m_abortRequested = true;
    ShowJobBalloon(QStringLiteral("Aborted."));
}

void frmSplitter::DoEndEvents()
{
    RunEndEvents(m_bItemFailed);
}

void frmSplitter::SetID3Tags(int lRow)
{
    // The job's one item is the row the tags come from: "[TRACK_NUM]" is that row's number.
    TagTokenContext context;
    context.trackNumber = lRow;
    ApplyRowTags(*cAudioConverter1, *m_rows, lRow, context);
}

void frmSplitter::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        ApplyTargetFormat(*cAudioConverter1, cboTargetFormat->currentText()));
}
