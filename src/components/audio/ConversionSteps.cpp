/*
 * Shared steps for jobs that decode one or more sources into a single encoded output. startOutput
 * checks every source and the output path, then builds the target's encoder into an EncodedOutput.
 * The caller then drives that object in a fixed order: prepare lets the encoder pick its PCM, open
 * creates the temporary file and the pipeline, and copyRange feeds each source's planned range
 * into that pipeline. finish either hands over the synced temporary file or discards it. The
 * caller's abort flag is shared by reference between the job, the EncodedOutput and the encoder,
 * so each of them stops on the same signal.
 */
#include "components/audio/ConversionSteps.h"

#include "components/audio/AudioSource.h"
#include "components/audio/DiscTrackSource.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// Compares device and inode numbers, so two spellings of one path, or two hard links to one file,
// count as the same. If either stat fails, for example because the output does not exist yet, the
// files are treated as different.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    if (stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// An abort carries code 0 and no text.
ConversionResult abortedResult()
{
    ConversionResult r;
    r.outcome = ConversionResult::Aborted;
    return r;
}

// A range that gave no samples: a mistake, or a start just at the end of the source.
ConversionResult endOfRange(const SampleRange& range, int64_t taken, int64_t decodedEnd)
{
    // Example at 44100 Hz with 10 s decoded (decodedEnd 441000): a start at 10 s gives first
    // 441000, a difference of 0, so the result is Completed with an empty output. A start at 11 s
    // gives 485100, which is 44100 past the end and above the 4410-sample (100 ms) margin, so the
    // result is ceRange.
    ConversionResult done;
    done.outcome = ConversionResult::Completed;
    if (taken > 0)
        return done;
    // Nothing was taken from a range that starts at the beginning, so the source held no decodable
    // audio at all.
    if (range.first == 0)
        return conversionFailure(ceNoAudio, QStringLiteral("No audio could be decoded from the "
                                                           "source file."));
    // Lengths read from headers may run a few milliseconds past the decoded end, and callers
    // start a part anywhere below such a length: a range that starts that close to the end ends
    // with the source, in a near-empty output. A start well past the end is a mistake.
    if (decodedEnd == 0 || range.first - decodedEnd > range.rate / 10)
        return conversionFailure(ceRange,
                                 QStringLiteral("The range starts after the end of the source."));
    return done;
}

} // namespace

// The output stays null, so a failure never carries a file.
ConversionResult conversionFailure(int32_t code, const QString& text)
{
    ConversionResult r;
    r.outcome = ConversionResult::Failed;
    r.code = code;
    r.text = text;
    return r;
}

// The order matters: an empty path is refused first, and a CD track name skips the file system
// checks.
std::optional<ConversionResult> checkInputFile(const QString& path)
{
    const QFileInfo in(path);
    if (path.isEmpty())
        return conversionFailure(ceInputFile, QStringLiteral("No source file was given."));
    // A track path names no real file, so only the installed reader can tell whether it is valid:
    // the track must have a length.
    if (const std::optional<DiscTrackName> track = discTrackOf(path)) {
        QString why;
        if (!checkDiscTrack(*track, why))
            return conversionFailure(ceInputFile, why);
        return std::nullopt;
    }
    if (!in.exists())
        return conversionFailure(ceInputFile,
                                 QStringLiteral("The source file does not exist: %1").arg(path));
    if (in.isDir())
        return conversionFailure(
            ceInputFile, QStringLiteral("The source is a folder, not a file: %1").arg(path));
    // A device or pipe could feed the decoder for ever.
    if (!in.isFile())
        return conversionFailure(ceInputFile,
                                 QStringLiteral("The source is not a regular file: %1").arg(path));
    return std::nullopt;
}

// An existing file at the path is allowed, because only its folder has to exist.
std::optional<ConversionResult> checkOutputFile(const QString& path)
{
    const QFileInfo out(path);
    if (path.isEmpty())
        return conversionFailure(ceOutputFile, QStringLiteral("No output file was given."));
    if (out.isDir())
        return conversionFailure(ceOutputFile,
                                 QStringLiteral("The output is a folder: %1").arg(path));
    if (!out.absoluteDir().exists())
        return conversionFailure(
            ceOutputFile,
            QStringLiteral("The output folder does not exist: %1").arg(out.absolutePath()));
    return std::nullopt;
}

// Because sameFile is false when the output is missing, a new output always passes.
std::optional<ConversionResult> checkNotSource(const QString& input, const QString& output)
{
    if (sameFile(input, output))
        return conversionFailure(ceSameFile, QStringLiteral("The output file is the source file."));
    return std::nullopt;
}

