// Recording and playing through a private sound server: the recorder takes the sine source into
// a file of the chosen format and length, pause leaves no gap, the meter follows the sine, a full
// disk ends the recording with an error and a valid file, and playing ends with its event.

#include "components/media/cWave.h"
#include "platform/LateRelease.h"

#include "DiskLimit.h"
#include "Settle.h"
#include "SoundServer.h"
#include "wave_support.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using testsupport::SoundServer;
using wavetest::pcmFormat;
using wavetest::soxi;

class WaveSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = SoundServer::shared();
        if (!m_server)
            GTEST_SKIP() << SoundServer::unavailableReason().toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Records from an input (the default one: the sine source) until the recorder holds `ms`
    // milliseconds (its time counted and the samples of that time written); returns the time
    // between the start and the stop as the caller saw it.
    // How long the recording ran: at least from the start's return to the stop's call, at most
    // from the start's call to the stop's return (a busy machine stretches the outer span).
    struct Span {
        qint64 inner = 0, outer = 0;
    };
    Span record(cWave& wave, const QString& path, WaveFormat format, int ms, int32_t device = -1)
    {
        QElapsedTimer outer;
        outer.start();
        EXPECT_EQ(wave.StartRecord(device, path, format, 1600), 0);
        QElapsedTimer inner;
        inner.start();
        EXPECT_TRUE(waitRecorded(wave, format, ms));
        Span span;
        span.inner = inner.elapsed();
        wave.StopRecord();
        span.outer = outer.elapsed();
        return span;
    }

    static bool waitRecorded(const cWave& wave, const WaveFormat& format, qint64 ms)
    {
        const qint64 bytes = ms * format.nAvgBytesPerSec / 1000;
        return QTest::qWaitFor(
            [&] { return wave.RecordedMs() >= ms && wave.RecordedBytes() >= bytes; },
            int(ms) + 10000);
    }

    SoundServer* m_server = nullptr;
    QTemporaryDir m_dir;
};

// A sine WAVE file made by sox: 2 channels, 16 bits unless the options say otherwise.
bool makeSine(const QString& path, int rate, double seconds, const char* channels = "-c2",
              const char* bits = "-b16")
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
               QString::fromLatin1(channels), QString::fromLatin1(bits), path,
               QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
               QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")});
    return sox.waitForFinished(20000) && sox.exitCode() == 0;
}

// The longest run of near-silent 16-bit samples (mono), in samples.
int longestQuietRun(const QByteArray& samples, int threshold)
{
    const auto* p = reinterpret_cast<const int16_t*>(samples.constData());
    int run = 0;
    int longest = 0;
    for (qsizetype i = 0; i < samples.size() / 2; ++i) {
        run = std::abs(int(p[i])) < threshold ? run + 1 : 0;
        longest = qMax(longest, run);
    }
    return longest;
}

TEST_F(WaveSound, ListsTheServersInputsWithTheirFormats)
{
    cWave wave;
    const int32_t count = wave.DeviceCount(cWave::dkInput);
    ASSERT_GE(count, 1);
    bool sine = false;
    for (int32_t i = 0; i < count; ++i) {
        WaveDeviceCaps caps;
        wave.DeviceCaps(i, caps, cWave::dkInput);
        EXPECT_FALSE(caps.szPname.isEmpty());
        if (caps.sDeviceId == QLatin1String(SoundServer::sineSourceName)) {
            sine = true;
            EXPECT_NE(caps.dwFormats & (1 << 11), 0); // 44100 Hz stereo 16 bits
        }
    }
    EXPECT_TRUE(sine);
    int32_t past = count;
    WaveDeviceCaps none;
    wave.DeviceCaps(past, none, cWave::dkInput);
    EXPECT_TRUE(none.szPname.isEmpty());
}

TEST_F(WaveSound, RecordsTheChosenFormatForTheTimeRecorded)
{
    struct Case {
        int channels, rate, bits;
    };
    wavetest::SineIntoSink sine(m_dir.path());
    ASSERT_TRUE(sine.playing());
    for (const Case& c : {Case{2, 44100, 16}, Case{1, 8000, 8}, Case{1, 22050, 16}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.rate << " " << c.bits);
        cWave wave;
        const int32_t monitor = wavetest::inputIndex(wave, wavetest::SineIntoSink::liveInputName);
        ASSERT_GE(monitor, 0);
        QSignalSpy done(&wave, &cWave::RecordDone);
        const QString path = file("rec.wav");
        const Span span = record(wave, path, pcmFormat(c.channels, c.rate, c.bits), 1200, monitor);
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(wave.RecordError(), 0);
        EXPECT_FALSE(wave.IsRecording());
        EXPECT_EQ(soxi(path, "-r"), QString::number(c.rate));
        EXPECT_EQ(soxi(path, "-c"), QString::number(c.channels));
        EXPECT_EQ(soxi(path, "-b"), QString::number(c.bits));
        const double recorded = soxi(path, "-D").toDouble() * 1000;
        EXPECT_GE(recorded, double(span.inner) - 100.0);
        EXPECT_LE(recorded, double(span.outer) + 100.0);
    }
}

