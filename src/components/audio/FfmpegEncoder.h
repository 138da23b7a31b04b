#pragma once

#include "components/audio/AudioEncoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// An FFmpeg encoder writing into an FFmpeg container: WAV, the WAV codecs and WMA.
class FfmpegEncoder : public AudioEncoder {
public:
    // sampleRate / channels 0 = the source's; bitRate 0 = the codec's own.
    FfmpegEncoder(const char* encoder, const char* muxer, int sampleRate, int channels,
                  int bitRate);
    ~FfmpegEncoder() override;

    bool prepare(const SourceFormat& source, QString& error) override;
    bool open(const QString& path, const AudioTags& tags, QString& error) override;
    bool write(const uint8_t* const* data, int samples, QString& error) override;
    bool finish(QString& error) override;

private:
    [[nodiscard]] bool drain(QString& error);

    const char* m_encoderName;
    const char* m_muxerName;
    int m_rate;
    int m_channels;
    int m_bitRate;
    bool m_padLastFrame = false;
    AVCodecContext* m_enc = nullptr;
    AVFormatContext* m_mux = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int64_t m_pts = 0;
};