// The first refusal wins: all sources are checked, then the output, then each source against the
// output, and only then is the encoder made. `output` is assigned only when every step succeeds.
std::optional<ConversionResult> startOutput(const QStringList& inputs, const OutputTarget& target,
                                            const std::atomic<bool>& abort,
                                            std::unique_ptr<EncodedOutput>& output)
{
    for (const QString& input : inputs)
        if (std::optional<ConversionResult> refused = checkInputFile(input))
            return refused;
    if (std::optional<ConversionResult> refused = checkOutputFile(target.outputFile))
        return refused;
    for (const QString& input : inputs)
        if (std::optional<ConversionResult> refused = checkNotSource(input, target.outputFile))
            return refused;
    QString error;
    std::unique_ptr<AudioEncoder> encoder = createEncoder(target, error);
    if (!encoder)
        return conversionFailure(ceFormat, error);
    // The EncodedOutput keeps a reference to `abort`, so the flag must outlive it.
    output = std::make_unique<EncodedOutput>(std::move(encoder), abort);
    return std::nullopt;
}

// Example at 44100 Hz, start 2 s, length 3 s: first 88200 and last 220500. With a known length of
// 441000, last is inside it, so expected is 132300. With length 0, last stays -1 and expected is
// length − first. A start past a known length gives expected 0. With an unknown length, expected
// is set only when last is known.
SampleRange planRange(int32_t startSeconds, int32_t lengthSeconds, const AudioSource& source)
{
    SampleRange r;
    r.rate = source.sampleRate();
    r.first = int64_t(std::max(startSeconds, 0)) * r.rate;
    if (lengthSeconds > 0)
        r.last = r.first + int64_t(lengthSeconds) * r.rate;
    const int64_t length = source.expectedSamples();
    if (length >= 0)
        r.expected = std::max<int64_t>(0, (r.last < 0 || r.last > length) ? length - r.first
                                                                          : r.last - r.first);
    else if (r.last >= 0)
        r.expected = r.last - r.first;
    return r;
}

