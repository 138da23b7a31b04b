#include "components/audio/ConversionJob.h"

#include "components/audio/ApeOutput.h"
#include "components/audio/AudioCatalog.h"
#include "components/audio/AudioPipeline.h"
#include "components/audio/AudioSource.h"
#include "components/audio/FfmpegEncoder.h"
#include "components/audio/LameEncoder.h"
#include "components/audio/VorbisEncoder.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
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

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    if (stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Not every format can hold no audio at all (FFmpeg reads no MP3 stream of a frame or two,
// APE refuses it), so an output with nothing to convert gets one silent sample.
bool feedSilentSample(AudioPipeline& pipeline, int rate, int channels, QString& error)
{
    const std::vector<int16_t> silence(size_t(channels), 0);
    const auto* plane = reinterpret_cast<const uint8_t*>(silence.data());
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    const bool fed = pipeline.feed(&plane, AV_SAMPLE_FMT_S16, rate, layout, 1, error);
    av_channel_layout_uninit(&layout);
    return fed;
}

// Refuses a request whose files cannot serve: nothing to read, or nowhere safe to write.
std::optional<ConversionResult> checkFiles(const ConversionRequest& rq)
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
    // A device or pipe could feed the decoder for ever.
    if (!in.isFile())
        return failure(ceInputFile,
                       QStringLiteral("The source is not a regular file: %1").arg(rq.inputFile));
    if (std::optional<ConversionResult> refused = checkOutputFile(rq.outputFile))
        return refused;
    if (sameFile(rq.inputFile, rq.outputFile))
        return failure(ceSameFile, QStringLiteral("The output file is the source file."));
    return std::nullopt;
}

// The samples of the source that the request wants, at the source's rate.
struct SampleRange {
    int64_t rate = 0;
    int64_t first = 0;
    int64_t last = -1;     // exclusive; -1 = to the end of the source
    int64_t expected = -1; // how many will come, -1 unknown
};

SampleRange planRange(const ConversionRequest& rq, const AudioSource& source)
{
    SampleRange r;
    r.rate = source.sampleRate();
    r.first = int64_t(std::max(rq.rangeStart, 0)) * r.rate;
    if (rq.rangeLength > 0)
        r.last = r.first + int64_t(rq.rangeLength) * r.rate;
    const int64_t length = source.expectedSamples();
    if (length >= 0)
        r.expected = (r.last < 0 || r.last > length) ? length - r.first : r.last - r.first;
    else if (r.last >= 0)
        r.expected = r.last - r.first;
    return r;
}

// A range that gave no samples: a mistake, or a start just at the end of the source.
ConversionResult endOfRange(AudioSource& source, AudioPipeline& pipeline, const SampleRange& range,
                            int64_t taken, int64_t decodedEnd)
{
    ConversionResult done;
    done.outcome = ConversionResult::Completed;
    if (taken > 0)
        return done;
    if (range.first == 0)
        return failure(ceNoAudio, QStringLiteral("No audio could be decoded from the source "
                                                 "file."));
    // Lengths read from headers may run a few milliseconds past the decoded end, and callers
    // start a part anywhere below such a length: a range that starts that close to the end ends
    // with the source, in a near-empty output. A start well past the end is a mistake.
    if (decodedEnd == 0 || range.first - decodedEnd > range.rate / 10)
        return failure(ceRange, QStringLiteral("The range starts after the end of the source."));
    QString error;
    if (!feedSilentSample(pipeline, source.sampleRate(), source.channels(), error))
        return failure(ceEncoding, error);
    return done;
}

// Decodes the range into the pipeline, reporting whole percents. Completed when the range is
// through (the output is not finished yet); Aborted as soon as the flag is seen.
ConversionResult copyRange(AudioSource& source, AudioPipeline& pipeline, const SampleRange& range,
                           const std::atomic<bool>& abort, const std::function<void(int)>& progress)
{
    QString error;
    int64_t taken = 0;
    int64_t decodedEnd = 0;
    int lastPercent = -1;
    bool pastEnd = false;
    while (!pastEnd) {
        if (abort.load(std::memory_order_relaxed)) {
            ConversionResult r;
            r.outcome = ConversionResult::Aborted;
            return r;
        }
        AVFrame* frame = nullptr;
        const AudioSource::Read read = source.next(frame, error);
        if (read == AudioSource::Read::Failed)
            return failure(source.readFailed() ? ceInputFile : ceNoAudio, error);
        if (read == AudioSource::Read::End)
            break;
        const int64_t pos = source.framePosition();
        decodedEnd = std::max(decodedEnd, pos + frame->nb_samples);
        const int64_t from = std::max(range.first, pos);
        int64_t to = pos + frame->nb_samples;
        if (range.last >= 0 && to >= range.last) {
            to = range.last;
            pastEnd = true;
        }
        if (to > from) {
            if (!pipeline.feed(frame, int(from - pos), int(to - from), error))
                return failure(ceEncoding, error);
            taken += to - from;
        }
        const int percent = range.expected > 0
                                ? int(std::min<int64_t>(99, taken * 100 / range.expected))
                                : int(std::min(99.0, source.byteProgress() * 100));
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    return endOfRange(source, pipeline, range, taken, decodedEnd);
}

} // namespace

std::unique_ptr<AudioEncoder> createEncoder(const ConversionRequest& rq, QString& error)
{
    switch (rq.outputFormat) {
    case 1: {
        const char* enc = rq.wav.iBitsPerSample == 8 ? "pcm_u8" : "pcm_s16le";
        if (rq.wav.iBitsPerSample != 0 && rq.wav.iBitsPerSample != 8 &&
            rq.wav.iBitsPerSample != 16) {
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
        return std::make_unique<FfmpegEncoder>(enc, "wav", rq.wav.lSampleRate, rq.wav.iChannels, 0);
    }
    case 2: {
        const AcmFormatTag* tag = AudioCatalog::findAcmFormatTag(rq.acm.sFormatTag);
        const AcmFormat* format =
            tag ? AudioCatalog::findAcmFormat(*tag, rq.acm.sFormatName) : nullptr;
        if (!format) {
            error = QStringLiteral("Unknown ACM format: %1, %2")
                        .arg(rq.acm.sFormatTag, rq.acm.sFormatName);
            return nullptr;
        }
        return std::make_unique<FfmpegEncoder>(AudioCatalog::acmEncoderFor(*tag, *format), "wav",
                                               format->sampleRate, format->channels,
                                               format->bitRate);
    }
    case 3:
        return std::make_unique<LameEncoder>(rq.mp3);
    case 4: {
        const int32_t c = rq.wma.lCodecIndex;
        const int32_t f = rq.wma.lFormatIndex;
        const WmaFormat* format = AudioCatalog::wmaFormatAt(c, f);
        if (!format) {
            error = QStringLiteral("Unknown WMA format: codec %1, format %2.").arg(c).arg(f);
            return nullptr;
        }
        return std::make_unique<FfmpegEncoder>(AudioCatalog::wmaCodecAt(c)->encoder, "asf",
                                               format->sampleRate, format->channels,
                                               format->bitRate);
    }
    case 5:
        return std::make_unique<VorbisEncoder>(rq.ogg);
    case 6:
        return createApeEncoder(rq.apeLevel, error);
    default:
        error = QStringLiteral("Unknown output format %1.").arg(rq.outputFormat);
        return nullptr;
    }
}

std::optional<ConversionResult> checkOutputFile(const QString& outputFile)
{
    const QFileInfo out(outputFile);
    if (outputFile.isEmpty())
        return failure(ceOutputFile, QStringLiteral("No output file was given."));
    if (out.isDir())
        return failure(ceOutputFile, QStringLiteral("The output is a folder: %1").arg(outputFile));
    if (!out.absoluteDir().exists())
        return failure(
            ceOutputFile,
            QStringLiteral("The output folder does not exist: %1").arg(out.absolutePath()));
    return std::nullopt;
}

ConversionResult encodeToOutput(std::unique_ptr<AudioEncoder> encoder, const ConversionRequest& rq,
                                const SourceFormat& format, int64_t expectedSamples,
                                const std::atomic<bool>& abort, const ConversionEvents& events,
                                const PcmProducer& produce)
{
    QString error;
    encoder->setAbortFlag(&abort);
    if (!encoder->prepare(format, error))
        return failure(ceFormat, error);
    for (const QString& notice : encoder->notices())
        if (events.notice)
            events.notice(notice);
    encoder->setExpectedSamples(std::max<int64_t>(expectedSamples, 0));

    auto output = std::make_shared<platform::AtomicFile>(rq.outputFile);
    if (!output->open())
        return failure(ceOutputFile, output->errorString());
    const QString temp = output->tempPath();
    auto discard = [&](ConversionResult r) {
        encoder.reset(); // closes its file before it is removed
        output->abort();
        return r;
    };
    auto aborted = [&] {
        ConversionResult r;
        r.outcome = ConversionResult::Aborted;
        return discard(r);
    };
    AudioTags tags = rq.tags;
    tags.clearBlanks();
    if (!encoder->open(temp, tags, error))
        return discard(failure(ceOutputFile, error));

    AudioPipeline pipeline(*encoder);
    ConversionResult r = produce(pipeline);
    // An encoder that watches the flag fails when it is set: that is the abort, not an error.
    if (r.outcome == ConversionResult::Completed &&
        (!pipeline.finish(error) || !encoder->finish(error)))
        r = failure(ceEncoding, error);
    if (abort.load())
        return aborted();
    if (r.outcome != ConversionResult::Completed)
        return discard(r);
    encoder.reset();
    // The data reaches the disk here, so the rename that the caller makes is quick.
    if (!output->sync())
        return discard(failure(ceOutputFile, output->errorString()));
    r.output = std::move(output);
    return r;
}

ConversionResult runConversion(const ConversionRequest& rq, const std::atomic<bool>& abort,
                               const ConversionEvents& events)
{
    if (std::optional<ConversionResult> refused = checkFiles(rq))
        return *refused;

    QString error;
    std::unique_ptr<AudioEncoder> encoder = createEncoder(rq, error);
    if (!encoder)
        return failure(ceFormat, error);

    AudioSource source;
    if (!source.open(rq.inputFile, error))
        return failure(ceNoAudio, error);
    const SourceFormat format{source.sampleRate(), source.channels(), source.bitsPerSample()};
    const SampleRange range = planRange(rq, source);
    return encodeToOutput(std::move(encoder), rq, format, range.expected, abort, events,
                          [&](AudioPipeline& pipeline) {
                              return copyRange(source, pipeline, range, abort, events.progress);
                          });
}
