// The player on a private sound server: what it plays comes out of the server's null sink, its
// position follows what was played, pause holds it, stop and the end of the file raise PlayEnded,
// and the graphs see the samples being played. Without a server it reports an error at once.

#include "Settle.h"
#include "SoundServer.h"
#include "audio_support.h"

#include "components/media/cAudioGraph.h"
#include "components/media/cPlayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testsupport::MonitorCapture;
using testsupport::SoundServer;

namespace {

// A 440 Hz tone, its level raised or lowered by `gainDb`.
QString tone(const QTemporaryDir& dir, const char* name, double seconds, double gainDb = 0,
             int rate = 44100, int channels = 2)
{
    return audiotest::makeTone(dir.filePath(name), seconds, rate, channels,
                               {"-af", QStringLiteral("volume=%1dB").arg(gainDb)});
}

#define REQUIRE_SOUND_SERVER()                                                                     \
    SoundServer* server = SoundServer::shared();                                                   \
    if (!server)                                                                                   \
        GTEST_SKIP() << SoundServer::unavailableReason().toStdString();

// Waits until the position reaches `seconds`; false when it did not within the time limit.
bool waitPosition(const cPlayer& player, double seconds, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return player.Position() >= seconds; }, timeoutMs);
}

} // namespace

TEST(PlayerFormat, FormatSecondsIsHoursMinutesSeconds)
{
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},      {5, "0:00:05"},    {59, "0:00:59"},
        {60, "0:01:00"},     {3599, "0:59:59"}, {3600, "1:00:00"},
        {36061, "10:01:01"}, {-3, "0:00:00"},   {90000, "25:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cPlayer::FormatSeconds(c.seconds), c.text) << c.seconds;
}

// The file's information without playing; an unreadable file is refused without a sound server.
TEST(PlayerInfo, OpenInfoGivesLengthAndFormat)
{
    QTemporaryDir dir;
    const QString wav = tone(dir, "info.wav", 2.5, 0, 22050, 1);
    cPlayer player;
    ASSERT_EQ(player.OpenInfo(wav), 0);
    EXPECT_NEAR(player.Duration(), 2.5, 0.01);
    EXPECT_EQ(player.SampleRate(), 22050);
    EXPECT_EQ(player.Channels(), 1);
    EXPECT_FALSE(player.IsPlaying());

    EXPECT_NE(player.OpenInfo(dir.filePath("missing.wav")), 0);
    audiotest::writeFile(dir.filePath("junk.mp3"), QByteArray(4000, 'x'));
    EXPECT_NE(player.OpenInfo(dir.filePath("junk.mp3")), 0);
}

TEST(PlayerInfo, PlayRefusesAFileItCannotRead)
{
    QTemporaryDir dir;
    audiotest::writeFile(dir.filePath("junk.mp3"), QByteArray(4000, 'x'));
    cPlayer player;
    QSignalSpy errors(&player, &cPlayer::Error);
    for (const QString& path : {dir.filePath("missing.mp3"), dir.filePath("junk.mp3")}) {
        const int32_t code = player.Play(path, -1);
        EXPECT_EQ(code, cPlayer::plCannotOpenFile) << path.toStdString();
        EXPECT_FALSE(player.IsPlaying());
        player.ShowError(code);
    }
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0][0].toString().startsWith("Cannot play the file."))
        << errors[0][0].toString().toStdString();
}

// Sound comes out, the position follows it, pause holds it, resume goes on, stop ends at once
// and raises PlayEnded once.
TEST(PlayerSound, PlaysPausesResumesAndStops)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir dir;
    const QString mp3 = tone(dir, "tone.mp3", 6.0);
    ASSERT_FALSE(mp3.isEmpty());
    cPlayer player;
    QSignalSpy ended(&player, &cPlayer::PlayEnded);
    QSignalSpy handed(&player, &cPlayer::SamplesHandedOut);
    MonitorCapture capture(*server);

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(player.Play(mp3, -1), 0) << player.ErrorText(2).toStdString();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());
    EXPECT_NEAR(player.Duration(), 6.0, 0.1);
    ASSERT_TRUE(waitPosition(player, 1.0));
    // What was played, not what was decoded: it cannot run ahead of the clock.
    EXPECT_LE(player.Position(), clock.elapsed() / 1000.0 + 0.05);
    EXPECT_EQ(handed.size(), 1);

    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_TRUE(player.IsPlaying());
    // What the output had already taken still plays out: the position comes to rest first.
    ASSERT_TRUE(testsupport::waitSettled([&] { return player.Position(); }, 5, 2000));
    const double held = player.Position();
    // Paused, the position stays: the wait would end early if it moved.
    EXPECT_FALSE(QTest::qWaitFor([&] { return std::abs(player.Position() - held) > 0.05; }, 700));

    player.Resume();
    EXPECT_FALSE(player.IsPaused());
    ASSERT_TRUE(waitPosition(player, held + 0.5));

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Position(), 0);
    ASSERT_TRUE(ended.wait(2000));
    // One end only: each wait would end early on a second one.
    EXPECT_FALSE(QTest::qWaitFor([&] { return ended.size() > 1; }, 300));
    // A stop when nothing plays raises nothing.
    player.Stop();
    EXPECT_FALSE(QTest::qWaitFor([&] { return ended.size() > 1; }, 100));

    const QByteArray recorded = capture.stop();
    EXPECT_GT(MonitorCapture::rms(recorded), 1000.0) << recorded.size() << " bytes captured";
}

