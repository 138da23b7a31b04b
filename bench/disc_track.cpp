// A track of a disc converted to MP3 against the same audio converted from a WAV file, in the same
// run: the disc is a BIN/CUE pair of one 300-second track, read as "<drive>/Track01.cda" through
// the disc reader the program installs, the WAV file holds the same samples. Each side runs `reps`
// times (argument 1, default 2); the best time counts. Ends with `ratio disc_track_mp3 VALUE`.

#include "BenchTiming.h"
#include "components/audio/cAudioConverter.h"
#include "components/cd/CdDrives.h"
#include "components/cd/DiscTracks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    QTemporaryDir dir;
    const QString wav = dir.filePath("source.wav");
    const QString bin = dir.filePath("disc.bin");
    const QString cue = dir.filePath("disc.cue");
    std::printf("making a 300 s CD track and the same audio as a WAV file...\n");
    std::fflush(stdout);
    // A whole number of sectors (300 s is 22500), so the track and the file hold the same samples.
    const QString signal =
        "aevalsrc=0.2*sin(2*PI*(220+110*sin(0.3*t))*t)+0.02*(random(0)-0.5)"
        "|0.2*sin(2*PI*(330+80*sin(0.2*t))*t)+0.02*(random(1)-0.5):s=44100:d=300";
    timeTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", signal, "-f", "s16le", "-c:a",
                        "pcm_s16le", "-bitexact", bin});
    timeTool("ffmpeg", {"-v", "error", "-y", "-f", "s16le", "-ar", "44100", "-ac", "2", "-i", bin,
                        "-c:a", "pcm_s16le", "-bitexact", wav});
    QFile sheet(cue);
    if (!sheet.open(QIODevice::WriteOnly) ||
        sheet.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n") < 0) {
        std::fprintf(stderr, "cannot write the cue sheet\n");
        return 1;
    }
    sheet.close();
    cddrives::installTrackReader();
    const int index = cddrives::addImage(cue);
    const QString track = cddrives::list().at(index).letter + "/Track01.cda";

    Mp3FormatSettings mp3;
    mp3.lBitrate = 128;
    mp3.lEncodeQuality = 5;
    mp3.lSampleRate = 44100;
    mp3.lChannelMode = JOINT_STEREO_MODE;
    cAudioConverter conv;
    conv.OutputFormat(3);
    conv.SetMp3Format(mp3);
    conv.OutputFile(dir.filePath("out.mp3"));
    double fromTrack = 1e9, fromWav = 1e9;
    for (int r = 0; r < reps; ++r) {
        conv.InputFile(track);
        fromTrack = std::min(fromTrack, timeJob(conv, &cAudioConverter::Convert, "track"));
        conv.InputFile(wav);
        fromWav = std::min(fromWav, timeJob(conv, &cAudioConverter::Convert, "WAV file"));
    }
    std::printf("track to MP3 %7.3f s   WAV file to MP3 %7.3f s\n", fromTrack, fromWav);
    std::printf("ratio disc_track_mp3 %.3f\n", fromTrack / fromWav);
    return 0;
}
