// One burn job behind both engines: each burn on the image drive ends once, Done, with the image
// it wrote (read back by xorriso), and a burn that cannot start ends once with its error. The data
// CD job's abort reaches the rows.

#include "TestEnvironment.h"
#include "burn_support.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"
#include "jobs/BurnToolJob.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct BurnRun {
    std::vector<ToolJob::Result> ends;
    QStringList stages;
};

// Starts the burn and collects its stages and ends until the first end, and a moment more for
// anything that would wrongly follow it.
BurnRun runBurn(BurnToolJob& job)
{
    BurnRun run;
    QObject context;
    QObject::connect(&job, &BurnToolJob::Writing, &context, [&] { run.stages << "Writing"; });
    QObject::connect(&job, &BurnToolJob::Closing, &context, [&] { run.stages << "Closing"; });
    QObject::connect(&job, &ToolJob::Ended, &context,
                     [&](const ToolJob::Result& result) { run.ends.push_back(result); });
    job.Start();
    EXPECT_TRUE(run.ends.empty()) << "an end inside the call that started the burn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run.ends.empty(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !job.isRunning(); }, 5000));
    QCoreApplication::processEvents();
    return run;
}

class BurnJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ASSERT_TRUE(m_dir.isValid());
        m_files = {{"one.mp3", burntest::patternBytes(70000, 1)},
                   {"two.wma", burntest::patternBytes(12345, 2)}};
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            m_paths << burntest::writeFile(m_dir.path() + "/" + it.key(), it.value());
    }
    QTemporaryDir m_dir;
    QMap<QString, QByteArray> m_files;
    QStringList m_paths;
};

TEST_F(BurnJobs, BothEnginesEndOnceWithTheImageTheyWrote)
{
    cAudioDataBurner first;
    cBurner second;
    DataBurnerJob firstJob(first);
    BurnerJob secondJob(second);
    const int imageDrive = first.DriveCount(); // the last of the list, counted from 1
    for (QString path : m_paths)
        ASSERT_TRUE(first.AddFile(path));
    first.VolumeLabel("First");
    firstJob.SetDrive(first.DriveName(imageDrive).left(1), 65535);
    second.NewSession();
    for (QString path : m_paths)
        second.AddFile(path);
    second.VolumeName("Second");
    secondJob.SetDrive(second.DriveCount() - 1);

    const struct {
        BurnToolJob* job;
        QString image;
    } burns[] = {{&firstJob, "/First.iso"}, {&secondJob, "/Second.iso"}};
    for (const auto& burn : burns) {
        const BurnRun run = runBurn(*burn.job);
        ASSERT_EQ(run.ends.size(), 1u) << burn.image.toStdString();
        EXPECT_EQ(run.ends[0].end, WorkerJob::End::Done) << run.ends[0].text.toStdString();
        EXPECT_EQ(run.stages, QStringList({"Writing", "Closing"}));
        const QString iso = optical::imageFolder() + burn.image;
        EXPECT_EQ(burn.job->ImageFile(), iso);
        EXPECT_EQ(burntest::imageFiles(iso, false), m_files);
    }
}

TEST_F(BurnJobs, ABurnWithoutItsDriveEndsOnceWithTheError)
{
    cAudioDataBurner first;
    cBurner second;
    DataBurnerJob firstJob(first);
    BurnerJob secondJob(second);
    QString path = m_paths[0];
    ASSERT_TRUE(first.AddFile(path));
    firstJob.SetDrive("Y", 65535);
    second.AddFile(path);
    secondJob.SetDrive(second.DriveCount() + 3);
    for (BurnToolJob* job : std::vector<BurnToolJob*>{&firstJob, &secondJob}) {
        const BurnRun run = runBurn(*job);
        ASSERT_EQ(run.ends.size(), 1u);
        EXPECT_EQ(run.ends[0].end, WorkerJob::End::Error);
        EXPECT_EQ(run.ends[0].code, optical::kNoDrive);
        EXPECT_FALSE(run.ends[0].text.isEmpty());
        EXPECT_TRUE(run.stages.isEmpty());
        EXPECT_TRUE(job->ImageFile().isEmpty());
    }
}

} // namespace