// The end of the file ends playback after it was heard: not before its length has passed.
TEST(PlayerSound, EndOfFileRaisesPlayEndedAfterItsLength)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir dir;
    const QString wav = tone(dir, "short.wav", 1.5, 0, 48000, 1);
    cPlayer player;
    QSignalSpy ended(&player, &cPlayer::PlayEnded);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(player.Play(wav, -1), 0);
    double last = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (player.IsPlaying())
                last = player.Position();
            return !ended.isEmpty();
        },
        8000));
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_GT(last, 1.0);
    EXPECT_LE(last, 1.5);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(QTest::qWaitFor([&] { return ended.size() > 1; }, 200)); // one end only
    EXPECT_EQ(ended.size(), 1);
}

// A seek goes on from that second, also while paused (and stays paused).
TEST(PlayerSound, SeekGoesOnFromThatSecond)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir dir;
    const QString ogg = tone(dir, "long.ogg", 8.0);
    cPlayer player;
    ASSERT_EQ(player.Play(ogg, -1), 0);
    ASSERT_TRUE(waitPosition(player, 0.2));
    player.Seek(5);
    EXPECT_GE(player.Position(), 5.0);
    ASSERT_TRUE(waitPosition(player, 5.5));
    EXPECT_LT(player.Position(), 7.0);

    player.Pause();
    player.Seek(2);
    EXPECT_TRUE(player.IsPaused());
    // Paused at the new place, the position stays there: the wait would end early if it moved.
    EXPECT_FALSE(QTest::qWaitFor([&] { return std::abs(player.Position() - 2.0) > 0.05; }, 500));
    player.Resume();
    ASSERT_TRUE(waitPosition(player, 2.3));
    player.Stop();
}

// The graphs are fed from what is being played: a louder file shows as louder, on each channel,
// and a tone shows in its own band of the spectrum.
TEST(PlayerSound, GraphsSeeThePlayedSamples)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir dir;
    const QString quiet = tone(dir, "quiet.wav", 3.0, -20);
    const QString loud = tone(dir, "loud.wav", 3.0, 12);
    cAudioGraph level(cAudioGraph::Kind::Level);
    cAudioGraph spectrum(cAudioGraph::Kind::Frequency);
    cPlayer player;

    const auto levelsOf = [&](const QString& path) {
        EXPECT_EQ(player.Play(path, -1), 0);
        EXPECT_TRUE(waitPosition(player, 0.6));
        level.FeedData(player.AudioData());
        spectrum.FeedData(player.AudioData());
        player.Stop();
        return level.Values();
    };
    const std::vector<double> q = levelsOf(quiet);
    const std::vector<double> lq = spectrum.Values();
    const std::vector<double> l = levelsOf(loud);
    ASSERT_EQ(q.size(), 2u);
    ASSERT_EQ(l.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_GT(q[c], 0.1) << c;
        EXPECT_GT(l[c], q[c] + 0.3) << c;
    }
    const int band = cAudioGraph::BandOf(440, 44100);
    const std::vector<double>& s = spectrum.Values();
    ASSERT_EQ(int(s.size()), cAudioGraph::kBands);
    const auto strongest = int(std::max_element(s.begin(), s.end()) - s.begin());
    EXPECT_EQ(strongest, band);
    EXPECT_GT(s[size_t(band)], lq[size_t(band)]);
    // Bands far from the tone stay low.
    EXPECT_LT(s[size_t(cAudioGraph::BandOf(8000, 44100))], s[size_t(band)] - 0.3);

    // Not playing: no data, and a graph fed none shows nothing.
    EXPECT_EQ(player.AudioData(), 0);
    level.FeedData(0);
    for (double v : level.Values())
        EXPECT_EQ(v, 0.0);
}

// Without a sound server (the test runs as its own CTest entry with PULSE_SERVER at a socket that
// does not exist), Play reports the missing output at once and nothing plays or hangs.
TEST(PlayerWithoutServer, PlayReportsNoSoundOutput)
{
    const QByteArray address = qgetenv("PULSE_SERVER");
    if (!address.startsWith("unix:") || QFileInfo::exists(QString::fromLocal8Bit(address.mid(5))))
        GTEST_SKIP() << "runs as its own CTest entry, with PULSE_SERVER at a missing socket";
    QTemporaryDir dir;
    const QString wav = tone(dir, "tone.wav", 2.0);
    cPlayer player;
    QSignalSpy ended(&player, &cPlayer::PlayEnded);
    QSignalSpy errors(&player, &cPlayer::Error);
    QElapsedTimer clock;
    clock.start();
    const int32_t code = player.Play(wav, -1);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(code, cPlayer::plNoSoundOutput);
    EXPECT_FALSE(player.IsPlaying());
    player.ShowError(code);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0][0].toString().startsWith("Cannot play: no sound output."));
    EXPECT_FALSE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 300)); // no end follows
}
