#include "components/audio/ConversionJob.h"

#include "components/audio/ApeOutput.h"
#include "components/audio/AudioCatalog.h"
#include "components/audio/AudioSource.h"
#include "components/audio/FfmpegEncoder.h"
#include "components/audio/LameEncoder.h"
#include "components/audio/VorbisEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace {

ConversionResult failure(int32_t code, const QString& text)
{
    ConversionResult r;
    r.outcome = ConversionResult::Failed;
    r.code = code;
    r.text = text;
    return r;
}

std::unique_ptr<AudioEncoder> makeEncoder(const ConversionRequest& rq, int32_t& code,
                                          QString& error)
{
    code = ceFormat;
    switch (rq.outputFormat) {
    case 1: {
        const char* enc = rq.wav.iBitsPerSample == 8 ? "pcm_u8" : "pcm_s16le";
        if (rq.wav.iBitsPerSample != 0 && rq.wav.iBitsPerSample != 8
            && rq.wav.iBitsPerSample != 16) {
            error = QStringLiteral("WAV output supports 8 or 16 bits per sample, not %1.")
                        .arg(rq.wav.iBitsPerSample);
            return nullptr;
        }
        if (rq.wav.iChannels < 0 || rq.wav.iChannels > 2 || rq.wav.lSampleRate < 0) {
            error = QStringLiteral("Unsupported WAV settings: %1 Hz, %2 channel(s).")
                        .arg(rq.wav.lSampleRate)
                        .arg(rq.wav.iChannels);
            return nullptr;
        }
        return std::make_unique<FfmpegEncoder>(enc, "wav", rq.wav.lSampleRate, rq.wav.iChannels,
                                               0);
    }
    case 2: {
        const AcmFormatTag* tag = AudioCatalog::findAcmFormatTag(rq.acm.sFormatTag);
        const AcmFormat* format = tag ? AudioCatalog::findAcmFormat(*tag, rq.acm.sFormatName)
                                      : nullptr;
        if (!format) {
            error = QStringLiteral("Unknown ACM format: %1, %2")
                        .arg(rq.acm.sFormatTag, rq.acm.sFormatName);
            return nullptr;
        }
        return std::make_unique<FfmpegEncoder>(AudioCatalog::acmEncoderFor(*tag, *format), "wav",
                                               format->sampleRate, format->channels,
                                               format->bitRate);
    }
    case 3: return std::make_unique<LameEncoder>(rq.mp3);
    case 4: {
        const auto& codecs = AudioCatalog::wmaCodecs();
        const int32_t c = rq.wma.lCodecIndex;
        const int32_t f = rq.wma.lFormatIndex;
        if (c < 0 || size_t(c) >= codecs.size() || f < 0
            || size_t(f) >= codecs[size_t(c)].formats.size()) {
            error = QStringLiteral("Unknown WMA format: codec %1, format %2.").arg(c).arg(f);
            return nullptr;
        }
        const WmaCodec& codec = codecs[size_t(c)];
        const WmaFormat& format = codec.formats[size_t(f)];
        return std::make_unique<FfmpegEncoder>(codec.encoder, "asf", format.sampleRate,
                                               format.channels, format.bitRate);
    }
    case 5: return std::make_unique<VorbisEncoder>(rq.ogg);
    case 6: return createApeEncoder(rq.apeLevel, error);
    default:
        error = QStringLiteral("Unknown output format %1.").arg(rq.outputFormat);
        return nullptr;
    }
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (stat(QFile::encodeName(a).constData(), &sa) != 0
        || stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Resamples decoded frames into the encoder's format and hands it whole frames.
class Pipeline {
public:
    Pipeline(AudioEncoder& encoder, const PcmSpec& spec) : m_encoder(encoder), m_spec(spec) {}
    ~Pipeline()
    {
        swr_free(&m_swr);
        if (m_fifo)
            av_audio_fifo_free(m_fifo);
        if (m_out)
            av_freep(&m_out[0]);
        av_freep(&m_out);
        if (m_chunk)
            av_freep(&m_chunk[0]);
        av_freep(&m_chunk);
        av_channel_layout_uninit(&m_inLayout);
    }

    // Feeds `count` samples of `frame` starting at sample `offset`.
    bool feed(const AVFrame* frame, int offset, int count, QString& error)
    {
        if (!configure(frame, error))
            return false;
        const auto fmt = AVSampleFormat(frame->format);
        const int channels = frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(fmt);
        const int step = av_get_bytes_per_sample(fmt) * (planar ? 1 : channels);
        const uint8_t* in[AV_NUM_DATA_POINTERS * 8] = {};
        const int planes = planar ? channels : 1;
        if (planes > int(std::size(in))) {
            error = QStringLiteral("The source has too many channels.");
            return false;
        }
        for (int p = 0; p < planes; ++p)
            in[p] = frame->extended_data[p] + size_t(offset) * size_t(step);
        return convert(in, count, error);
    }

    bool finish(QString& error)
    {
        if (m_swr && !convert(nullptr, 0, error))
            return false;
        return drain(true, error);
    }

    int64_t samplesOut() const { return m_samplesOut; }

private:
    bool configure(const AVFrame* frame, QString& error)
    {
        const bool same = m_swr && frame->format == m_inFormat && frame->sample_rate == m_inRate
                          && av_channel_layout_compare(&frame->ch_layout, &m_inLayout) == 0;
        if (same)
            return true;
        if (m_swr && !convert(nullptr, 0, error)) // flush what the old settings hold
            return false;
        swr_free(&m_swr);
        av_channel_layout_uninit(&m_inLayout);
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&m_inLayout, frame->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&m_inLayout, &frame->ch_layout);
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, m_spec.channels);
        int rc = swr_alloc_set_opts2(&m_swr, &outLayout, m_spec.format, m_spec.sampleRate,
                                     &m_inLayout, AVSampleFormat(frame->format),
                                     frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (rc < 0 || swr_init(m_swr) < 0) {
            error = QStringLiteral("Cannot convert the source's samples to the output format.");
            return false;
        }
        // Compare against the frame's own layout next time, as given.
        av_channel_layout_uninit(&m_inLayout);
        av_channel_layout_copy(&m_inLayout, &frame->ch_layout);
        m_inFormat = frame->format;
        m_inRate = frame->sample_rate;
        if (!m_fifo)
            m_fifo = av_audio_fifo_alloc(m_spec.format, m_spec.channels, 8192);
        return m_fifo != nullptr;
    }

    bool convert(const uint8_t** in, int count, QString& error)
    {
        const int room = swr_get_out_samples(m_swr, count);
        if (room <= 0 && !in)
            return true;
        if (room > m_outCapacity) {
            if (m_out)
                av_freep(&m_out[0]);
            av_freep(&m_out);
            if (av_samples_alloc_array_and_samples(&m_out, nullptr, m_spec.channels, room,
                                                   m_spec.format, 0)
                < 0) {
                error = QStringLiteral("Out of memory.");
                return false;
            }
            m_outCapacity = room;
        }
        const int got = swr_convert(m_swr, m_out, m_outCapacity, in, count);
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

    bool drain(bool all, QString& error)
    {
        if (!m_fifo)
            return true;
        const int chunk = m_spec.frameSize > 0 ? m_spec.frameSize : 4096;
        while (av_audio_fifo_size(m_fifo) >= chunk || (all && av_audio_fifo_size(m_fifo) > 0)) {
            const int n = std::min(chunk, av_audio_fifo_size(m_fifo));
            if (chunk > m_chunkCapacity) {
                if (m_chunk)
                    av_freep(&m_chunk[0]);
                av_freep(&m_chunk);
                if (av_samples_alloc_array_and_samples(&m_chunk, nullptr, m_spec.channels, chunk,
                                                       m_spec.format, 0)
                    < 0) {
                    error = QStringLiteral("Out of memory.");
                    return false;
                }
                m_chunkCapacity = chunk;
            }
            av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_chunk), n);
            if (!m_encoder.write(m_chunk, n, error))
                return false;
            m_samplesOut += n;
        }
        return true;
    }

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
    int64_t m_samplesOut = 0;
};

} // namespace

