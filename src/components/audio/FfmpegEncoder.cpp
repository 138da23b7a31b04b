/*
 * An AudioEncoder built on libavcodec and libavformat. prepare must run first: it finds the
 * encoder by name, fixes the rate, channels and sample format, opens the codec and publishes the
 * PCM spec. open creates the named muxer for the path with one stream copied from the codec
 * context, sets the tags, opens the file and writes the header. write turns each block of samples
 * into one frame and passes every finished packet to the muxer, and finish flushes the codec,
 * writes the trailer and closes the file.
 */
#include "components/audio/FfmpegEncoder.h"

#include "components/audio/AvError.h"

#include <QFile>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

// Empty values are skipped so that no blank tag is written. The text is stored as UTF-8.
void setTag(AVDictionary** dict, const char* key, const QString& value)
{
    if (!value.isEmpty())
        av_dict_set(dict, key, value.toUtf8().constData(), 0);
}

} // namespace

FfmpegEncoder::FfmpegEncoder(const char* encoder, const char* muxer, int sampleRate, int channels,
                             int bitRate)
    : m_encoderName(encoder), m_muxerName(muxer), m_rate(sampleRate), m_channels(channels),
      m_bitRate(bitRate)
{
}

// pb is still set only when finish did not close it, for example after a failure or an abort,
// because avio_closep clears the pointer.
FfmpegEncoder::~FfmpegEncoder()
{
    if (m_mux) {
        if (m_mux->pb)
            avio_closep(&m_mux->pb);
        avformat_free_context(m_mux);
    }
    avcodec_free_context(&m_enc);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool FfmpegEncoder::prepare(const SourceFormat& source, QString& error)
{
    const int sourceRate = source.sampleRate;
    const int sourceChannels = source.channels;
    const AVCodec* codec = avcodec_find_encoder_by_name(m_encoderName);
    if (!codec) {
        error = QStringLiteral("The %1 encoder is not available.").arg(m_encoderName);
        return false;
    }
    m_enc = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_enc || !m_frame || !m_packet) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    // A zero from the constructor means the source's value is used.
    const int rate = m_rate > 0 ? m_rate : sourceRate;
    const int channels = m_channels > 0 ? m_channels : sourceChannels;
    m_enc->sample_rate = rate;
    av_channel_layout_default(&m_enc->ch_layout, channels);
    // The codec's first listed sample format is taken, and 16-bit is assumed when the codec lists
    // none.
    m_enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // A time base of 1/rate lets each pts count samples.
    m_enc->time_base = {1, rate};
    if (m_bitRate > 0)
        m_enc->bit_rate = m_bitRate;
    int rc = avcodec_open2(m_enc, codec, nullptr);
    if (rc < 0) {
        error = QStringLiteral("The %1 encoder refuses %2 Hz, %3 channel(s)%4: %5")
                    .arg(QString::fromLatin1(m_encoderName))
                    .arg(rate)
                    .arg(channels)
                    .arg(m_bitRate > 0 ? QStringLiteral(", %1 bit/s").arg(m_bitRate) : QString())
                    .arg(avErrorText(rc));
        return false;
    }
    // The frame size is variable when the codec accepts any size or reports none, as PCM codecs
    // do. Padding is needed only for a fixed frame size whose codec refuses a short last frame.
    // The spec's frameSize is 4096 when the size is variable, otherwise the codec's own size.
    const bool variable =
        (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || m_enc->frame_size <= 0;
    m_padLastFrame = !variable && !(codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    m_spec.sampleRate = rate;
    m_spec.channels = channels;
    m_spec.format = m_enc->sample_fmt;
    m_spec.frameSize = variable ? 4096 : m_enc->frame_size;
    return true;
}

// The stream parameters are copied from the codec context, so prepare must have succeeded first.
// Failures to open, write the header or write data go through outputWriteError, while a failure to
// create the container does not.
bool FfmpegEncoder::open(const QString& path, const AudioTags& tags, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_alloc_output_context2(&m_mux, nullptr, m_muxerName, name.constData());
    if (rc < 0 || !m_mux) {
        error = QStringLiteral("Cannot create the output: %1").arg(avErrorText(rc));
        return false;
    }
    m_stream = avformat_new_stream(m_mux, nullptr);
    if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, m_enc) < 0) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    m_stream->time_base = m_enc->time_base;
    setTag(&m_mux->metadata, "title", tags.sTitle);
    setTag(&m_mux->metadata, "artist", tags.sArtist);
    setTag(&m_mux->metadata, "album", tags.sAlbum);
    // The ASF muxer passes unknown names through, and readers look for the year as WM/Year.
    const bool asf = strcmp(m_muxerName, "asf") == 0;
    setTag(&m_mux->metadata, asf ? "WM/Year" : "date", tags.sYear);
    setTag(&m_mux->metadata, "comment", tags.sComment);
    setTag(&m_mux->metadata, "genre", tags.sGenre);
    setTag(&m_mux->metadata, "track", tags.sTrack);
    rc = avio_open(&m_mux->pb, name.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = outputWriteError(avErrorText(rc));
        return false;
    }
    rc = avformat_write_header(m_mux, nullptr);
    if (rc < 0) {
        error = outputWriteError(avErrorText(rc));
        return false;
    }
    return true;
}

