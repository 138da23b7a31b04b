// The job shape every component's long work follows: exactly one end, reports in order on the
// owner's thread, abort and stop.

#include "components/audio/WorkerJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

using Outcome = WorkerJob::Outcome;
using End = WorkerJob::End;

// On the worker: holds the work until the condition holds (a release from the test, the abort
// flag), yielding the processor instead of sleeping for a fixed time.
void holdUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::yield();
}

// Waits until the job has ended (or 10 s passed).
bool waitEnd(QSignalSpy& spy)
{
    return spy.count() > 0 || spy.wait(10000);
}

TEST(WorkerJob, ReportsOnTheOwnersThreadThenEndsOnce)
{
    WorkerJob job;
    QSignalSpy progress(&job, &WorkerJob::progress);
    QSignalSpy notices(&job, &WorkerJob::notice);
    QSignalSpy ends(&job, &WorkerJob::finished);
    QThread* owner = QThread::currentThread();
    std::vector<bool> onOwner;
    job.connect(&job, &WorkerJob::progress,
                [&](int) { onOwner.push_back(QThread::currentThread() == owner); });
    int posted = 0;
    ASSERT_TRUE(job.start([&](const WorkerJob::Context& c) {
        for (int p : {10, 5, 40, 40, 100}) // falling and repeated values are not reported
            c.progress(p);
        c.notice(QStringLiteral("rate lowered"));
        c.post([&posted] { ++posted; });
        return Outcome{End::Done, 0, QString()};
    }));
    EXPECT_TRUE(job.isRunning());
    ASSERT_TRUE(waitEnd(ends));
    QCoreApplication::processEvents();
    EXPECT_FALSE(job.isRunning());
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress[0][0].toInt(), 10);
    EXPECT_EQ(progress[1][0].toInt(), 40);
    EXPECT_EQ(progress[2][0].toInt(), 100);
    for (bool b : onOwner)
        EXPECT_TRUE(b);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(posted, 1);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends[0][0].value<Outcome>().end, End::Done);
}

// Each handler lets the loop run for a while (as a window does that takes a file name with
// GetFileName), and the work goes on reporting while the first one runs: no handler is entered
// while another runs, and the reports come in the order the work made them, the end last.
TEST(WorkerJob, AHandlerThatLetsTheLoopRunHearsTheNextReportOnlyAfterItReturns)
{
    WorkerJob job;
    QStringList heard;
    int depth = 0;
    int deepest = 0;
    std::atomic<bool> handling{false};
    std::atomic<bool> reported{false};
    const auto handle = [&](const QString& what) {
        deepest = std::max(deepest, ++depth);
        heard << what;
        handling = true;
        // The loop runs until the work has made all its reports: one delivered now would
        // enter this handler again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reported.load(); }, 10000));
        QCoreApplication::processEvents();
        heard << "/" + what;
        --depth;
    };
    job.connect(&job, &WorkerJob::progress, [&](int p) { handle(QString::number(p)); });
    job.connect(&job, &WorkerJob::notice, [&](const QString& text) { handle(text); });
    job.connect(&job, &WorkerJob::finished, [&](const Outcome&) { handle("end"); });
    ASSERT_TRUE(job.start([&](const WorkerJob::Context& c) {
        c.progress(10);
        holdUntil([&] { return handling.load(); });
        c.post([&] { handle("said"); });
        c.progress(20);
        c.notice(QStringLiteral("rate lowered"));
        c.progress(30);
        reported = true;
        return Outcome{End::Done, 0, QString()};
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.contains("/end"); }, 10000));
    EXPECT_EQ(heard.join(' ').toStdString(),
              "10 /10 said /said 20 /20 rate lowered /rate lowered 30 /30 end /end");
    EXPECT_EQ(deepest, 1);
}

