#include "components/audio/AudioPipeline.h"

#include <algorithm>
#include <iterator>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void zeroUpperHalves()
{
    _mm256_zeroupper();
}
#endif

// FFmpeg's sample converter can return with the upper halves of the AVX registers still in use.
// Until they are cleared, every SSE instruction after it on this thread pays for a change of
// state: the encoders (LAME, Vorbis) and our own code, compiled for SSE, ran half as fast again.
void leaveVectorStateClean()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx)
        zeroUpperHalves();
#endif
}

void freeSamples(uint8_t**& buffer)
{
    if (buffer)
        av_freep(&buffer[0]);
    av_freep(&buffer);
}

// Makes `buffer` hold at least `samples`; false when memory runs out.
bool reserveSamples(uint8_t**& buffer, int& capacity, int samples, const PcmSpec& spec)
{
    if (samples <= capacity)
        return true;
    freeSamples(buffer);
    capacity = 0;
    if (av_samples_alloc_array_and_samples(&buffer, nullptr, spec.channels, samples, spec.format,
                                           0) < 0)
        return false;
    capacity = samples;
    return true;
}

// True when the output keeps fewer bits than the input has: float to 16 or 8 bits, 32 to 16.
bool reducesDepth(AVSampleFormat in, AVSampleFormat out)
{
    const AVSampleFormat from = av_get_packed_sample_fmt(in);
    const AVSampleFormat to = av_get_packed_sample_fmt(out);
    if (to != AV_SAMPLE_FMT_S16 && to != AV_SAMPLE_FMT_U8)
        return false;
    return from == AV_SAMPLE_FMT_FLT || from == AV_SAMPLE_FMT_DBL ||
           av_get_bytes_per_sample(from) > av_get_bytes_per_sample(to);
}

} // namespace

AudioPipeline::AudioPipeline(AudioEncoder& encoder) : m_encoder(encoder), m_spec(encoder.spec()) {}

AudioPipeline::~AudioPipeline()
{
    swr_free(&m_swr);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    freeSamples(m_out);
    freeSamples(m_chunk);
    av_channel_layout_uninit(&m_inLayout);
}

bool AudioPipeline::feed(const AVFrame* frame, int offset, int count, QString& error)
{
    const auto format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const size_t step = size_t(av_get_bytes_per_sample(format)) * size_t(planar ? 1 : channels);
    const uint8_t* in[AV_NUM_DATA_POINTERS * 8] = {};
    const int planes = planar ? channels : 1;
    if (planes > int(std::size(in))) {
        error = QStringLiteral("The source has too many channels.");
        return false;
    }
    for (int p = 0; p < planes; ++p)
        in[p] = frame->extended_data[p] + size_t(offset) * step;
    return feed(in, format, frame->sample_rate, frame->ch_layout, count, error);
}

bool AudioPipeline::feed(const uint8_t* const* planes, AVSampleFormat format, int sampleRate,
                         const AVChannelLayout& layout, int count, QString& error)
{
    if (!configure(format, sampleRate, layout, error))
        return false;
    return convert(const_cast<const uint8_t**>(planes), count, error);
}

bool AudioPipeline::finish(QString& error)
{
    if (m_swr && !convert(nullptr, 0, error))
        return false;
    return drain(true, error);
}

bool AudioPipeline::configure(AVSampleFormat format, int sampleRate, const AVChannelLayout& layout,
                              QString& error)
{
    if (m_swr && format == m_inFormat && sampleRate == m_inRate &&
        av_channel_layout_compare(&layout, &m_inLayout) == 0)
        return true;
    if (m_swr && !convert(nullptr, 0, error)) // what the old settings still hold
        return false;
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
    // A layout of unknown order is taken as the usual one for its channel count.
    AVChannelLayout inLayout{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &layout);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_spec.channels);
    int rc = swr_alloc_set_opts2(&m_swr, &outLayout, m_spec.format, m_spec.sampleRate, &inLayout,
                                 format, sampleRate, 0, nullptr);
    // A mono source goes to both channels at its own level: the library's own matrix takes it for
    // a centre channel and lowers it by 3 dB on each side.
    if (rc >= 0 && inLayout.nb_channels == 1 && m_spec.channels == 2) {
        const double bothAtFullLevel[2] = {1.0, 1.0};
        rc = swr_set_matrix(m_swr, bothAtFullLevel, 1);
    }
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    // Rounding to fewer bits turns quiet passages into distortion that follows the signal;
    // triangular dither turns it into a steady, faint hiss instead.
    if (rc >= 0 && reducesDepth(format, m_spec.format))
        av_opt_set_int(m_swr, "dither_method", SWR_DITHER_TRIANGULAR, 0);
    if (rc < 0 || swr_init(m_swr) < 0) {
        error = QStringLiteral("Cannot convert the source's samples to the output format.");
        return false;
    }
    av_channel_layout_copy(&m_inLayout, &layout);
    m_inFormat = format;
    m_inRate = sampleRate;
    if (!m_fifo)
        m_fifo = av_audio_fifo_alloc(m_spec.format, m_spec.channels, 8192);
    if (!m_fifo) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    return true;
}

bool AudioPipeline::convert(const uint8_t** in, int count, QString& error)
{
    const int room = swr_get_out_samples(m_swr, count);
    if (room <= 0 && !in)
        return true;
    if (!reserveSamples(m_out, m_outCapacity, room, m_spec)) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    const int got = swr_convert(m_swr, m_out, m_outCapacity, in, count);
    leaveVectorStateClean();
    if (got < 0) {
        error = QStringLiteral("Sample conversion failed.");
        return false;
    }
    if (got > 0 && av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_out), got) < got) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    return drain(false, error);
}

bool AudioPipeline::drain(bool all, QString& error)
{
    if (!m_fifo)
        return true;
    const int chunk = m_spec.frameSize > 0 ? m_spec.frameSize : 4096;
    if (!reserveSamples(m_chunk, m_chunkCapacity, chunk, m_spec)) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    while (av_audio_fifo_size(m_fifo) >= chunk || (all && av_audio_fifo_size(m_fifo) > 0)) {
        const int n = std::min(chunk, av_audio_fifo_size(m_fifo));
        av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_chunk), n);
        if (!m_encoder.write(m_chunk, n, error))
            return false;
    }
    return true;
}
