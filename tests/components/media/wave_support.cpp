/*
 * Helpers for the wave tests: they build PCM formats, read a file's header or inspect it through
 * soxi and sox, and set up live inputs on the sound server. SineIntoSink plays a sine into the
 * server's sink, remaps its monitor into a recordable source and waits until a listener hears it.
 * LateInput loads a pipe source and, once start or startHeld is called, feeds it from a thread on
 * its own block clock, either a sine or numbered frames. While held, that thread hands nothing
 * over until release. inputRuns turns the numbered frames back into runs, and inputIndex finds an
 * input's index by its id.
 */
#include "wave_support.h"

#include "components/media/cWave.h"

#include "SoundServer.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace wavetest {

WaveFormat pcmFormat(int channels, int rate, int bits)
{
    // Block align is whole bytes per sample times channels: (2, 44100, 16) gives 4 bytes and
    // 176400 bytes per second, (1, 8000, 8) gives 1 and 8000.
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
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // `wave` is written only when the read succeeds, so on a failed read the caller's value stays
    // as it was.
    const Result<RiffWave> read = ReadRiffWave(file);
    if (read)
        wave = read.value();
    return read.ok();
}

QString soxi(const QString& path, const char* flag)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {QString::fromLatin1(flag), path});
    // A timeout, crash or non-zero exit gives an empty string, so a comparison with the expected
    // value fails instead of reading partial output.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QByteArray soxSamples(const QString& path, int channels)
{
    QProcess p;
    // Converts any input to raw signed 16-bit interleaved frames with the given channel count,
    // written to standard output; failure gives an empty array.
    p.start(QStringLiteral("sox"),
            {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
             QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"),
             QStringLiteral("-c"), QString::number(channels), QStringLiteral("-")});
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
    // Without the sine file nothing else is started; the same early return follows a listener that
    // fails to start.
    if (!make.waitForFinished(20000) || make.exitCode() != 0)
        return;
    // paplay plays the 60-second sine into the server's sink with 20 ms latency.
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
    // which would otherwise land in the first recording. It is ready once the sine reaches the
    // listener (its file: raw 16-bit stereo at 44100 Hz).
    const QString heard = folder + QStringLiteral("/listener.raw");
    m_listen.setStandardOutputFile(heard);
    m_listen.start(QStringLiteral("parec"), {QStringLiteral("--latency-msec=20"),
                                             QStringLiteral("-d"), QLatin1String(liveInputName)});
    if (!m_listen.waitForStarted(5000))
        return;
    m_heard = QTest::qWaitFor(
        [&] {
            QFile f(heard);
            // 4410 frames at 4 bytes each (16-bit stereo).
            constexpr qint64 kTail = 4410 * 4; // the last 100 ms
            if (!f.open(QIODevice::ReadOnly) || f.size() < kTail)
                return false;
            // Rounds the start down to a frame boundary: a size of 20001 seeks to (20001 - 17640)
            // / 4 * 4 = 2360.
            f.seek((f.size() - kTail) / 4 * 4);
            const QByteArray tail = f.read(kTail);
            return cWave::PeakLevel(tail.constData(), tail.size(), 16) > 1000;
        },
        10000);
}

SineIntoSink::~SineIntoSink()
{
    // The listener is stopped before the player.
    m_listen.kill();
    m_listen.waitForFinished(5000);
    m_play.kill();
    m_play.waitForFinished(5000);
}

LateInput::LateInput(const QString& folder, Frames frames)
    : m_fifo(folder + QStringLiteral("/late.fifo")), m_frames(frames)
{
    QProcess load;
    load.start(QStringLiteral("pactl"),
               {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                QStringLiteral("source_name=") + QLatin1String(inputName),
                QStringLiteral("file=") + m_fifo, QStringLiteral("format=s16le"),
                QStringLiteral("rate=44100"), QStringLiteral("channels=2")});
    // pactl prints the loaded module's id; on failure m_module stays empty and the destructor
    // unloads nothing.
    if (load.waitForFinished(10000) && load.exitCode() == 0)
        m_module = QString::fromLocal8Bit(load.readAllStandardOutput()).trimmed();
}

