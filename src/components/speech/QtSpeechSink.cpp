// The system's audio outputs for speech, played through a QAudioSink fed as it asks.

#include "components/speech/SpeechFormats.h"
#include "components/speech/SpeechSink.h"
#include "platform/LateRelease.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace speech {

namespace {

class QtSpeechSink : public SpeechSink {
public:
    explicit QtSpeechSink(const QAudioDevice& device) : m_device(device) {}

    bool open(const SpeechFormat& format) override
    {
        // Any earlier stream is closed first, so open can be called again on the same sink.
        close();
        QAudioFormat f;
        f.setSampleRate(format.sampleRate);
        f.setChannelCount(format.channels);
        f.setSampleFormat(format.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        // The device must accept the exact rate, channel count and sample format; no conversion is
        // tried here.
        if (m_device.isNull() || !m_device.isFormatSupported(f))
            return false;
        m_rate = format.sampleRate;
        m_sink = std::make_unique<QAudioSink>(m_device, f);
        // start() without an argument returns the device that write and feed push bytes into.
        m_io = m_sink->start();
        return m_io && !failed();
    }
    void write(const QByteArray& pcm) override
    {
        m_pending += pcm;
        feed();
    }
    // Example: one frame at 22050 Hz is reported as 45 µs. 45 × 22050 + 500000, divided by
    // 1000000, gives 1 frame, where plain truncation would give 0.
    qint64 playedFrames() override
    {
        // Feeding here lets queued bytes drain even when no further write arrives.
        feed();
        // Rounded: the device counts whole microseconds, which would leave the last frame unheard.
        return m_sink ? (m_sink->processedUSecs() * m_rate + 500000) / 1000000 : 0;
    }
    bool failed() const override
    {
        // A missing sink counts as failed, so a sink that never opened reports failure.
        return !m_sink || m_sink->error() == QAudio::OpenError ||
               m_sink->error() == QAudio::FatalError;
    }
    void close() override
    {
        if (m_sink)
            m_sink->stop();
        platform::releaseLater(m_sink);
        m_io = nullptr;
        m_pending.clear();
    }

private:
    // Hands the device as much as it has room for.
    void feed()
    {
        while (m_io && !m_pending.isEmpty()) {
            // No more than bytesFree is written; when nothing is accepted, the rest stays pending
            // until the next write or playedFrames call.
            const qint64 n = std::min<qint64>(m_sink->bytesFree(), m_pending.size());
            const qint64 written = n > 0 ? m_io->write(m_pending.constData(), n) : 0;
            if (written <= 0)
                return;
            m_pending.remove(0, written);
        }
    }

    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_io = nullptr;
    QByteArray m_pending;
    int m_rate = 0;
};

class QtSpeechOutputs : public SpeechOutputs {
public:
    QStringList names() const override
    {
        QStringList list;
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            list.append(d.description());
        return list;
    }
    std::unique_ptr<SpeechSink> createSink(int position) override
    {
        // names() and createSink each query the current outputs, so a position only matches a name
        // if the list has not changed between the two calls.
        const QList<QAudioDevice> all = QMediaDevices::audioOutputs();
        const bool chosen = position >= 0 && position < all.size();
        return std::make_unique<QtSpeechSink>(chosen ? all.at(position)
                                                     : QMediaDevices::defaultAudioOutput());
    }
};

} // namespace

std::unique_ptr<SpeechOutputs> systemSpeechOutputs()
{
    return std::make_unique<QtSpeechOutputs>();
}

} // namespace speech
