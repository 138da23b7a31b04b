/*
 * Joins several inputs, one after another, into one encoded output. runJoin first starts the
 * output through startOutput, then opens the first input, whose format is handed to
 * output.prepare. measureInputs opens every other input once to total the expected samples before
 * output.open gets that figure. The copy loop then reopens each input in turn and copies its
 * planned range through output.pipeline(). Failures in the copy loop and the last result all leave
 * through output.finish, and failures of one input name its path.
 */
#include "components/audio/JoinJob.h"

#include "components/audio/AudioSource.h"
#include "components/audio/ConversionSteps.h"

#include <memory>
#include <optional>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// A failure of one input names it, as the job has several.
ConversionResult failedInput(ConversionResult r, const QString& path)
{
    // When the error text already contains the path it is left as is; otherwise it becomes "text
    // (path)", so no path appears twice.
    if (!r.text.contains(path))
        r.text = QStringLiteral("%1 (%2)").arg(r.text, path);
    return r;
}

// Gives nullopt on success, so callers can write `if (failed = openInput(...)) return *failed;`.
std::optional<ConversionResult> openInput(AudioSource& source, const QString& path)
{
    QString error;
    if (!source.open(path, error))
        return failedInput(conversionFailure(ceNoAudio, error), path);
    return std::nullopt;
}

// Samples the inputs will give at the output's rate; 0 when a length is unknown. Opening every
// input here also fails a job on an undecodable file before anything is written.
std::optional<ConversionResult> measureInputs(const std::vector<JoinInput>& inputs,
                                              const AudioSource& first, int outputRate,
                                              int64_t& samples)
{
    samples = 0;
    bool known = true;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Inputs after the first are opened into this local, which closes again at the end of each
        // pass; the first input arrives already open as `first`.
        AudioSource other;
        if (i > 0)
            if (std::optional<ConversionResult> failed = openInput(other, inputs[i].path))
                return failed;
        const AudioSource& source = i == 0 ? first : other;
        const SampleRange range = planRange(inputs[i].start, inputs[i].length, source);
        if (range.expected < 0)
            known = false;
        else
            samples += av_rescale(range.expected, outputRate, source.sampleRate());
    }
    // A single unknown length makes the whole total 0, the value for unknown, rather than a sum
    // that would fall short.
    if (!known)
        samples = 0;
    return std::nullopt;
}

} // namespace

ConversionResult runJoin(const JoinRequest& rq, const std::atomic<bool>& abort,
                         const JoinEvents& events)
{
    // Refused before any output is started, since everything below reads inputs[0].
    if (rq.inputs.empty())
        return conversionFailure(ceInputFile, QStringLiteral("No files were given to join."));
    QStringList paths;
    for (const JoinInput& input : rq.inputs)
        paths << input.path;
    std::unique_ptr<EncodedOutput> out;
    if (std::optional<ConversionResult> refused = startOutput(paths, rq, abort, out))
        return *refused;
    EncodedOutput& output = *out;

    // Settings that follow the source (a rate of 0...) follow the first input.
    auto source = std::make_unique<AudioSource>();
    if (std::optional<ConversionResult> failed = openInput(*source, rq.inputs[0].path))
        return *failed;
    const SourceFormat format{source->sampleRate(), source->channels(), source->bitsPerSample()};
    if (std::optional<ConversionResult> failed = output.prepare(format, events.notice))
        return *failed;
    int64_t expected = 0;
    if (std::optional<ConversionResult> failed =
            measureInputs(rq.inputs, *source, output.spec().sampleRate, expected))
        return *failed;
    if (std::optional<ConversionResult> failed = output.open(rq.outputFile, rq.tags, expected))
        return *failed;

    ConversionResult r;
    int64_t total = 0;
    for (size_t i = 0; i < rq.inputs.size(); ++i) {
        const JoinInput& input = rq.inputs[i];
        const int index = int(i) + 1;
        if (i > 0) {
            // Replacing the pointer destroys the previous input's source before the next one is
            // opened.
            source = std::make_unique<AudioSource>();
            if (std::optional<ConversionResult> failed = openInput(*source, input.path))
                return output.finish(*failed);
        }
        // Planned with the same start and length that measureInputs used, so the copied range
        // matches the count given to output.open.
        const SampleRange range = planRange(input.start, input.length, *source);
        int64_t taken = 0;
        r = copyRange(
            *source, output.pipeline(), range, abort,
            [&events, index](int percent) {
                if (events.progress)
                    events.progress(index, percent);
            },
            taken);
        // Both failures and other outcomes that are not Completed end the output through finish;
        // only a failure gets the input's path added.
        if (r.outcome != ConversionResult::Completed)
            return output.finish(r.outcome == ConversionResult::Failed
                                     ? failedInput(std::move(r), input.path)
                                     : std::move(r));
        total += taken;
        // The last input's 100 comes with the end of the job.
        if (i + 1 < rq.inputs.size() && events.progress)
            events.progress(index, 100);
    }
    // When no input yielded any sample, one silent sample is fed before finishing.
    if (total == 0)
        if (std::optional<ConversionResult> failed = output.feedSilentSample())
            return *failed;
    // r holds the last input's Completed result here.
    return output.finish(std::move(r));
}
