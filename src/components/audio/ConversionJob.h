#pragma once

#include "components/FormatSettings.h"
#include "components/audio/AudioEncoder.h"
#include "components/audio/AudioTags.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace platform {
class AtomicFile;
}

// The output of a job: its target format with that format's settings, its tags and its path.
// Shared by the components that write one file in a target format (converter, joiner).
struct OutputTarget {
    int32_t outputFormat = 0; // 1 WAV, 2 ACM WAV, 3 MP3, 4 WMA, 5 OGG, 6 APE
    WavFormatSettings wav;
    AcmFormatSettings acm;
    Mp3FormatSettings mp3;
    WmaFormatSettings wma;
    OggFormatSettings ogg;
    int32_t apeLevel = 0;
    AudioTags tags;
    QString outputFile;

    bool operator==(const OutputTarget&) const = default;
};

// Everything one conversion needs, copied when Convert is called so that later changes to the
// component's properties do not reach a running conversion.
struct ConversionRequest : OutputTarget {
    QString inputFile;
    // No range is start 0 and length 0: the whole file.
    int32_t rangeStart = 0;  // seconds
    int32_t rangeLength = 0; // seconds; 0 or less: to the end

    bool operator==(const ConversionRequest&) const = default;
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

// The encoder of the target format and settings; null with the reason in `error` when they
// cannot be encoded (an Error of code ceFormat).
std::unique_ptr<AudioEncoder> createEncoder(const OutputTarget& target, QString& error);
