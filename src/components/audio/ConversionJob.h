#pragma once

#include "components/FormatSettings.h"
#include "components/audio/AudioEncoder.h"
#include "components/audio/AudioTags.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AudioPipeline;
namespace platform {
class AtomicFile;
}

// Everything one conversion needs, copied when Convert is called so that later changes to the
// component's properties do not reach a running conversion.
struct ConversionRequest {
    int32_t outputFormat = 0; // 1 WAV, 2 ACM WAV, 3 MP3, 4 WMA, 5 OGG, 6 APE
    WavFormatSettings wav;
    AcmFormatSettings acm;
    Mp3FormatSettings mp3;
    WmaFormatSettings wma;
    OggFormatSettings ogg;
    int32_t apeLevel = 0;
    AudioTags tags;
    QString inputFile;
    QString outputFile;
    // No range is start 0 and length 0: the whole file.
    int32_t rangeStart = 0;  // seconds
    int32_t rangeLength = 0; // seconds; 0 or less: to the end
};

// Error codes of the Error event.
enum ConversionError : int32_t {
    ceInputFile = 1,  // missing, a folder, unreadable
    ceOutputFile = 2, // cannot be created or written
    ceNoAudio = 3,    // nothing decodable in the source
    ceFormat = 4,     // the target format or its settings cannot be encoded
    ceEncoding = 5,   // the encoder failed mid-way
    ceBusy = 7,       // Convert while a conversion runs
    ceSameFile = 8,   // the output would overwrite the source
    ceRange = 9,      // the range starts well after the end of the source
};

struct ConversionResult {
    enum Outcome { Completed, Failed, Aborted } outcome = Failed;
    int32_t code = 0;
    QString text;
    // Completed: the finished output, synced but still under its temporary name; commit() puts
    // it in place, dropping the last reference removes it.
    std::shared_ptr<platform::AtomicFile> output;
};

// What a running conversion reports on the way.
struct ConversionEvents {
    std::function<void(int)> progress;          // whole percents
    std::function<void(const QString&)> notice; // a setting the encoder had to change
};

// Runs one conversion on the calling thread. On Completed the output is whole in `output`;
// otherwise nothing is left behind.
ConversionResult runConversion(const ConversionRequest& request, const std::atomic<bool>& abort,
                               const ConversionEvents& events);

// The encoder of the request's target format and settings; null with the reason in `error`
// when they cannot be encoded (an Error of code ceFormat).
std::unique_ptr<AudioEncoder> createEncoder(const ConversionRequest& request, QString& error);

// Refuses an output path that cannot be written safely: empty, a folder, or in a folder that does
// not exist (an Error of code ceOutputFile).
std::optional<ConversionResult> checkOutputFile(const QString& outputFile);

// Feeds the PCM of one output into the pipeline; Completed when all of it is in (the output is
// finished afterwards), else Failed or Aborted.
using PcmProducer = std::function<ConversionResult(AudioPipeline&)>;

// The writing half of a conversion, for every component that makes PCM (a decoded file, a CD
// track): prepares `encoder` for `format`, opens the output under a temporary name with the
// request's tags, lets `produce` feed it, and finishes it. Same outcome rules as runConversion.
ConversionResult encodeToOutput(std::unique_ptr<AudioEncoder> encoder, const ConversionRequest& rq,
                                const SourceFormat& format, int64_t expectedSamples,
                                const std::atomic<bool>& abort, const ConversionEvents& events,
                                const PcmProducer& produce);