LateInput::~LateInput()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock so the feeder's predicate waits see it and wake.
        m_stop = true;
    }
    m_wake.notify_all();
    // The feeder is joined before its module is unloaded.
    if (m_feeder.joinable())
        m_feeder.join();
    if (!m_module.isEmpty())
        QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
}

void LateInput::start(int everyMs)
{
    feed(everyMs, false);
}

void LateInput::startHeld()
{
    feed(releasedBlockMs, true);
}

void LateInput::release()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = false;
    }
    m_wake.notify_all();
}

void LateInput::feed(int block, bool held)
{
    // Only the first start or startHeld runs a feeder; later calls are ignored.
    if (m_feeder.joinable())
        return;
    // Written before the thread exists, so no lock is needed yet.
    m_held = held;
    m_feeder = std::thread([this, block] {
        // The server holds the pipe open for reading, so this open does not wait; it reads only
        // while something records, so a write must not wait for it for ever.
        const int fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        const auto begin = std::chrono::steady_clock::now();
        auto due = begin;
        long long frame = 0;
        std::vector<int16_t> samples;
        for (;;) {
            // The device's clock: a block is handed over once its time has passed.
            due += std::chrono::milliseconds(block);
            {
                std::unique_lock<std::mutex> lock(m_lock);
                // Returns true only once m_stop is set; the next wait then blocks for as long as
                // the input is held.
                if (m_wake.wait_until(lock, due, [this] { return m_stop; }))
                    break;
                m_wake.wait(lock, [this] { return m_stop || !m_held; });
                if (m_stop)
                    break;
            }
            const auto passed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - begin);
            // The frames owed follow wall time since the start, so a stretch spent held comes out
            // as one large block after release; 1.5 s passed gives 66150 frames.
            const long long until = passed.count() * 44100 / 1000000;
            samples.clear();
            for (; frame < until; ++frame) {
                if (m_frames == Frames::Sine) {
                    const auto v =
                        int16_t(16384 * std::sin(2.0 * M_PI * 440.0 * double(frame) / 44100));
                    samples.push_back(v);
                    samples.push_back(v);
                    continue;
                }
                // Numbers start at 1 so an all-zero frame stays distinguishable as silence; the
                // low 16 bits go left, the high 16 right.
                const auto count = quint32(frame + 1);
                samples.push_back(int16_t(quint16(count & 0xFFFF)));
                samples.push_back(int16_t(quint16(count >> 16)));
            }
            const char* p = reinterpret_cast<const char*>(samples.data());
            size_t left = samples.size() * sizeof(int16_t);
            while (left > 0) {
                const ssize_t n = ::write(fd, p, left);
                if (n > 0) {
                    p += n;
                    left -= size_t(n);
                    continue;
                }
                // EAGAIN means the pipe is full because nothing is reading; the write is retried
                // every 10 ms until stop, and any other error drops the rest of the block.
                if (errno != EAGAIN)
                    break;
                std::unique_lock<std::mutex> lock(m_lock);
                if (m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; }))
                    break;
            }
        }
        ::close(fd);
    });
}

std::vector<InputRun> inputRuns(const QByteArray& frames)
{
    std::vector<InputRun> runs;
    const auto* p = reinterpret_cast<const int16_t*>(frames.constData());
    const qsizetype count = frames.size() / 4;
    qsizetype i = 0;
    // Leading all-zero frames are silence from before the input's first frame and are skipped.
    while (i < count && p[2 * i] == 0 && p[2 * i + 1] == 0)
        ++i;
    for (; i < count; ++i) {
        const long long number =
            (qint64(quint16(p[2 * i])) | (qint64(quint16(p[2 * i + 1])) << 16)) - 1;
        // Any jump in numbers starts a new run: frames numbered 0, 1, 2, 9, 10 give runs {0, 3}
        // and {9, 2}.
        if (runs.empty() || number != runs.back().first + runs.back().length)
            runs.push_back(InputRun{number, 0});
        ++runs.back().length;
    }
    return runs;
}

int32_t inputIndex(const cWave& wave, const char* id)
{
    int32_t found = -1;
    // A source just made reaches the device list a moment later.
    (void)QTest::qWaitFor(
        [&] {
            // `found < 0` stops the scan at the first match.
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
