#include "components/media/cPlayer.h"

#include "components/audio/AudioPipeline.h"
#include "components/audio/AudioProbe.h"
#include "components/audio/AudioSource.h"
#include "components/audio/DiscTrackSource.h"
#include "components/audio/WorkerJob.h"
#include "components/media/cAudioGraph.h"
#include "platform/ClockText.h"
#include "platform/LateRelease.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// A file as it stands: its path, size and time written.
QString fileStamp(const QString& path)
{
    const QFileInfo file(path);
    return path + QLatin1Char('|') + QString::number(file.size()) + QLatin1Char('|') +
           QString::number(file.lastModified().toMSecsSinceEpoch());
}

// A file there to be read, or a disc's track (which tells why it cannot be read when opened).
bool playable(const QString& path)
{
    return discTrackOf(path) || QFileInfo(path).isFile();
}

constexpr int kBytesPerSample = 2; // the output takes 16-bit samples
constexpr double kBufferSeconds = 1.0;
// What the graphs get: the latest samples played, and how much of what was handed out is kept
// to find them (the output's own buffer must fit in it).
constexpr int kGraphFrames = 2048;
constexpr double kHistorySeconds = 4.0;
constexpr int kEndCheckMs = 40;
constexpr int kFeedMs = 10;
// The output's own buffer: what it holds before it starts playing, and how late it hears a pause.
constexpr double kOutputBufferSeconds = 0.2;

// Decoded PCM on its way from the worker to the output: bounded, so a fast decoder waits for the
// output instead of holding the whole file.
class PcmRing {
public:
    explicit PcmRing(size_t capacity) : m_buffer(capacity) {}

    // Blocks while the ring is full; false when `stop` says so meanwhile.
    bool write(const char* data, size_t size, const std::function<bool()>& stop)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (size > 0) {
            while (m_size == m_buffer.size()) {
                if (stop())
                    return false;
                m_room.wait_for(lock, std::chrono::milliseconds(20));
            }
            const size_t tail = (m_head + m_size) % m_buffer.size();
            const size_t n = std::min({size, m_buffer.size() - m_size, m_buffer.size() - tail});
            std::memcpy(m_buffer.data() + tail, data, n);
            m_size += n;
            data += n;
            size -= n;
        }
        return true;
    }

    // What is there, up to `max` bytes; never waits.
    size_t read(char* out, size_t max)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        size_t done = 0;
        while (done < max && m_size > 0) {
            const size_t n = std::min({max - done, m_size, m_buffer.size() - m_head});
            std::memcpy(out + done, m_buffer.data() + m_head, n);
            m_head = (m_head + n) % m_buffer.size();
            m_size -= n;
            done += n;
        }
        if (done > 0)
            m_room.notify_all();
        return done;
    }

    // The decoder has written all it will.
    void finish()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
    }
    bool drained() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_finished && m_size == 0;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_room;
    std::vector<char> m_buffer;
    size_t m_head = 0;
    size_t m_size = 0;
    bool m_finished = false;
};

// The end of the engine's pipeline: resampled PCM into the ring.
class RingFeeder : public AudioEncoder {
public:
    RingFeeder(PcmRing& ring, const PcmSpec& spec, const WorkerJob::Context& job)
        : m_ring(ring), m_job(job)
    {
        m_spec = spec;
    }
    bool prepare(const SourceFormat&, QString&) override { return true; }
    bool open(const QString&, const AudioTags&, QString&) override { return true; }
    bool write(const uint8_t* const* data, int samples, QString& error) override
    {
        const size_t bytes = size_t(samples) * size_t(m_spec.channels) * kBytesPerSample;
        if (m_ring.write(reinterpret_cast<const char*>(data[0]), bytes,
                         [this] { return m_job.aborted(); }))
            return true;
        error = QStringLiteral("Stopped.");
        return false;
    }
    bool finish(QString&) override { return true; }

private:
    PcmRing& m_ring;
    const WorkerJob::Context& m_job;
};

// Decodes from `startFrame` (at the output's rate) to the end into the ring.
WorkerJob::Outcome decode(AudioSource& source, PcmRing& ring, const PcmSpec& spec,
                          int64_t startFrame, const WorkerJob::Context& job)
{
    RingFeeder feeder(ring, spec, job);
    AudioPipeline pipeline(feeder);
    QString error;
    // The source counts in its own rate.
    const int64_t start = startFrame * source.sampleRate() / spec.sampleRate;
    if (start > 0)
        source.seekNear(start);
    AVFrame* frame = nullptr;
    for (;;) {
        if (job.aborted())
            break;
        const AudioSource::Read r = source.next(frame, error);
        if (r != AudioSource::Read::Frame) {
            if (r == AudioSource::Read::End)
                pipeline.finish(error);
            break;
        }
        const int64_t offset = std::max<int64_t>(0, start - source.framePosition());
        if (offset >= frame->nb_samples)
            continue;
        if (!pipeline.feed(frame, int(offset), frame->nb_samples - int(offset), error))
            break;
    }
    // A file that fails half-way plays as far as it could be read.
    ring.finish();
    return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
}

} // namespace

