// Measuring files for the lists: the conversion component's OpenFile (header-based, with its
// checks of header lengths against the bytes present) against FFmpeg's own estimate
// (avformat_open_input + avformat_find_stream_info, its duration) on the same files in the same
// run. Files of 60 s in every common format, whole and damaged, are made with ffmpeg and lame;
// each side measures all of them `reps` times (argument 1, default 20); the best round counts.

#include "components/audio/cAudioConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

bool tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

void cut(const QString& from, const QString& to, double fraction)
{
    QFile in(from);
    QFile out(to);
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.read(qint64(in.size() * fraction)));
}

double best(int reps, const std::function<void()>& round)
{
    double fastest = 1e9;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        round();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e9);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const QString wav = dir.filePath("source.wav");
    if (!tool("ffmpeg",
              {"-v", "error", "-y", "-f", "lavfi", "-i",
               "aevalsrc=0.3*sin(2*PI*220*t)+0.2*(random(0)-0.5):s=44100:d=60", "-ac", "2", wav})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    QStringList files{wav};
    const struct {
        const char* name;
        QStringList args;
    } encodings[] = {
        {"pcm.aiff", {}},
        {"pcm.au", {}},
        {"pcm.w64", {}},
        {"adpcm.wav", {"-c:a", "adpcm_ms"}},
        {"q4.ogg", {"-c:a", "libvorbis", "-q:a", "4"}},
        {"v2.wma", {"-c:a", "wmav2", "-b:a", "128k"}},
        {"flac.flac", {}},
    };
    for (const auto& e : encodings) {
        const QString target = dir.filePath(e.name);
        if (tool("ffmpeg",
                 QStringList{"-v", "error", "-y", "-i", wav} + e.args + QStringList{target}))
            files << target;
    }
    for (const QStringList& args :
         {QStringList{"-b", "128"}, QStringList{"-V", "2"}, QStringList{"-V", "4", "-t"}}) {
        const QString target = dir.filePath(QStringLiteral("lame%1.mp3").arg(files.size()));
        if (tool("lame", QStringList{"--quiet"} + args + QStringList{wav, target}))
            files << target;
    }
    // The damaged kinds whose header lengths give way to the bytes present.
    const QStringList whole = files;
    for (const QString& f : whole) {
        const QString damaged = dir.filePath("cut-" + QFileInfo(f).fileName());
        cut(f, damaged, 0.5);
        files << damaged;
    }

    cAudioConverter conv;
    int64_t ourTotal = 0;
    const double ours = best(reps, [&] {
        ourTotal = 0;
        for (const QString& f : files) {
            conv.OpenFile(f);
            ourTotal += conv.SourceLength();
        }
    });
    int64_t theirTotal = 0;
    const double theirs = best(reps, [&] {
        theirTotal = 0;
        for (const QString& f : files) {
            AVFormatContext* fmt = nullptr;
            const QByteArray name = QFile::encodeName(f);
            if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0)
                continue;
            if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->duration > 0)
                theirTotal += av_rescale(fmt->duration, 1000, AV_TIME_BASE);
            avformat_close_input(&fmt);
        }
    });
    std::printf("files %lld, best of %d rounds\n", static_cast<long long>(files.size()), reps);
    std::printf("ours (OpenFile)                     %8.2f ms per round, %lld ms measured\n",
                ours * 1000, static_cast<long long>(ourTotal));
    std::printf("FFmpeg (open + find_stream_info)    %8.2f ms per round, %lld ms measured\n",
                theirs * 1000, static_cast<long long>(theirTotal));
    std::printf("ratio probe %.3f\n", ours / theirs);
    return 0;
}
