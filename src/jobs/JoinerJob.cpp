#include "jobs/JoinerJob.h"

#include "components/audio/cAudioJoin.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/RowOutput.h"

#include <QFileInfo>

JoinerJob::JoinerJob(QObject* parent) : ToolJob(parent), m_join(new cAudioJoin(this))
{
    connect(m_join, &cAudioJoin::Progress, this, &JoinerJob::FileProgress, Qt::QueuedConnection);
    connect(m_join, &cAudioJoin::Notice, this, &ToolJob::Notice, Qt::QueuedConnection);
    forwardEnds(m_join, &cAudioJoin::Done, &cAudioJoin::Error, &cAudioJoin::Aborted);
}

JoinerJob::~JoinerJob()
{
    m_join->Close();
}

QString JoinerJob::SetTargetFormat(const QString& caption)
{
    return ApplyTargetFormat(*m_join, caption);
}

JoinerJob::Prepared
JoinerJob::Prepare(const ItemsListModel& rows,
                   const std::function<QString(const QString& text, int trackNumber)>& tagText,
                   const QString& folder, const QString& name, JobQuestions& questions,
                   const std::function<void(const QString&)>& log)
{
    // The job's one item is the row the tags come from: "[TRACK_NUM]" is that row's number.
    ApplyItemTags(*m_join, rows.item(1),
                  [&tagText](const QString& text) { return tagText(text, 1); });
    for (int32_t i = m_join->FileCount(); i >= 1; --i)
        m_join->RemoveFile(1);
    for (int row = 1; row <= rows.Rows(); ++row) {
        int32_t start = -1;
        int32_t length = -1;
        const ListItem& item = rows.item(row);
        // A range cell that is empty joins the row whole rather than with a range of another row.
        if (!item.isWholeFile() && item.rangeStart && item.rangeLength) {
            start = int32_t(*item.rangeStart);
            length = int32_t(*item.rangeLength);
        }
        m_join->AddFile(item.text(ciFile), start, length);
    }
    // A name with a folder separator, or none at all, names no file in the destination.
    if (!IsUsableOutputName(name))
        return Prepared::UnusableName;
    const QString path = folder + name;
    if (QFileInfo::exists(path) && AskOverwrite(path, questions, log) != OverwriteAnswer::Overwrite)
        return Prepared::Declined;
    m_join->OutputFile(path);
    return Prepared::Ready;
}

QString JoinerJob::FileName(int32_t index) const
{
    int32_t start = 0;
    int32_t length = 0;
    return m_join->FileName(index, start, length);
}

void JoinerJob::Start()
{
    m_join->Join();
}

void JoinerJob::Abort()
{
    m_join->Abort();
    m_join->Stop();
}

bool JoinerJob::isRunning() const
{
    return m_join->isJoining();
}

void JoinerJob::Close()
{
    m_join->Close();
}