// What was handed to the sound output: counted, and the latest seconds of it kept for the graphs,
// which show what is being played (the output's own buffer lies between handing out and playing).
class HandedOut {
public:
    HandedOut(int bytesPerFrame, size_t historyBytes)
        : m_bytesPerFrame(bytesPerFrame), m_history(historyBytes)
    {
    }
    qint64 bytes() const { return m_handed; }
    void add(const char* data, qint64 size)
    {
        for (qint64 i = 0; i < size; ++i)
            m_history[size_t((m_handed + i) % qint64(m_history.size()))] = data[i];
        m_handed += size;
    }
    // The `frames` frames that end at byte `end` of what was handed out; false when they are not
    // (or no longer) kept.
    bool recent(qint64 end, int frames, std::vector<int16_t>& out) const
    {
        const qint64 size = qint64(frames) * m_bytesPerFrame;
        const qint64 begin = end - size;
        if (begin < 0 || end > m_handed || begin < m_handed - qint64(m_history.size()))
            return false;
        out.resize(size_t(size) / kBytesPerSample);
        auto* dst = reinterpret_cast<char*>(out.data());
        for (qint64 i = 0; i < size; ++i)
            dst[i] = m_history[size_t((begin + i) % qint64(m_history.size()))];
        return true;
    }

private:
    int m_bytesPerFrame;
    std::vector<char> m_history;
    qint64 m_handed = 0;
};

struct cPlayer::Output {
    std::shared_ptr<PcmRing> ring;
    std::shared_ptr<AudioSource> source;
    std::unique_ptr<HandedOut> handed;
    std::unique_ptr<QAudioSink> sink;
    QIODevice* input = nullptr; // the sink's
    QByteArray chunk;           // read from the ring, not yet taken by the sink
    int rate = 0;
    int channels = 0;
    int64_t startFrame = 0; // where in the file this output began, in its frames
    QElapsedTimer drainClock;
    int64_t playedAtDrain = 0;
};

cPlayer::cPlayer(QObject* parent) : QObject(parent)
{
    m_job = new WorkerJob(this);
    m_endCheck = new QTimer(this);
    m_endCheck->setInterval(kEndCheckMs);
    connect(m_endCheck, &QTimer::timeout, this, &cPlayer::checkEnd);
    m_feed = new QTimer(this);
    m_feed->setTimerType(Qt::PreciseTimer);
    m_feed->setInterval(kFeedMs);
    connect(m_feed, &QTimer::timeout, this, &cPlayer::feedOutput);
}

cPlayer::~cPlayer()
{
    stopOutput();
}

int32_t cPlayer::Play(const QString& path, int32_t device)
{
    Stop();
    m_lastError.clear();
    auto source = std::make_shared<AudioSource>();
    QString error;
    if (!playable(path) || !source->open(path, error)) {
        m_lastError = error.isEmpty() ? QStringLiteral("The file does not exist.") : error;
        return plCannotOpenFile;
    }
    m_path = path;
    m_device = device;
    m_sampleRate = source->sampleRate();
    m_channels = int16_t(source->channels());
    m_bitsPerSample = source->bitsPerSample();
    // The length the lists show: the decoder's estimate believes headers that count more than
    // a cut file holds.
    m_duration = measuredLength(path);
    if (m_duration < 0)
        m_duration = std::max<int64_t>(0, source->expectedSamples()) / double(source->sampleRate());
    if (!startOutput(std::move(source), 0, error)) {
        m_lastError = error;
        return plNoSoundOutput;
    }
    m_playing = true;
    m_paused = false;
    m_endCheck->start();
    return plOK;
}