// Inputs that hand over their samples in large blocks: the server's sine source gives two
// seconds ahead of time, the late input a second after it was captured. Either way the file
// holds the time from the start to the stop, and the end comes once the late samples are in,
// also when the device is closed at once after the stop (the window closing).
TEST_F(WaveSound, TheFileHoldsTheTimeFromStartToStopWhateverBlocksTheInputHands)
{
    wavetest::LateInput late(m_dir.path());
    ASSERT_TRUE(late.loaded());
    struct Case {
        const char* input;
        bool closeAtOnce;
    };
    for (const Case& c :
         {Case{SoundServer::sineSourceName, false}, Case{wavetest::LateInput::inputName, false},
          Case{wavetest::LateInput::inputName, true}}) {
        SCOPED_TRACE(testing::Message() << c.input << (c.closeAtOnce ? " closed at once" : ""));
        cWave wave;
        int32_t device = wavetest::inputIndex(wave, c.input);
        ASSERT_GE(device, 0);
        QSignalSpy done(&wave, &cWave::RecordDone);
        const QString path = file("blocks.wav");
        WaveFormat format = pcmFormat(2, 44100, 16);
        QElapsedTimer outer;
        outer.start();
        ASSERT_EQ(wave.StartRecord(device, path, format, 1600), 0);
        QElapsedTimer inner;
        inner.start();
        if (c.input == wavetest::LateInput::inputName)
            late.start();
        // These inputs hand their samples well ahead of or behind the time, so only the
        // recorder's own time is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wave.RecordedMs() >= 1500; }, 20000));
        const qint64 innerMs = inner.elapsed();
        wave.StopRecord();
        const qint64 outerMs = outer.elapsed();
        if (c.closeAtOnce) {
            wave.CloseDevice();
            EXPECT_FALSE(wave.IsRecording());
        }
        ASSERT_TRUE(done.wait(cWave::kStopWaitMs + 2000));
        EXPECT_EQ(wave.RecordError(), 0);
        const double recorded = soxi(path, "-D").toDouble() * 1000;
        EXPECT_GE(recorded, double(innerMs) - 100.0);
        EXPECT_LE(recorded, double(outerMs) + 100.0);
    }
}

