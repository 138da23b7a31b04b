#pragma once
// One whole-file copy on a worker thread, for the data CD maker's copy-only mode. The bytes go to
// a temporary file beside the target, which takes the target's name only once every byte is
// written: a target that was there stays as it was when the copy fails or is aborted, and no
// half-written file is ever left under the target's name.

#include "components/audio/WorkerJob.h"

#include <QObject>
#include <QString>

#include <cstdint>

class FileCopyJob : public QObject {
    Q_OBJECT
public:
    explicit FileCopyJob(QObject* parent = nullptr);
    ~FileCopyJob() override;

    // Starts the copy and returns at once; false (nothing started) while one runs.
    bool start(const QString& source, const QString& target);
    // Asks the running copy to stop; it ends as aborted, its temporary file removed.
    void abort();
    // Stops a running copy and waits for it; no signal follows.
    void stop();
    bool isRunning() const { return m_job.isRunning(); }

signals:
    void progress(int percent);
    // Exactly one per start: code and text say why an Error ended it.
    void finished(WorkerJob::End end, int32_t code, const QString& text);

private:
    WorkerJob m_job;
};
