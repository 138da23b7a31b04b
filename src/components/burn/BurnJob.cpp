/*
 * Runs one burn on a WorkerJob. The worker function hands the request to optical::writeDisc. Its
 * report callbacks post their signals back through ctx, and progress passes through the job's own
 * progress signal. The outcome is turned into a single finished signal.
 */
#include "components/burn/BurnJob.h"

BurnJob::BurnJob(QObject* parent) : QObject(parent)
{
    connect(&m_job, &WorkerJob::progress, this, &BurnJob::progress);
    connect(&m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        emit finished(outcome.end, outcome.code, outcome.text);
    });
}

BurnJob::~BurnJob()
{
    // Waits for the worker before the members its function reaches through this are destroyed.
    m_job.stop();
}

bool BurnJob::start(const optical::BurnRequest& request)
{
    if (m_job.isRunning())
        return false;
    // Cleared before every start, so only a burn that ends Done leaves a file name here.
    m_imageFile.clear();
    return m_job.start([this, request](const WorkerJob::Context& ctx) {
        optical::BurnReports reports;
        reports.abortRequested = [&ctx] { return ctx.aborted(); };
        reports.fileCount = [this, &ctx](int files, int folders) {
            ctx.post([this, files, folders] { emit fileCount(files, folders); });
        };
        reports.addingFile = [this, &ctx](const QString& path) {
            ctx.post([this, path] { emit addingFile(path); });
        };
        reports.writingStarted = [this, &ctx] { ctx.post([this] { emit writingStarted(); }); };
        reports.progress = [&ctx](int percent) { ctx.progress(percent); };
        reports.closing = [this, &ctx] { ctx.post([this] { emit closing(); }); };
        const optical::BurnResult result = optical::writeDisc(request, reports);
        // Cancelled becomes Aborted. Failed, and any value the switch does not name, fall through
        // to Error with the optical layer's code and text.
        switch (result.end) {
        case optical::BurnEnd::Done: {
            const QString image = result.imageFile;
            // Assigned through post rather than directly, so the member is written on the owner's
            // thread, where imageFile() reads it.
            ctx.post([this, image] { m_imageFile = image; });
            return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
        }
        case optical::BurnEnd::Cancelled:
            return WorkerJob::Outcome{WorkerJob::End::Aborted, result.code, result.text};
        case optical::BurnEnd::Failed:
            break;
        }
        return WorkerJob::Outcome{WorkerJob::End::Error, result.code, result.text};
    });
}

void BurnJob::abort()
{
    m_job.abort();
}

void BurnJob::stop()
{
    m_job.stop();
}
