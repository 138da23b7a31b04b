/*
 * Opens one audio file and turns it into decoded frames for a caller that pulls them one at a
 * time. open() takes one of two inputs: a SourceInput demuxer for anything FFmpeg reads, or, for a
 * name ending in .vox, a plain device whose bytes go to the OKI ADPCM decoder in fixed chunks.
 * next() drives the decoder in a loop of receive, read and send through readPacket(), drains it
 * once when the input ends, and counts damaged packets. Frame positions are counted in samples,
 * taken from the first frame's timestamp after seekNear(). byteProgress() reports how much of the
 * input has been read, and the destructor frees the packet, frame and decoder that open()
 * allocates.
 */
#include "components/audio/AudioSource.h"

#include "components/audio/AvError.h"
#include "components/audio/SourceInput.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The picture kinds as FFmpeg names them in a picture stream's "comment", in the order of the
// ID3v2 picture type numbers (FLAC and ID3 number them alike).
const char* const kPictureTypes[] = {"Other",
                                     "32x32 pixels 'file icon'",
                                     "Other file icon",
                                     "Cover (front)",
                                     "Cover (back)",
                                     "Leaflet page",
                                     "Media (e.g. label side of CD)",
                                     "Lead artist/lead performer/soloist",
                                     "Artist/performer",
                                     "Conductor",
                                     "Band/Orchestra",
                                     "Composer",
                                     "Lyricist/text writer",
                                     "Recording Location",
                                     "During recording",
                                     "During performance",
                                     "Movie/video screen capture",
                                     "A bright coloured fish",
                                     "Illustration",
                                     "Band/artist logotype",
                                     "Publisher/Studio logotype"};

// Maps an attached picture's image codec to its MIME type; any other codec gives an empty string,
// which attachedPictures takes as a picture to leave out.
QString pictureMime(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_MJPEG:
        return QStringLiteral("image/jpeg");
    case AV_CODEC_ID_PNG:
        return QStringLiteral("image/png");
    case AV_CODEC_ID_GIF:
        return QStringLiteral("image/gif");
    case AV_CODEC_ID_BMP:
        return QStringLiteral("image/bmp");
    case AV_CODEC_ID_TIFF:
        return QStringLiteral("image/tiff");
    case AV_CODEC_ID_WEBP:
        return QStringLiteral("image/webp");
    default:
        return QString();
    }
}

// The pictures FFmpeg found in the file's headers (ID3 APIC, FLAC pictures, MP4 covers). A picture
// of an image kind we cannot name is left out: a tag must say what kind of image it holds.
QList<AudioPicture> attachedPictures(const AVFormatContext* fmt)
{
    QList<AudioPicture> out;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* st = fmt->streams[i];
        // Only streams marked as attached pictures that carry bytes count; every other stream is
        // passed over.
        if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC) || st->attached_pic.size <= 0)
            continue;
        AudioPicture picture;
        picture.mimeType = pictureMime(st->codecpar->codec_id);
        if (picture.mimeType.isEmpty())
            continue;
        picture.data =
            QByteArray(reinterpret_cast<const char*>(st->attached_pic.data), st->attached_pic.size);
        if (const AVDictionaryEntry* e = av_dict_get(st->metadata, "title", nullptr, 0))
            picture.description = QString::fromUtf8(e->value);
        // The index of the matching name is the picture's type number, so a comment of "Cover
        // (back)" gives 4; with no comment, or a comment matching no name, the type keeps its
        // default of 3.
        if (const AVDictionaryEntry* e = av_dict_get(st->metadata, "comment", nullptr, 0)) {
            for (int t = 0; t < int(std::size(kPictureTypes)); ++t)
                if (qstrcmp(e->value, kPictureTypes[t]) == 0)
                    picture.type = t;
        }
        out << picture;
    }
    return out;
}

// VOX has no header, so its rate is fixed here; openVox gives the decoder this rate and one
// channel.
constexpr int kVoxRate = 8000;
constexpr int kVoxChunk = 1024; // bytes per packet: 2048 samples

} // namespace

AudioSource::AudioSource() = default;

// Each of these FFmpeg calls takes the pointer's address, frees what it points to and sets it to
// null; a pointer that a failed open() left null is passed over.
AudioSource::~AudioSource()
{
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_dec);
}

