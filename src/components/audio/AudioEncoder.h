#pragma once

#include "components/audio/AudioTags.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/samplefmt.h>
}

// The Error text of a failed write to the output, with its reason (by default the system's).
inline QString outputWriteError(const QString& reason)
{
    return QStringLiteral("Cannot write the output file: %1").arg(reason);
}
inline QString outputWriteError()
{
    return outputWriteError(QString::fromLocal8Bit(strerror(errno)));
}

// The PCM an encoder takes: the pipeline resamples the source to it.
struct PcmSpec {
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int frameSize = 0; // samples per write() call; 0 = any count
};

// What the decoder delivers.
struct SourceFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 16; // the source's precision (16 for lossy sources)
};

// One output format. Used on the worker thread only: prepare, open, write..., finish.
class AudioEncoder {
public:
    AudioEncoder() = default;
    virtual ~AudioEncoder() = default;
    // Encoders own libraries' state and open files: one owner each.
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;
    // Decides the PCM it takes, given the source's; false with a reason when the settings
    // cannot be encoded.
    virtual bool prepare(const SourceFormat& source, QString& error) = 0;
    PcmSpec spec() const { return m_spec; }
    // What prepare() had to change of the settings because the encoder cannot do them (a bit
    // rate the sample rate does not allow...), one sentence each, for the job's log.
    QStringList notices() const { return m_notices; }
    // Creates the output file at `path` (which exists, empty) carrying `tags`.
    [[nodiscard]] virtual bool open(const QString& path, const AudioTags& tags, QString& error) = 0;
    // `data` holds one plane per channel for planar formats, else one interleaved plane.
    [[nodiscard]] virtual bool write(const uint8_t* const* data, int samples, QString& error) = 0;
    // Flushes and closes the file; the file is complete when this returns true.
    [[nodiscard]] virtual bool finish(QString& error) = 0;
    // The job's abort flag, for encoders that can spend long inside one call: once it is set,
    // that call may end early with an error.
    virtual void setAbortFlag(const std::atomic<bool>* /*flag*/) {}
    // How many samples the job expects to write (0: unknown), given before open(), for encoders
    // that lay their file out around its length.
    virtual void setExpectedSamples(int64_t /*samples*/) {}
    // The source's pictures, given before open(), for encoders whose format holds pictures.
    virtual void setPictures(const QList<AudioPicture>& /*pictures*/) {}

protected:
    PcmSpec m_spec; // set by prepare()
    QStringList m_notices;
};
