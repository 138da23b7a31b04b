#include "components/media/cWave.h"

#include "platform/ClockText.h"
#include "platform/LateRelease.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QFileInfo>
#include <QList>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

QList<QAudioDevice> devicesOf(int16_t kind)
{
    if (kind == cWave::dkInput)
        return QMediaDevices::audioInputs();
    if (kind == cWave::dkOutput)
        return QMediaDevices::audioOutputs();
    return {};
}

QAudioFormat audioFormatOf(const WaveFormat& f)
{
    QAudioFormat format;
    format.setSampleRate(f.nSamplesPerSec);
    format.setChannelCount(f.nChannels);
    format.setSampleFormat(f.wBitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

// The sound system's buffer: the caller's frames, but never under 20 ms, where it would underrun.
qsizetype bufferBytes(const WaveFormat& f, int16_t frames)
{
    const qsizetype least = qsizetype(f.nAvgBytesPerSec) / 50;
    return qMax<qsizetype>(least, qsizetype(qMax<int16_t>(frames, 0)) * f.nBlockAlign);
}

// Posts a signal to be raised after the current call has returned.
template <typename Signal> void raiseLater(cWave* wave, Signal signal)
{
    QMetaObject::invokeMethod(
        wave, [wave, signal] { emit(wave->*signal)(); }, Qt::QueuedConnection);
}

} // namespace

cWave::cWave(QObject* parent)
    : QObject(parent), m_pauseWait(new QTimer(this)), m_stopWait(new QTimer(this))
{
    // Samples that never come after a stop or a pause (an input gone quiet) do not hold the
    // recording open, nor the input running.
    for (QTimer* wait : {m_stopWait, m_pauseWait}) {
        wait->setSingleShot(true);
        wait->setInterval(kStopWaitMs);
    }
    connect(m_stopWait, &QTimer::timeout, this, [this] { endRecording(errNone); });
    connect(m_pauseWait, &QTimer::timeout, this, &cWave::holdInput);
}

cWave::~cWave()
{
    // The events are for a window that is going away too.
    blockSignals(true);
    CloseDevice();
}

int32_t cWave::DeviceCount(int16_t kind) const
{
    return int32_t(devicesOf(kind).size());
}

void cWave::DeviceCaps(int32_t& index, WaveDeviceCaps& caps, int16_t kind) const
{
    caps = WaveDeviceCaps();
    const QList<QAudioDevice> devices = devicesOf(kind);
    if (index < 0 || index >= devices.size())
        return;
    const QAudioDevice& device = devices.at(index);
    caps.szPname = device.description();
    caps.sDeviceId = QString::fromUtf8(device.id());
    int bit = 0;
    for (int rate : {11025, 22050, 44100}) {
        for (int bits : {8, 16}) {
            for (int channels : {1, 2}) {
                QAudioFormat f;
                f.setSampleRate(rate);
                f.setChannelCount(channels);
                f.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
                if (device.isFormatSupported(f))
                    caps.dwFormats |= 1 << bit;
                ++bit;
            }
        }
    }
}

// --- recording ---

int32_t cWave::StartRecord(int32_t& device, const QString& fileName, WaveFormat& format,
                           int16_t bufferFrames)
{
    if (m_source)
        return errBusy;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    QAudioDevice input;
    if (device == -1)
        input = QMediaDevices::defaultAudioInput();
    else if (device >= 0 && device < inputs.size())
        input = inputs.at(device);
    if (input.isNull())
        return errBadDevice;
    if (!IsPlainPcm(format) || !input.isFormatSupported(audioFormatOf(format)))
        return errBadFormat;
    if (fileName.isEmpty())
        return errFileCreate;

    // The device first: a device that does not open leaves an existing file alone.
    auto source = std::make_unique<QAudioSource>(input, audioFormatOf(format));
    source->setBufferSize(bufferBytes(format, bufferFrames));
    QIODevice* stream = source->start();
    if (!stream || source->error() != QAudio::NoError)
        return errDeviceOpen;
    // The input captures from here on: the recording's own clock starts with it.
    m_recordClock.start();

    // Unbuffered, so a write that fails is seen at once and the header is patched after it.
    m_recordFile.setFileName(fileName);
    if (!m_recordFile.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        source->stop();
        return errFileCreate;
    }
    if (!m_writer.begin(&m_recordFile, format)) {
        m_recordFile.close();
        source->stop();
        return errFileWrite;
    }
    m_recordBits = format.wBitsPerSample;
    m_recordFormat = format;
    m_recordedMs = 0;
    m_bClockRunning = true;
    m_stopBytes = -1;
    m_gaps.clear();
    m_bPaused = false;
    m_lRecordError = errNone;
    m_source = std::move(source);
    m_input = stream;
    connect(m_input, &QIODevice::readyRead, this, &cWave::inputReady);
    return errNone;
}

qint64 cWave::bytesOfMs(qint64 ms) const
{
    const qint64 block = qMax<qint64>(1, m_recordFormat.nBlockAlign);
    return ms * m_recordFormat.nAvgBytesPerSec / 1000 / block * block;
}

qint64 cWave::bytesOfTimeRecorded() const
{
    return bytesOfMs(RecordedMs());
}

bool cWave::takeInput()
{
    if (!m_input)
        return false;
    const QByteArray samples = m_input->readAll();
    // The input's samples in order: those of the time recorded, then those of a pause's time,
    // which are left out; after the stop only the samples of the time before it belong.
    QByteArray kept;
    qsizetype pos = 0;
    while (pos < samples.size()) {
        const qint64 held = m_writer.dataSize() + kept.size();
        if (!m_gaps.empty() && held >= m_gaps.front().at) {
            Gap& gap = m_gaps.front();
            if (gap.skip < 0)
                break; // still paused: the rest is the pause's
            const qint64 n = qMin<qint64>(gap.skip, samples.size() - pos);
            pos += n;
            gap.skip -= n;
            if (gap.skip == 0)
                m_gaps.pop_front();
            continue;
        }
        qint64 n = samples.size() - pos;
        if (!m_gaps.empty())
            n = qMin(n, m_gaps.front().at - held);
        if (m_stopBytes >= 0)
            n = qMin(n, m_stopBytes - held);
        if (n <= 0)
            break;
        kept.append(samples.constData() + pos, n);
        pos += n;
    }
    if (!kept.isEmpty()) {
        if (!m_writer.append(kept.constData(), kept.size())) {
            failWrite();
            return false;
        }
        if (m_bMeterOn)
            emit MeterLevel(PeakLevel(kept.constData(), kept.size(), m_recordBits));
    }
    return m_stopBytes >= 0 && m_writer.dataSize() >= m_stopBytes;
}

void cWave::failWrite()
{
    // Ended once the device has finished telling us of these samples.
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = nullptr;
    QMetaObject::invokeMethod(
        this, [this] { endRecording(errFileWrite); }, Qt::QueuedConnection);
}

void cWave::inputReady()
{
    if (!takeInput()) {
        // Held after this signal has returned, as the input is not stopped inside its own signal.
        if (m_input && pauseIsComplete())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (pauseIsComplete())
                        holdInput();
                },
                Qt::QueuedConnection);
        return;
    }
    // All is in. The input is released once it has finished telling of these samples.
    disconnect(m_input, nullptr, this, nullptr);
    m_input = nullptr;
    QMetaObject::invokeMethod(
        this, [this] { endRecording(errNone); }, Qt::QueuedConnection);
}

