/*
 * Runs the batch row loop's walk and builds the job-end and time-left texts. Walk goes from the
 * cursor over the rows, passing non-item rows and starting each item through the task until one
 * starts or asks to stop. When a row starts, the following items are offered ahead and the pass
 * returns with no end; the cursor stays on that row until ItemDone or ItemFailed moves it. The
 * text helpers word the end line and turn the audio seconds done into a remaining time.
 */
#include "jobs/BatchJobLoop.h"

#include "components/audio/cAudioConverter.h"
#include "platform/ClockText.h"

#include <cmath>

void BatchJobLoop::Begin()
{
    m_lCurrentRow = 1;
    m_bItemFailed = false;
    m_failedItems = 0;
    m_abortRequested = false;
    m_offeredUpTo = 0;
}

BatchJobLoop::Pass BatchJobLoop::Walk(const Rows& rows,
                                      const std::function<TaskResult(int row)>& task)
{
    // Without an isItem predicate every row counts as an item.
    const auto isItem = [&rows](int row) { return !rows.isItem || rows.isItem(row); };
    Pass pass;
    // Starts as Started so that a pass which runs no task (cursor already past count) ends Done.
    TaskResult last = TaskResult::Started;
    for (int r = m_lCurrentRow; r <= rows.count; ++r) {
        m_lCurrentRow = r;
        if (!isItem(r))
            continue;
        // Once an abort is asked, the next item stops the pass without its task being run.
        last = m_abortRequested ? TaskResult::Stop : task(r);
        if (last == TaskResult::Started) {
            if (rows.ahead && !m_abortRequested) {
                // Rows already offered still count toward the width, so the window slides. With
                // width 2, row 2 offers rows 3 and 4; row 3 then counts 4 (skipped) and 5, and
                // offers only 5.
                const int width =
                    rows.aheadLimit >= 0 ? rows.aheadLimit : cAudioConverter::DefaultAheadLimit();
                int items = 0;
                for (int next = r + 1; next <= rows.count && items < width; ++next) {
                    if (!isItem(next))
                        continue;
                    ++items;
                    if (next <= m_offeredUpTo)
                        continue;
                    m_offeredUpTo = next;
                    rows.ahead(next);
                    // The job may have gone on (or stopped) while the row was prepared; what
                    // it offers from there is its own.
                    if (m_lCurrentRow != r || m_abortRequested)
                        break;
                }
            }
            // End stays None: the started row's end event continues the job.
            return pass;
        }
        if (last == TaskResult::Stop) {
            pass.logAborted = true;
            break;
        }
    }
    // A started row returns above, so Started here means no task ran and only then is the end
    // Done; a pass whose last task stopped or was skipped ends Aborted.
    pass.end = last == TaskResult::Started ? End::Done : End::Aborted;
    return pass;
}

QString JobEndText(const QString& word, int failed, int items)
{
    if (failed <= 0)
        return word;
    return word + QLatin1Char(' ') + FailedItemsText(failed, items);
}

QString FailedItemsText(int failed, int items)
{
    return QStringLiteral("%1 of %2 items failed.").arg(failed).arg(items);
}

int32_t RoundHalfEven(double value)
{
    // The default rounding mode of the floating-point environment is to nearest, ties to even.
    return int32_t(std::nearbyint(value));
}

int32_t TimeLeftSeconds(int32_t ticks, int32_t currentItemSecs, int32_t doneItemSecs,
                        int32_t totalSecs)
{
    // No progress on the current item yet gives 0; with doneItemSecs not negative this also keeps
    // the divisor above zero.
    if (currentItemSecs <= 0)
        return 0;
    const double done = double(currentItemSecs) + double(doneItemSecs);
    // Example: 30 ticks over 10 + 20 audio seconds done, 120 in all: 30 / 30 * 90 = 90.
    const int32_t left = RoundHalfEven(double(ticks) / done * (double(totalSecs) - done));
    // Clamped when more seconds are done than the total.
    return left < 0 ? 0 : left;
}

QString TimeLeftText(int32_t seconds)
{
    return QStringLiteral("Time Left: ") + clockText(seconds, 2);
}
