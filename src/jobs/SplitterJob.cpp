/*
 * Converts one source part by part through the batch loop: each part is a range of the same
 * source, written to its own file. The loop's rows are the parts, counted from 1. StartRow applies
 * the first row's tags and checks the folder and any existing file. It then hands the range and
 * path to the converter and starts the wrapper given to the loop in the constructor.
 */
#include "jobs/SplitterJob.h"

#include "components/audio/cAudioConverter.h"
#include "itemlists/ItemsListModel.h"
#include "jobs/ConversionRows.h"
#include "jobs/RowOutput.h"

#include <QFileInfo>

SplitterJob::SplitterJob(JobQuestions& questions, QObject* parent)
    : BatchToolJob(questions, parent), m_converter(new cAudioConverter(this)),
      m_conversion(*m_converter)
{
    SetItem(m_conversion);
}

SplitterJob::~SplitterJob()
{
    Close();
}

QString SplitterJob::SetTargetFormat(const QString& caption)
{
    return ApplyTargetFormat(*m_converter, caption);
}

int32_t SplitterJob::SourceLength(const QString& path)
{
    // A file that cannot be opened measures 0, which the split refuses.
    return m_converter->OpenFile(path) ? m_converter->SourceLength() : 0;
}

BatchJobLoop::Rows SplitterJob::JobRows()
{
    // One row per part, with no mark filter, no look-ahead step and an ahead limit of 0.
    return {int(m_target.parts.size()), {}, {}, 0};
}

BatchJobLoop::TaskResult SplitterJob::StartRow(int part)
{
    // The job's one item is the row the tags come from: "[TRACK_NUM]" is that row's number.
    if (m_target.rows)
        ApplyItemTags(*m_converter, m_target.rows->item(1),
                      [this](const QString& text) { return m_target.tagText(text, 1); });
    if (const auto refused = RefuseOutputFolder(m_target.folder, m_conversion))
        return *refused;
    const QString path = m_target.folder + m_target.name(part);
    if (m_target.askExisting() && QFileInfo::exists(path)) {
        const OverwriteAnswer answer =
            AskOverwrite(path, Questions(), [this](const QString& line) { emit Log(line); });
        // A No stops the job without the abort log line; like Cancel, it then returns Stop below.
        if (answer == OverwriteAnswer::Skip)
            StopQuietly();
        if (answer != OverwriteAnswer::Overwrite)
            return BatchJobLoop::TaskResult::Stop;
    }
    // Parts count from 1, so part 1 is parts[0].
    const Part& range = m_target.parts[size_t(part) - 1];
    m_converter->InputFile(m_target.source);
    m_converter->RangeStart(range.start);
    m_converter->RangeLength(range.length);
    m_converter->OutputFile(path);
    m_conversion.Start();
    return BatchJobLoop::TaskResult::Started;
}
