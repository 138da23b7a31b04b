// A disc's tracks read as sources: "E:/Track01.cda" converts, joins and measures as a WAV file of
// the track would, sample for sample; a disc gone fails with its drive and track named; a real
// drive takes one reader at a time.

#include "audio_support.h"
#include "cd_support.h"

#include "components/audio/AudioProbe.h"
#include "components/audio/ConversionSteps.h"
#include "components/audio/DiscTrackSource.h"
#include "components/audio/JoinJob.h"
#include "components/cd/DiscTracks.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

ConversionResult convertNow(ConversionRequest rq)
{
    // Never set, so the conversion runs to its own end.
    std::atomic<bool> abort{false};
    ConversionResult r =
        runConversion(rq, abort, ConversionEvents{[](int) {}, [](const QString&) {}});
    if (r.outcome == ConversionResult::Completed) {
        // Only a committed result counts as the output file, so tests that read outputFile need
        // this commit.
        EXPECT_TRUE(r.output->commit()) << rq.outputFile.toStdString();
    }
    return r;
}

class DiscTrackSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The track reader is installed before the image is added. TearDown clears it again with
        // an empty reader.
        cddrives::installTrackReader();
        // Different tones left and right, so that swapped or mixed channels show.
        m_disc = cdtest::makeDisc(
            m_dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}, {75, false}});
        const int index = cddrives::addImage(m_disc.cue);
        m_drive = cddrives::list().at(index).letter;
    }
    void TearDown() override
    {
        cddrives::removeImage(m_disc.cue);
        setDiscTrackReader({});
    }
    QString track(int n) const
    {
        // For example, track(2) on drive "D:" gives "D:/Track02.cda".
        return m_drive + QStringLiteral("/Track%1.cda").arg(n, 2, 10, QLatin1Char('0'));
    }
    QString out(const QString& name) const { return m_dir.path() + "/" + name; }
    ConversionRequest request(int n, int format, const QString& output) const
    {
        ConversionRequest rq;
        rq.inputFile = track(n);
        rq.outputFormat = format;
        rq.wav.lSampleRate = 44100;
        rq.wav.iChannels = 2;
        rq.wav.iBitsPerSample = 16;
        rq.mp3.lBitrate = 128;
        rq.outputFile = out(output);
        return rq;
    }

    QTemporaryDir m_dir;
    cdtest::Disc m_disc;
    QString m_drive;
};

TEST(DiscTrackPaths, OnlyADriveLetterAndATrackNumberNameATrack)
{
    const struct {
        const char* path;
        const char* drive; // null: a file
        int track;
    } cases[] = {
        {"E:/Track01.cda", "E:", 1},
        {"e:\\track12.CDA", "E:", 12},
        {"AB:/Track03.cda", "AB:", 3},
        {"E:/Track00.cda", nullptr, 0},
        {"/home/u/E:/Track01.cda", nullptr, 0},
        {"E:/Song.cda", nullptr, 0},
        {"E:/Track01.cda.mp3", nullptr, 0},
        {"Track01.cda", nullptr, 0},
    };
    for (const auto& c : cases) {
        const std::optional<DiscTrackName> name = discTrackOf(QString::fromUtf8(c.path));
        ASSERT_EQ(name.has_value(), c.drive != nullptr) << c.path;
        if (name) {
            EXPECT_EQ(name->drive, QString::fromUtf8(c.drive)) << c.path;
            EXPECT_EQ(name->track, c.track) << c.path;
        }
    }
}

TEST_F(DiscTrackSources, ATrackMeasuresAndConvertsToWavSampleForSample)
{
    AudioFileInfo info;
    ASSERT_TRUE(probeAudioFile(track(2), info));
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bitsPerSample, 16);
    // 113 sectors is 113 × 1000 / 75 ≈ 1506.7 ms, within 1 ms.
    EXPECT_NEAR(double(info.lengthMs), 113 * 1000 / 75.0, 1);
    QString why;
    // The count is in stereo frames: 113 × 588 = 66444.
    EXPECT_EQ(discTrackSamples(DiscTrackName{m_drive, 2}, why), 113 * 588);
    EXPECT_EQ(discTrackSamples(DiscTrackName{m_drive, 9}, why), -1);
    EXPECT_TRUE(why.contains("has no track 9")) << why.toStdString();

    for (int n = 1; n <= 3; ++n) {
        const QString wav = QStringLiteral("t%1.wav").arg(n);
        const ConversionResult r = convertNow(request(n, 1, wav));
        ASSERT_EQ(r.outcome, ConversionResult::Completed) << r.text.toStdString();
        EXPECT_TRUE(cdtest::decodedCdSamples(out(wav)) == m_disc.trackBytes[size_t(n - 1)]) << n;
    }
}

