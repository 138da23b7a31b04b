#pragma once
// Shared helpers of the audio tests: inputs made by ffmpeg, results checked by ffprobe and
// mutagen, and a synchronous wrapper around the converter's events.

#include "components/audio/cAudioConverter.h"
#include "components/audio/cAudioJoin.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace audiotest {

// Runs a program; returns its standard output, or a null string when it failed.
QString run(const QString& program, const QStringList& args, int timeoutMs = 60000);

// Makes a file with ffmpeg from a lavfi source ("aevalsrc=...:s=22050:d=2"); `extra` are output
// options (codec, bitrate...).
QString makeSignal(const QString& path, const QString& source, int channels,
                   const QStringList& extra = {});
// Makes a sine tone with ffmpeg: `extra` are output options (codec, bitrate...).
QString makeTone(const QString& path, double seconds, int rate = 44100, int channels = 2,
                 const QStringList& extra = {});

// ffprobe of the first audio stream and the container: codec_name, codec_tag, sample_rate,
// channels, bit_rate, duration, and the tags (stream tags over format tags) under "tags".
QJsonObject probe(const QString& path);

// Samples per channel a full decode by ffmpeg gives.
qint64 decodedSamples(const QString& path);

// Decodes with ffmpeg to mono float samples at the file's own rate.
std::vector<float> decodePcm(const QString& path);
// Index of the first sample whose magnitude exceeds `level`, or -1.
qint64 onset(const std::vector<float>& pcm, float level = 0.1f);

// A one-second MP3 file whose only tag is an ID3v2.3 tag in front: a title, and a comment frame
// laid out as the LAME encoder writes one (UTF-16, language "eng", an empty description ended
// without a byte order mark, then the text with its mark and no terminator). Without `textBom`
// the text is little-endian without a mark, and ended by a terminator. Returns the path, or a
// null string when it could not be made.
QString makeLameCommentMp3(const QString& path, const QString& title, const QString& comment,
                           bool textBom = true);

// Writes bytes to a file; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs a Python snippet under Debian's python3 (which has mutagen); `path` is sys.argv[1].
// The snippet prints JSON; returns it parsed.
QJsonObject python(const QString& code, const QString& path);

// The MPEG audio frame headers of a file, read by a small independent parser:
// {"frames": n, "bitrates": [...], "modes": [...], "crc": bool all, "copyright", "original",
//  "rate", "info": "Xing"/"Info"/"" (the first frame's tag), "infoQuality" (the encoder
//  quality the info frame records, or -1), from the audio frames' side info:
//  "reservoir" (largest main_data_begin, bytes), "scalefactors" (granule channels that carry
//  scalefactors)}.
QJsonObject mp3Frames(const QString& path);

enum class End { None, Done, Error, Aborted };

struct Outcome {
    End end = End::None;
    int code = 0;
    QString text;
    std::vector<int> progress;
    QStringList notices; // Notice events, in order
    int ends = 0;        // number of end events seen
    // The joiner's Progress events: file number and percent; (-1, -1) follows one that came
    // after the end event.
    std::vector<std::pair<int, int>> fileProgress;
};

// Starts Convert and waits for its end event (and a short while after it, to catch extras).
Outcome convert(cAudioConverter& c, int timeoutMs = 60000);
// Starts Join and waits for its end event in the same way.
Outcome join(cAudioJoin& j, int timeoutMs = 60000);

// Files in a folder other than the given names.
QStringList strayFiles(const QString& dir, const QStringList& expected);

} // namespace audiotest
