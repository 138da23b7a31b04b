// The join component against ffmpeg's concat demuxer re-encoding through libmp3lame, in the same
// run: twenty three-minute 44.1 kHz stereo MP3s joined into one 128 kbit/s MP3 at LAME quality 5.
// Each side runs `reps` times (argument 1, default 2); the best time counts. Ends with
// `ratio join VALUE`.

#include "BenchTiming.h"
#include "components/audio/cAudioJoin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFiles = 20;
constexpr int kSeconds = 180;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    QTemporaryDir dir;
    std::printf("making %d MP3s of %d s...\n", kFiles, kSeconds);
    std::fflush(stdout);
    QFile list(dir.filePath("list.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    cAudioJoin join;
    for (int i = 0; i < kFiles; ++i) {
        const QString mp3 = dir.filePath(QStringLiteral("in%1.mp3").arg(i));
        // Each file its own gliding tones and some noise, so the encoder has work to do.
        timeTool("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("aevalsrc=0.2*sin(2*PI*(%1+90*sin(0.3*t))*t)+0.02*(random(0)-0.5)"
                                 "|0.2*sin(2*PI*(%2+70*sin(0.2*t))*t)+0.02*(random(1)-0.5)"
                                 ":s=44100:d=%3")
                      .arg(200 + 20 * i)
                      .arg(300 + 15 * i)
                      .arg(kSeconds),
                  "-c:a", "libmp3lame", "-b:a", "128k", mp3});
        list.write(QStringLiteral("file '%1'\n").arg(mp3).toUtf8());
        join.AddFile(mp3, -1, -1);
    }
    list.close();

    Mp3FormatSettings s;
    s.lBitrate = 128;
    s.lEncodeQuality = 5;
    s.lSampleRate = 44100;
    s.lChannelMode = JOINT_STEREO_MODE; // LAME's choice for a stereo input
    s.bWriteVbrTag = kRecordTrue;       // FFmpeg's MP3 muxer writes the info frame too
    join.OutputFormat(3);
    join.SetMp3Format(s);
    join.OutputFile(dir.filePath("ours.mp3"));
    const QStringList theirs{"-v",
                             "error",
                             "-y",
                             "-f",
                             "concat",
                             "-safe",
                             "0",
                             "-i",
                             list.fileName(),
                             "-c:a",
                             "libmp3lame",
                             "-b:a",
                             "128k",
                             "-compression_level",
                             "5",
                             dir.filePath("theirs.mp3")};
    double bestOurs = 1e9, bestTheirs = 1e9;
    for (int r = 0; r < reps; ++r) {
        bestOurs = std::min(bestOurs, timeJob(join, &cAudioJoin::Join, "join"));
        bestTheirs = std::min(bestTheirs, timeTool("ffmpeg", theirs));
    }
    std::printf("join  ours %7.3f s   ffmpeg %7.3f s\n", bestOurs, bestTheirs);
    std::printf("ratio join %.3f\n", bestOurs / bestTheirs);
    return 0;
}