QString createTempBeside(const QString& target)
{
    const QFileInfo info(target);
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(rd() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        const QString path = info.absoluteDir().filePath(name);
        // 0666 less the umask, like any new file, so the renamed output gets normal permissions.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

ConversionResult runConversion(const ConversionRequest& rq, const std::atomic<bool>& abort,
                               const std::function<void(int)>& progress)
{
    const QFileInfo in(rq.inputFile);
    if (rq.inputFile.isEmpty())
        return failure(ceInputFile, QStringLiteral("No source file was given."));
    if (!in.exists())
        return failure(ceInputFile,
                       QStringLiteral("The source file does not exist: %1").arg(rq.inputFile));
    if (in.isDir())
        return failure(ceInputFile,
                       QStringLiteral("The source is a folder, not a file: %1").arg(rq.inputFile));
    const QFileInfo out(rq.outputFile);
    if (rq.outputFile.isEmpty())
        return failure(ceOutputFile, QStringLiteral("No output file was given."));
    if (out.isDir())
        return failure(ceOutputFile,
                       QStringLiteral("The output is a folder: %1").arg(rq.outputFile));
    if (!out.absoluteDir().exists())
        return failure(ceOutputFile, QStringLiteral("The output folder does not exist: %1")
                                         .arg(out.absolutePath()));
    if (sameFile(rq.inputFile, rq.outputFile))
        return failure(ceSameFile, QStringLiteral("The output file is the source file."));

    QString error;
    int32_t code = ceFormat;
    std::unique_ptr<AudioEncoder> encoder = makeEncoder(rq, code, error);
    if (!encoder)
        return failure(code, error);

    AudioSource source;
    if (!source.open(rq.inputFile, error))
        return failure(ceNoAudio, error);
    const SourceFormat format{source.sampleRate(), source.channels(), source.bitsPerSample()};
    if (!encoder->prepare(format, error))
        return failure(ceFormat, error);

    const int64_t rate = source.sampleRate();
    int64_t first = 0;
    int64_t last = -1; // exclusive; -1 = to the end of the source
    if (rq.hasRange) {
        first = int64_t(std::max(rq.rangeStart, 0)) * rate;
        if (rq.rangeLength > 0)
            last = first + int64_t(rq.rangeLength) * rate;
    }
    int64_t expected = source.expectedSamples();
    if (expected >= 0) {
        if (last < 0 || last > expected)
            expected = expected - first;
        else
            expected = last - first;
    } else if (last >= 0) {
        expected = last - first;
    }

    const QString temp = createTempBeside(rq.outputFile);
    if (temp.isEmpty())
        return failure(ceOutputFile, QStringLiteral("Cannot create a file in %1: %2")
                                         .arg(out.absolutePath(),
                                              QString::fromLocal8Bit(strerror(errno))));
    auto discard = [&](ConversionResult r) {
        encoder.reset(); // closes its file before it is removed
        QFile::remove(temp);
        return r;
    };
    if (!encoder->open(temp, rq.tags, error))
        return discard(failure(ceOutputFile, error));

    Pipeline pipeline(*encoder, encoder->spec());

    source.seekNear(first);
    int64_t taken = 0;
    int lastPercent = -1;
    bool pastEnd = false;
    while (!pastEnd) {
        if (abort.load(std::memory_order_relaxed)) {
            ConversionResult r;
            r.outcome = ConversionResult::Aborted;
            return discard(r);
        }
        AVFrame* frame = nullptr;
        const AudioSource::Read read = source.next(frame, error);
        if (read == AudioSource::Read::Failed)
            return discard(failure(ceNoAudio, error));
        if (read == AudioSource::Read::End)
            break;
        const int64_t pos = source.framePosition();
        int64_t from = std::max(first, pos);
        int64_t to = pos + frame->nb_samples;
        if (last >= 0 && to >= last) {
            to = last;
            pastEnd = true;
        }
        if (to > from) {
            if (!pipeline.feed(frame, int(from - pos), int(to - from), error))
                return discard(failure(ceEncoding, error));
            taken += to - from;
        }
        int percent = 0;
        if (expected > 0)
            percent = int(std::min<int64_t>(99, taken * 100 / expected));
        else
            percent = int(std::min(99.0, source.byteProgress() * 100));
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    if (taken == 0) {
        if (rq.hasRange && first > 0)
            return discard(failure(ceRange, QStringLiteral("The range starts after the end of "
                                                           "the source.")));
        return discard(failure(ceNoAudio, QStringLiteral("No audio could be decoded from the "
                                                         "source file.")));
    }
    if (!pipeline.finish(error) || !encoder->finish(error))
        return discard(failure(ceEncoding, error));
    if (abort.load()) {
        ConversionResult r;
        r.outcome = ConversionResult::Aborted;
        return discard(r);
    }
    encoder.reset();
    ConversionResult r;
    r.outcome = ConversionResult::Completed;
    r.tempFile = temp;
    return r;
}
