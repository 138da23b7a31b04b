#pragma once
// Discs for the CD tests: BIN/CUE pairs of generated tones (raw 16-bit little-endian stereo
// 44.1 kHz sectors of 2352 bytes) and a cue sheet written here, read through libcdio as a disc.

#include <QByteArray>
#include <QString>

#include <vector>

namespace cdtest {

struct DiscTrack {
    int sectors = 0; // length in sectors of 1/75 s
    bool audio = true;
    double leftHz = 0; // the tone of each channel (audio tracks)
    double rightHz = 0;
};

struct Disc {
    QString cue;
    QString bin;
    // The bytes of each track in the .bin, in order.
    std::vector<QByteArray> trackBytes;
    // Where each track starts, in sectors from the start of the disc.
    std::vector<int> trackStart;
    int totalSectors = 0;
};

// Writes <dir>/<name>.bin and <dir>/<name>.cue holding the tracks one after the other.
Disc makeDisc(const QString& dir, const QString& name, const std::vector<DiscTrack>& tracks);

// "mm:ss:ff" of a sector count.
QString msf(int sectors);

// The samples of a file as ffmpeg decodes them: 16-bit little-endian stereo at 44.1 kHz, as a
// track's bytes stand on the disc.
QByteArray decodedCdSamples(const QString& path);

} // namespace cdtest
