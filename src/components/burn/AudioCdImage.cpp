/*
 * Turns audio files into the raw data and cue sheet of an audio CD image. decodeTrack sends one
 * file through the engine's pipeline into a CdPcmSink, which forwards interleaved 16-bit PCM at
 * kSampleRate to a TrackSink and counts its frames; the track is then padded with silence to a
 * whole sector. sectorsOf and msf turn frame counts into sectors and minute:second:frame
 * positions, which cueSheet lays out as one TRACK entry per track. expectedFrames estimates a
 * source's length in CD frames before decoding, and the remaining helpers build names and message
 * texts.
 */
#include "components/burn/AudioCdImage.h"
#include "components/audio/AudioEncoder.h"
#include "components/audio/AudioPipeline.h"
#include "components/audio/AudioSource.h"
#include "components/audio/DiscTrackSource.h"
#include "components/burn/BurnRules.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

extern "C" {
#include <libavutil/frame.h>
}

namespace audiocd {

namespace {

// The end of the engine's pipeline: interleaved CD PCM to the sink, counted.
class CdPcmSink : public AudioEncoder {
public:
    // Keeps a reference to the sink, so it must not outlive it; decodeTrack creates it on its own
    // stack. The spec asks the pipeline for interleaved S16 at kSampleRate with kChannels.
    explicit CdPcmSink(const TrackSink& sink) : m_sink(sink)
    {
        m_spec.sampleRate = kSampleRate;
        m_spec.channels = kChannels;
        m_spec.format = AV_SAMPLE_FMT_S16;
    }
    bool prepare(const SourceFormat&, QString&) override { return true; }
    bool open(const QString&, const AudioTags&, QString&) override { return true; }
    // The format is interleaved, so only data[0] is read; each frame is taken as 4 bytes, so 1000
    // samples write 4000 bytes.
    bool write(const uint8_t* const* data, int samples, QString& error) override
    {
        m_frames += samples;
        return m_sink.write(reinterpret_cast<const char*>(data[0]), qint64(samples) * 4, error);
    }
    bool finish(QString&) override { return true; }
    int64_t frames() const { return m_frames; }

private:
    const TrackSink& m_sink;
    int64_t m_frames = 0;
};

} // namespace

// Rounds up to whole sectors, and negative counts count as 0: kFramesPerSector + 1 frames take 2
// sectors.
int64_t sectorsOf(int64_t frames)
{
    return (std::max<int64_t>(frames, 0) + kFramesPerSector - 1) / kFramesPerSector;
}

// Splits a sector count into minutes, seconds and sectors within the second, each zero-padded to
// two digits: 61 × kSectorsPerSecond + 5 sectors give 01:01:05.
QString msf(int64_t sectors)
{
    const int64_t f = sectors % kSectorsPerSecond;
    const int64_t s = (sectors / kSectorsPerSecond) % 60;
    const int64_t m = sectors / (kSectorsPerSecond * 60);
    return QStringLiteral("%1:%2:%3")
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(f, 2, 10, QLatin1Char('0'));
}

// Tracks are numbered from 01 and each starts where the sectors of those before it end, the first
// at 00:00:00; a first track of 2 × kSectorsPerSecond sectors puts the second at 00:02:00. Lines
// end in CRLF.
QByteArray cueSheet(const QString& binName, const std::vector<int64_t>& trackSectors)
{
    QByteArray cue = "FILE \"" + binName.toUtf8() + "\" BINARY\r\n";
    int64_t start = 0;
    for (size_t i = 0; i < trackSectors.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\r\n").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
        cue += "    INDEX 01 " + msf(start).toUtf8() + "\r\n";
        start += trackSectors[i];
    }
    return cue;
}

QString imageBaseName(const QString& cdName)
{
    QString name = cdName;
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    return burnrules::imageBaseName(name);
}

QString candidateBase(const QString& base, int n)
{
    // n of 1 or less gives the base itself; n = 3 gives "base (3)".
    return n <= 1 ? base : base + QStringLiteral(" (%1)").arg(n);
}

QString doesNotFitText(int64_t neededSectors, int64_t freeSectors)
{
    // Whole seconds, as a player shows playing time.
    const auto time = [](int64_t sectors) { return msf(sectors).left(5); };
    return QStringLiteral("The tracks do not fit on the disc: they play %1, the disc holds %2.")
        .arg(time(neededSectors), time(freeSectors));
}

QString cannotDecodeText(const QString& path, const QString& why)
{
    QString text = burnrules::cannotReadFileText(path);
    // The reason is appended only when one was given.
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    return text;
}

bool decodeTrack(const QString& path, const TrackSink& sink, const std::atomic<bool>& abort,
                 int64_t* frames, QString& error)
{
    AudioSource source;
    QString why;
    if (!source.open(path, why)) {
        error = cannotDecodeText(path, why);
        return false;
    }
    CdPcmSink pcm(sink);
    AudioPipeline pipeline(pcm);
    const int64_t expected = source.expectedSamples();
    int lastPercent = -1;
    AVFrame* frame = nullptr;
    for (;;) {
        // Abort is checked before every read, so a stop is noticed within one frame.
        if (abort.load()) {
            error = burnrules::burnCancelledText();
            return false;
        }
        const AudioSource::Read r = source.next(frame, why);
        if (r == AudioSource::Read::Failed) {
            error = cannotDecodeText(path, why);
            return false;
        }
        if (r == AudioSource::Read::End)
            break;
        if (!pipeline.feed(frame, 0, frame->nb_samples, why)) {
            // A feed that fails once abort is set is reported as a cancellation, not as a decode
            // error.
            error = abort.load() ? burnrules::burnCancelledText() : cannotDecodeText(path, why);
            return false;
        }
        // Uses samples when the total is known: a frame ending at 220500 of 441000 expected gives
        // 50%; otherwise the share of the file read so far.
        const double done =
            expected > 0 ? double(source.framePosition() + frame->nb_samples) / double(expected)
                         : source.byteProgress();
        const int percent = std::clamp(int(done * 100.0), 0, 100);
        // Only a changed percent is passed on, and only when the sink has a percent callback.
        if (percent != lastPercent && sink.percent) {
            lastPercent = percent;
            sink.percent(percent);
        }
    }
    // Flushes what the pipeline still holds; those frames are counted before the empty check
    // below.
    if (!pipeline.finish(why)) {
        error = cannotDecodeText(path, why);
        return false;
    }
    // A track of no sectors cannot stand on a disc (its cue entry would share the next one's
    // start), and an empty item is no track the user meant.
    if (pcm.frames() == 0) {
        error = cannotDecodeText(path, QStringLiteral("No audio could be decoded from the source "
                                                      "file."));
        return false;
    }
    // Silence to the end of the last sector.
    const int64_t padBytes = (sectorsOf(pcm.frames()) * kFramesPerSector - pcm.frames()) * 4;
    if (padBytes > 0 && !sink.write(QByteArray(int(padBytes), '\0').constData(), padBytes, error))
        return false;
    // Every decoded track ends with a report of 100, unless 100 was already the last one sent.
    if (sink.percent && lastPercent != 100)
        sink.percent(100);
    *frames = pcm.frames();
    return true;
}

// Returns −1 for a missing or unreadable file and 0 when its length or rate is unknown; otherwise
// the sample count is rescaled to kSampleRate, so 480000 samples at 48000 Hz (10 s) give 10 ×
// kSampleRate frames.
int64_t expectedFrames(const QString& path)
{
    // A disc's track is measured by its table of contents: no audio is read to count it.
    if (const std::optional<DiscTrackName> track = discTrackOf(path)) {
        QString why;
        // The count from the table of contents is returned as it is; the reason in why is not
        // passed on.
        return discTrackSamples(*track, why);
    }
    if (!QFileInfo(path).isFile())
        return -1;
    AudioSource source;
    QString why;
    if (!source.open(path, why))
        return -1;
    const int64_t samples = source.expectedSamples();
    if (samples <= 0 || source.sampleRate() <= 0)
        return 0;
    return samples * kSampleRate / source.sampleRate();
}

} // namespace audiocd