bool cWave::pauseIsComplete() const
{
    return m_bPaused && m_stopBytes < 0 && !m_gaps.empty() && m_gaps.back().skip < 0 &&
           m_writer.dataSize() >= m_gaps.back().at;
}

void cWave::holdInput()
{
    m_pauseWait->stop();
    if (!m_source || !m_bPaused || m_stopBytes >= 0 || m_source->state() == QAudio::SuspendedState)
        return;
    // What the input delivers from the resume on is the time after it.
    m_gaps.clear();
    m_source->suspend();
}

int32_t cWave::StopRecord()
{
    if (!m_source || m_stopBytes >= 0)
        return errNone;
    // A held input has delivered all there is; a paused one not held yet has more on its way.
    const bool held = m_source->state() == QAudio::SuspendedState;
    m_pauseWait->stop();
    if (m_bClockRunning)
        m_recordedMs += m_recordClock.elapsed();
    m_bClockRunning = false;
    m_stopBytes = bytesOfTimeRecorded();
    m_stopClock.start();
    if (takeInput() || held || !m_input) {
        if (m_input)
            endRecording(errNone);
        return errNone;
    }
    // The rest of the samples up to this moment are still on their way.
    m_stopWait->start();
    return errNone;
}

void cWave::finishStopNow()
{
    StopRecord();
    // The input fills from the sound system's own thread, so it is read here without the event
    // loop, for no longer than a stop waits anyway.
    bool complete = false;
    while (m_input && !complete && m_stopClock.elapsed() < kStopWaitMs) {
        complete = takeInput();
        if (!complete)
            QThread::msleep(5);
    }
    if (m_source)
        endRecording(m_writer.failed() ? errFileWrite : errNone);
}

