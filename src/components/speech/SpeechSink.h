#pragma once
// Where spoken audio goes to be heard. The speech component hands PCM to a sink block by block
// and releases its word events by the number of frames the sink says were played, so the
// highlighting follows what is heard rather than how fast the synthesiser runs.

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace speech {

struct SpeechFormat;

class SpeechSink {
public:
    virtual ~SpeechSink() = default;
    // Starts a stream of interleaved PCM in `format` (8-bit unsigned or 16-bit signed); false
    // when the output cannot play it.
    virtual bool open(const SpeechFormat& format) = 0;
    // Queues PCM (whole frames) after what was queued before.
    virtual void write(const QByteArray& pcm) = 0;
    // Frames heard since open(). Asked often while speaking, so a sink may feed its device here.
    virtual qint64 playedFrames() = 0;
    // True once the output has failed for good (device gone): the speech then ends.
    virtual bool failed() const = 0;
    // Drops what is queued and ends the stream at once.
    virtual void close() = 0;
};

// The audio outputs to choose from and a sink on one of them.
class SpeechOutputs {
public:
    virtual ~SpeechOutputs() = default;
    virtual QStringList names() const = 0;
    // A sink on output `position` (0-based); any other position means the default output.
    virtual std::unique_ptr<SpeechSink> createSink(int position) = 0;
};

// The system's outputs, played through Qt Multimedia.
std::unique_ptr<SpeechOutputs> systemSpeechOutputs();

} // namespace speech
