/*
 * Runs one join at a time on a WorkerJob. Join copies the file list into the worker's lambda,
 * which calls runJoin and hands the written output back through m_output before it returns an
 * outcome. Progress is posted to the owner's thread and filtered in reportProgress, and notices
 * are forwarded as they come. finishJob receives the job's end and either throws the output away
 * (Aborted), reports the failure (Error), or commits it and raises Done, so the target changes
 * only on success.
 */
#include "components/audio/cAudioJoin.h"

#include "platform/AtomicFile.h"

#include <QMetaObject>

cAudioJoin::cAudioJoin(QObject* parent) : QObject(parent)
{
    connect(&m_job, &WorkerJob::notice, this, &cAudioJoin::Notice);
    connect(&m_job, &WorkerJob::finished, this, &cAudioJoin::finishJob);
}

cAudioJoin::~cAudioJoin()
{
    // A running join's lambda captures this, so the job is stopped before the object goes.
    m_job.stop();
}

int32_t cAudioJoin::FileCount() const
{
    return int32_t(m_request.inputs.size());
}

void cAudioJoin::AddFile(const QString& path, int32_t start, int32_t length)
{
    m_request.inputs.push_back({path, start, length});
}

void cAudioJoin::RemoveFile(int32_t index)
{
    // Numbers are 1-based: with 3 files, index 3 erases element 2, while 0 or 4 change nothing.
    if (index >= 1 && index <= FileCount())
        m_request.inputs.erase(m_request.inputs.begin() + (index - 1));
}

QString cAudioJoin::FileName(int32_t index, int32_t& start, int32_t& length) const
{
    if (index < 1 || index > FileCount()) {
        start = length = -1;
        return QString();
    }
    const JoinInput& input = m_request.inputs[size_t(index - 1)];
    start = input.start;
    length = input.length;
    return input.path;
}

void cAudioJoin::Join()
{
    if (m_job.isRunning()) {
        // This call still gets its one end event; the running join goes on.
        QMetaObject::invokeMethod(
            this, [this] { emit Error(ceBusy, QStringLiteral("A join is already running.")); },
            Qt::QueuedConnection);
        return;
    }
    // State of the previous join is reset before the worker starts; m_jobFiles is taken now, so
    // AddFile or RemoveFile during the join do not change what finishJob checks.
    m_output.reset();
    m_lastIndex = 0;
    m_lastPercent = -1;
    m_jobFiles = FileCount();
    // The request is captured by copy, so the list may be edited while the join runs without
    // affecting it.
    m_job.start([this, request = m_request](const WorkerJob::Context& context) {
        JoinEvents events;
        // context is captured by reference; the callbacks are only called from inside runJoin,
        // while the worker's context still exists.
        events.progress = [this, &context](int index, int percent) {
            context.post([this, index, percent] { reportProgress(index, percent); });
        };
        events.notice = [&context](const QString& text) { context.notice(text); };
        ConversionResult result = runJoin(request, context.abortFlag(), events);
        // Read by finishJob once the worker has ended.
        m_output = std::move(result.output);
        switch (result.outcome) {
        case ConversionResult::Completed:
            return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
        case ConversionResult::Aborted:
            return WorkerJob::Outcome{WorkerJob::End::Aborted, 0, QString()};
        case ConversionResult::Failed:
            break;
        }
        // Failed leaves the switch and ends here, carrying the joiner's code and text.
        return WorkerJob::Outcome{WorkerJob::End::Error, result.code, result.text};
    });
}

void cAudioJoin::reportProgress(int index, int percent)
{
    // None after Abort; per file, only rising values.
    if (m_job.abortRequested() || index < m_lastIndex ||
        (index == m_lastIndex && percent <= m_lastPercent))
        return;
    // After (2, 40), a late (2, 30) or (1, 90) is dropped, while (2, 41) or (3, 0) passes.
    m_lastIndex = index;
    m_lastPercent = percent;
    emit Progress(index, percent);
}

void cAudioJoin::finishJob(const WorkerJob::Outcome& outcome)
{
    // Taken out first, so the member is empty whichever end follows and the next Join starts with
    // none.
    const std::shared_ptr<platform::AtomicFile> output = std::move(m_output);
    m_output.reset();
    switch (outcome.end) {
    case WorkerJob::End::Aborted:
        if (output)
            output->abort(); // finished just before the abort came: not wanted either
        emit Aborted();
        return;
    case WorkerJob::End::Error:
        emit Error(outcome.code, outcome.text);
        return;
    case WorkerJob::End::Done:
        break;
    }
    // Only a complete output replaces the target, in one step.
    if (!output) {
        // A Done that left no output file is reported as an Error, never as Done.
        emit Error(ceOutputFile, QStringLiteral("The joined file was not written."));
        return;
    }
    if (Result<> committed = output->commit(); !committed) {
        emit Error(ceOutputFile, committed.failure().text);
        return;
    }
    // Ensures a last report at the final file and 100%: with 3 files and a last report of (3, 97),
    // Progress(3, 100) comes before Done.
    if (m_lastIndex < m_jobFiles || m_lastPercent < 100)
        emit Progress(m_jobFiles, 100);
    emit Done();
}

void cAudioJoin::Abort()
{
    m_job.abort();
}

void cAudioJoin::Stop()
{
    m_job.abort();
}

void cAudioJoin::Close()
{
    m_job.stop();
    // An output still held is dropped without being committed.
    m_output.reset();
    m_request.inputs.clear();
}
