#include "wave_support.h"

#include "components/media/cWave.h"

#include "SoundServer.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace wavetest {

WaveFormat pcmFormat(int channels, int rate, int bits)
{
    WaveFormat f;
    f.wFormatTag = kWaveFormatPcm;
    f.nChannels = int16_t(channels);
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = int16_t(bits);
    f.nBlockAlign = int16_t(bits / 8 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

bool readWave(const QString& path, RiffWave& wave)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ReadRiffWave(file, wave);
}

QString soxi(const QString& path, const char* flag)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {QString::fromLatin1(flag), path});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QByteArray soxSamples(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("sox"),
            {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
             QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"),
             QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

SineIntoSink::SineIntoSink(const QString& folder)
{
    const QString sine = folder + QStringLiteral("/sine.wav");
    QProcess make;
    make.start(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                QStringLiteral("16"), sine, QStringLiteral("synth"), QStringLiteral("60"),
                QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                QStringLiteral("0.5")});
    if (!make.waitForFinished(20000) || make.exitCode() != 0)
        return;
    m_play.start(QStringLiteral("paplay"),
                 {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                  QLatin1String(testsupport::SoundServer::sinkName), sine});
    m_play.waitForStarted(5000);
    // The sound system offers no monitor as an input; a plain source over it is one.
    QProcess load;
    load.start(QStringLiteral("pactl"),
               {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                QStringLiteral("master=") + QLatin1String(testsupport::SoundServer::monitorName),
                QStringLiteral("source_name=") + QLatin1String(liveInputName)});
    load.waitForFinished(10000);
    // A listener from the start keeps that source running: it takes about a second to start,
    // which would otherwise land in the first recording.
    m_listen.setStandardOutputFile(QProcess::nullDevice());
    m_listen.start(QStringLiteral("parec"), {QStringLiteral("--latency-msec=20"),
                                             QStringLiteral("-d"), QLatin1String(liveInputName)});
    m_listen.waitForStarted(5000);
    QThread::msleep(1500);
}

SineIntoSink::~SineIntoSink()
{
    m_listen.kill();
    m_listen.waitForFinished(5000);
    m_play.kill();
    m_play.waitForFinished(5000);
}

int32_t inputIndex(const cWave& wave, const char* id)
{
    int32_t found = -1;
    // A source just made reaches the device list a moment later.
    (void)QTest::qWaitFor(
        [&] {
            for (int32_t i = 0; i < wave.DeviceCount(cWave::dkInput) && found < 0; ++i) {
                WaveDeviceCaps caps;
                int32_t at = i;
                wave.DeviceCaps(at, caps, cWave::dkInput);
                if (caps.sDeviceId == QLatin1String(id))
                    found = i;
            }
            return found >= 0;
        },
        5000);
    return found;
}

} // namespace wavetest
