/*
 * Plays short sound files. DecodeForPlaying runs a file through AudioSource and AudioPipeline into
 * PcmCollector, gathering interleaved 16-bit PCM in memory up to kMaxSeconds, and QtSoundOutput
 * plays that buffer with a QAudioSink on the default output. soundOutput hands out a replacement
 * set by setSoundOutput or one process-wide QtSoundOutput, and sndPlaySound plays a file or, given
 * an empty name, stops.
 */
#include "components/media/SoundOutput.h"

#include "components/audio/AudioPipeline.h"
#include "components/audio/AudioSource.h"
#include "platform/LateRelease.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// End sounds are short; a long file is cut rather than held whole in memory.
constexpr int kMaxSeconds = 60;

// The end of the conversion pipeline for playing: interleaved 16-bit samples kept in memory.
class PcmCollector : public AudioEncoder {
public:
    PcmCollector(int rate, int channels, QByteArray& pcm) : m_channels(channels), m_pcm(pcm)
    {
        // The spec asks the pipeline for interleaved S16 at the source's rate, so write can take
        // all channels from data[0] at 2 bytes per sample per channel.
        m_spec = {rate, channels, AV_SAMPLE_FMT_S16, 0};
    }
    bool prepare(const SourceFormat&, QString&) override { return true; }
    bool open(const QString&, const AudioTags&, QString&) override { return true; }
    bool write(const uint8_t* const* data, int samples, QString&) override
    {
        // For example, 1024 stereo samples append 4096 bytes.
        m_pcm.append(reinterpret_cast<const char*>(data[0]), qsizetype(samples) * m_channels * 2);
        return true;
    }
    bool finish(QString&) override { return true; }

private:
    int m_channels;
    QByteArray& m_pcm;
};

} // namespace

bool DecodeForPlaying(const QString& path, QByteArray& pcm, int& rate, int& channels)
{
    AudioSource source;
    QString error;
    if (!source.open(path, error))
        return false;
    rate = source.sampleRate();
    // At most two channels are requested, and the collector's spec passes that count to the
    // pipeline.
    channels = std::min(source.channels(), 2);
    PcmCollector collector(rate, channels, pcm);
    AudioPipeline pipeline(collector);
    // For example, 44100 Hz stereo gives 44100 × 60 × 2 × 2 = 10,584,000 bytes.
    const qsizetype limit = qsizetype(rate) * kMaxSeconds * channels * 2;
    AVFrame* frame = nullptr;
    // The size is checked before each frame, so the last frame may overshoot the limit; truncate
    // below cuts it back.
    while (pcm.size() < limit && source.next(frame, error) == AudioSource::Read::Frame) {
        if (!pipeline.feed(frame, 0, frame->nb_samples, error))
            break;
    }
    pipeline.finish(error);
    pcm.truncate(limit);
    // True whenever any PCM came out, even if decoding stopped early on an error.
    return !pcm.isEmpty();
}

namespace {

class QtSoundOutput : public SoundOutput {
public:
    void play(const QString& path) override
    {
        // Stopping first lets a new sound replace one still playing.
        stop();
        // Nothing may still play when the application object is gone.
        if (!m_quitHooked) {
            m_quitHooked = true;
            // The connection has no context object; the static QtSoundOutput outlives qApp, so
            // `this` stays valid.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { stop(); });
        }
        QByteArray pcm;
        int rate = 0;
        int channels = 0;
        // An empty path or a file that yields no PCM gives the system beep instead.
        if (path.isEmpty() || !DecodeForPlaying(path, pcm, rate, channels)) {
            QApplication::beep();
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // Without an output device the sound is skipped silently.
        if (device.isNull())
            return;
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(pcm);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->start(m_buffer.get());
    }

    void stop() override
    {
        if (m_sink)
            m_sink->stop();
        // The sink read from the buffer: both go together, later.
        platform::releaseLater(m_sink);
        platform::releaseLater(m_buffer);
    }

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_quitHooked = false;
};

SoundOutput* g_replacement = nullptr;

} // namespace

SoundOutput& soundOutput()
{
    // A set replacement wins; the real output is constructed only on the first call made without
    // one.
    if (g_replacement)
        return *g_replacement;
    static QtSoundOutput real;
    return real;
}

void setSoundOutput(SoundOutput* replacement)
{
    // The pointer is only stored, never deleted; passing null brings back the real output.
    g_replacement = replacement;
}

void sndPlaySound(const QString& file, int flags)
{
    // Flags are ignored; an empty name stops whatever plays.
    Q_UNUSED(flags);
    if (file.isEmpty())
        soundOutput().stop();
    else
        soundOutput().play(file);
}