bool cPlayer::startOutput(std::shared_ptr<AudioSource> source, double startSecond, QString& error)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const QAudioDevice device = m_device >= 0 && m_device < outputs.size()
                                    ? outputs.at(m_device)
                                    : QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error = QStringLiteral("No sound output is available.");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(source->sampleRate());
    format.setChannelCount(std::min(2, source->channels()));
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // The engine resamples to what the output takes.
        format.setSampleRate(device.preferredFormat().sampleRate());
        format.setChannelCount(std::clamp(device.preferredFormat().channelCount(), 1, 2));
    }
    auto out = std::make_unique<Output>();
    out->rate = format.sampleRate();
    out->channels = format.channelCount();
    out->startFrame = int64_t(std::llround(startSecond * out->rate));
    const int bytesPerFrame = out->channels * kBytesPerSample;
    out->ring = std::make_shared<PcmRing>(size_t(kBufferSeconds * out->rate) * bytesPerFrame);
    out->source = std::move(source);
    // Small pieces: the output can start as soon as the first decoded frame is through.
    const PcmSpec spec{out->rate, out->channels, AV_SAMPLE_FMT_S16, 1024};
    m_job->start([ring = out->ring, src = out->source, spec,
                  start = out->startFrame](const WorkerJob::Context& job) {
        return decode(*src, *ring, spec, start, job);
    });
    out->handed = std::make_unique<HandedOut>(bytesPerFrame,
                                              size_t(kHistorySeconds * out->rate) * bytesPerFrame);
    out->sink = std::make_unique<QAudioSink>(device, format);
    out->sink->setBufferSize(int(kOutputBufferSeconds * out->rate) * bytesPerFrame);
    m_out = std::move(out);
    // Written to rather than pulling: what is decoded goes out at once, so playing starts as
    // soon as the output has its first buffer.
    m_out->input = m_out->sink->start();
    // Without a sound server the output refuses at once.
    if (!m_out->input || m_out->sink->error() != QAudio::NoError ||
        m_out->sink->state() == QAudio::StoppedState) {
        error = QStringLiteral("The sound output cannot be opened.");
        stopOutput();
        return false;
    }
    m_feed->start();
    connect(m_out->sink.get(), &QAudioSink::stateChanged, this, &cPlayer::onOutputState);
    return true;
}

void cPlayer::feedOutput()
{
    if (!m_out || m_paused)
        return;
    const int bytesPerFrame = m_out->channels * kBytesPerSample;
    qint64 room = m_out->sink->bytesFree();
    while (room >= bytesPerFrame) {
        if (m_out->chunk.isEmpty()) {
            m_out->chunk.resize(std::min<qint64>(room - room % bytesPerFrame, 32768));
            m_out->chunk.resize(
                qsizetype(m_out->ring->read(m_out->chunk.data(), size_t(m_out->chunk.size()))));
            if (m_out->chunk.isEmpty())
                return;
        }
        const qint64 written = m_out->input->write(m_out->chunk);
        if (!m_out || written <= 0)
            return;
        const bool first = m_out->handed->bytes() == 0;
        m_out->handed->add(m_out->chunk.constData(), written);
        m_out->chunk.remove(0, written);
        room -= written;
        if (first)
            emit SamplesHandedOut();
    }
}

void cPlayer::stopOutput()
{
    m_feed->stop();
    m_endCheck->stop();
    // Taken out first: stopping the sink may run events, and what they ask of the player must
    // find no output rather than a half-released one.
    std::unique_ptr<Output> out = std::move(m_out);
    if (!out) {
        m_job->stop();
        return;
    }
    out->sink->disconnect(this);
    out->sink->stop();
    // The worker may wait for room in the ring: the stop releases it.
    m_job->stop();
    platform::releaseLater(out->sink);
}

int64_t cPlayer::playedFrames() const
{
    if (!m_out)
        return 0;
    // The output counts what it took; what it took but still holds in its buffer is not played.
    const int bytesPerFrame = m_out->channels * kBytesPerSample;
    const qint64 taken = m_out->sink->processedUSecs() * m_out->rate / 1000000;
    const qint64 held =
        std::max<qint64>(0, m_out->sink->bufferSize() - m_out->sink->bytesFree()) / bytesPerFrame;
    const qint64 handed = m_out->handed->bytes() / bytesPerFrame;
    return std::clamp<qint64>(taken - held, 0, handed);
}

double cPlayer::Position() const
{
    if (!m_playing || !m_out)
        return 0;
    const double seconds = double(m_out->startFrame + playedFrames()) / m_out->rate;
    return m_duration > 0 ? std::min(seconds, m_duration) : seconds;
}

void cPlayer::onOutputState()
{
    // A server that goes away ends playback; running dry is the end check's business. The sink
    // is released later, not inside its own signal.
    if (!m_out || m_out->sink->state() != QAudio::StoppedState ||
        m_out->sink->error() == QAudio::NoError)
        return;
    QTimer::singleShot(0, this, [this, out = m_out.get()] {
        if (m_out.get() == out && m_playing)
            endPlayback();
    });
}

