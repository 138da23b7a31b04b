/*
 * Plays a sound file through the default audio output. DecodeForPlaying turns up to a minute of
 * the file into interleaved 16-bit PCM at the source's rate, with at most two channels. A
 * QtSoundOutput holds that PCM in a QBuffer read by a QAudioSink. soundOutput() returns the object
 * set by setSoundOutput when there is one, otherwise a single function-static QtSoundOutput.
 * sndPlaySound ignores its flags, stops on an empty file name and plays any other; each play stops
 * the previous sound first.
 */
#include "settings/SoundOutput.h"

#include "components/audio/AudioSource.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace {

// End sounds are short; a long file is cut rather than held whole in memory.
constexpr int kMaxSeconds = 60;

}  // namespace

// Returns false when the file does not open or nothing decodes. pcm is appended to and never
// cleared, so callers pass it empty. rate and channels are set as soon as the file opens.
bool DecodeForPlaying(const QString& path, QByteArray& pcm, int& rate, int& channels)
{
    AudioSource source;
    QString error;
    if (!source.open(path, error))
        return false;
    rate = source.sampleRate();
    // Anything wider than stereo is mixed down to two channels; a mono source stays mono.
    channels = std::min(source.channels(), 2);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* swr = nullptr;
    // The limit counts output frames: at 44100 Hz it is 2,646,000 frames, about 10.6 MB of stereo
    // 16-bit PCM.
    const int64_t limit = int64_t(rate) * kMaxSeconds;
    int64_t samples = 0;
    for (;;) {
        AVFrame* frame = nullptr;
        const AudioSource::Read r = source.next(frame, error);
        // End of file and read errors both end the loop, and whatever was decoded before that is
        // kept.
        if (r != AudioSource::Read::Frame)
            break;
        // The converter is built from the first frame's layout, format and rate, and every later
        // frame goes through the same converter.
        if (!swr) {
            if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(swr) < 0)
                break;
        }
        // This is an upper bound on output frames, counting samples held back from earlier calls;
        // each frame takes channels × 2 bytes of S16.
        const int out = swr_get_out_samples(swr, frame->nb_samples);
        QByteArray chunk(out * channels * 2, Qt::Uninitialized);
        auto* dst = reinterpret_cast<uint8_t*>(chunk.data());
        auto** src = const_cast<const uint8_t**>(frame->extended_data);
        const int got = swr_convert(swr, &dst, out, src, frame->nb_samples);
        if (got > 0)
            pcm.append(chunk.constData(), got * channels * 2);
        samples += std::max(got, 0);
        // The check runs after appending, so the PCM can pass the limit by up to one frame's
        // worth.
        if (samples >= limit)
            break;
    }
    swr_free(&swr);
    av_channel_layout_uninit(&outLayout);
    // An empty result, such as a file that yields no frames, counts as failure.
    return !pcm.isEmpty();
}

namespace {

// Owns the buffer and sink of the sound now playing; both live until the next play or stop.
class QtSoundOutput : public SoundOutput {
public:
    void play(const QString& path) override
    {
        stop();
        // Nothing may still play when the application object is gone.
        if (!m_quitHooked) {
            m_quitHooked = true;
            // The lambda captures this. The only instance made here is function-static, so it is
            // still alive when the signal fires.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { stop(); });
        }
        QByteArray pcm;
        int rate = 0;
        int channels = 0;
        // An empty path or a file that cannot be decoded gives a system beep instead of sound.
        if (path.isEmpty() || !DecodeForPlaying(path, pcm, rate, channels)) {
            QApplication::beep();
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // With no output device, nothing plays and there is no beep.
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
        // Playback runs while play returns at once; the buffer must outlive the sink that reads
        // it.
        m_sink->start(m_buffer.get());
    }

    void stop() override
    {
        if (m_sink)
            m_sink->stop();
        // The sink is released before the buffer it reads from.
        m_sink.reset();
        m_buffer.reset();
    }

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_quitHooked = false;
};

// Set by setSoundOutput; nothing here deletes it, so its owner keeps it alive or clears it.
SoundOutput* g_replacement = nullptr;

}  // namespace

// A replacement, when set, takes every call. Without one, the real output is built on first use.
SoundOutput& soundOutput()
{
    if (g_replacement)
        return *g_replacement;
    static QtSoundOutput real;
    return real;
}

void setSoundOutput(SoundOutput* replacement)
{
    g_replacement = replacement;
}

void sndPlaySound(const QString& file, int flags)
{
    // Every flag value takes the same path.
    Q_UNUSED(flags);
    if (file.isEmpty())
        soundOutput().stop();
    else
        soundOutput().play(file);
}