// Each decoded frame covers samples [pos, pos + nb_samples), which are clipped to [first, last).
// Example: pos 88000, nb_samples 1152, first 88200 gives from 88200 and to 89152, so offset 200
// and 952 samples are fed. Frames that lie wholly before the range are decoded but not fed.
ConversionResult copyRange(AudioSource& source, AudioPipeline& pipeline, const SampleRange& range,
                           const std::atomic<bool>& abort, const std::function<void(int)>& progress,
                           int64_t& taken)
{
    QString error;
    taken = 0;
    int64_t decodedEnd = 0;
    int lastPercent = -1;
    bool pastEnd = false;
    while (!pastEnd) {
        // The abort is checked before each read, so at most one more frame is handled after the
        // flag is set.
        if (abort.load(std::memory_order_relaxed))
            return abortedResult();
        AVFrame* frame = nullptr;
        const AudioSource::Read read = source.next(frame, error);
        if (read == AudioSource::Read::Failed)
            return conversionFailure(source.readFailed() ? ceInputFile : ceNoAudio, error);
        if (read == AudioSource::Read::End)
            break;
        const int64_t pos = source.framePosition();
        // This records the furthest sample decoded, which endOfRange compares with the range's
        // start.
        decodedEnd = std::max(decodedEnd, pos + frame->nb_samples);
        const int64_t from = std::max(range.first, pos);
        int64_t to = pos + frame->nb_samples;
        // Reaching the range's end stops the loop after this frame, without decoding any further.
        if (range.last >= 0 && to >= range.last) {
            to = range.last;
            pastEnd = true;
        }
        if (to > from) {
            if (!pipeline.feed(frame, int(from - pos), int(to - from), error))
                return conversionFailure(ceEncoding, error);
            taken += to - from;
        }
        // Progress is computed from samples when the count is known, otherwise from the bytes
        // read. It is capped at 99 so that 100 is left to the caller, and it is reported only when
        // it rises.
        const int percent = range.expected > 0
                                ? int(std::min<int64_t>(99, taken * 100 / range.expected))
                                : int(std::min(99.0, source.byteProgress() * 100));
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    return endOfRange(range, taken, decodedEnd);
}

// The encoder is given the address of the caller's flag, so it watches the same flag as this
// object.
EncodedOutput::EncodedOutput(std::unique_ptr<AudioEncoder> encoder, const std::atomic<bool>& abort)
    : m_encoder(std::move(encoder)), m_abort(abort)
{
    m_encoder->setAbortFlag(&m_abort);
}

EncodedOutput::~EncodedOutput()
{
    // The pipeline writes into the encoder, which closes its file before the file is removed.
    m_pipeline.reset();
    m_encoder.reset();
    // After a successful finish m_file has moved into the result, so nothing is removed here.
    if (m_file)
        m_file->abort();
}

std::optional<ConversionResult>
EncodedOutput::prepare(const SourceFormat& source,
                       const std::function<void(const QString&)>& notice)
{
    QString error;
    if (!m_encoder->prepare(source, error))
        return conversionFailure(ceFormat, error);
    // The spec is read only after the encoder has settled on its format.
    m_spec = m_encoder->spec();
    for (const QString& text : m_encoder->notices())
        if (notice)
            notice(text);
    return std::nullopt;
}

// A negative count, meaning unknown, reaches the encoder as 0. The temporary file is created
// before the encoder opens its path, and the pipeline exists only once both have succeeded.
std::optional<ConversionResult> EncodedOutput::open(const QString& outputFile,
                                                    const AudioTags& tags, int64_t expectedSamples)
{
    m_encoder->setExpectedSamples(std::max<int64_t>(expectedSamples, 0));
    m_target = outputFile;
    auto file = std::make_shared<platform::AtomicFile>(outputFile);
    if (Result<> opened = file->open(); !opened)
        return conversionFailure(ceOutputFile, opened.failure().text);
    m_file = std::move(file);
    AudioTags written = tags;
    written.clearBlanks();
    QString error;
    // The file is already open, so this failure goes through discard to remove it.
    if (!m_encoder->open(m_file->tempPath(), written, error))
        return discard(conversionFailure(ceOutputFile, error));
    m_pipeline = std::make_unique<AudioPipeline>(*m_encoder);
    return std::nullopt;
}

std::optional<ConversionResult> EncodedOutput::feedSilentSample()
{
    // This builds one interleaved 16-bit frame of zeros, one value per channel, at the spec's rate
    // with the default layout for that channel count. The pipeline takes it from there.
    const std::vector<int16_t> silence(size_t(m_spec.channels), 0);
    const auto* plane = reinterpret_cast<const uint8_t*>(silence.data());
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, m_spec.channels);
    QString error;
    const bool fed =
        m_pipeline->feed(&plane, AV_SAMPLE_FMT_S16, m_spec.sampleRate, layout, 1, error);
    av_channel_layout_uninit(&layout);
    if (!fed)
        return discard(conversionFailure(ceEncoding, error));
    return std::nullopt;
}

// The encoder is flushed only when the decoding completed. A set abort flag overrides both success
// and failure, because an encoder watching the flag fails once it is set.
ConversionResult EncodedOutput::finish(ConversionResult r)
{
    QString error;
    // An encoder that watches the flag fails when it is set: that is the abort, not an error.
    if (r.outcome == ConversionResult::Completed &&
        (!m_pipeline->finish(error) || !m_encoder->finish(error)))
        r = conversionFailure(ceEncoding, error);
    if (m_abort.load())
        return discard(abortedResult());
    if (r.outcome != ConversionResult::Completed)
        return discard(r);
    // Both objects are destroyed before the sync, so the encoder has closed its file by then.
    // Ownership of the file then moves into the result.
    m_pipeline.reset();
    m_encoder.reset();
    // The data reaches the disk here, so the rename that the caller makes is quick.
    if (Result<> synced = m_file->sync(); !synced)
        return discard(conversionFailure(ceOutputFile, synced.failure().text));
    r.output = std::move(m_file);
    return r;
}

ConversionResult EncodedOutput::discard(ConversionResult r)
{
    // The encoders write to a temporary file and know no other name: a write that failed (a full
    // disk) names the output the user chose, and is the output's fault, not the encoding's.
    static const QString kWriteFailed = QStringLiteral("Cannot write the output file");
    const qsizetype at = r.text.indexOf(kWriteFailed);
    if (r.outcome == ConversionResult::Failed && !m_target.isEmpty() && at >= 0 &&
        !r.text.contains(m_target)) {
        r.text.insert(at + kWriteFailed.size(),
                      QLatin1Char(' ') + QDir::toNativeSeparators(m_target));
        r.code = ceOutputFile;
    }
    m_pipeline.reset();
    m_encoder.reset(); // closes its file before it is removed
    if (m_file)
        m_file->abort();
    // Dropping the file here keeps the destructor from aborting it a second time.
    m_file.reset();
    return r;
}