void cWave::endRecording(int32_t error)
{
    if (!m_source)
        return;
    m_stopWait->stop();
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = nullptr;
    m_source->stop();
    platform::releaseLater(m_source);
    // An input that hands out its samples ahead of time gave more than the time recorded.
    if (error == errNone && m_stopBytes >= 0 && m_writer.dataSize() > m_stopBytes &&
        !m_writer.cut(m_stopBytes))
        error = errFileWrite;
    if (error == errNone && !m_writer.finish())
        error = errFileWrite;
    m_recordFile.close();
    m_lRecordError = error;
    m_stopBytes = -1;
    m_gaps.clear();
    m_bPaused = false;
    m_pauseWait->stop();
    m_bClockRunning = false;
    raiseLater(this, &cWave::RecordDone);
}

int32_t cWave::PauseRecord()
{
    // Idle only means that no samples are waiting just now.
    const QAudio::State state = m_source ? m_source->state() : QAudio::StoppedState;
    if (m_bPaused || m_stopBytes >= 0 ||
        (state != QAudio::ActiveState && state != QAudio::IdleState))
        return errNone;
    takeInput();
    if (!m_input)
        return errNone;
    m_recordedMs += m_recordClock.elapsed();
    m_bClockRunning = false;
    const qint64 at = bytesOfTimeRecorded();
    // An input that hands out its samples ahead of time gave some of the pause's already.
    if (m_writer.dataSize() > at && !m_writer.cut(at)) {
        failWrite();
        return errNone;
    }
    m_gaps.push_back(Gap{at, -1});
    m_bPaused = true;
    m_pauseClock.start();
    // The samples captured before the pause may still be on their way: the input runs on until
    // they are in.
    if (pauseIsComplete())
        holdInput();
    else
        m_pauseWait->start();
    return errNone;
}

int32_t cWave::ResumeRecord()
{
    if (!m_source || !m_bPaused || m_stopBytes >= 0)
        return errNone;
    m_bPaused = false;
    if (m_source->state() == QAudio::SuspendedState) {
        m_source->resume();
    } else {
        // The input never stopped: after the samples before the pause it carries the pause's.
        m_pauseWait->stop();
        if (!m_gaps.empty())
            m_gaps.back().skip = bytesOfMs(m_pauseClock.elapsed());
    }
    m_recordClock.start();
    m_bClockRunning = true;
    return errNone;
}

int16_t cWave::PeakLevel(const char* data, qint64 size, int bitsPerSample)
{
    int peak = 0;
    if (bitsPerSample == 8) {
        for (qint64 i = 0; i < size; ++i)
            peak = qMax(peak, std::abs(int(quint8(data[i])) - 128) * 256);
    } else {
        for (qint64 i = 0; i + 1 < size; i += 2) {
            const int16_t s = int16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8));
            peak = qMax(peak, std::abs(int(s)));
        }
    }
    return int16_t(qMin(peak, 32767));
}

// --- playing ---

int32_t cWave::ReadWaveInfo(const QString& fileName, WaveFileInfo& info) const
{
    info = WaveFileInfo();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return errFileOpen;
    const Result<RiffWave> read = ReadRiffWave(file);
    if (!read)
        return errNotWave;
    const RiffWave& wave = read.value();
    static_cast<WaveFormat&>(info) = wave.format;
    const QFileInfo where(fileName);
    info.FileName = where.fileName();
    info.FilePath = where.absolutePath();
    info.SecondsLength =
        int32_t(std::nearbyint(double(wave.dataSize) / double(wave.format.nAvgBytesPerSec)));
    return errNone;
}

