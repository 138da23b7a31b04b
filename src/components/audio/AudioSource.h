#pragma once

#include "components/audio/AudioTags.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
class QIODevice;
class SourceInput;

// Decodes one audio file (any format FFmpeg reads, plus raw VOX) frame by frame. Damaged packets
// are skipped; the caller learns how many samples came out. A file that cannot be read to its
// end (an I/O error, not damaged data) fails rather than ending early.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    bool open(const QString& path, QString& error);

    int sampleRate() const;
    int channels() const;
    // Precision of the decoded samples: the source's own for PCM and lossless codecs, 16 for
    // lossy ones.
    int bitsPerSample() const;
    // The pictures the file carries (a cover), in the order of its streams.
    const QList<AudioPicture>& pictures() const { return m_pictures; }
    // Expected length in samples at sampleRate(), or -1 when the file does not say.
    int64_t expectedSamples() const { return m_expectedSamples; }
    // The decoder's codec (an AVCodecID), so that a caller may read plain PCM by itself.
    int codecId() const;

    // Positions the decoder at or before `sample`; the frames that follow report where they start
    // (framePosition), so the caller can trim exactly.
    void seekNear(int64_t sample);

    enum class Read { Frame, End, Failed };
    // Decodes the next frame into `frame` (owned by the source, valid until the next call).
    Read next(AVFrame*& frame, QString& error);
    // Sample index of the first sample of the frame last returned by next().
    int64_t framePosition() const { return m_framePosition; }
    // Fraction of the input consumed, 0..1, for progress when the length is unknown.
    double byteProgress() const;
    // True when the input ended on a failed read rather than at its end.
    bool readFailed() const { return !m_readError.isEmpty(); }

private:
    bool openVox(const QString& path, QString& error);
    // A packet of the stream into m_packet; false at the end of the input or on a read error
    // (m_readError says which).
    bool readPacket();

    std::unique_ptr<SourceInput> m_input;
    AVFormatContext* m_fmt = nullptr; // m_input's
    QString m_readError;
    AVCodecContext* m_dec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::unique_ptr<QIODevice> m_voxFile;
    int m_stream = -1;
    int64_t m_expectedSamples = -1;
    int64_t m_framePosition = 0;
    int64_t m_nextPosition = 0;
    bool m_afterSeek = false;
    bool m_inputDone = false;
    bool m_flushed = false;
    int64_t m_fileSize = 0;
    int m_badPackets = 0;
    QList<AudioPicture> m_pictures;
};