// A pause, with the samples before it still held back by the input: a stop while paused or the
// device closed then waits for them, and the file holds all before the pause; resumed before
// they came, the input's paused time, which it hands over after them, is left out exactly.
TEST_F(WaveSound, APauseKeepsTheSamplesBeforeItThatTheInputHandsOverLate)
{
    enum class Then { Stop, Close, ResumeThenStop };
    for (Then then : {Then::Stop, Then::Close, Then::ResumeThenStop}) {
        SCOPED_TRACE(testing::Message() << "case " << int(then));
        wavetest::LateInput late(m_dir.path());
        ASSERT_TRUE(late.loaded());
        cWave wave;
        int32_t device = wavetest::inputIndex(wave, wavetest::LateInput::inputName);
        ASSERT_GE(device, 0);
        QSignalSpy done(&wave, &cWave::RecordDone);
        const QString path = file("late-pause.wav");
        WaveFormat format = pcmFormat(2, 44100, 16);
        // The time recorded and paused as this test saw it: at least from one call's return to
        // the next one's call, at most from one's call to the next one's return.
        Span recorded;
        QElapsedTimer outer;
        outer.start();
        ASSERT_EQ(wave.StartRecord(device, path, format, 1600), 0);
        QElapsedTimer inner;
        inner.start();
        late.startHeld();
        ASSERT_TRUE(QTest::qWaitFor([&] { return wave.RecordedMs() >= 500; }, 20000));
        recorded.inner += inner.elapsed();
        QElapsedTimer pauseOuter;
        pauseOuter.start();
        wave.PauseRecord();
        recorded.outer += outer.elapsed();
        QElapsedTimer pauseInner;
        pauseInner.start();
        EXPECT_TRUE(wave.IsRecordPaused());
        EXPECT_EQ(wave.RecordedBytes(), 0); // all is still held back
        Span paused;
        if (then == Then::ResumeThenStop) {
            ASSERT_FALSE(QTest::qWaitFor([&] { return !wave.IsRecordPaused(); }, 300));
            paused.inner = pauseInner.elapsed();
            outer.restart();
            wave.ResumeRecord();
            paused.outer = pauseOuter.elapsed();
            inner.restart();
            EXPECT_FALSE(wave.IsRecordPaused());
            ASSERT_TRUE(QTest::qWaitFor([&] { return wave.RecordedMs() >= 1000; }, 20000));
            recorded.inner += inner.elapsed();
        }
        late.release();
        wave.StopRecord();
        if (then == Then::ResumeThenStop)
            recorded.outer += outer.elapsed();
        if (then == Then::Close) {
            wave.CloseDevice();
            EXPECT_FALSE(wave.IsRecording());
        }
        ASSERT_TRUE(done.wait(cWave::kStopWaitMs + 2000));
        EXPECT_EQ(wave.RecordError(), 0);

        const double ms = soxi(path, "-D").toDouble() * 1000;
        EXPECT_GE(ms, double(recorded.inner) - 100.0);
        EXPECT_LE(ms, double(recorded.outer) + 100.0);
        // The input's frames from its first on, with the paused stretch left out.
        const std::vector<wavetest::InputRun> runs =
            wavetest::inputRuns(wavetest::soxSamples(path, 2));
        ASSERT_EQ(runs.size(), then == Then::ResumeThenStop ? 2u : 1u);
        EXPECT_EQ(runs[0].first, 0);
        if (runs.size() == 2) {
            const double left = double(runs[1].first - runs[0].length) * 1000 / 44100;
            EXPECT_GE(left, double(paused.inner) - 1.0);
            EXPECT_LE(left, double(paused.outer) + 1.0);
        }
    }
}

TEST_F(WaveSound, PauseLeavesNoGapAndTheMeterFollowsTheSine)
{
    // A sine that never runs dry: on a busy machine it comes later, never with a silent stretch.
    wavetest::LateInput sine(m_dir.path(), wavetest::LateInput::Frames::Sine);
    ASSERT_TRUE(sine.loaded());
    cWave wave;
    wave.MeterOn(true);
    QSignalSpy levels(&wave, &cWave::MeterLevel);
    QSignalSpy done(&wave, &cWave::RecordDone);
    const QString path = file("paused.wav");
    int32_t device = wavetest::inputIndex(wave, wavetest::LateInput::inputName);
    ASSERT_GE(device, 0);
    WaveFormat format = pcmFormat(1, 44100, 16);
    QElapsedTimer clock;
    ASSERT_EQ(wave.StartRecord(device, path, format, 1600), 0);
    clock.start();
    sine.start(wavetest::LateInput::releasedBlockMs);
    ASSERT_TRUE(waitRecorded(wave, format, 700));
    qint64 recorded = clock.restart();
    wave.PauseRecord();
    EXPECT_TRUE(wave.IsRecordPaused());
    // Paused while the sine goes on, the file takes the samples up to the pause, which may still
    // be on their way, and no more: the second wait would end early if recording went on.
    const qint64 atPause =
        wave.RecordedMs() * format.nAvgBytesPerSec / 1000 / format.nBlockAlign * format.nBlockAlign;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return wave.RecordedBytes() >= atPause; }, cWave::kStopWaitMs));
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return wave.RecordedBytes() > atPause || !wave.IsRecordPaused(); }, 800));
    clock.restart();
    wave.ResumeRecord();
    EXPECT_FALSE(wave.IsRecordPaused());
    ASSERT_TRUE(waitRecorded(wave, format, 1400));
    recorded += clock.elapsed();
    wave.StopRecord();
    ASSERT_TRUE(done.wait(cWave::kStopWaitMs + 2000));

    // The paused time is not in the file, and the sine runs on without a silent stretch.
    EXPECT_NEAR(soxi(path, "-D").toDouble() * 1000, double(recorded), 150.0);
    const QByteArray samples = wavetest::soxSamples(path);
    ASSERT_GT(samples.size(), 44100);
    // A 440 Hz sine is near zero for a few samples at each crossing; 50 ms of quiet is a gap.
    EXPECT_LT(longestQuietRun(samples.mid(2000), 200), 2205);

    ASSERT_GT(levels.count(), 5);
    int highest = 0;
    for (const QList<QVariant>& l : levels)
        highest = qMax(highest, l.at(0).toInt());
    EXPECT_GT(highest, 1000);
    EXPECT_LE(highest, 32767);
}

