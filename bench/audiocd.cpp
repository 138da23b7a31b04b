// The audio CD maker's burn to a BIN/CUE image: the same items with one decode at a time
// (SetDefaultDecodeAhead(0)) against `ffmpeg` decoding the same files to CD PCM one after
// another, and the default (the following tracks decoded on the spare cores) against `ffmpeg`
// decoding them all at once (`xargs -P <cores>`). Argument 1: the number of items (default 12);
// each is three minutes of 48 kHz stereo tone in FLAC, so every track is resampled. Ends with
// `ratio audiocd_parallel V` and `ratio audiocd V` (our time over ffmpeg's).

#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioBurner.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double burn(const QStringList& files)
{
    cAudioBurner burner;
    for (const QString& f : files) {
        if (!burner.AddFile(f))
            std::exit(1);
    }
    burner.CdName(QStringLiteral("Bench"));
    QEventLoop loop;
    bool done = false;
    QString error;
    QObject::connect(&burner, &cAudioBurner::Finished, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&burner, &cAudioBurner::Error, [&](int32_t, const QString& t) {
        error = t;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    burner.Burn(burner.DriveName(burner.DriveCount()).left(1), 65535);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!done) {
        std::fprintf(stderr, "our burn failed: %s\n", qPrintable(error));
        std::exit(1);
    }
    QFile::remove(burner.imageFile());
    QFile::remove(burner.imageFile().chopped(4) + QStringLiteral(".bin"));
    return seconds;
}

// Seconds for ffmpeg decoding every file to its own raw PCM file, `jobs` at a time.
double parallelFfmpeg(const QStringList& files, int jobs)
{
    QByteArray input;
    for (const QString& f : files) {
        input += f.toUtf8();
        input += '\0';
    }
    return timeXargs(input, {"-n", "1", "-P", QString::number(jobs), "sh", "-c",
                             "exec ffmpeg -nostdin -v error -y -i \"$1\" -f s16le -ar 44100 -ac "
                             "2 \"$1.raw\"",
                             "_"});
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 12;

    const QString source = dir.filePath(QStringLiteral("tone.flac"));
    timeTool(QStringLiteral("ffmpeg"),
             {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "aevalsrc=0.4*sin(440*2*PI*t)|0.3*sin(660*2*PI*t):s=48000:d=180", "-c:a", "flac",
              source});
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString f = dir.filePath(QStringLiteral("item%1.flac").arg(i + 1));
        QFile::copy(source, f);
        files << f;
    }

    double reference = 0;
    for (const QString& f : files)
        reference += timeTool(QStringLiteral("ffmpeg"),
                              {"-nostdin", "-v", "error", "-y", "-i", f, "-f", "s16le", "-ar",
                               "44100", "-ac", "2", dir.filePath(QStringLiteral("ref.raw"))});

    const int cores = QThread::idealThreadCount();
    const double parallelReference = parallelFfmpeg(files, cores);
    cAudioBurner::SetDefaultDecodeAhead(0);
    const double one = burn(files);
    cAudioBurner::SetDefaultDecodeAhead(-1);
    const double ahead = burn(files);
    std::printf("cores: %d\nitems: %d (3 min each)\n", cores, count);
    std::printf("ffmpeg one after another: %.2f s, ours one at a time: %.2f s\n", reference, one);
    std::printf("ffmpeg -P %d: %.2f s, ours decoding ahead: %.2f s\n", cores, parallelReference,
                ahead);
    std::printf("ratio audiocd_parallel %.3f\n", ahead / parallelReference);
    std::printf("ratio audiocd %.3f\n", one / reference);
    return 0;
}
