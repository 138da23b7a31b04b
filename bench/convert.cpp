// The conversion component against the command-line tools of the same libraries, on the same
// 600-second 44.1 kHz stereo WAV in the same run: MP3 encoding (lame), Ogg Vorbis (oggenc), WMA
// (ffmpeg's wmav2) and MP3 decoding to WAV (ffmpeg). Each side runs `reps` times (argument 1,
// default 2); the best time counts. Ends with one `ratio NAME VALUE` line per comparison.

#include "BenchTiming.h"
#include "components/audio/cAudioConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Comparison {
    const char* name;
    std::function<void(cAudioConverter&)> setUp; // format, input, output
    QString tool;
    QStringList args;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    QTemporaryDir dir;
    const QString wav = dir.filePath("source.wav");
    // Gliding tones, a tremolo voice and some noise: a signal every encoder has work with.
    std::printf("making a 600 s 44.1 kHz stereo WAV...\n");
    std::fflush(stdout);
    timeTool("ffmpeg",
             {"-v", "error", "-y", "-f", "lavfi", "-i",
              "aevalsrc=0.2*sin(2*PI*(220+110*sin(0.3*t))*t)+0.1*sin(2*PI*660*t)*sin(PI*t)"
              "+0.02*(random(0)-0.5)|0.2*sin(2*PI*(330+80*sin(0.2*t))*t)"
              "+0.1*sin(2*PI*880*t)*sin(0.7*PI*t)+0.02*(random(1)-0.5):s=44100:d=600",
              "-c:a", "pcm_s16le", "-bitexact", wav});
    const QString mp3 = dir.filePath("source.mp3");
    timeTool("lame", {"--quiet", "-b", "128", "-q", "5", wav, mp3});

    const QString ours = dir.filePath("ours.out");
    const QString theirs = dir.filePath("theirs");
    std::vector<Comparison> comparisons{
        {"mp3_encode",
         [&](cAudioConverter& c) {
             Mp3FormatSettings s;
             s.lBitrate = 128;
             s.lEncodeQuality = 5;
             s.lSampleRate = 44100;
             s.lChannelMode = JOINT_STEREO_MODE; // lame's choice for a stereo input
             s.bWriteVbrTag = kRecordTrue;       // lame writes its info frame by default
             c.OutputFormat(3);
             c.SetMp3Format(s);
             c.InputFile(wav);
         },
         "lame",
         {"--quiet", "-b", "128", "-q", "5", wav, theirs + ".mp3"}},
        {"ogg_encode",
         [&](cAudioConverter& c) {
             c.OutputFormat(5);
             c.SetOggFormat({obQuality, 0, 50});
             c.InputFile(wav);
         },
         "oggenc",
         {"--quiet", "-q", "5", "-o", theirs + ".ogg", wav}},
        {"wma_encode",
         [&](cAudioConverter& c) {
             // "128 kbps, 44 kHz, stereo" of the first codec (wmav2)
             int32_t format = 0;
             while (c.WmaFormatName(0, format) != "128 kbps, 44 kHz, stereo")
                 ++format;
             c.OutputFormat(4);
             c.SetWmaFormat({0, format});
             c.InputFile(wav);
         },
         "ffmpeg",
         {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", theirs + ".wma"}},
        {"mp3_decode",
         [&](cAudioConverter& c) {
             c.OutputFormat(1);
             c.SetWavFormat({44100, 2, 16});
             c.InputFile(mp3);
         },
         "ffmpeg",
         {"-v", "error", "-y", "-i", mp3, theirs + ".wav"}},
    };

    cAudioConverter conv;
    conv.OutputFile(ours);
    std::vector<std::pair<const char*, double>> ratios;
    for (const Comparison& c : comparisons) {
        double bestOurs = 1e9, bestTheirs = 1e9;
        for (int r = 0; r < reps; ++r) {
            c.setUp(conv);
            bestOurs = std::min(bestOurs, timeJob(conv, &cAudioConverter::Convert, "conversion"));
            bestTheirs = std::min(bestTheirs, timeTool(c.tool, c.args));
        }
        std::printf("%-11s ours %7.3f s   %-7s %7.3f s\n", c.name, bestOurs, qPrintable(c.tool),
                    bestTheirs);
        std::fflush(stdout);
        ratios.push_back({c.name, bestOurs / bestTheirs});
    }
    for (const auto& [name, ratio] : ratios)
        std::printf("ratio %s %.3f\n", name, ratio);
    return 0;
}
