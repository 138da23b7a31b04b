/*
 * Reads what every listed drive holds on a worker job, one DiscState each in list order. The
 * worker builds its list locally and stores it in m_found only at the end; the finished handler
 * moves it out and emits polled only when the job ended Done. start refuses while a poll runs, so
 * m_found has one writer at a time.
 */
#include "components/cd/DiscPoll.h"

#include "components/audio/WorkerJob.h"
#include "components/cd/CdDrives.h"

#include <QFileInfo>

DiscPoll::DiscPoll(QObject* parent) : QObject(parent), m_job(new WorkerJob(this))
{
    connect(m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        const QVector<DiscState> found = std::move(m_found);
        // Emptied in every case, so a poll that was stopped never leaves its states for the next.
        m_found.clear();
        if (outcome.end == WorkerJob::End::Done)
            emit polled(found);
    });
}

DiscPoll::~DiscPoll()
{
    // The worker lambda captures this and writes m_found, so the job is stopped here.
    m_job->stop();
}

bool DiscPoll::start()
{
    if (m_job->isRunning())
        return false;
    return m_job->start([this](const WorkerJob::Context& job) {
        QVector<DiscState> found;
        // An image unchanged since its last read answers from what was read then.
        for (const CdDrive& drive : cddrives::list()) {
            // A stopped poll still ends; its partial list is dropped because the end is not Done.
            if (job.aborted())
                break;
            DiscState state;
            state.name = drive.name();
            CdToc toc;
            QString error;
            state.readable = cddrives::readToc(drive, toc, error);
            state.tracks = int(toc.tracks.size());
            state.takenOut = drive.image && !QFileInfo::exists(drive.address);
            found.push_back(state);
        }
        m_found = std::move(found);
        return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
    });
}

bool DiscPoll::isRunning() const
{
    return m_job->isRunning();
}
