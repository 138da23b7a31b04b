#pragma once
// Running a tool job in the jobs' tests: started, its ends collected until the first, then a
// little longer for a second.

#include "jobs/ToolJob.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace jobtest {

// `onProgress` hears each percent as the job reports it.
inline std::vector<ToolJob::Result>
runToEnd(ToolJob& job, const std::function<void(int32_t percent)>& onProgress = {})
{
    std::vector<ToolJob::Result> ends;
    QObject context;
    QObject::connect(&job, &ToolJob::Ended, &context,
                     [&ends](const ToolJob::Result& result) { ends.push_back(result); });
    if (onProgress)
        QObject::connect(&job, &ToolJob::Progress, &context, onProgress);
    job.Start();
    EXPECT_TRUE(ends.empty()) << "an end inside the call that started the job";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 60000));
    // Whatever the component still had queued arrives before the job counts as idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !job.isRunning(); }, 5000));
    QCoreApplication::processEvents();
    return ends;
}

} // namespace jobtest
