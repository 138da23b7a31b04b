#include "jobs/ConversionRows.h"

#include "components/audio/cAudioConverter.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/RowOutput.h"
#include "jobs/ToolJob.h"

#include <QFileInfo>
#include <QTimer>

namespace {
const ListItem& itemOf(const ConversionRows::Target& target, int row)
{
    static const ListItem none;
    return target.rows ? target.rows->item(row) : none;
}

template <class Component>
void applyTags(Component& component, const ConversionRows::Target& target, int row)
{
    if (!target.tagText)
        return;
    ApplyItemTags(component, itemOf(target, row),
                  [&target, row](const QString& text) { return target.tagText(text, row); });
}
} // namespace

std::optional<BatchJobLoop::TaskResult>
CheckRowOutput(const QString& name, const QString& path, bool askExisting, ToolJob& item,
               JobQuestions& questions, const std::function<void(const QString&)>& log)
{
    if (!IsUsableOutputName(name)) {
        // Handing the folder itself, or a path outside it, to the component is no conversion:
        // the row fails through the item's end like any row the component cannot write.
        const QString text = UnusableNameText(name);
        QTimer::singleShot(0, &item, [&item, text] {
            emit item.Ended({WorkerJob::End::Error, kUnusableNameCode, text});
        });
        return BatchJobLoop::TaskResult::Started;
    }
    if (askExisting && QFileInfo(path).isFile()) {
        const OverwriteAnswer answer = AskOverwrite(path, questions, log);
        if (answer == OverwriteAnswer::Skip)
            return BatchJobLoop::TaskResult::Skipped;
        if (answer == OverwriteAnswer::Stop)
            return BatchJobLoop::TaskResult::Stop;
    }
    return std::nullopt;
}

ConversionRows::ConversionRows(cAudioConverter& converter, ToolJob& conversion)
    : m_converter(converter), m_conversion(conversion)
{
}

BatchJobLoop::Rows ConversionRows::LoopRows(const Target& target, int count)
{
    return {count,
            {},
            [this, &target](int row) { ConvertAhead(target, row); },
            m_converter.AheadLimit()};
}

std::optional<BatchJobLoop::TaskResult>
ConversionRows::PrepareRow(const Target& target, int row, JobQuestions& questions,
                           const std::function<void(const QString&)>& log)
{
    const QString name = target.name(row);
    const ListItem& item = itemOf(target, row);
    // "[TRACK_NUM]" is the row's number in the job: the loop's cursor is on it.
    applyTags(m_converter, target, row);
    m_converter.InputFile(item.text(ciFile));
    const QString path = target.folder() + name;
    if (const auto refused = CheckRowOutput(name, path, !target.askExisting || target.askExisting(),
                                            m_conversion, questions, log))
        return refused;
    const auto [rangeStart, rangeLength] = RangeSeconds(item);
    m_converter.RangeStart(rangeStart);
    m_converter.RangeLength(rangeLength);
    m_converter.OutputFile(path);
    return std::nullopt;
}

void ConversionRows::ConvertAhead(const Target& target, int row)
{
    const QString name = target.name(row);
    if (!IsUsableOutputName(name))
        return;
    RowRequest next(m_converter.Request());
    const ListItem& item = itemOf(target, row);
    applyTags(next, target, row);
    next.request().inputFile = item.text(ciFile);
    next.range(item);
    next.request().outputFile = target.folder() + name;
    // The converter takes nothing once its item ended or an abort was asked.
    m_converter.ConvertAhead(next.request());
}

void ConversionRows::DropAhead()
{
    m_converter.DropAhead();
}
