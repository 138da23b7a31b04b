#pragma once
// The work on one row of a job that converts rows, written once for every such job: the row's
// file, range and tags handed to the converter, its output name checked (an unusable one fails
// the row, an existing file is asked about), and the next rows converted ahead while it runs.

#include "jobs/BatchJobLoop.h"
#include "jobs/JobQuestions.h"

#include <QString>

#include <functional>
#include <optional>

class ItemsListModel;
class ToolJob;
class cAudioConverter;

// Whether a row may be written into `folder` at all: none when it may. An unusable folder
// (IsUsableOutputFolder) fails the row a moment later through `item`'s end (the row counts as
// started).
std::optional<BatchJobLoop::TaskResult> RefuseOutputFolder(const QString& folder, ToolJob& item);

// Whether a row may be written as `name` in `folder`: none when it may. An unusable folder or
// name fails the row a moment later through `item`'s end (the row counts as started); an
// existing file, when `askExisting`, is asked about through `questions`, and skipped or stops
// the job; the question's lines go through `log`.
std::optional<BatchJobLoop::TaskResult>
CheckRowOutput(const QString& folder, const QString& name, bool askExisting, ToolJob& item,
               JobQuestions& questions, const std::function<void(const QString&)>& log);

class ConversionRows {
public:
    // Where and how the rows are written.
    struct Target {
        const ItemsListModel* rows = nullptr;
        // The folder the rows are written into, ending with "/", taken as the job starts: a
        // destination box edited while the job runs changes none of its rows.
        QString folder;
        // Whether an existing output file is asked about (else it is replaced; none: always
        // asked).
        std::function<bool()> askExisting;
        // The output file name of row `row` (from 1).
        std::function<QString(int row)> name;
        // A tag text with the tag tokens of row `trackNumber` replaced; none: the rows' tags are
        // not handed over.
        std::function<QString(const QString& text, int trackNumber)> tagText;
    };

    // `conversion` is the converter's tool job: a row that fails before it converts ends there.
    ConversionRows(cAudioConverter& converter, ToolJob& conversion);

    // The loop's rows over `count` rows, the next ones converted ahead through ConvertAhead.
    BatchJobLoop::Rows LoopRows(const Target& target, int count);
    // Hands row `row` to the converter: none when it may convert now; else what its output check
    // (CheckRowOutput) gave.
    std::optional<BatchJobLoop::TaskResult>
    PrepareRow(const Target& target, int row, JobQuestions& questions,
               const std::function<void(const QString&)>& log);
    // Lets the converter convert `row` while the current one runs, as PrepareRow will hand it
    // over: when anything differs by then, the converter converts it anew. A row whose file
    // exists converts ahead too: only a temporary file is written, which a No throws away.
    void ConvertAhead(const Target& target, int row);
    // What was converted ahead and not taken over goes (the job ended).
    void DropAhead();

private:
    cAudioConverter& m_converter;
    ToolJob& m_conversion;
};
