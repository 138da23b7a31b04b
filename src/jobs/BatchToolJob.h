#pragma once
// A batch tool's whole job over its rows, without its window: the one row loop, each row started
// through the tool's own task, each item's end fed back to the loop and the next pass started
// from it, the abort, and the job's end. The window is a view: it shows the events below.

#include "jobs/BatchJobLoop.h"
#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"

#include <QObject>
#include <QString>

#include <cstdint>

class BatchToolJob : public QObject {
    Q_OBJECT
public:
    BatchToolJob(JobQuestions& questions, QObject* parent = nullptr);

    // A new job from the first row; its rows start at once, until one runs or the job ends.
    void Start();
    // Aborts the running item (its end ends the job), or keeps the next row from starting.
    void Abort();
    // Whether an item runs.
    bool isRunning() const { return m_item && m_item->isRunning(); }
    // Stops any running item without an end and releases its component.
    void Close();

    // The row under the cursor: the running item's.
    int CurrentRow() const { return m_loop.CurrentRow(); }
    bool ItemFailed() const { return m_loop.ItemFailedFlag(); }
    int FailedItems() const { return m_loop.FailedItems(); }

signals:
    // A pass over the rows begins: at the start and after each item's end.
    void PassStarting();
    // Row `row` is about to start (before its output is checked).
    void RowStarting(int row);
    void Progress(int32_t percent);
    void Notice(const QString& text);
    // The running item's end, before the job goes on from it.
    void ItemEnded(const ToolJob::Result& result);
    // The job went on from an item's end: the next item runs, or the job has ended.
    void ItemHandled(const ToolJob::Result& result);
    // The job's own lines (an existing file's question, a stop).
    void Log(const QString& line);
    // The job's end, Done or Aborted, once no row is left to start. An item aborted ends with
    // ItemEnded alone.
    void Ended(BatchJobLoop::End end);

protected:
    // `item` does each row's work: the job follows its events from here on.
    void SetItem(ToolJob& item);
    // The rows of this job, as the loop walks them.
    virtual BatchJobLoop::Rows JobRows() = 0;
    // Starts row `row`'s item, or says why it did not.
    virtual BatchJobLoop::TaskResult StartRow(int row) = 0;
    // A pass ended the job (before Ended): what was prepared ahead goes.
    virtual void RowsEnded() {}
    JobQuestions& Questions() { return m_questions; }
    // The stop the row being started asks for ends the job without the log's "Aborted.".
    void StopQuietly() { m_stopQuietly = true; }
    BatchJobLoop m_loop;

private:
    void Pass();
    void ItemEnd(const ToolJob::Result& result);

    ToolJob* m_item = nullptr;
    JobQuestions& m_questions;
    bool m_stopQuietly = false;
};
