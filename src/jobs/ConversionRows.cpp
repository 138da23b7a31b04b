/*
 * Prepares each row for the converter and checks where it is written. PrepareRow sets the
 * converter's tags and input, runs CheckRowOutput, then sets the range and output. ConvertAhead
 * builds the same settings into a separate request for a later row. A row refused before it
 * converts is delivered through failLater as the conversion job's Error end, so the loop counts it
 * like a failed conversion.
 */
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
    // Without a model, every row reads as this empty item.
    static const ListItem none;
    return target.rows ? target.rows->item(row) : none;
}

template <class Component>
void applyTags(Component& component, const ConversionRows::Target& target, int row)
{
    // Without tagText no tags are applied at all.
    if (!target.tagText)
        return;
    ApplyItemTags(component, itemOf(target, row),
                  [&target, row](const QString& text) { return target.tagText(text, row); });
}
} // namespace

namespace {
// The row fails through the item's end, a moment later, like any row its component cannot write.
BatchJobLoop::TaskResult failLater(ToolJob& item, int32_t code, const QString& text)
{
    // The zero-delay timer defers the end to the event loop, so Walk first returns with the row
    // started, and ItemEnd then counts it failed and walks on; an immediate emit would re-enter
    // the pass before the current one returned.
    QTimer::singleShot(0, &item, [&item, code, text] {
        emit item.Ended({WorkerJob::End::Error, code, text});
    });
    // Started, not Stop: the row counts among the failed items and the job goes on.
    return BatchJobLoop::TaskResult::Started;
}
} // namespace

std::optional<BatchJobLoop::TaskResult> RefuseOutputFolder(const QString& folder, ToolJob& item)
{
    if (IsUsableOutputFolder(folder))
        return std::nullopt;
    return failLater(item, kUnusableFolderCode, UnusableFolderText(folder));
}

std::optional<BatchJobLoop::TaskResult>
CheckRowOutput(const QString& folder, const QString& name, bool askExisting, ToolJob& item,
               JobQuestions& questions, const std::function<void(const QString&)>& log)
{
    if (const auto refused = RefuseOutputFolder(folder, item))
        return refused;
    // Handing the folder itself, or a path outside it, to the component is no conversion.
    if (!IsUsableOutputName(name))
        return failLater(item, kUnusableNameCode, UnusableNameText(name));
    const QString path = folder + name;
    // With askExisting false an existing file is replaced without a question.
    if (askExisting && QFileInfo(path).isFile()) {
        const OverwriteAnswer answer = AskOverwrite(path, questions, log);
        // Skip lets the loop go on to the next row; Stop ends the pass as Aborted.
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
    if (const auto refused =
            CheckRowOutput(target.folder, name, !target.askExisting || target.askExisting(),
                           m_conversion, questions, log))
        return refused;
    const QString path = target.folder + name;
    const auto [rangeStart, rangeLength] = RangeSeconds(item);
    m_converter.RangeStart(rangeStart);
    m_converter.RangeLength(rangeLength);
    m_converter.OutputFile(path);
    return std::nullopt;
}

void ConversionRows::ConvertAhead(const Target& target, int row)
{
    const QString name = target.name(row);
    // An unusable folder or name converts nothing ahead; PrepareRow fails that row when the cursor
    // reaches it.
    if (!IsUsableOutputFolder(target.folder) || !IsUsableOutputName(name))
        return;
    // Built from the converter's Request and then given this row's tags, input, range and output.
    RowRequest next(m_converter.Request());
    const ListItem& item = itemOf(target, row);
    applyTags(next, target, row);
    next.request().inputFile = item.text(ciFile);
    next.range(item);
    next.request().outputFile = target.folder + name;
    // The converter takes nothing once its item ended or an abort was asked.
    m_converter.ConvertAhead(next.request());
}

void ConversionRows::DropAhead()
{
    // Called through the job's RowsEnded once a pass has ended the job.
    m_converter.DropAhead();
}