TEST_F(DiscTrackSources, ARangeOfATrackAndATrackToMp3)
{
    // One second from second 2 of the 4.51 s track 3.
    ConversionRequest rq = request(3, 1, "range.wav");
    rq.rangeStart = 2;
    rq.rangeLength = 1;
    ConversionResult r = convertNow(rq);
    ASSERT_EQ(r.outcome, ConversionResult::Completed) << r.text.toStdString();
    EXPECT_TRUE(cdtest::decodedCdSamples(out("range.wav")) ==
                m_disc.trackBytes[2].mid(2 * 176400, 176400));

    // With the encoder's gapless header, so the decoded length is the track's to the sample.
    rq = request(3, 3, "t3.mp3");
    rq.mp3.bWriteVbrTag = kRecordTrue;
    r = convertNow(rq);
    ASSERT_EQ(r.outcome, ConversionResult::Completed) << r.text.toStdString();
    const QJsonObject probed = audiotest::probe(out("t3.mp3"));
    EXPECT_EQ(probed["codec_name"].toString(), "mp3");
    EXPECT_EQ(probed["channels"].toInt(), 2);
    // 338 × 588 = 198744 frames, exactly the track's length.
    EXPECT_EQ(audiotest::decodedSamples(out("t3.mp3")), 338 * 588);
}

TEST_F(DiscTrackSources, TracksJoinIntoTheirSum)
{
    JoinRequest rq;
    rq.outputFormat = 1;
    rq.wav.lSampleRate = 44100;
    rq.wav.iChannels = 2;
    rq.wav.iBitsPerSample = 16;
    rq.outputFile = out("joined.wav");
    rq.inputs = {{track(1)}, {track(2)}, {track(3)}};
    std::atomic<bool> abort{false};
    const ConversionResult r = runJoin(rq, abort, JoinEvents{});
    ASSERT_EQ(r.outcome, ConversionResult::Completed) << r.text.toStdString();
    ASSERT_TRUE(r.output->commit());
    // Joining tracks 1 to 3 gives the three tracks' bytes one after another, with no gap or
    // overlap.
    EXPECT_TRUE(cdtest::decodedCdSamples(rq.outputFile) ==
                m_disc.trackBytes[0] + m_disc.trackBytes[1] + m_disc.trackBytes[2]);
}

TEST_F(DiscTrackSources, ADiscGoneOrATrackItHasNotFailsNamingTheDriveAndTrack)
{
    const struct {
        int track;
        const char* says;
    } refused[] = {{4, "is a data track"}, {9, "has no track 9"}};
    for (const auto& c : refused) {
        const ConversionResult r = convertNow(request(c.track, 1, "x.wav"));
        EXPECT_EQ(r.outcome, ConversionResult::Failed);
        EXPECT_EQ(r.code, ceInputFile);
        EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.says))) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(m_drive)) << r.text.toStdString();
    }
    // The image's files go: the drive stays listed, its disc is gone.
    ASSERT_TRUE(QFile::remove(m_disc.bin));
    ASSERT_TRUE(QFile::remove(m_disc.cue));
    const ConversionResult r = convertNow(request(2, 1, "gone.wav"));
    EXPECT_EQ(r.outcome, ConversionResult::Failed);
    EXPECT_EQ(r.text, "Track 2 of the disc in " + m_drive +
                          " cannot be read. The disc image does not exist: " + m_disc.cue);
    EXPECT_FALSE(QFile::exists(out("gone.wav")));
    AudioFileInfo info;
    EXPECT_FALSE(probeAudioFile(track(2), info));
    // Without the disc reader a track is refused with a reason, not taken for a missing file.
    setDiscTrackReader({});
    QString why;
    // With the disc reader cleared, a track is refused with a reason rather than treated as a
    // missing file.
    EXPECT_FALSE(checkDiscTrack(DiscTrackName{m_drive, 1}, why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(DriveClaims, ARealDriveHasOneReaderAtATimeAnImageAny)
{
    CdDrive drive;
    drive.letter = "D:";
    // A drive with image unset counts as a real drive here. No device is opened at this path.
    drive.address = "/dev/korvane-test-drive";
    using namespace std::chrono_literals;
    auto first = std::make_unique<cddrives::DriveClaim>(drive, 0ms);
    ASSERT_TRUE(first->held());
    // The same thread nests (a join opens its next input while the first is open).
    EXPECT_TRUE(cddrives::DriveClaim(drive, 0ms).held());
    // Another thread is told the drive is busy, or waits for it.
    EXPECT_FALSE(std::async(std::launch::async, [&] {
                     return cddrives::DriveClaim(drive, 50ms).held();
                 }).get());
    auto waiting =
        std::async(std::launch::async, [&] { return cddrives::DriveClaim(drive, 30s).held(); });
    std::this_thread::sleep_for(20ms);
    first.reset();
    EXPECT_TRUE(waiting.get());
    // busy's text names the drive by its letter.
    EXPECT_TRUE(cddrives::DriveClaim::busy(drive).contains("D:"));

    CdDrive image = drive;
    image.image = true;
    const cddrives::DriveClaim held(image, 0ms);
    // An image drive allows claims from other threads while one is held.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    return cddrives::DriveClaim(image, 0ms).held();
                }).get());
}

} // namespace
