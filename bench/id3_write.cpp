// Rewriting an edited ID3v2 tag in 100 MP3 files of 4 MB each, with our tag class and with
// mutagen's save() (the Python library, run by /usr/bin/python3), on the same files in the same
// run. The MP3 is made once with ffmpeg; each side edits its own copies.

#include "id3/cMP3ID3v2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 100;
constexpr int kRounds = 3;

bool runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// About 4 MB: 262 s of a tone at 128 kbit/s, with a tag of a few text frames.
bool makeMp3(const QString& path)
{
    return runTool(QStringLiteral("ffmpeg"), {"-v",
                                              "error",
                                              "-y",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=frequency=440:duration=262",
                                              "-ac",
                                              "2",
                                              "-b:a",
                                              "128k",
                                              "-id3v2_version",
                                              "3",
                                              "-metadata",
                                              "title=Tone",
                                              "-metadata",
                                              "artist=Generator",
                                              "-metadata",
                                              "album=Bench",
                                              path});
}

double timeOurs(const QStringList& files, int round)
{
    QElapsedTimer t;
    t.start();
    cMP3ID3v2 v2;
    for (const QString& f : files) {
        v2.setMP3File(f);
        v2.setTitle(QStringLiteral("Edited title %1").arg(round));
        v2.setArtist(QStringLiteral("Edited artist"));
        if (const Result<> written = v2.Update(); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.failure().text));
            return -1;
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// mutagen's own clock around the same edit, so the interpreter's start is not counted.
double timeMutagen(const QStringList& files, int round)
{
    const QString script = QStringLiteral(R"(
import sys, time
from mutagen.id3 import ID3, TIT2, TPE1
round_ = sys.argv[1]
start = time.perf_counter()
for path in sys.argv[2:]:
    t = ID3(path)
    t.add(TIT2(encoding=0, text='Edited title ' + round_))
    t.add(TPE1(encoding=0, text='Edited artist'))
    t.save(path, v2_version=3)
print((time.perf_counter() - start) * 1000.0)
)");
    QByteArray out;
    if (!runTool(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), script, QString::number(round)} + files, &out))
        return -1;
    return out.trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("master.mp3"));
    if (!makeMp3(master))
        return 1;
    QStringList ours;
    QStringList theirs;
    for (int i = 0; i < kFiles; ++i) {
        for (QStringList* list : {&ours, &theirs}) {
            const QString path = dir.filePath(QStringLiteral("%1-%2.mp3")
                                                  .arg(list == &ours ? "ours" : "mutagen")
                                                  .arg(i, 3, 10, QLatin1Char('0')));
            if (!QFile::copy(master, path))
                return 1;
            *list << path;
        }
    }
    // One untimed pass each: the first edit makes room in the tag (each writer its own way), and
    // both then work from the page cache. Then the best of several rounds.
    if (timeOurs(ours, 0) < 0 || timeMutagen(theirs, 0) < 0)
        return 1;
    double best = 1e18;
    double bestTheirs = 1e18;
    for (int r = 1; r <= kRounds; ++r) {
        const double a = timeOurs(ours, r);
        const double b = timeMutagen(theirs, r);
        if (a < 0 || b < 0)
            return 1;
        best = std::min(best, a);
        bestTheirs = std::min(bestTheirs, b);
    }
    std::printf("files: %d MP3 of %lld bytes, title and artist edited, tag rewritten\n", kFiles,
                static_cast<long long>(QFile(ours[0]).size()));
    std::printf("ours (cMP3ID3v2 read + Update): %.1f ms\n", best);
    std::printf("mutagen (ID3 load + save): %.1f ms\n", bestTheirs);
    std::printf("ratio id3_write %.3f\n", best / bestTheirs);
    return 0;
}
