#pragma once
// The join component: decodes a list of audio files (whole, or a range of each) in order and
// writes them as one file of the target format, on a worker thread, reporting by signals on the
// thread that owns it. The output appears under its name only when the join is Done.

#include "components/FormatSettings.h"
#include "components/audio/JoinJob.h"
#include "components/audio/OutputTargetMembers.h"
#include "components/audio/WorkerJob.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class AtomicFile;
}

// The output format, its settings, the tags of the joined file and OutputFile are the members of
// OutputTargetMembers.
class cAudioJoin : public QObject, public OutputTargetMembers<JoinRequest> {
    Q_OBJECT
public:
    explicit cAudioJoin(QObject* parent = nullptr);
    ~cAudioJoin() override;

    // The files to join, in order, numbered from 1.
    int32_t FileCount() const;
    // Appends a file; start and length in seconds, -1 and -1 for the whole file (a start of 0 or
    // less is the beginning, a length of 0 or less runs to the end of the file).
    void AddFile(const QString& path, int32_t start, int32_t length);
    // Removes the file with that number; nothing for a number out of range.
    void RemoveFile(int32_t index);
    // The path of the file with that number, its start and length as added; an empty path (and
    // -1, -1) for a number out of range.
    QString FileName(int32_t index, int32_t& start, int32_t& length) const;

    // Starts the join and returns at once; exactly one of Done, Error or Aborted follows, also
    // when the join cannot start (no files, a missing file, already joining).
    void Join();
    // Ends the running join with Aborted; nothing when none runs.
    void Abort();
    // The same as Abort: the windows call it after Abort, when it changes nothing.
    void Stop();
    // Stops a running join and waits for it (no event follows), and empties the list.
    void Close();

    // True from Join until its end event is raised.
    bool isJoining() const { return m_job.isRunning(); }

signals:
    // Progress of the file being joined: its number from 1 and the percent of it done.
    void Progress(int32_t index, int32_t percent);
    void Done();
    void Error(int32_t code, const QString& text);
    void Aborted();
    // A setting the encoder could not follow and what it did instead, for the job's log; raised
    // before the join's end event.
    void Notice(const QString& text);

private:
    void reportProgress(int index, int percent);
    void finishJob(const WorkerJob::Outcome& outcome);

    WorkerJob m_job;
    // The finished output, handed over by the worker before its end; committed only on Done.
    std::shared_ptr<platform::AtomicFile> m_output;
    int m_jobFiles = 0; // files of the running join
    int m_lastIndex = 0;
    int m_lastPercent = -1;
};