// Sets things up in a fixed order: buffers, then input, then stream info, then decoder. Any
// failure returns false with a reason in `error` and leaves what was already allocated to the
// destructor.
bool AudioSource::open(const QString& path, QString& error)
{
    // The size is taken before anything is opened; byteProgress() divides by it, and openVox
    // derives the expected length from it.
    m_fileSize = QFileInfo(path).size();
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    // Only the .vox suffix, in any case, sends the file to the headerless reader; its content is
    // not looked at.
    if (QFileInfo(path).suffix().compare(QLatin1String("vox"), Qt::CaseInsensitive) == 0)
        return openVox(path, error);

    m_input = std::make_unique<SourceInput>();
    QString why;
    if (!m_input->open(path, why)) {
        error = QStringLiteral("Cannot read the source file: %1").arg(why);
        return false;
    }
    m_fmt = m_input->context();
    // A track of a disc has no file to measure: its device knows its size.
    if (m_fileSize <= 0)
        m_fileSize = std::max<qint64>(0, m_input->size());
    // The input's own read failure is checked before FFmpeg's result, so an I/O error is reported
    // as such rather than as a file without audio.
    int rc = avformat_find_stream_info(m_fmt, nullptr);
    if (m_input->readFailed()) {
        error = QStringLiteral("Cannot read the source file: %1").arg(m_input->readError());
        return false;
    }
    if (rc < 0) {
        error = QStringLiteral("The source file holds no readable audio: %1").arg(avErrorText(rc));
        return false;
    }
    m_pictures = attachedPictures(m_fmt);
    const AVCodec* codec = nullptr;
    // The best audio stream's decoder comes back through `codec`; a stream that is found but
    // cannot be decoded leaves it null and fails here.
    m_stream = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec) {
        error = QStringLiteral("The source file holds no audio that can be decoded.");
        return false;
    }
    // Every other stream is marked for discard; readPacket still skips any of their packets that
    // arrive.
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
        if (int(i) != m_stream)
            m_fmt->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = m_fmt->streams[m_stream];
    m_dec = avcodec_alloc_context3(codec);
    if (!m_dec || avcodec_parameters_to_context(m_dec, st->codecpar) < 0) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    // The packet time base is set before the decoder opens, so the frame timestamps that next()
    // rescales after a seek are in the stream's time base.
    m_dec->pkt_timebase = st->time_base;
    rc = avcodec_open2(m_dec, codec, nullptr);
    if (rc < 0 || m_dec->sample_rate <= 0 || m_dec->ch_layout.nb_channels <= 0) {
        error = QStringLiteral("The source's audio cannot be decoded: %1")
                    .arg(rc < 0 ? avErrorText(rc) : QStringLiteral("no sample rate or channels"));
        return false;
    }
    // The stream's duration is preferred: 441000 ticks in a 1/44100 time base at 44100 Hz gives
    // 441000 samples. Failing that, the container's duration in microseconds is used, so
    // 10,000,000 at 48000 Hz gives 480000; with neither, the count stays -1.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        m_expectedSamples = av_rescale_q(st->duration, st->time_base, {1, m_dec->sample_rate});
    else if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
        m_expectedSamples = av_rescale(m_fmt->duration, m_dec->sample_rate, AV_TIME_BASE);
    return true;
}

bool AudioSource::openVox(const QString& path, QString& error)
{
    // VOX is headerless OKI ADPCM, 8 kHz mono, two samples per byte.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_OKI);
    if (!codec) {
        error = QStringLiteral("The VOX decoder is not available.");
        return false;
    }
    QString why;
    m_voxFile = openSourceDevice(path, why);
    if (!m_voxFile) {
        error = QStringLiteral("Cannot read the source file: %1").arg(why);
        return false;
    }
    m_dec = avcodec_alloc_context3(codec);
    if (!m_dec) {
        error = QStringLiteral("Out of memory.");
        return false;
    }
    // Headerless data cannot tell the decoder its rate or layout, so both are set by hand before
    // it opens.
    m_dec->sample_rate = kVoxRate;
    av_channel_layout_default(&m_dec->ch_layout, 1);
    if (avcodec_open2(m_dec, codec, nullptr) < 0) {
        error = QStringLiteral("The VOX decoder is not available.");
        return false;
    }
    // Two samples per byte: a 10,000-byte file is expected to give 20,000 samples.
    m_expectedSamples = m_fileSize * 2;
    return true;
}

int AudioSource::sampleRate() const
{
    return m_dec ? m_dec->sample_rate : 0;
}

int AudioSource::channels() const
{
    return m_dec ? m_dec->ch_layout.nb_channels : 0;
}

int AudioSource::codecId() const
{
    return m_dec ? int(m_dec->codec_id) : int(AV_CODEC_ID_NONE);
}

int AudioSource::bitsPerSample() const
{
    if (!m_dec)
        return 16;
    // A raw sample width from the decoder wins. Otherwise a lossless decoder reports the width of
    // its sample format, capped at 32 (32-bit samples give 4 × 8 = 32), and a lossy one reports
    // 16.
    if (m_dec->bits_per_raw_sample > 0)
        return m_dec->bits_per_raw_sample;
    // Float and 32-bit integer output carries more than 16 bits only from lossless sources.
    const AVCodecDescriptor* d = avcodec_descriptor_get(m_dec->codec_id);
    const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS);
    return lossless ? std::min(32, av_get_bytes_per_sample(m_dec->sample_fmt) * 8) : 16;
}

