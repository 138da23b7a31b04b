/*
 * Builds the encoder for a requested output format and runs one conversion from a source file to
 * an encoded output. runConversion starts the output, opens the source, fits the output to the
 * source's rate, channels and precision, and opens the output file with tags, pictures and an
 * expected length. It then copies the planned sample range through the output's pipeline. Each
 * step that can fail returns its ConversionResult at once, and the final result passes through
 * output.finish.
 */
#include "components/audio/ConversionJob.h"

#include "components/audio/ApeOutput.h"
#include "components/audio/AudioCatalog.h"
#include "components/audio/AudioSource.h"
#include "components/audio/ConversionSteps.h"
#include "components/audio/FfmpegEncoder.h"
#include "components/audio/LameEncoder.h"
#include "components/audio/VorbisEncoder.h"

#include <optional>

extern "C" {
#include <libavutil/mathematics.h>
}

// Picks the encoder by rq.outputFormat: 1 is WAV through FFmpeg, 2 an ACM format looked up by tag
// and name, 3 LAME MP3, 4 a WMA format by codec and format index, 5 Vorbis and 6 APE. An unknown
// number or setting returns null with a reason in `error`.
std::unique_ptr<AudioEncoder> createEncoder(const OutputTarget& rq, QString& error)
{
    switch (rq.outputFormat) {
    case 1: {
        // Only 8 bits gives unsigned PCM; 16, and a value of zero, give signed 16-bit
        // little-endian.
        const char* enc = rq.wav.iBitsPerSample == 8 ? "pcm_u8" : "pcm_s16le";
        if (rq.wav.iBitsPerSample != 0 && rq.wav.iBitsPerSample != 8 &&
            rq.wav.iBitsPerSample != 16) {
            error = QStringLiteral("WAV output supports 8 or 16 bits per sample, not %1.")
                        .arg(rq.wav.iBitsPerSample);
            return nullptr;
        }
        // Channel counts from 0 to 2 and any rate of zero or more pass and go straight to the
        // encoder.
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

ConversionResult runConversion(const ConversionRequest& rq, const std::atomic<bool>& abort,
                               const ConversionEvents& events)
{
    std::unique_ptr<EncodedOutput> out;
    // startOutput either refuses with a result or fills `out`; it runs before the source is
    // opened.
    if (std::optional<ConversionResult> refused = startOutput({rq.inputFile}, rq, abort, out))
        return *refused;
    EncodedOutput& output = *out;

    QString error;
    AudioSource source;
    if (!source.open(rq.inputFile, error))
        return conversionFailure(ceNoAudio, error);
    // prepare sees the source format before output.spec() is read for the expected count below.
    const SourceFormat format{source.sampleRate(), source.channels(), source.bitsPerSample()};
    if (std::optional<ConversionResult> failed = output.prepare(format, events.notice))
        return *failed;

    const SampleRange range = planRange(rq.rangeStart, rq.rangeLength, source);
    // The expected count is converted from the source rate to the output rate: 441000 samples at
    // 44100 Hz into a 22050 Hz output gives 220500. An unknown length gives 0.
    const int64_t expected =
        range.expected > 0
            ? av_rescale(range.expected, output.spec().sampleRate, source.sampleRate())
            : 0;
    output.setPictures(source.pictures());
    if (std::optional<ConversionResult> failed = output.open(rq.outputFile, rq.tags, expected))
        return *failed;

    int64_t taken = 0;
    ConversionResult r = copyRange(source, output.pipeline(), range, abort, events.progress, taken);
    // A run that completed without taking any samples still has one silent sample fed to the
    // output before it is finished.
    if (r.outcome == ConversionResult::Completed && taken == 0)
        if (std::optional<ConversionResult> failed = output.feedSilentSample())
            return *failed;
    return output.finish(std::move(r));
}