// A handler of one job may start the next and wait for its end in a loop of its own: the new
// job's reports are not held behind the handler that waits for them.
TEST(WorkerJob, AJobStartedAndAwaitedInsideAnEndHandlerEnds)
{
    WorkerJob job;
    QStringList heard;
    bool waited = false;
    job.connect(&job, &WorkerJob::progress, [&](int p) { heard << QString::number(p); });
    QMetaObject::Connection once;
    once = job.connect(&job, &WorkerJob::finished, [&](const Outcome&) {
        QObject::disconnect(once);
        heard << "first end";
        QEventLoop loop;
        job.connect(&job, &WorkerJob::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(job.start([](const WorkerJob::Context& c) {
            c.progress(50);
            return Outcome{End::Done, 0, QString()};
        }));
        loop.exec();
        waited = !job.isRunning();
        heard << "second end";
    });
    ASSERT_TRUE(job.start([](const WorkerJob::Context& c) {
        c.progress(10);
        return Outcome{End::Done, 0, QString()};
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.contains("second end"); }, 10000));
    EXPECT_TRUE(waited);
    EXPECT_EQ(heard.join(", ").toStdString(), "10, first end, 50, second end");
}

TEST(WorkerJob, ASecondStartWhileRunningIsRefusedAndTheFirstGoesOn)
{
    WorkerJob job;
    QSignalSpy ends(&job, &WorkerJob::finished);
    std::atomic<bool> release{false};
    ASSERT_TRUE(job.start([&](const WorkerJob::Context&) {
        holdUntil([&] { return release.load(); });
        return Outcome{End::Error, 5, QStringLiteral("bad")};
    }));
    EXPECT_FALSE(job.start([](const WorkerJob::Context&) { return Outcome{End::Done, 0, {}}; }));
    release = true;
    ASSERT_TRUE(waitEnd(ends));
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.count(), 1);
    const Outcome out = ends[0][0].value<Outcome>();
    EXPECT_EQ(out.end, End::Error);
    EXPECT_EQ(out.code, 5);
    EXPECT_EQ(out.text, QStringLiteral("bad"));
    // The handler may start the next job at once.
    EXPECT_TRUE(job.start([](const WorkerJob::Context&) { return Outcome{End::Done, 0, {}}; }));
    ASSERT_TRUE(ends.wait(10000));
}

TEST(WorkerJob, AbortEndsAsAbortedEvenWhenTheWorkFinishes)
{
    WorkerJob job;
    QSignalSpy ends(&job, &WorkerJob::finished);
    QSignalSpy progress(&job, &WorkerJob::progress);
    std::atomic<bool> sawAbort{false};
    ASSERT_TRUE(job.start([&](const WorkerJob::Context& c) {
        holdUntil([&c] { return c.aborted(); });
        sawAbort = true;
        c.progress(100); // too late: not reported after an abort
        return Outcome{End::Done, 0, QString()};
    }));
    job.abort();
    EXPECT_TRUE(job.abortRequested());
    ASSERT_TRUE(waitEnd(ends));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawAbort);
    EXPECT_EQ(progress.count(), 0);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends[0][0].value<Outcome>().end, End::Aborted);
    job.abort(); // no job: nothing happens
    QCoreApplication::processEvents();
    EXPECT_EQ(ends.count(), 1);
}

TEST(WorkerJob, StopWaitsAndReportsNothingMore)
{
    int posted = 0;
    {
        WorkerJob job;
        QSignalSpy ends(&job, &WorkerJob::finished);
        ASSERT_TRUE(job.start([&](const WorkerJob::Context& c) {
            c.post([&posted] { ++posted; });
            holdUntil([&c] { return c.aborted(); });
            return Outcome{End::Done, 0, QString()};
        }));
        job.stop();
        EXPECT_FALSE(job.isRunning());
        QCoreApplication::processEvents();
        EXPECT_EQ(ends.count(), 0);
        EXPECT_EQ(posted, 0);
        // Destroying a job mid-run waits for its worker instead of leaving it running.
        ASSERT_TRUE(job.start([](const WorkerJob::Context& c) {
            holdUntil([&c] { return c.aborted(); });
            return Outcome{End::Done, 0, QString()};
        }));
    }
    QCoreApplication::processEvents();
}

} // namespace