int32_t cWave::StartPlay(const QString& fileName, int16_t device, int16_t bufferFrames)
{
    Q_UNUSED(device);
    if (m_sink)
        return errBusy;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return errBadDevice;
    auto file = std::make_unique<QFile>(fileName);
    // Unbuffered: a file cut shorter is seen at once, not read from a stale buffer.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return errFileOpen;
    const Result<RiffWave> read = ReadRiffWave(*file);
    if (!read || !IsPlainPcm(read.value().format))
        return errNotWave;
    const RiffWave& wave = read.value();
    const qint64 whole = wave.dataSize / wave.format.nBlockAlign * wave.format.nBlockAlign;
    auto data = std::make_unique<WaveSamplesDevice>(std::move(file), wave.dataOffset, whole);
    data->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    auto sink = std::make_unique<QAudioSink>(output, audioFormatOf(wave.format));
    sink->setBufferSize(bufferBytes(wave.format, bufferFrames));
    // Queued: the sink is released at the end, which must not happen inside its own signal.
    connect(sink.get(), &QAudioSink::stateChanged, this, &cWave::sinkStateChanged,
            Qt::QueuedConnection);
    m_lPlayBytesPerSec = wave.format.nAvgBytesPerSec;
    m_lPlayLengthMs = int32_t(qint64(whole) * 1000 / m_lPlayBytesPerSec);
    m_playData = std::move(data);
    m_sink = std::move(sink);
    m_sink->start(m_playData.get());
    if (m_sink->error() != QAudio::NoError) {
        endPlaying();
        return errDeviceOpen;
    }
    return errNone;
}

void cWave::sinkStateChanged()
{
    if (!m_sink || m_sink->state() != QAudio::IdleState || !m_playData->atEnd())
        return;
    endPlaying();
    raiseLater(this, &cWave::PlayDone);
}

void cWave::endPlaying()
{
    if (m_sink) {
        disconnect(m_sink.get(), nullptr, this, nullptr);
        m_sink->stop();
        platform::releaseLater(m_sink);
        // The stopped sink read from the samples: they go with it, later, and hold their file
        // open until then.
        platform::releaseLater(m_playData);
    }
    m_playData.reset();
}

int32_t cWave::StopPlay()
{
    endPlaying();
    return errNone;
}

int32_t cWave::PausePlay()
{
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        m_sink->suspend();
    return errNone;
}

int32_t cWave::ResumePlay()
{
    if (m_sink && m_sink->state() == QAudio::SuspendedState)
        m_sink->resume();
    return errNone;
}

bool cWave::IsPlaying() const
{
    return m_sink != nullptr;
}

bool cWave::IsPlayPaused() const
{
    return m_sink && m_sink->state() == QAudio::SuspendedState;
}

int32_t cWave::PlayPosition() const
{
    if (!m_sink)
        return 0;
    // The sound system's clock of what has been played, not of what was handed to it.
    return int32_t(qMin<qint64>(m_sink->processedUSecs() / 1000, m_lPlayLengthMs));
}

int32_t cWave::PlayPositionSeconds() const
{
    return PlayPosition() / 1000;
}

// --- the rest ---

QString cWave::FormatSeconds(int32_t& seconds) const
{
    return clockText(qMax(seconds, 0));
}

QString cWave::ErrorText(int32_t& code) const
{
    switch (code) {
    case errNone:
        return QStringLiteral("The operation completed successfully.");
    case errBadDevice:
        return QStringLiteral("The sound device does not exist.");
    case errBusy:
        return QStringLiteral("The sound device is already in use.");
    case errBadFormat:
        return QStringLiteral("The sound device does not support the wave format.");
    case errDeviceOpen:
        return QStringLiteral("The sound device cannot be opened.");
    case errFileCreate:
        return QStringLiteral("The wave file cannot be created.");
    case errFileWrite:
        return QStringLiteral("The wave file cannot be written; the disk may be full.");
    case errFileOpen:
        return QStringLiteral("The wave file cannot be opened.");
    case errNotWave:
        return QStringLiteral("The file is not a PCM wave file that can be played.");
    default:
        return QStringLiteral("Unknown error ") + QString::number(code) + QLatin1Char('.');
    }
}

void cWave::CloseDevice()
{
    StopPlay();
    // Nothing is left waiting: the samples up to now are taken before the input goes.
    if (m_source)
        finishStopNow();
}