void AudioSource::seekNear(int64_t sample)
{
    // VOX decoding depends on every earlier byte, so it is read from the start and trimmed.
    if (!m_fmt || sample <= 0)
        return;
    // Half a second of margin covers decoders that need a run-in after a seek.
    int64_t target = av_rescale(sample, AV_TIME_BASE, sampleRate()) - AV_TIME_BASE / 2;
    // Example: sample 44100 at 44100 Hz is 1,000,000 microseconds, less the 500,000 margin. A
    // sample within the first half second gives a target of zero or less, so no seek is made and
    // decoding goes on from where it stands.
    if (target <= 0)
        return;
    // The target counts from the file's start, so a container whose timestamps begin later is
    // shifted by its start time.
    if (m_fmt->start_time != AV_NOPTS_VALUE)
        target += m_fmt->start_time;
    // With target as the highest allowed timestamp, the seek lands at or before it. Only a
    // successful seek flushes the decoder and makes next() read the following frame's timestamp.
    if (avformat_seek_file(m_fmt, -1, INT64_MIN, target, target, 0) >= 0) {
        avcodec_flush_buffers(m_dec);
        m_afterSeek = true;
    }
}

bool AudioSource::readPacket()
{
    av_packet_unref(m_packet);
    if (m_voxFile) {
        if (av_new_packet(m_packet, kVoxChunk) < 0) {
            m_readError = QStringLiteral("Out of memory.");
            return false;
        }
        // A short read at the end of the file shrinks the packet to the bytes read. A read of zero
        // ends the input without an error, while a negative one records the device's error.
        const qint64 got = m_voxFile->read(reinterpret_cast<char*>(m_packet->data), kVoxChunk);
        if (got < 0)
            m_readError = m_voxFile->errorString();
        if (got <= 0)
            return false;
        av_shrink_packet(m_packet, int(got));
        return true;
    }
    // Packets of other streams are released and skipped until one of the chosen stream arrives or
    // reading stops.
    for (;;) {
        av_packet_unref(m_packet);
        // Damaged data ends a demuxer's input as its end does; a failed read is told apart.
        if (av_read_frame(m_fmt, m_packet) < 0) {
            if (m_input->readFailed())
                m_readError = m_input->readError();
            return false;
        }
        if (m_packet->stream_index == m_stream)
            return true;
    }
}

// Asks the decoder for a frame first and reads and sends another packet only when none is ready.
// Once the input ends, one null packet drains the decoder; m_flushed keeps that from happening
// twice, and the decoder's end of file then gives Read::End.
AudioSource::Read AudioSource::next(AVFrame*& frame, QString& error)
{
    for (;;) {
        av_frame_unref(m_frame);
        int rc = avcodec_receive_frame(m_dec, m_frame);
        if (rc == 0) {
            int64_t pos = m_nextPosition;
            if (m_afterSeek) {
                // The first frame after a seek says where it is; after that we count.
                const int64_t ts = m_frame->best_effort_timestamp;
                if (ts != AV_NOPTS_VALUE) {
                    const AVStream* st = m_fmt->streams[m_stream];
                    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
                    // The timestamp is made relative to the stream's start and rescaled to
                    // samples; a frame with no timestamp keeps the counted position.
                    pos = av_rescale_q(ts - start, st->time_base, {1, m_dec->sample_rate});
                }
                m_afterSeek = false;
            }
            m_framePosition = pos;
            // The count carries forward: a frame of 1152 samples starting at 0 makes the next one
            // start at 1152.
            m_nextPosition = pos + m_frame->nb_samples;
            frame = m_frame;
            return Read::Frame;
        }
        if (rc == AVERROR_EOF)
            return Read::End;
        // EAGAIN only means the decoder wants more input; any other negative result counts as a
        // damaged packet, and decoding goes on.
        if (rc != AVERROR(EAGAIN) && rc < 0) {
            // A damaged frame: skip it and go on with the next packet.
            ++m_badPackets;
        }
        if (m_inputDone) {
            if (m_flushed)
                return Read::End;
            avcodec_send_packet(m_dec, nullptr);
            m_flushed = true;
            continue;
        }
        if (!readPacket()) {
            // What the decoder holds is not the end of the file: the output would be short.
            if (!m_readError.isEmpty()) {
                error = QStringLiteral("Cannot read the source file: %1").arg(m_readError);
                return Read::Failed;
            }
            m_inputDone = true;
            continue;
        }
        rc = avcodec_send_packet(m_dec, m_packet);
        if (rc < 0 && rc != AVERROR(EAGAIN))
            ++m_badPackets;
        // Past 100000 damaged packets the file is given up on rather than skipped through packet
        // by packet to its end.
        if (m_badPackets > 100000) {
            error = QStringLiteral("The source file is too damaged to decode.");
            return Read::Failed;
        }
    }
}

double AudioSource::byteProgress() const
{
    // Example: 5,000,000 bytes read of a 10,000,000-byte file gives 0.5. The clamp keeps a
    // position past the measured size at 1, and an unknown size gives 0.
    if (m_fileSize <= 0)
        return 0;
    int64_t pos = 0;
    if (m_voxFile)
        pos = m_voxFile->pos();
    else if (m_fmt && m_fmt->pb)
        pos = avio_tell(m_fmt->pb);
    return std::clamp(double(pos) / double(m_fileSize), 0.0, 1.0);
}
