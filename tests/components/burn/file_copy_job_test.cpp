// The copy-only mode's file copy: the target takes the new bytes whole or keeps its old ones.

#include "burn_support.h"

#include "DiskLimit.h"
#include "components/burn/FileCopyJob.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace burntest;

namespace {

struct Ended {
    WorkerJob::End end = WorkerJob::End::Error;
    QString text;
};

Ended copyAndWait(FileCopyJob& job, const QString& source, const QString& target)
{
    QSignalSpy spy(&job, &FileCopyJob::finished);
    EXPECT_TRUE(job.start(source, target));
    EXPECT_TRUE(spy.wait(60000));
    if (spy.isEmpty())
        return {};
    return {spy[0][0].value<WorkerJob::End>(), spy[0][2].toString()};
}

} // namespace

TEST(FileCopyJob, ReplacesTheTargetOnlyWithAWholeCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = patternBytes(3 << 20, 7);
    const QString source = writeFile(dir.path() + "/source.mp3", bytes);
    const QString target = dir.path() + "/work/target.mp3";
    QDir().mkpath(dir.path() + "/work");
    const QByteArray old = "the file that was there";
    const struct {
        const char* name;
        QString source;
        qint64 diskLimit; // 0: none
        WorkerJob::End end;
    } cases[] = {{"a full disk", source, 1 << 20, WorkerJob::End::Error},
                 {"a missing source", dir.path() + "/gone.mp3", 0, WorkerJob::End::Error},
                 {"a good copy", source, 0, WorkerJob::End::Done}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, old);
        FileCopyJob job;
        Ended ended;
        {
            std::unique_ptr<testsupport::DiskLimit> limit;
            if (c.diskLimit > 0)
                limit = std::make_unique<testsupport::DiskLimit>(c.diskLimit);
            ended = copyAndWait(job, c.source, target);
        }
        EXPECT_EQ(ended.end, c.end) << ended.text.toStdString();
        EXPECT_EQ(readFile(target), c.end == WorkerJob::End::Done ? bytes : old);
        // Nothing beside the target: no temporary file is left behind.
        EXPECT_EQ(folderEntries(dir.path() + "/work"), QStringList{"target.mp3"});
        if (c.end == WorkerJob::End::Error) {
            EXPECT_FALSE(ended.text.isEmpty());
        }
    }
}
