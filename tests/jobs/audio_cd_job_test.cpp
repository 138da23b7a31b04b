// The audio CD maker's job on the image drive: a burn ends once, Done, with a BIN/CUE pair whose
// audio is ffmpeg's own decoding of the sources, and a row the burner cannot take is said and left
// off; an abort, while a track is written or while the
// session closes, ends once, Aborted, with no image left; a damaged file ends once with the
// burner's error; and a burn that cannot start says why through the job's questions.

#include "TestEnvironment.h"
#include "burn_support.h"
#include "components/burn/AudioCdImage.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioBurner.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/AudioCdJob.h"
#include "jobs/JobQuestions.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace burntest;

namespace {

// Every question asked, answered OK.
class Told : public JobQuestions {
public:
    int Ask(const QString& text, int style) override
    {
        asked << text;
        styles << style;
        return Ok;
    }
    QStringList asked;
    QList<int> styles;
};

ListItem rowOf(const QString& path)
{
    ListItem item;
    item.setText(ciFile, path);
    return item;
}

struct AudioCdRun {
    std::vector<ToolJob::Result> ends;
    QStringList stages;
    QList<int> percents;
    QList<int> tracks;
};

// Starts the job, with `during` hooked to its stages, and collects what it reports until its
// first end, and then whatever a stopped burn still had queued.
AudioCdRun runJob(AudioCdJob& job, cAudioBurner& burner,
                  const std::function<void(const QString&)>& during = {})
{
    AudioCdRun seen;
    QObject context;
    auto stage = [&](const QString& name) {
        seen.stages << name;
        if (during)
            during(name);
    };
    QObject::connect(&job, &AudioCdJob::WritingTrack, &context, [=] { stage("Writing"); });
    QObject::connect(&job, &AudioCdJob::CachingTrack, &context, [=] { stage("Caching"); });
    QObject::connect(&job, &AudioCdJob::ClosingTrack, &context,
                     [=](int32_t track) { stage(QStringLiteral("Closing track %1").arg(track)); });
    QObject::connect(&job, &AudioCdJob::ClosingSession, &context, [=] { stage("Closing"); });
    QObject::connect(&job, &ToolJob::Progress, &context,
                     [&](int32_t percent) { seen.percents << percent; });
    QObject::connect(&job, &AudioCdJob::TrackReached, &context,
                     [&](int32_t track) { seen.tracks << track; });
    QObject::connect(&job, &ToolJob::Ended, &context,
                     [&](const ToolJob::Result& result) { seen.ends.push_back(result); });
    job.Start();
    EXPECT_TRUE(seen.ends.empty()) << "an end inside the call that started the burn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.ends.empty(); }, 60000));
    EXPECT_FALSE(job.isRunning());
    // Whatever the stopped burn raised is queued once it no longer runs: it would show here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
    QCoreApplication::processEvents();
    return seen;
}

class AudioCdJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ASSERT_TRUE(dir.isValid());
        const int32_t drives = burner.DriveCount();
        ASSERT_GE(drives, 1);
        imageDrive = burner.DriveName(drives).left(1);
    }
    QString tone(const QString& name, const QString& lavfi, const QString& codec)
    {
        const QString path = dir.filePath(name);
        return run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", lavfi, "-c:a",
                              codec, path})
                       .isNull()
                   ? QString()
                   : path;
    }

    QTemporaryDir dir;
    cAudioBurner burner;
    QString imageDrive;
};

} // namespace

