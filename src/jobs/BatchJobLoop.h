#pragma once
// The row loop every batch tool's job runs, without the window: the row cursor (also the item
// number "[TRACK_NUM]" of a row's tags), the failed items, the abort request and the decision
// between the "Done." and "Aborted." ends. The window starts each row through its task and feeds
// its job's end back; the loop keeps the rows' order, so the rows a job reports always advance
// one by one from the first, and it is the one place that may prepare the next items while one
// runs.

#include <QString>

#include <cstdint>
#include <functional>

class BatchJobLoop {
public:
    // What starting one row gave.
    enum class TaskResult : int32_t { Started = 0, Skipped = 1, Stop = 2 };
    enum class End { None, Done, Aborted };
    struct Pass {
        End end = End::None;     // None: a row was started and its end event continues the job
        bool logAborted = false; // a stop was asked for: the log says "Aborted."
    };

    // The rows of a job beyond their count.
    struct Rows {
        int count = 0;
        // The rows that are items of the job (the ripper's marked tracks); every row when empty.
        // Other rows are passed over without a task.
        std::function<bool(int row)> isItem;
        // Called right after a row started, unless an abort was asked, with each of the next
        // `aheadLimit` item rows not offered before in this job, nearest first: the one place
        // where the items after the running one may be prepared.
        std::function<void(int row)> ahead;
        // How many items after the running one are offered; -1: the converters' default (the
        // cores less one).
        int aheadLimit = -1;
    };

    // A new job over the dialog's rows: cursor on row 1, no failed item, no abort asked, no row
    // offered ahead.
    void Begin();
    // Walks the rows from the cursor to the last, starting each item through task, until one
    // starts or stops. The end follows from the last task of this pass (Done when it made none).
    Pass Walk(const Rows& rows, const std::function<TaskResult(int row)>& task);
    Pass Walk(int rows, const std::function<TaskResult(int row)>& task)
    {
        return Walk(Rows{rows, {}, {}, 0}, task);
    }
    // The component's end events for the row under the cursor.
    void ItemDone() { ++m_lCurrentRow; }
    void ItemFailed()
    {
        m_bItemFailed = true;
        ++m_failedItems;
        ++m_lCurrentRow;
    }
    // An abort confirmed while no row is converting: the next row is not started.
    void RequestAbort() { m_abortRequested = true; }
    bool AbortRequested() const { return m_abortRequested; }

    int CurrentRow() const { return m_lCurrentRow; }
    // "[TRACK_NUM]" of the row under the cursor: its row number in the job's list.
    int TrackNumber() const { return m_lCurrentRow; }
    bool ItemFailedFlag() const { return m_bItemFailed; }
    // The items of this job that ended with an error.
    int FailedItems() const { return m_failedItems; }

private:
    int m_lCurrentRow = 1;
    bool m_bItemFailed = false;
    int m_failedItems = 0;
    bool m_abortRequested = false;
    int m_offeredUpTo = 0; // the last row offered ahead in this job
};

// What a job that ran to its end says: `word` ("Done.", "Finished.") alone when every item was
// written, otherwise followed by how many of its `items` failed ("Done. 2 of 3 items failed."),
// so a failure never hides behind a plain "Done." with its reason only in the log.
QString JobEndText(const QString& word, int failed, int items);
// "2 of 3 items failed."
QString FailedItemsText(int failed, int items);

// Nearest whole number, halves to the even neighbour.
int32_t RoundHalfEven(double value);

// The seconds a job still needs: the ticks spent over the audio seconds done, carried over the
// seconds not done yet; 0 before any progress and when nothing is left.
int32_t TimeLeftSeconds(int32_t ticks, int32_t currentItemSecs, int32_t doneItemSecs,
                        int32_t totalSecs);
// "Time Left: " and the seconds as HH:MM:SS (hours with at least two digits).
QString TimeLeftText(int32_t seconds);
