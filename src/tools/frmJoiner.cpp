#include "tools/frmJoiner.h"

#include "components/audio/cAudioJoin.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/PathHistory.h"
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

namespace {
// Code of the error a job gets when its joined name would not name a file in the destination.
constexpr int32_t kUnusableNameCode = -1;
} // namespace

frmJoiner::frmJoiner(const Shape& shape, QWidget* owner) : frmToolDialog(shape, owner)
{
    cAudioJoin1 = new cAudioJoin(this);
    cAudioJoin1->setObjectName(QStringLiteral("cAudioJoin1"));
    connect(cAudioJoin1, &cAudioJoin::Progress, this,
            [this](int32_t index, int32_t percent) { cAudioJoin1_Progress(index, percent); });
    connect(cAudioJoin1, &cAudioJoin::Notice, this, [this](const QString& text) { Log(text); });
    connect(cAudioJoin1, &cAudioJoin::Done, this, [this] { cAudioJoin1_Done(); });
    connect(cAudioJoin1, &cAudioJoin::Error, this,
            [this](int32_t code, const QString& text) { cAudioJoin1_Error(code, text); });
    connect(cAudioJoin1, &cAudioJoin::Aborted, this, [this] { cAudioJoin1_Aborted(); });

    // The joined file is always asked about when it exists: the overwrite box is not the
    // joiner's; its place takes the joined-file name pattern.
    const QRect slot = chkOverWrite->geometry();
    chkOverWrite->hide();
    auto* label = new QLabel(QStringLiteral("File Name Format:"), TabSettings);
    label->setObjectName(QStringLiteral("Label21"));
    label->move(slot.topLeft());
    label->adjustSize();
    auto* parameters = new QLabel(QStringLiteral("<a href=\"#\">Parameters</a>"), TabSettings);
    parameters->setObjectName(QStringLiteral("lblParameters"));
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
    cAudioJoin1->Close();
}

void frmJoiner::ReleaseComponents()
{
    cAudioJoin1->Close();
}

void frmJoiner::cmdConvert_Click()
{
    if (RefuseMissingDestination())
        return;
    SeparateJobLog(txtLog);
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
    Log(QStringLiteral("Preparing to join: ") + QString::number(m_rows->Rows()) +
        QStringLiteral(" tracks."));
    m_bItemFailed = false;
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
    const QDateTime now = m_clock();
    name.replace(QStringLiteral("[time]"), now.time().toString(QStringLiteral("HH-mm-ss")));
    QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QStringLiteral("[date]"), date);
    return name;
}

int32_t frmJoiner::JoinFiles()
{
    const QString name = ExpandJoinedFileName(txtJoinedFileName->text());
    SetID3Tags(1);
    for (int32_t i = cAudioJoin1->FileCount(); i >= 1; --i)
        cAudioJoin1->RemoveFile(1);
    const int rows = m_rows->Rows();
    for (int row = 1; row <= rows; ++row) {
        int32_t start = -1;
        int32_t length = -1;
        const ListItem& item = m_rows->item(row);
        // A range cell that is empty joins the row whole rather than with a range of another row.
        if (!item.isWholeFile() && item.rangeStart && item.rangeLength) {
            start = int32_t(*item.rangeStart);
            length = int32_t(*item.rangeLength);
        }
        cAudioJoin1->AddFile(m_rows->text(row, ciFile), start, length);
    }
    const QString path = OutputFolder() + name;
    if (!IsUsableOutputName(name)) {
        // A name with a folder separator, or none at all, names no file in the destination.
        cAudioJoin1_Error(kUnusableNameCode, QStringLiteral("No usable output file name: '") +
                                                 name + QLatin1Char('\''));
        return 0;
    }
    if (QFileInfo::exists(path)) {
        const OverwriteAnswer answer =
            AskOverwrite(path, this, [this](const QString& line) { Log(line); });
        if (answer == OverwriteAnswer::Skip)
            return 1;
        if (answer == OverwriteAnswer::Stop)
            return 2;
    }
    cAudioJoin1->OutputFile(path);
    prgTotal->setMaximum(rows * 100);
    prgTotal->setValue(0);
    prgCurrnet->setValue(0);
    SetIdle(false);
    lblCurrentTrack->setText(QStringLiteral("Processing..."));
    cAudioJoin1->Join();
    return 0;
}

void frmJoiner::cAudioJoin1_Progress(int32_t index, int32_t percent)
{
    if (percent < 1)
        return;
    prgCurrnet->setValue(percent);
    prgTotal->setValue((index - 1) * 100 + percent);
    lblFilesToConvert->setText(QStringLiteral("Files: ") + QString::number(index) +
                               QLatin1Char('/') + QString::number(m_rows->Rows()));
    setWindowTitle(g_sProductName + QLatin1Char(' ') + g_sVersion);
    if (index != m_lLastFileIndex) {
        m_lLastFileIndex = index;
        int32_t start = 0;
        int32_t length = 0;
        Log(QStringLiteral("Add ") + GetFileName(cAudioJoin1->FileName(index, start, length)) +
            QStringLiteral("..."));
    }
}

void frmJoiner::cAudioJoin1_Done()
{
    ShowJobBalloon(QStringLiteral("Done."));
    lblCurrentTrack->setText(QStringLiteral("Done."));
    SetIdle(true);
    DoEndEvents();
    Log(QStringLiteral("Done."));
    prgCurrnet->setValue(100);
    prgTotal->setValue(m_rows->Rows() * 100);
}

void frmJoiner::cAudioJoin1_Error(int32_t code, const QString& text)
{
    m_bItemFailed = true;
    // The failure is the job's end: the label says so rather than "Processing..." for ever.
    Log(JobErrorLine(code, text));
    lblCurrentTrack->setText(JobErrorLine(code, text));
    SetIdle(true);
}

void frmJoiner::cAudioJoin1_Aborted()
{
    SetIdle(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
}

void frmJoiner::cmdAbort_Click()
{
    if (cmdConvert->isEnabled())
        return;
    if (!ConfirmAbort())
        return;
    cAudioJoin1->Abort();
    cAudioJoin1->Stop();
    ShowJobBalloon(QStringLiteral("Aborted."));
}

void frmJoiner::DoEndEvents()
{
    RunEndEvents(m_bItemFailed);
}

void frmJoiner::SetID3Tags(int lRow)
{
    // The job's one item is the row the tags come from: "[TRACK_NUM]" is that row's number.
    TagTokenContext context;
    context.trackNumber = lRow;
    ApplyRowTags(*cAudioJoin1, *m_rows, lRow, context);
}

void frmJoiner::SetDestination()
{
    Log(QStringLiteral("Destination format: ") +
        ApplyTargetFormat(*cAudioJoin1, cboTargetFormat->currentText()));
}
