#pragma once
// The splitter's job: one source cut into consecutive parts, each converted as a range of the
// source to its own file of the target format, part after part; a part's file that exists is
// asked about (No ends the job as Cancel does, only without the log's "Aborted.").

#include "jobs/BatchToolJob.h"
#include "jobs/ToolJob.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ItemsListModel;
class cAudioConverter;

class SplitterJob : public BatchToolJob {
    Q_OBJECT
public:
    // One part: its range of the source in whole seconds.
    struct Part {
        int32_t start = 0;
        int32_t length = 0;
    };
    struct Target {
        QString source;
        std::vector<Part> parts;
        // The row whose tags every part carries.
        const ItemsListModel* rows = nullptr;
        // The folder, ending with "/", taken as the job starts: a destination box edited while
        // the job runs changes none of its parts.
        QString folder;
        // Whether an existing part file is asked about: read as each part starts.
        std::function<bool()> askExisting;
        // The file name of part `index` (from 1).
        std::function<QString(int index)> name;
        // A tag text with the tag tokens of row `trackNumber` replaced.
        std::function<QString(const QString& text, int trackNumber)> tagText;
    };

    explicit SplitterJob(JobQuestions& questions, QObject* parent = nullptr);
    ~SplitterJob() override;

    // The format of the next job, from a target format caption; returns the format's name for
    // the log line "Destination format: ...".
    QString SetTargetFormat(const QString& caption);
    // The source's length in milliseconds; 0 when it cannot be opened.
    int32_t SourceLength(const QString& path);
    void SetTarget(const Target& target) { m_target = target; }

protected:
    BatchJobLoop::Rows JobRows() override;
    BatchJobLoop::TaskResult StartRow(int part) override;

private:
    cAudioConverter* m_converter;
    ConverterToolJob m_conversion;
    Target m_target;
};