// Takes every packet the codec has ready. EAGAIN, meaning the codec needs more input, and EOF,
// meaning it has been flushed, both count as success.
bool FfmpegEncoder::drain(QString& error)
{
    for (;;) {
        int rc = avcodec_receive_packet(m_enc, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            error = QStringLiteral("Encoding failed: %1").arg(avErrorText(rc));
            return false;
        }
        // Timestamps move from the codec's 1/rate base to the stream's, which
        // avformat_write_header may have changed.
        av_packet_rescale_ts(m_packet, m_enc->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        rc = av_interleaved_write_frame(m_mux, m_packet);
        if (rc < 0) {
            error = outputWriteError(avErrorText(rc));
            return false;
        }
    }
}

// The data must already be in the spec's sample format and channel count, because av_samples_copy
// does not convert. Example: with a fixed 1024-sample frame and no short last frame allowed, a
// final 300 samples make a 1024-sample frame of 300 copied samples and 724 of silence. pts still
// advances by only 300.
bool FfmpegEncoder::write(const uint8_t* const* data, int samples, QString& error)
{
    if (samples <= 0)
        return true;
    // The previous buffer is released so that av_frame_get_buffer allocates a fresh one, since the
    // codec may still hold a reference to the old one.
    av_frame_unref(m_frame);
    const int frameSamples = m_padLastFrame ? std::max(samples, m_spec.frameSize) : samples;
    m_frame->nb_samples = frameSamples;
    m_frame->format = m_enc->sample_fmt;
    m_frame->sample_rate = m_enc->sample_rate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_enc->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame, 0) < 0) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    av_samples_copy(m_frame->extended_data, const_cast<uint8_t* const*>(data), 0, 0, samples,
                    m_spec.channels, m_enc->sample_fmt);
    if (frameSamples > samples)
        av_samples_set_silence(m_frame->extended_data, samples, frameSamples - samples,
                               m_spec.channels, m_enc->sample_fmt);
    m_frame->pts = m_pts;
    m_pts += samples;
    int rc = avcodec_send_frame(m_enc, m_frame);
    if (rc < 0) {
        error = QStringLiteral("Encoding failed: %1").arg(avErrorText(rc));
        return false;
    }
    return drain(error);
}

bool FfmpegEncoder::finish(QString& error)
{
    // A null frame starts the flush. EOF means the codec was already flushed and is tolerated.
    int rc = avcodec_send_frame(m_enc, nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        error = QStringLiteral("Encoding failed: %1").arg(avErrorText(rc));
        return false;
    }
    if (!drain(error))
        return false;
    rc = av_write_trailer(m_mux);
    if (rc < 0) {
        error = outputWriteError(avErrorText(rc));
        return false;
    }
    // pb->error is read before the close frees pb, so an earlier write error is reported even when
    // the close itself succeeds.
    const int ioError = m_mux->pb->error;
    rc = avio_closep(&m_mux->pb);
    if (rc >= 0 && ioError < 0)
        rc = ioError;
    if (rc < 0) {
        error = outputWriteError(avErrorText(rc));
        return false;
    }
    return true;
}