TEST_F(WaveSound, MeterStaysQuietWhenOff)
{
    cWave wave;
    QSignalSpy levels(&wave, &cWave::MeterLevel);
    record(wave, file("quiet.wav"), pcmFormat(2, 44100, 16), 300);
    EXPECT_EQ(levels.count(), 0);
}

TEST_F(WaveSound, RefusesABadStartAndKeepsTheFile)
{
    cWave wave;
    const QString path = file("keep.wav");
    ASSERT_TRUE(testsupport::writeBytes(path, "old"));
    struct Case {
        int32_t device;
        WaveFormat format;
        int32_t code;
    };
    WaveFormat broken = pcmFormat(2, 44100, 16);
    broken.nBlockAlign = 3;
    for (Case c : {Case{99, pcmFormat(2, 44100, 16), cWave::errBadDevice},
                   Case{-1, pcmFormat(2, 44100, 12), cWave::errBadFormat},
                   Case{-1, broken, cWave::errBadFormat}}) {
        EXPECT_EQ(wave.StartRecord(c.device, path, c.format, 1600), c.code);
        EXPECT_FALSE(wave.IsRecording());
        int32_t code = c.code;
        EXPECT_FALSE(wave.ErrorText(code).isEmpty());
    }
    EXPECT_EQ(testsupport::fileBytes(path), QByteArray("old"));
    int32_t device = -1;
    WaveFormat format = pcmFormat(2, 44100, 16);
    EXPECT_EQ(wave.StartRecord(device, m_dir.filePath(QStringLiteral("no/such/folder/x.wav")),
                               format, 1600),
              cWave::errFileCreate);
    EXPECT_FALSE(wave.IsRecording());
    ASSERT_EQ(wave.StartRecord(device, file("one.wav"), format, 1600), 0);
    EXPECT_EQ(wave.StartRecord(device, file("two.wav"), format, 1600), cWave::errBusy);
    wave.StopRecord();
}

TEST_F(WaveSound, FullDiskEndsTheRecordingWithAnErrorAndAValidFile)
{
    cWave wave;
    QSignalSpy done(&wave, &cWave::RecordDone);
    const QString path = file("full.wav");
    int32_t device = -1;
    WaveFormat format = pcmFormat(2, 44100, 16);
    {
        // About a quarter of a second fits, and the limit falls inside a block.
        testsupport::DiskLimit disk(44 + 44100 + 3);
        ASSERT_EQ(wave.StartRecord(device, path, format, 1600), 0);
        ASSERT_TRUE(done.wait(5000));
    }
    EXPECT_FALSE(wave.IsRecording());
    EXPECT_EQ(wave.RecordError(), cWave::errFileWrite);
    int32_t code = wave.RecordError();
    EXPECT_EQ(wave.ErrorText(code),
              QStringLiteral("The wave file cannot be written; the disk may be full."));
    RiffWave riff;
    ASSERT_TRUE(wavetest::readWave(path, riff));
    EXPECT_EQ(riff.dataSize, 44100);
    EXPECT_EQ(QFileInfo(path).size(), 44 + 44100);
    EXPECT_EQ(soxi(path, "-s"), QStringLiteral("11025"));
}

TEST_F(WaveSound, PlaysToTheEndWithPositionAndDoneEvent)
{
    cWave wave;
    const QString path = file("play.wav");
    ASSERT_TRUE(makeSine(path, 22050, 1.2));

    WaveFileInfo info;
    ASSERT_EQ(wave.ReadWaveInfo(path, info), 0);
    EXPECT_EQ(info.nSamplesPerSec, 22050);
    EXPECT_EQ(info.nChannels, 2);
    EXPECT_EQ(info.wBitsPerSample, 16);
    EXPECT_EQ(info.SecondsLength, 1);
    EXPECT_EQ(info.FileName, QStringLiteral("play.wav"));

    testsupport::MonitorCapture capture(*m_server);
    QSignalSpy done(&wave, &cWave::PlayDone);
    QElapsedTimer clock;
    ASSERT_EQ(wave.StartPlay(path, 0, 8000), 0);
    clock.start();
    EXPECT_TRUE(wave.IsPlaying());
    EXPECT_EQ(wave.StartPlay(path, 0, 8000), cWave::errBusy);
    // The position moves with the sound, and is not at the end yet part way through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wave.PlayPosition() > 100; }, 5000));
    EXPECT_LT(wave.PlayPosition(), 1000);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_GT(clock.elapsed(), 700);
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(done.count(), 1);
    // The sine came out of the speakers.
    EXPECT_GT(testsupport::MonitorCapture::rms(capture.stop()), 500.0);
}

