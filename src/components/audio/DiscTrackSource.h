#pragma once
// A track of an audio CD named like a file, as the lists name the rows of a disc: the drive's
// letter and the track's number, "E:/Track01.cda". Every reader of sources (conversions, the join,
// the audio CD writer, the player, the measuring of list rows) takes such a path as it takes a
// file: the engine opens it as a WAV file of the track's audio (44100 Hz, 2 channels, 16 bits).
// The CD reading layer installs how a track is read (setDiscTrackReader); until then a track
// cannot be read.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// A track's audio: 44100 Hz, 2 channels, 16 bits.
constexpr int64_t kCdBytesPerSecond = 44100 * 2 * 2;

struct DiscTrackName {
    QString drive; // "E:"
    int track = 0; // as on the disc, from 1
};

// The drive and track `path` names, or nothing when it names a file.
std::optional<DiscTrackName> discTrackOf(const QString& path);

struct DiscTrackReader {
    // The track's audio as a WAV file, opened for reading; null with the reason.
    std::function<std::unique_ptr<QIODevice>(const DiscTrackName&, QString& error)> open;
    // The track's length in samples (at 44100 Hz) from the disc's table of contents, without
    // reading its audio; -1 with the reason, naming the drive and the track, when its drive holds
    // no disc with that audio track.
    std::function<int64_t(const DiscTrackName&, QString& error)> samples;
    // True when the track's drive is read by one job at a time (a real drive, which would seek
    // back and forth between readers), false for a disc image.
    std::function<bool(const DiscTrackName&)> readsAlone;
};

// Installs the reader for the whole process (an empty one takes it away).
void setDiscTrackReader(DiscTrackReader reader);

// Through the installed reader. A track checks out when its length can be told.
std::unique_ptr<QIODevice> openDiscTrack(const DiscTrackName& name, QString& error);
bool checkDiscTrack(const DiscTrackName& name, QString& error);
int64_t discTrackSamples(const DiscTrackName& name, QString& error);
// True for a path naming a track of a drive that reads one job at a time: such a source is never
// read ahead beside another.
bool readsAlone(const QString& path);
