// The real sound output, heard through a private PulseAudio server with a null sink: what comes
// out of the sink's monitor, recorded by parecord, must be the tone we played. Skipped (with the
// reason) where no PulseAudio server can be started.

#include "components/media/SoundOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

class PrivatePulse {
public:
    explicit PrivatePulse(const QString& dir) : m_dir(dir)
    {
        QDir().mkpath(dir + QStringLiteral("/home"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
        m_env = env;
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=korvane_null")});
    }
    ~PrivatePulse()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    QString socket() const { return m_dir + QStringLiteral("/native"); }
    QString serverAddress() const { return QStringLiteral("unix:") + socket(); }
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
        return env;
    }
    // Waits until the server answers.
    bool ready()
    {
        // Until the server answers, or is gone.
        bool answered = false;
        (void)QTest::qWaitFor(
            [&] {
                if (m_server.state() == QProcess::NotRunning)
                    return true;
                QProcess info;
                info.setProcessEnvironment(clientEnvironment());
                info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
                answered = info.waitForFinished(3000) && info.exitCode() == 0;
                return answered;
            },
            8000);
        return answered;
    }
    QString log() { return QString::fromLocal8Bit(m_server.readAll()); }

private:
    QString m_dir;
    QProcess m_server;
    QProcessEnvironment m_env;
};

// What a recording of the null sink's monitor carried, in 10 ms windows.
struct Heard {
    int toneWindows = 0; // windows that carried a 1 kHz tone
    int quietAfter = 0;  // windows since the last of them (0 before any)
    int crossings = 0;   // zero crossings in the tone windows
};

Heard listen(const QString& recorded)
{
    QFile f(recorded);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    const qsizetype n = bytes.size() / 2;
    // ffmpeg's sine peaks at 1/8 of full scale (RMS about 2900).
    constexpr qsizetype kWindow = 441;
    Heard heard;
    for (qsizetype start = 0; start + kWindow <= n; start += kWindow) {
        double sum = 0;
        int windowCrossings = 0;
        for (qsizetype i = start; i < start + kWindow; ++i) {
            sum += double(samples[i]) * samples[i];
            if (i > start && (samples[i - 1] < 0) != (samples[i] < 0))
                ++windowCrossings;
        }
        if (std::sqrt(sum / kWindow) > 1500) {
            ++heard.toneWindows;
            heard.crossings += windowCrossings;
            heard.quietAfter = 0;
        } else if (heard.toneWindows > 0) {
            ++heard.quietAfter;
        }
    }
    return heard;
}

// Records the null sink's monitor while `play` runs (it is handed what has been heard so far, to
// wait on); returns how many 10 ms windows carried a 1 kHz tone, checking their zero crossings
// on the way.
int toneWindowsHeard(PrivatePulse& pulse, const QString& recorded,
                     const std::function<void(const std::function<Heard()>&)>& play)
{
    QProcess recorder;
    recorder.setProcessEnvironment(pulse.clientEnvironment());
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--device=korvane_null.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), recorded});
    if (!recorder.waitForStarted(3000))
        return -1;
    // The recording runs once the monitor's (silent) samples arrive.
    if (!QTest::qWaitFor([&] { return QFile(recorded).size() > 0; }, 5000))
        return -1;
    play([&] { return listen(recorded); });
    recorder.terminate();
    recorder.waitForFinished(3000);

    const Heard heard = listen(recorded);
    // 1 kHz crosses zero 20 times in 10 ms.
    if (heard.toneWindows > 0) {
        EXPECT_NEAR(double(heard.crossings) / heard.toneWindows, 20.0, 2.0);
    }
    return heard.toneWindows;
}

// True once a tone was heard and then half a second of quiet followed it: the tone has ended.
bool waitToneEnded(const std::function<Heard()>& heard)
{
    return QTest::qWaitFor(
        [&] {
            const Heard h = heard();
            return h.toneWindows > 0 && h.quietAfter >= 50;
        },
        10000);
}

// The test points the process at its private server; the tests after it in this process find
// the environment as it was, also after a failed assertion.
class SoundPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        m_server = qgetenv("PULSE_SERVER");
    }
    void TearDown() override
    {
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_server);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    bool m_hadServer = false;
    QByteArray m_server;
};

TEST_F(SoundPlayback, TheTestSoundComesOutOfTheDefaultOutput)
{
    for (const char* tool : {"pulseaudio", "pactl", "parecord", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QTemporaryDir dir;
    PrivatePulse pulse(dir.path());
    if (!pulse.ready())
        GTEST_SKIP() << "no PulseAudio server could be started: " << pulse.log().toStdString();
    // Read when the program first asks for its audio devices, which happens here.
    qputenv("PULSE_SERVER", pulse.serverAddress().toUtf8());

    auto makeTone = [&](const QString& name, int seconds) {
        const QString path = dir.filePath(name);
        const QString source =
            QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=%1").arg(seconds);
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"), source, path}),
            0);
        return path;
    };
    const QString tone = makeTone(QStringLiteral("tone.wav"), 1);
    const QString longTone = makeTone(QStringLiteral("long.wav"), 6);

    setSoundOutput(nullptr);
    // The whole one-second tone is heard.
    const int whole =
        toneWindowsHeard(pulse, dir.filePath(QStringLiteral("whole.raw")), [&](const auto& heard) {
            sndPlaySound(tone, SND_ASYNC);
            EXPECT_TRUE(waitToneEnded(heard));
            sndPlaySound(QString(), SND_ASYNC);
        });
    EXPECT_GE(whole, 90);
    EXPECT_LE(whole, 110);
    // Stopping cuts a six-second tone short (the output starts with some latency).
    const int cut =
        toneWindowsHeard(pulse, dir.filePath(QStringLiteral("cut.raw")), [&](const auto& heard) {
            sndPlaySound(longTone, SND_ASYNC);
            // A second of it heard, then stopped: the quiet that follows comes long before its
            // end (a tone not stopped runs to 600 windows).
            EXPECT_TRUE(QTest::qWaitFor([&] { return heard().toneWindows >= 100; }, 10000));
            sndPlaySound(QString(), SND_ASYNC);
            EXPECT_TRUE(waitToneEnded(heard));
        });
    EXPECT_GE(cut, 1);
    EXPECT_LE(cut, 400);
}

} // namespace