TEST_F(AudioCdJobs, ABurnEndsDoneWithAPairHoldingTheDecodedSources)
{
    // Lengths that are no whole number of sectors, so both tracks are padded.
    const QString files[] = {
        tone("one.wav", "aevalsrc=0.5*sin(440*2*PI*t)|0.3*sin(660*2*PI*t):s=44100:d=0.9",
             "pcm_s16le"),
        tone("two.flac", "sine=frequency=1000:sample_rate=44100:duration=0.55", "flac")};
    AudioCdJob job(burner);
    std::vector<QByteArray> pcm;
    for (const QString& file : files) {
        ASSERT_FALSE(file.isEmpty());
        pcm.push_back(cdAudioOf(file, file + ".raw"));
        ASSERT_FALSE(pcm.back().isEmpty());
        ASSERT_TRUE(job.AddFile(file));
    }
    EXPECT_EQ(job.FileCount(), 2);
    job.SetDrive(imageDrive, 65535);
    job.SetCdName("Mix \"A\"");
    Told questions;
    ASSERT_TRUE(job.CanStart(questions));
    EXPECT_TRUE(questions.asked.isEmpty());

    const AudioCdRun got = runJob(job, burner);
    ASSERT_EQ(got.ends.size(), 1u);
    EXPECT_EQ(got.ends[0].end, WorkerJob::End::Done) << got.ends[0].text.toStdString();
    EXPECT_EQ(got.stages,
              QStringList({"Writing", "Closing track 1", "Writing", "Closing track 2", "Closing"}));
    EXPECT_EQ(got.percents, QList<int>({50, 100}));
    EXPECT_EQ(got.tracks, QList<int>({1, 2}));
    EXPECT_EQ(job.FileCount(), 0);

    const QString cue = optical::imageFolder() + "/Mix 'A'.cue";
    EXPECT_EQ(job.ImageFile(), cue);
    const int64_t sectors[] = {audiocd::sectorsOf(pcm[0].size() / 4),
                               audiocd::sectorsOf(pcm[1].size() / 4)};
    EXPECT_EQ(QString::fromUtf8(readFile(cue)), "FILE \"Mix 'A'.bin\" BINARY\r\n"
                                                "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                                "  TRACK 02 AUDIO\r\n    INDEX 01 " +
                                                    audiocd::msf(sectors[0]) + "\r\n");
    const QByteArray bin = readFile(optical::imageFolder() + "/Mix 'A'.bin");
    ASSERT_EQ(bin.size(), (sectors[0] + sectors[1]) * 2352);
    // Each track sample by sample, then silence to the end of its last sector.
    const qsizetype second = qsizetype(sectors[0] * 2352);
    EXPECT_TRUE(bin.left(pcm[0].size()) == pcm[0]);
    EXPECT_EQ(bin.mid(pcm[0].size(), second - pcm[0].size()),
              QByteArray(second - pcm[0].size(), '\0'));
    EXPECT_TRUE(bin.mid(second, pcm[1].size()) == pcm[1]);
    EXPECT_EQ(bin.mid(second + pcm[1].size()),
              QByteArray(bin.size() - second - pcm[1].size(), '\0'));
}

// An abort ends the burn once, Aborted, wherever it finds it: while a track is written, while the
// session closes (when the pair may already be in place), or before a refused burn has reported
// its error. No image stays, and the next burn's end is its own.
TEST_F(AudioCdJobs, AnAbortEndsAbortedOnceWithNoImage)
{
    const QString longer =
        tone("long.flac", "sine=frequency=300:duration=300:sample_rate=22050", "flac");
    const QString shorter = tone("short.wav", "sine=frequency=440:duration=0.6", "pcm_s16le");
    ASSERT_FALSE(longer.isEmpty());
    ASSERT_FALSE(shorter.isEmpty());
    AudioCdJob job(burner);
    const struct {
        const char* name;
        QString file;
        QString drive;
        QString abortAt; // the stage the abort comes at; empty: at once after Start
    } cases[] = {
        {"while a track is written", longer, imageDrive, "Writing"},
        {"while the session closes", shorter, imageDrive, "Closing"},
        {"before a refused burn reports", shorter, "Y", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(job.AddFile(c.file));
        job.SetDrive(c.drive, 65535);
        job.SetCdName("Aborted");
        bool aborted = false;
        auto abort = [&] {
            if (aborted)
                return;
            aborted = true;
            job.Abort();
            EXPECT_FALSE(job.isRunning());
            // A second abort of the stopped burn changes nothing.
            job.Abort();
        };
        if (c.abortAt.isEmpty())
            QMetaObject::invokeMethod(&job, abort, Qt::QueuedConnection);
        const AudioCdRun got = runJob(job, burner, [&](const QString& stage) {
            if (stage == c.abortAt)
                abort();
        });
        EXPECT_TRUE(aborted);
        ASSERT_EQ(got.ends.size(), 1u);
        EXPECT_EQ(got.ends[0].end, WorkerJob::End::Aborted);
        EXPECT_EQ(got.stages.isEmpty() ? QString() : got.stages.last(), c.abortAt);
        EXPECT_EQ(folderEntries(optical::imageFolder()), QStringList());
        EXPECT_TRUE(job.ImageFile().isEmpty());
    }

    // A refused burn aborted at once, and the next burn started before the refused one's error
    // has arrived: that error is the stopped burn's, and the next burn hears its own end.
    std::vector<ToolJob::Result> ends;
    QObject::connect(&job, &ToolJob::Ended,
                     [&](const ToolJob::Result& result) { ends.push_back(result); });
    ASSERT_TRUE(job.AddFile(shorter));
    job.SetDrive("Y", 65535);
    job.Start();
    job.Abort();
    ASSERT_TRUE(job.AddFile(shorter));
    job.SetDrive(imageDrive, 65535);
    job.Start();
    EXPECT_TRUE(job.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() >= 2; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].end, WorkerJob::End::Aborted);
    EXPECT_EQ(ends[1].end, WorkerJob::End::Done) << ends[1].text.toStdString();
    EXPECT_EQ(job.ImageFile(), optical::imageFolder() + "/Aborted.cue");
}

