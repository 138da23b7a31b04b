#pragma once
// One burn on a worker thread, shared by both burning engines: the request goes to the optical
// layer, its reports come back on the owner's thread as signals, and exactly one `finished` ends
// it (none after stop()).

#include "components/audio/WorkerJob.h"
#include "components/burn/OpticalDrives.h"

#include <QObject>
#include <QString>

#include <cstdint>

class BurnJob : public QObject {
    Q_OBJECT
public:
    explicit BurnJob(QObject* parent = nullptr);
    ~BurnJob() override;

    // Starts the burn and returns at once; false (nothing started) while one runs.
    bool start(const optical::BurnRequest& request);
    // Asks the drive to stop; the burn then ends as aborted, and an unfinished image is removed.
    void abort();
    // Stops a running burn and waits until the drive is idle; no signal follows.
    void stop();
    bool isRunning() const { return m_job.isRunning(); }
    // The file the last burn on the image drive wrote; empty after any other burn.
    QString imageFile() const { return m_imageFile; }

signals:
    void fileCount(int files, int folders);
    void addingFile(const QString& path);
    void writingStarted();
    void progress(int percent);
    void closing();
    void finished(WorkerJob::End end, int32_t code, const QString& text);

private:
    WorkerJob m_job;
    QString m_imageFile;
};
