/*
 * Copies one file on a WorkerJob. The worker reads the source in 1 MiB chunks into an AtomicFile
 * beside the target, checks for an abort before each chunk and reports progress after each one. It
 * commits only after the last chunk. Every failure becomes an Error outcome with the file's code
 * and text, and the job's outcome is turned into the finished signal.
 */
#include "components/burn/FileCopyJob.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <vector>

namespace {
// 1 << 20 bytes, so each read and write moves at most 1 MiB.
constexpr qint64 kChunkBytes = 1 << 20;

WorkerJob::Outcome failed(int32_t code, const QString& text)
{
    WorkerJob::Outcome outcome;
    outcome.end = WorkerJob::End::Error;
    outcome.code = code;
    outcome.text = text;
    return outcome;
}

// Carries the AtomicFile failure's code and text over unchanged.
WorkerJob::Outcome failed(const Failure& failure)
{
    return failed(failure.code, failure.text);
}

WorkerJob::Outcome copyFile(const QString& source, const QString& target,
                            const WorkerJob::Context& context)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(int32_t(in.error()), source + QStringLiteral(": ") + in.errorString());
    // The old target stays whole until the new one is complete; an early return drops the copy.
    platform::AtomicFile out(target);
    if (Result<> opened = out.open(); !opened)
        return failed(opened.failure());
    // Reads the size once, before the loop, to serve as the base of every progress percent.
    const qint64 total = in.size();
    qint64 done = 0;
    std::vector<char> buffer(static_cast<size_t>(kChunkBytes));
    for (;;) {
        if (context.aborted())
            return {WorkerJob::End::Aborted, 0, QString()};
        // A read of 0 bytes means end of file and leaves the loop. A negative count is a read
        // error.
        const qint64 got = in.read(buffer.data(), kChunkBytes);
        if (got < 0)
            return failed(int32_t(in.error()), source + QStringLiteral(": ") + in.errorString());
        if (got == 0)
            break;
        if (Result<> written = out.write(buffer.data(), got); !written)
            return failed(written.failure());
        done += got;
        // An empty file, or one whose size reads as 0, reports no progress at all, which also
        // avoids dividing by zero. For example, 3 MiB done of 10 MiB gives 30.
        if (total > 0)
            context.progress(int(done * 100 / total));
    }
    // An abort that came while the last bytes were read still leaves the target as it was.
    if (context.aborted())
        return {WorkerJob::End::Aborted, 0, QString()};
    if (Result<> committed = out.commit(); !committed)
        return failed(committed.failure());
    return {WorkerJob::End::Done, 0, QString()};
}
} // namespace

FileCopyJob::FileCopyJob(QObject* parent) : QObject(parent)
{
    connect(&m_job, &WorkerJob::progress, this, &FileCopyJob::progress);
    connect(&m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        emit finished(outcome.end, outcome.code, outcome.text);
    });
}

FileCopyJob::~FileCopyJob()
{
    // Waits for the worker to finish before the job it runs on is destroyed.
    m_job.stop();
}

bool FileCopyJob::start(const QString& source, const QString& target)
{
    // Source and target are captured by value, so the worker keeps its own copies while the
    // caller's strings change or go away.
    return m_job.start([source, target](const WorkerJob::Context& context) {
        return copyFile(source, target, context);
    });
}

void FileCopyJob::abort()
{
    m_job.abort();
}

void FileCopyJob::stop()
{
    m_job.stop();
}
