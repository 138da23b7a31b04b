#pragma once

#include "components/audio/AudioEncoder.h"

#include <QString>

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct AVAudioFifo;
struct AVFrame;
struct SwrContext;

// Takes PCM in whatever format, rate and layout it comes (they may change between calls),
// resamples it to what the encoder takes and hands the encoder whole frames. Also for
// components that make their PCM themselves (a CD ripper, a joiner of several sources).
class AudioPipeline {
public:
    explicit AudioPipeline(AudioEncoder& encoder);
    ~AudioPipeline();
    AudioPipeline(const AudioPipeline&) = delete;
    AudioPipeline& operator=(const AudioPipeline&) = delete;

    // Feeds `count` samples of a decoded frame, starting at sample `offset`.
    [[nodiscard]] bool feed(const AVFrame* frame, int offset, int count, QString& error);
    // Feeds `count` samples of PCM: one plane per channel for planar formats, else one.
    [[nodiscard]] bool feed(const uint8_t* const* planes, AVSampleFormat format, int sampleRate,
                            const AVChannelLayout& layout, int count, QString& error);
    // Flushes the resampler and hands the encoder the rest (a short last frame).
    bool finish(QString& error);

private:
    bool configure(AVSampleFormat format, int sampleRate, const AVChannelLayout& layout,
                   QString& error);
    [[nodiscard]] bool convert(const uint8_t** in, int count, QString& error);
    [[nodiscard]] bool drain(bool all, QString& error);

    AudioEncoder& m_encoder;
    PcmSpec m_spec;
    SwrContext* m_swr = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVChannelLayout m_inLayout{};
    int m_inFormat = -1;
    int m_inRate = 0;
    uint8_t** m_out = nullptr;
    int m_outCapacity = 0;
    uint8_t** m_chunk = nullptr;
    int m_chunkCapacity = 0;
};
