#pragma once
// The joiner's job: the rows, whole files or their ranges, joined in order into one file of the
// target format, carrying the first row's tags; an existing joined file is asked about.

#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"

#include <QString>

#include <cstdint>
#include <functional>

class ItemsListModel;
class cAudioJoin;

class JoinerJob : public ToolJob {
    Q_OBJECT
public:
    explicit JoinerJob(QObject* parent = nullptr);
    ~JoinerJob() override;

    // The format of the next join, from a target format caption; returns the format's name for
    // the log line "Destination format: ...".
    QString SetTargetFormat(const QString& caption);

    // What handing the rows over gave: ready to Start; a name that names no file in the folder
    // (UnusableNameText tells it); or the overwrite question answered No or Cancel.
    enum class Prepared { Ready, UnusableName, Declined };
    // Hands the rows over, with the tags of row 1 through `tagText` (its tag tokens replaced for
    // row `trackNumber`), to be written as `folder` + `name`.
    Prepared Prepare(const ItemsListModel& rows,
                     const std::function<QString(const QString& text, int trackNumber)>& tagText,
                     const QString& folder, const QString& name, JobQuestions& questions,
                     const std::function<void(const QString&)>& log);
    // The file of the join's `index`th row (from 1).
    QString FileName(int32_t index) const;

    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;

signals:
    // The join's progress in its `index`th row.
    void FileProgress(int32_t index, int32_t percent);

private:
    cAudioJoin* m_join;
};