void cPlayer::checkEnd()
{
    if (!m_out || m_paused || !m_out->ring->drained() || !m_out->chunk.isEmpty())
        return;
    const int64_t played = playedFrames();
    const int64_t handed = m_out->handed->bytes() / (m_out->channels * kBytesPerSample);
    if (!m_out->drainClock.isValid()) {
        m_out->drainClock.start();
        m_out->playedAtDrain = played;
    }
    // Done when the output has played what it was given; should its count stall, when the time
    // that takes has passed, with a margin.
    const int64_t tolerance = m_out->rate / 50;
    const double left = double(handed - m_out->playedAtDrain) / m_out->rate;
    if (played + tolerance >= handed || m_out->drainClock.elapsed() > left * 1000 + 3000)
        endPlayback();
}

void cPlayer::endPlayback()
{
    stopOutput();
    m_playing = false;
    m_paused = false;
    // After the call that ended it has returned, as for an end of file.
    QTimer::singleShot(0, this, [this] { emit PlayEnded(); });
}

void cPlayer::Stop()
{
    if (m_playing)
        endPlayback();
}

void cPlayer::Pause()
{
    if (!m_playing || m_paused || !m_out)
        return;
    m_out->sink->suspend();
    m_paused = true;
}

void cPlayer::Resume()
{
    if (!m_playing || !m_paused || !m_out)
        return;
    m_out->sink->resume();
    m_paused = false;
    // Time spent paused is no time spent draining.
    m_out->drainClock.invalidate();
}

void cPlayer::Seek(int32_t seconds)
{
    if (!m_playing)
        return;
    const double target = std::clamp(double(seconds), 0.0, std::max(0.0, m_duration));
    auto source = std::make_shared<AudioSource>();
    QString error;
    const bool paused = m_paused;
    stopOutput();
    if (!source->open(m_path, error) || !startOutput(std::move(source), target, error)) {
        m_lastError = error;
        m_playing = false;
        m_paused = false;
        QTimer::singleShot(0, this, [this] { emit PlayEnded(); });
        return;
    }
    m_paused = false;
    if (paused)
        Pause();
    m_endCheck->start();
}

QString cPlayer::FormatSeconds(int32_t seconds)
{
    return clockText(std::max(0, seconds));
}

double cPlayer::measuredLength(const QString& path)
{
    // A disc's track counts its samples exactly, and measuring it would read its disc again.
    if (discTrackOf(path))
        return -1;
    const QString stamp = fileStamp(path);
    if (!m_measuredFile.isEmpty() && stamp == m_measuredFile)
        return m_measuredSeconds;
    AudioFileInfo info;
    if (!probeAudioFile(path, info))
        return -1;
    m_measuredFile = stamp;
    m_measuredSeconds = info.lengthMs / 1000.0;
    return m_measuredSeconds;
}

int32_t cPlayer::OpenInfo(const QString& path)
{
    AudioFileInfo info;
    m_measuredFile.clear();
    if (!playable(path) || !probeAudioFile(path, info)) {
        m_lastError = QStringLiteral("The file cannot be read.");
        return plCannotOpenFile;
    }
    m_duration = info.lengthMs / 1000.0;
    m_measuredFile = fileStamp(path);
    m_measuredSeconds = m_duration;
    m_sampleRate = info.sampleRate;
    m_channels = info.channels;
    m_bitsPerSample = info.bitsPerSample;
    return plOK;
}

int32_t cPlayer::AudioData()
{
    if (!m_playing || !m_out)
        return 0;
    const int bytesPerFrame = m_out->channels * kBytesPerSample;
    std::vector<int16_t> pcm;
    if (!m_out->handed->recent(playedFrames() * bytesPerFrame, kGraphFrames, pcm))
        return 0;
    cAudioGraph::Block block;
    block.sampleRate = m_out->rate;
    block.channels = m_out->channels;
    block.samples.reserve(pcm.size());
    for (const int16_t v : pcm)
        block.samples.push_back(float(v) / 32768.0f);
    return cAudioGraph::PublishData(std::move(block));
}

QString cPlayer::ErrorText(int32_t code) const
{
    QString text;
    switch (code) {
    case plOK:
        return QString();
    case plCannotOpenFile:
        text = QStringLiteral("Cannot play the file.");
        break;
    case plNoSoundOutput:
        text = QStringLiteral("Cannot play: no sound output.");
        break;
    default:
        text = QStringLiteral("Cannot play (error %1).").arg(code);
        break;
    }
    return m_lastError.isEmpty() ? text : text + QLatin1Char(' ') + m_lastError;
}

void cPlayer::ShowError(int32_t code)
{
    if (code != plOK)
        emit Error(ErrorText(code));
}

void cPlayer::Close()
{
    // Released with its window: nothing is left to hear of the end.
    stopOutput();
    m_playing = false;
    m_paused = false;
}