TEST_F(WaveSound, StopPauseAndRefusalsOfPlaying)
{
    cWave wave;
    const QString path = file("p.wav");
    ASSERT_TRUE(makeSine(path, 8000, 0.6, "-c1", "-b8"));
    QSignalSpy done(&wave, &cWave::PlayDone);
    ASSERT_EQ(wave.StartPlay(path, 0, 8000), 0);
    wave.PausePlay();
    // What the output had already taken still plays out: the position comes to rest first.
    ASSERT_TRUE(testsupport::waitSettled([&] { return wave.PlayPosition(); }, 5, 2000));
    const int32_t paused = wave.PlayPosition();
    // Paused, the position stays: the wait would end early if it moved.
    EXPECT_FALSE(QTest::qWaitFor([&] { return wave.PlayPosition() != paused; }, 300));
    wave.ResumePlay();
    EXPECT_EQ(wave.StopPlay(), 0);
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.PlayPosition(), 0);
    // A stop asked for raises no PlayDone: the wait would end early on one.
    EXPECT_FALSE(QTest::qWaitFor([&] { return done.count() > 0; }, 200));
    EXPECT_EQ(wave.StopPlay(), 0);

    const QString text = file("text.wav");
    ASSERT_TRUE(testsupport::writeBytes(text, QByteArray(200, 'x')));
    EXPECT_EQ(wave.StartPlay(text, 0, 8000), cWave::errNotWave);
    EXPECT_EQ(wave.StartPlay(file("missing.wav"), 0, 8000), cWave::errFileOpen);
    WaveFileInfo info;
    EXPECT_EQ(wave.ReadWaveInfo(text, info), cWave::errNotWave);
    EXPECT_FALSE(wave.IsPlaying());
}

TEST_F(WaveSound, APlayerLetGoReadsItsFileUntilItIsReleased)
{
    // The sound system may call a stopped output for seconds after its player is gone: the
    // samples it reads from are let go with it and must still read the file then.
    const QString path = file("late.wav");
    ASSERT_TRUE(makeSine(path, 8000, 3.0, "-c1", "-b8"));
    const QByteArray bytes = testsupport::fileBytes(path);
    ASSERT_GT(bytes.size(), 44 + 8000);
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then the recorder goes" : "the recorder goes playing");
        auto wave = std::make_unique<cWave>();
        ASSERT_EQ(wave->StartPlay(path, 0, 8000), 0);
        if (stopFirst) {
            EXPECT_EQ(wave->StopPlay(), 0);
        }
        wave.reset();
        WaveSamplesDevice* samples = nullptr;
        for (QObject* object : platform::awaitingRelease())
            if (auto* device = dynamic_cast<WaveSamplesDevice*>(object))
                samples = device; // the newest
        ASSERT_NE(samples, nullptr) << "the samples were not let go with the output";
        ASSERT_TRUE(samples->isOpen());
        const qint64 at = samples->pos();
        ASSERT_LT(at, samples->size()) << "the output took all before the stop";
        EXPECT_EQ(samples->readAll(), bytes.mid(44 + at));
        EXPECT_TRUE(samples->atEnd());
    }
}

TEST(WaveText, TimeTextAndPeaks)
{
    cWave wave;
    for (auto [s, text] :
         std::vector<std::pair<int32_t, const char*>>{{0, "0:00:00"},
                                                      {30, "0:00:30"},
                                                      {61, "0:01:01"},
                                                      {3600, "1:00:00"},
                                                      {36000 + 59 * 60 + 9, "10:59:09"}}) {
        EXPECT_EQ(wave.FormatSeconds(s), QString::fromLatin1(text));
    }
    const char loud16[] = {'\x00', '\x80', '\x10', '\x00'}; // -32768 and 16
    EXPECT_EQ(cWave::PeakLevel(loud16, 4, 16), 32767);
    const char soft16[] = {'\x10', '\x00', '\xF0', '\xFF'}; // 16 and -16
    EXPECT_EQ(cWave::PeakLevel(soft16, 4, 16), 16);
    const char eight[] = {'\x80', '\x90', '\x70'}; // silence, +16, -16
    EXPECT_EQ(cWave::PeakLevel(eight, 3, 8), 16 * 256);
    EXPECT_EQ(cWave::PeakLevel(eight, 1, 8), 0);
}

} // namespace
