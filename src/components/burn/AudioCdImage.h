#pragma once
// CD audio as the audio CD maker writes it: every item decoded through the engine to 44.1 kHz
// 16-bit stereo little-endian PCM, each track padded with silence to whole 2352-byte sectors.
// On the image drive the tracks go into a BIN/CUE pair of our own making (libburn writes no
// audio to a file drive); on a real drive they become libburn audio tracks.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace audiocd {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int64_t kSectorBytes = 2352;
constexpr int64_t kFramesPerSector = kSectorBytes / 4; // 588 stereo 16-bit frames
constexpr int64_t kSectorsPerSecond = 75;
// 80 minutes, what the image drive offers.
constexpr int64_t kCdSectors = 80 * 60 * kSectorsPerSecond;

// Sectors a track of `frames` stereo frames takes once padded.
int64_t sectorsOf(int64_t frames);
// "MM:SS:FF" of a sector count, as a cue sheet and the texts show positions.
QString msf(int64_t sectors);
// The cue sheet of one .bin holding the tracks one after the other.
QByteArray cueSheet(const QString& binName, const std::vector<int64_t>& trackSectors);
// The pair's base name for the CD name: that of the image drive's ISO files, without quotes (a
// cue sheet cannot hold them).
QString imageBaseName(const QString& cdName);
// The n-th candidate base (from 1): "<base>", "<base> (2)", ...
QString candidateBase(const QString& base, int n);

QString doesNotFitText(int64_t neededSectors, int64_t freeSectors);
QString cannotDecodeText(const QString& path, const QString& why);

// Decodes `path` to CD audio, handing the PCM out in pieces and padding the end to a whole
// sector; false with the reason in `error` (also when `abort` is set). `percent` gets the
// track's progress, 0..100.
struct TrackSink {
    std::function<bool(const char* data, qint64 size, QString& error)> write;
    std::function<void(int percent)> percent;
};
bool decodeTrack(const QString& path, const TrackSink& sink, const std::atomic<bool>& abort,
                 int64_t* frames, QString& error);
// Frames of CD audio the file is expected to give, -1 when it cannot be opened and 0 when its
// length is unknown.
int64_t expectedFrames(const QString& path);

} // namespace audiocd