// A file that was good when it was added and is damaged by the time it is burned: the burn ends
// once with the burner's error and its text, and leaves no image.
TEST_F(AudioCdJobs, ADamagedFileEndsWithTheError)
{
    const QString good = tone("good.wav", "sine=frequency=440:duration=0.6", "pcm_s16le");
    const QString damaged = tone("damaged.flac", "sine=frequency=440:duration=0.6", "flac");
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(damaged.isEmpty());
    AudioCdJob job(burner);
    ASSERT_TRUE(job.AddFile(good));
    ASSERT_TRUE(job.AddFile(damaged));
    writeFile(damaged, patternBytes(20000, 7));
    job.SetDrive(imageDrive, 65535);
    const AudioCdRun got = runJob(job, burner);
    ASSERT_EQ(got.ends.size(), 1u);
    EXPECT_EQ(got.ends[0].end, WorkerJob::End::Error);
    EXPECT_EQ(got.ends[0].code, optical::kUnreadableFile);
    EXPECT_TRUE(got.ends[0].text.startsWith("Cannot read the file " + damaged))
        << got.ends[0].text.toStdString();
    EXPECT_EQ(folderEntries(optical::imageFolder()), QStringList());
    EXPECT_TRUE(job.ImageFile().isEmpty());
}

// The rows' files are listed for the burner; one it cannot take is said and counted, and the
// burn goes on with the others.
TEST_F(AudioCdJobs, ARowTheBurnerCannotTakeIsSaidAndLeftOff)
{
    const QString good = tone("good.wav", "sine=frequency=440:duration=0.6", "pcm_s16le");
    ASSERT_FALSE(good.isEmpty());
    ItemsListModel rows;
    rows.setRows({rowOf(dir.filePath("missing.wav")), rowOf(good)});
    AudioCdJob job(burner);
    QStringList lines;
    QList<int> listed;
    QObject::connect(&job, &AudioCdJob::Log, [&](const QString& line) { lines << line; });
    QObject::connect(&job, &AudioCdJob::Listed, [&](int32_t files) { listed << files; });
    std::vector<ToolJob::Result> ends;
    QObject::connect(&job, &ToolJob::Ended,
                     [&](const ToolJob::Result& result) { ends.push_back(result); });
    job.SetDrive(imageDrive, 65535);
    job.SetCdName("Listed");
    Told questions;
    ASSERT_TRUE(job.BurnRows(rows, questions));
    EXPECT_EQ(lines, QStringList({"List the files to burn...", "Cannot add missing.wav"}));
    EXPECT_EQ(listed, QList<int>{1});
    EXPECT_EQ(job.RefusedRows(), 1);
    EXPECT_TRUE(questions.asked.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 60000));
    EXPECT_EQ(ends[0].end, WorkerJob::End::Done) << ends[0].text.toStdString();
    EXPECT_EQ(folderEntries(optical::imageFolder()), QStringList({"Listed.bin", "Listed.cue"}));
}

// With no file taken or no drive listed, no burn starts: the job tells why and keeps nothing.
TEST_F(AudioCdJobs, ABurnThatCannotStartSaysWhy)
{
    const QString good = tone("good.wav", "sine=frequency=440:duration=0.6", "pcm_s16le");
    ASSERT_FALSE(good.isEmpty());
    const struct {
        const char* name;
        QStringList files;
        QString drive;
        QString told;
    } cases[] = {
        {"nothing taken", {}, imageDrive, "Nothing to burn."},
        {"a file nothing decodes", {dir.filePath("missing.wav")}, imageDrive, "Nothing to burn."},
        {"no drive listed", {good}, QString(), "No CD burner was found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioCdJob job(burner);
        ItemsListModel rows;
        QVector<ListItem> items;
        for (const QString& file : c.files)
            items << rowOf(file);
        rows.setRows(items);
        job.SetDrive(c.drive, 65535);
        Told questions;
        EXPECT_FALSE(job.BurnRows(rows, questions));
        EXPECT_EQ(questions.asked, QStringList({c.told}));
        EXPECT_EQ(questions.styles, QList<int>({JobQuestions::Information}));
        EXPECT_EQ(job.FileCount(), 0);
        EXPECT_FALSE(job.isRunning());
    }
}
