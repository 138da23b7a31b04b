// The batch loop every batch tool runs: the rows' order, the items among them, the item number of
// a row's tags, the one place the next items are offered while one runs, the Done and Aborted ends,
// the end text and the time-left estimate; and the job's questions through its seam.

#include "components/audio/cAudioConverter.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/JobQuestions.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TimeLeft, EstimateAndRounding)
{
    const struct {
        int32_t ticks, current, done, total, left;
    } cases[] = {
        {30, 60, 0, 600, 270},  // 30 s for the first 60 of 600
        {5, 0, 100, 600, 0},    // no progress in this item yet
        {10, 50, 550, 600, 0},  // all done
        {10, 100, 550, 600, 0}, // more than the total: never negative
        {1, 2, 0, 7, 2},        // 2.5 to the even 2
        {1, 2, 0, 9, 4},        // 3.5 to the even 4
        {3, 1, 1, 3, 2},        // 1.5 to 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftSeconds(c.ticks, c.current, c.done, c.total), c.left)
            << c.ticks << " " << c.current << " " << c.done << " " << c.total;
    EXPECT_EQ(TimeLeftText(270), "Time Left: 00:04:30");
    EXPECT_EQ(TimeLeftText(100 * 3600 + 5), "Time Left: 100:00:05");
    const struct {
        double value;
        int32_t rounded;
    } rounding[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {2.51, 3}};
    for (const auto& r : rounding)
        EXPECT_EQ(RoundHalfEven(r.value), r.rounded) << r.value;
}

// Plays a job: each row's letter says what becomes of it. D converted, E the component fails it,
// S the user skips it (No), C the user cancels the job there, "." a row that is no item of the job
// (an unmarked track). `started` lists the rows started, `ahead` the rows offered to be prepared
// while another ran, `tracks` the item number each started row's tags got.
struct LoopRun {
    BatchJobLoop::End end = BatchJobLoop::End::None;
    bool logAborted = false;
    bool failed = false;
    int failedItems = 0;
    QString started;
    QString ahead;
    QString tracks;
};

LoopRun play(BatchJobLoop& loop, const QString& rows, int aheadLimit = 1)
{
    using R = BatchJobLoop::TaskResult;
    LoopRun run;
    auto task = [&](int row) {
        const QChar c = rows[row - 1];
        EXPECT_NE(c, '.') << "row " << row << " is no item";
        if (c == 'S')
            return R::Skipped;
        if (c == 'C')
            return R::Stop;
        run.started += QString::number(row);
        run.tracks += QString::number(loop.TrackNumber());
        return R::Started;
    };
    BatchJobLoop::Rows items;
    items.count = int(rows.size());
    items.isItem = [&](int row) { return rows[row - 1] != '.'; };
    items.ahead = [&](int row) { run.ahead += QString::number(row); };
    items.aheadLimit = aheadLimit;
    loop.Begin();
    BatchJobLoop::Pass pass = loop.Walk(items, task);
    while (pass.end == BatchJobLoop::End::None) {
        if (rows[loop.CurrentRow() - 1] == 'E')
            loop.ItemFailed();
        else
            loop.ItemDone();
        pass = loop.Walk(items, task);
    }
    run.end = pass.end;
    run.logAborted = pass.logAborted;
    run.failed = loop.ItemFailedFlag();
    run.failedItems = loop.FailedItems();
    return run;
}

TEST(JobEnd, DoneOrAbortedFollowsTheLastRow)
{
    using E = BatchJobLoop::End;
    const struct {
        QString rows;
        E end;
        bool logAborted;
        int failedItems;
        QString started;
    } cases[] = {
        {"", E::Done, false, 0, ""},
        {"DDD", E::Done, false, 0, "123"},
        {"SSS", E::Aborted, false, 0, ""},
        {"DDS", E::Aborted, false, 0, "12"},
        {"DSD", E::Done, false, 0, "13"},
        {"DDCDD", E::Aborted, true, 0, "12"},
        {"DDE", E::Done, false, 1, "123"},
        {"EDD", E::Done, false, 1, "123"},
        {"ESC", E::Aborted, true, 1, "1"},
        {"EDE", E::Done, false, 2, "123"},
        // Rows that are no items are passed over without changing the end.
        {"...", E::Done, false, 0, ""},
        {".D.D.", E::Done, false, 0, "24"},
        {"D.S..", E::Aborted, false, 0, "1"},
        {"E..D", E::Done, false, 1, "14"},
    };
    for (const auto& c : cases) {
        BatchJobLoop loop;
        const LoopRun run = play(loop, c.rows);
        EXPECT_EQ(run.end, c.end) << c.rows.toStdString();
        EXPECT_EQ(run.logAborted, c.logAborted) << c.rows.toStdString();
        EXPECT_EQ(run.failed, c.failedItems > 0) << c.rows.toStdString();
        EXPECT_EQ(run.failedItems, c.failedItems) << c.rows.toStdString();
        EXPECT_EQ(run.started, c.started) << c.rows.toStdString();
    }
}

TEST(JobEnd, ASecondJobStartsAfreshAndAnAbortRequestStopsTheNextRow)
{
    BatchJobLoop loop;
    play(loop, "EDC");
    EXPECT_TRUE(loop.ItemFailedFlag());
    const LoopRun again = play(loop, "DD");
    EXPECT_EQ(again.started, "12");
    EXPECT_FALSE(again.failed);
    EXPECT_EQ(again.failedItems, 0);

    loop.Begin();
    int tasks = 0;
    auto task = [&](int) {
        ++tasks;
        return BatchJobLoop::TaskResult::Started;
    };
    EXPECT_EQ(loop.Walk(3, task).end, BatchJobLoop::End::None);
    loop.RequestAbort();
    loop.ItemDone();
    const BatchJobLoop::Pass pass = loop.Walk(3, task);
    EXPECT_EQ(pass.end, BatchJobLoop::End::Aborted);
    EXPECT_TRUE(pass.logAborted);
    EXPECT_EQ(tasks, 1);
    loop.Begin();
    EXPECT_FALSE(loop.AbortRequested());
}

// The end a job that ran through says: its word alone when nothing failed, otherwise the
// count of the failed items after it.
TEST(JobEnd, TheEndTextCountsTheFailedItems)
{
    const struct {
        const char* word;
        int failed;
        int items;
        QString text;
    } cases[] = {
        {"Done.", 0, 3, "Done."},
        {"Done.", 0, 0, "Done."},
        {"Done.", 1, 3, "Done. 1 of 3 items failed."},
        {"Done.", 2, 3, "Done. 2 of 3 items failed."},
        {"Done.", 1, 1, "Done. 1 of 1 items failed."},
        {"Finished.", 1, 2, "Finished. 1 of 2 items failed."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobEndText(QLatin1String(c.word), c.failed, c.items), c.text)
            << c.word << " " << c.failed << " " << c.items;
}

TEST(JobItems, EachItemIsOfferedAheadOnceAndTagsCountTheRows)
{
    const struct {
        QString rows;
        int width; // items offered ahead of the running one
        QString started, ahead, tracks;
    } cases[] = {
        // Each started row offers the next item, the last none.
        {"DDD", 1, "123", "23", "123"},
        // Rows that are no items are neither started nor offered; the item number stays the row's.
        {"D..D.D", 1, "146", "46", "146"},
        {".DE.D", 1, "235", "35", "235"},
        // A row the user skips was offered all the same; what follows a stop is not started.
        {"DSD", 1, "13", "2", "13"},
        {"DCD", 1, "1", "2", "1"},
        // Wider: the first row offers the next items up to the width, nearest first; each row
        // after it offers only what came into reach.
        {"DDDDD", 3, "12345", "2345", "12345"},
        {"D..D.DD", 2, "1467", "467", "1467"},
        {"DSDDD", 2, "1345", "2345", "1345"},
        {"DDCDD", 2, "12", "234", "12"},
        {"DED", 4, "123", "23", "123"},
        // None: nothing is converted ahead.
        {"DDD", 0, "123", "", "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.toStdString() + " width " + std::to_string(c.width));
        BatchJobLoop loop;
        const LoopRun run = play(loop, c.rows, c.width);
        EXPECT_EQ(run.started, c.started);
        EXPECT_EQ(run.ahead, c.ahead);
        EXPECT_EQ(run.tracks, c.tracks);
    }
}

TEST(JobItems, TheWidthLeftOpenIsTheConvertersDefault)
{
    for (const int width : {0, 2}) {
        SCOPED_TRACE(width);
        cAudioConverter::SetDefaultAheadLimit(width);
        BatchJobLoop loop;
        EXPECT_EQ(play(loop, "DDDD", -1).ahead, width == 0 ? "" : "234");
    }
    cAudioConverter::SetDefaultAheadLimit(-1);
    EXPECT_EQ(cAudioConverter::DefaultAheadLimit(), std::max(0, QThread::idealThreadCount() - 1));
}

TEST(JobItems, NothingIsOfferedAheadOnceAnAbortIsAsked)
{
    BatchJobLoop loop;
    QString ahead;
    BatchJobLoop::Rows items{3, {}, [&](int row) { ahead += QString::number(row); }};
    loop.Begin();
    auto task = [&](int) {
        // The abort is confirmed while the row is prepared.
        loop.RequestAbort();
        return BatchJobLoop::TaskResult::Started;
    };
    EXPECT_EQ(loop.Walk(items, task).end, BatchJobLoop::End::None);
    EXPECT_EQ(ahead, "");
}

// The questions a job asks, answered from a script and recorded as asked.
class LoopQuestions : public JobQuestions {
public:
    explicit LoopQuestions(std::vector<int> answers) : m_answers(std::move(answers)) {}
    int Ask(const QString& text, int style) override
    {
        asked.push_back({text, style});
        EXPECT_FALSE(m_answers.empty()) << "unscripted question: " << text.toStdString();
        if (m_answers.empty())
            return JobQuestions::Cancel;
        const int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    std::vector<std::pair<QString, int>> asked;

private:
    std::vector<int> m_answers;
};

TEST(JobQuestionsSeam, TheOverwriteQuestionAndItsLogLines)
{
    const struct {
        int answer;
        OverwriteAnswer result;
        QStringList log;
    } cases[] = {
        {JobQuestions::Yes,
         OverwriteAnswer::Overwrite,
         {"File already exists.", "Overwrite it..."}},
        {JobQuestions::No, OverwriteAnswer::Skip, {"File already exists."}},
        {JobQuestions::Cancel, OverwriteAnswer::Stop, {"File already exists."}},
    };
    for (const auto& c : cases) {
        LoopQuestions questions({c.answer});
        QStringList log;
        EXPECT_EQ(AskOverwrite("/out/a.mp3", questions, [&](const QString& l) { log << l; }),
                  c.result);
        EXPECT_EQ(log, c.log);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0].first,
                  "The file: '/out/a.mp3' already exists.\r\n\r\nOverwrite it?");
        EXPECT_EQ(questions.asked[0].second, 64 | 3); // information, Yes/No/Cancel
    }
}

} // namespace
