/*
 * Drives the loop from the item's signals: Start resets the loop and runs a pass, and each item's
 * end is counted into the loop before a new pass begins. An aborted item starts no pass, and a
 * pass that reaches an end reports it once through Ended.
 */
#include "jobs/BatchToolJob.h"

BatchToolJob::BatchToolJob(JobQuestions& questions, QObject* parent)
    : QObject(parent), m_questions(questions)
{
}

void BatchToolJob::SetItem(ToolJob& item)
{
    m_item = &item;
    // The item's progress and notices are forwarded as the job's own.
    connect(&item, &ToolJob::Progress, this, &BatchToolJob::Progress);
    connect(&item, &ToolJob::Notice, this, &BatchToolJob::Notice);
    connect(&item, &ToolJob::Ended, this, &BatchToolJob::ItemEnd);
}

void BatchToolJob::Close()
{
    if (m_item)
        m_item->Close();
}

void BatchToolJob::Start()
{
    m_loop.Begin();
    Pass();
}

void BatchToolJob::Abort()
{
    // With an item running, the abort goes to it and its Aborted end halts the job; otherwise the
    // loop stops at the next row.
    if (isRunning())
        m_item->Abort();
    else
        m_loop.RequestAbort();
}

void BatchToolJob::Pass()
{
    emit PassStarting();
    // Reset so a quiet stop asked in an earlier pass does not silence this one.
    m_stopQuietly = false;
    const BatchJobLoop::Pass pass = m_loop.Walk(JobRows(), [this](int row) {
        emit RowStarting(row);
        return StartRow(row);
    });
    if (pass.end == BatchJobLoop::End::None)
        return;
    RowsEnded();
    if (pass.logAborted && !m_stopQuietly)
        emit Log(QStringLiteral("Aborted."));
    emit Ended(pass.end);
}

void BatchToolJob::ItemEnd(const ToolJob::Result& result)
{
    emit ItemEnded(result);
    switch (result.end) {
    case WorkerJob::End::Done:
        m_loop.ItemDone();
        Pass();
        break;
    case WorkerJob::End::Error:
        m_loop.ItemFailed();
        Pass();
        break;
    // No new pass and no Ended: the job stops on this item's end.
    case WorkerJob::End::Aborted:
        break;
    }
    emit ItemHandled(result);
}
