// The batch converter's job over many short items against `lame` over the same files, in the same
// run, twice: our converter working as far ahead as it does by default against lame on every core
// at once (`xargs -P <cores>`), and our converter one item at a time against lame run over the
// files one by one. Items per second and peak memory of each side, and our resident memory after
// the first tenth of the items and at the end (growth across items). Argument 1: the number of
// items (default 200); each is two seconds of 44.1 kHz stereo tone, written to MP3 at 128 kbps,
// quality 5, joint stereo, with a title and a track tag on both sides. The memory of lame is that
// of one lame process. With BENCH_HIDDEN set the converter's window is not shown, which leaves out
// its drawing; BENCH_ONE_CORE_AHEAD sets how far ahead the converter works for the one-by-one
// comparison; BENCH_KEEP leaves every file of the run behind. Ends
// with `ratio batch_parallel V` and `ratio batch V` (our time over lame's).

#include "itemlists/ItemsListModel.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"

#include "ToolJobBench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>

namespace {

QByteArray toneWav(double seconds, int rate)
{
    const quint32 frames = quint32(seconds * rate);
    const quint32 data = frames * 4;
    QByteArray wav;
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&](quint16 v) {
        wav.append(char(v & 0xFF));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    le32(36 + data);
    wav.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(2);
    le32(quint32(rate));
    le32(quint32(rate) * 4);
    le16(4);
    le16(16);
    wav.append("data");
    le32(data);
    for (quint32 i = 0; i < frames; ++i) {
        const auto s = qint16(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        le16(quint16(s));
        le16(quint16(s));
    }
    return wav;
}

// Resident memory of this process now, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

struct OurRun {
    double seconds = 0;
    int early = 0;      // the item after which rssEarly was read
    long rssEarly = -1; // KiB
    long rssEnd = -1;   // KiB
};

// The converter as the main window opens it, its Convert button, until the job ends; every item
// must have been written to `out`.
OurRun runConverter(const QVector<ListItem>& rows, const QString& out)
{
    const int items = int(rows.size());
    ToolDialogLauncher launcher;
    launcher.Register(kAudioConverterTool);
    std::unique_ptr<ToolDialogLaunch> tool =
        launcher.CreateToolDialog(BatchTool::AudioConverter, nullptr);
    tool->Rows().setRows(rows);
    tool->SetCurrentRow(1);
    QDialog* d = tool->dialog();
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        d->show();
    d->findChild<QComboBox*>(QStringLiteral("cboTargetFormat"))
        ->setCurrentText(QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)"));
    d->findChild<QComboBox*>(QStringLiteral("txtToPath"))->setEditText(out);
    d->findChild<QComboBox*>(QStringLiteral("cboFileName"))->setCurrentIndex(0);
    auto* convert = d->findChild<QPushButton*>(QStringLiteral("cmdConvert"));
    auto* count = d->findChild<QLabel*>(QStringLiteral("lblFilesToConvert"));

    OurRun run;
    run.early = std::max(1, items / 10);
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Items can pass faster than the watch ticks: the first tick at or past the early item.
        const QString shown =
            count->text().section(QLatin1Char(' '), 1).section(QLatin1Char('/'), 0, 0);
        if (run.rssEarly < 0 && shown.toInt() >= run.early)
            run.rssEarly = residentKiB();
        if (convert->isEnabled())
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    convert->click();
    watch.start(5);
    loop.exec();
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.rssEnd = residentKiB();
    const int written = QDir(out).entryList({QStringLiteral("*.mp3")}, QDir::Files).size();
    if (written != items) {
        std::fprintf(stderr, "ours wrote %d of %d files\n", written, items);
        std::exit(1);
    }
    return run;
}

void printOurs(const char* how, const OurRun& run, int items)
{
    std::printf("ours (%s): %.2f s, %.1f items/s\n", how, run.seconds, items / run.seconds);
    std::printf("ours (%s) resident: %ld KiB after item %d, %ld KiB after item %d\n", how,
                run.rssEarly, run.early, run.rssEnd, items);
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the window is drawn offscreen, as in the tests.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int cores = benchjob::cores();

    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("files kept in %s\n", qPrintable(dir.path()));
    }
    const QString in = dir.path() + QStringLiteral("/in/");
    const QString ours = dir.path() + QStringLiteral("/ours/");
    const QString oursOne = dir.path() + QStringLiteral("/ours1/");
    const QString theirs = dir.path() + QStringLiteral("/lame/");
    const QString theirsParallel = dir.path() + QStringLiteral("/lameP/");
    for (const QString& d : {in, ours, oursOne, theirs, theirsParallel})
        QDir().mkpath(d);
    const QByteArray wav = toneWav(2.0, 44100);
    QVector<ListItem> rows;
    QStringList files;
    QList<benchjob::LameFile> lameFiles;
    for (int i = 0; i < items; ++i) {
        const QString path = in + QStringLiteral("t%1.wav").arg(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
            return 1;
        files << path;
        rows << benchjob::row(path, QStringLiteral("t%1.wav").arg(i), QStringLiteral("00:00:02"),
                              QStringLiteral("[ITEM_NAME]"));
        lameFiles << benchjob::LameFile{QStringLiteral("t%1.wav").arg(i), i + 1, path,
                                        theirsParallel + QStringLiteral("t%1.mp3").arg(i)};
    }

    benchjob::useMp3Settings();
    benchjob::NoActions quiet;
    setEndOfJobActions(&quiet);

    // Ours as it works by default, against lame on every core.
    const OurRun parallel = runConverter(rows, ours);
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const double lameParallelSeconds = benchjob::parallelLame(lameFiles, cores);

    // Ours one item at a time, against lame one file after another.
    cAudioConverter::SetDefaultAheadLimit(benchjob::oneCoreAhead());
    const OurRun one = runConverter(rows, oursOne);

    QElapsedTimer timer;
    timer.start();
    long lamePeak = 0;
    for (int i = 0; i < items; ++i) {
        const QList<QByteArray> args = {"lame",
                                        "--quiet",
                                        "-b",
                                        "128",
                                        "-q",
                                        "5",
                                        "-m",
                                        "j",
                                        "--tt",
                                        QStringLiteral("t%1.wav").arg(i).toUtf8(),
                                        "--tn",
                                        QByteArray::number(i + 1),
                                        files[i].toUtf8(),
                                        (theirs + QStringLiteral("t%1.mp3").arg(i)).toUtf8()};
        std::vector<char*> argv2;
        for (const QByteArray& a : args)
            argv2.push_back(const_cast<char*>(a.constData()));
        argv2.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv2.data(), environ) != 0) {
            std::fprintf(stderr, "lame could not start\n");
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "lame failed\n");
            return 1;
        }
    }
    const double lameSeconds = timer.nsecsElapsed() / 1e9;
    // A child's peak counts the memory of the process that spawned it, so lame's own peak is
    // read once more, untimed, through time(1), whose child starts small.
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("lame"),
                 QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), files[0],
                 theirs + QStringLiteral("peak.mp3")});
        if (p.waitForFinished(-1))
            lamePeak = QString::fromUtf8(p.readAllStandardError()).trimmed().toLong();
    }

    const QByteArray oneHow = QByteArray("at most ") +
                              QByteArray::number(benchjob::oneCoreAhead()) +
                              QByteArray(" row(s) ahead");
    std::printf("items: %d (2 s each)\n", items);
    std::printf("cores: %d\n", cores);
    printOurs("default", parallel, items);
    std::printf("ours peak memory %ld KiB (default run)\n", self.ru_maxrss);
    printOurs(oneHow.constData(), one, items);
    std::printf("lame -P %d: %.2f s, %.1f items/s\n", cores, lameParallelSeconds,
                items / lameParallelSeconds);
    std::printf("lame one by one: %.2f s, %.1f items/s, peak memory %ld KiB (one process)\n",
                lameSeconds, items / lameSeconds, lamePeak);
    std::printf("ratio batch_parallel %.3f\n", parallel.seconds / lameParallelSeconds);
    std::printf("ratio batch %.3f\n", one.seconds / lameSeconds);
    setEndOfJobActions(nullptr);
    setMp3TagWriter(nullptr);
    return 0;
}
