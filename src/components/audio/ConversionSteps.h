#pragma once
// The steps every job that decodes sources into one encoded output goes through (a conversion
// of one file, a join of several): checking the files, decoding a range of a source, and writing
// the output under a temporary name that only a complete job hands over.

#include "components/audio/AudioPipeline.h"
#include "components/audio/ConversionJob.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AudioSource;

ConversionResult conversionFailure(int32_t code, const QString& text);

// Refuses a source that cannot be read to its end: missing, a folder, a device or pipe.
std::optional<ConversionResult> checkInputFile(const QString& path);
// Refuses an output path with nowhere to go: empty, a folder, in a folder that does not exist.
std::optional<ConversionResult> checkOutputFile(const QString& path);
// Refuses an output that names the same file as the source (it would be destroyed).
std::optional<ConversionResult> checkNotSource(const QString& input, const QString& output);

class EncodedOutput;
// The first steps of a job: its sources and output checked, and the target's encoder made into
// `output`; the failure when any of them cannot serve.
std::optional<ConversionResult> startOutput(const QStringList& inputs, const OutputTarget& target,
                                            const std::atomic<bool>& abort,
                                            std::unique_ptr<EncodedOutput>& output);

// The samples of a source that a range in seconds wants, at the source's rate.
struct SampleRange {
    int64_t rate = 0;
    int64_t first = 0;
    int64_t last = -1;     // exclusive; -1 = to the end of the source
    int64_t expected = -1; // how many will come, -1 unknown
};

// A start of 0 or less is the beginning, a length of 0 or less runs to the end.
SampleRange planRange(int32_t startSeconds, int32_t lengthSeconds, const AudioSource& source);

// Decodes the range into the pipeline, reporting whole percents up to 99, and counts the samples
// it fed in `taken`. Completed when the range is through, also with no sample when the range
// starts just at the end of the source (lengths from headers run a little long); Aborted as soon
// as the flag is seen.
ConversionResult copyRange(AudioSource& source, AudioPipeline& pipeline, const SampleRange& range,
                           const std::atomic<bool>& abort, const std::function<void(int)>& progress,
                           int64_t& taken);

// The output side of a job: the target's encoder writing to a temporary file beside the target,
// fed through a pipeline that takes PCM of any shape. Unless finish() hands the completed file
// over, nothing is left behind.
class EncodedOutput {
public:
    EncodedOutput(std::unique_ptr<AudioEncoder> encoder, const std::atomic<bool>& abort);
    ~EncodedOutput();
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    // Lets the encoder decide its PCM given the (first) source's; passes on what it had to change.
    std::optional<ConversionResult> prepare(const SourceFormat& source,
                                            const std::function<void(const QString&)>& notice);
    const PcmSpec& spec() const { return m_spec; }
    // Creates the temporary file and the encoder's output in it; `expectedSamples` (at the
    // output's rate, 0 unknown) helps encoders that lay their file out around the length.
    std::optional<ConversionResult> open(const QString& outputFile, const AudioTags& tags,
                                         int64_t expectedSamples);
    AudioPipeline& pipeline() { return *m_pipeline; }
    // The source's pictures, for a target format that holds them; before open().
    void setPictures(const QList<AudioPicture>& pictures) { m_encoder->setPictures(pictures); }
    // Not every format can hold no audio at all (FFmpeg reads no MP3 stream of a frame or two,
    // APE refuses it), so an output with nothing in it gets one silent sample.
    std::optional<ConversionResult> feedSilentSample();
    // Ends the job with the outcome of the decoding: Completed with the output whole and synced
    // (still under its temporary name) in `output`, or the failure or abort with nothing left.
    ConversionResult finish(ConversionResult decoded);

private:
    ConversionResult discard(ConversionResult r);

    std::unique_ptr<AudioEncoder> m_encoder;
    const std::atomic<bool>& m_abort;
    PcmSpec m_spec;
    std::unique_ptr<AudioPipeline> m_pipeline;
    std::shared_ptr<platform::AtomicFile> m_file;
    QString m_target; // the output's own name, which m_file's temporary stands for
};
