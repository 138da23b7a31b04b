// The batch converter's job over many short items against `lame` run over the same files one by
// one, in the same run: items per second and peak memory of each side, and our resident memory
// after the first tenth of the items and at the end (growth across items). Argument 1: the number
// of items (default 200); each is two seconds of 44.1 kHz stereo tone, written to MP3 at
// 128 kbps, quality 5, joint stereo, with a title and a track tag on both sides. The memory of
// lame is that of one lame process. With BENCH_HIDDEN set the converter's window is not shown,
// which leaves out its drawing. Ends with `ratio batch V` (our time over lame's).

#include "itemlists/ItemsListModel.h"
#include "tooldialogs/frmConverter.h"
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

} // namespace

int main(int argc, char** argv)
{
    // Without a display the window is drawn offscreen, as in the tests.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir dir;
    const QString in = dir.path() + QStringLiteral("/in/");
    const QString ours = dir.path() + QStringLiteral("/ours/");
    const QString theirs = dir.path() + QStringLiteral("/lame/");
    QDir().mkpath(in);
    QDir().mkpath(ours);
    QDir().mkpath(theirs);
    const QByteArray wav = toneWav(2.0, 44100);
    QVector<ListItem> rows;
    QStringList files;
    for (int i = 0; i < items; ++i) {
        const QString path = in + QStringLiteral("t%1.wav").arg(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
            return 1;
        files << path;
        rows << benchjob::row(path, QStringLiteral("t%1.wav").arg(i), QStringLiteral("00:00:02"),
                              QStringLiteral("[ITEM_NAME]"));
    }

    benchjob::useMp3Settings();
    benchjob::NoActions quiet;
    setEndOfJobActions(&quiet);

    // Ours: the converter as the main window opens it, its Convert button, until the job ends.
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
    d->findChild<QComboBox*>(QStringLiteral("txtToPath"))->setEditText(ours);
    d->findChild<QComboBox*>(QStringLiteral("cboFileName"))->setCurrentIndex(0);
    auto* convert = d->findChild<QPushButton*>(QStringLiteral("cmdConvert"));
    auto* count = d->findChild<QLabel*>(QStringLiteral("lblFilesToConvert"));

    const int early = std::max(1, items / 10);
    long rssEarly = -1;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Items can pass faster than the watch ticks: the first tick at or past the early item.
        const QString shown =
            count->text().section(QLatin1Char(' '), 1).section(QLatin1Char('/'), 0, 0);
        if (rssEarly < 0 && shown.toInt() >= early)
            rssEarly = residentKiB();
        if (convert->isEnabled())
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    convert->click();
    watch.start(5);
    loop.exec();
    const double ourSeconds = timer.nsecsElapsed() / 1e9;
    const long rssEnd = residentKiB();
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const int written = QDir(ours).entryList({QStringLiteral("*.mp3")}, QDir::Files).size();
    if (written != items) {
        std::fprintf(stderr, "ours wrote %d of %d files\n", written, items);
        return 1;
    }

    // lame, one process per file, the same files.
    timer.restart();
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

    std::printf("items: %d (2 s each)\n", items);
    std::printf("ours: %.2f s, %.1f items/s, peak memory %ld KiB\n", ourSeconds, items / ourSeconds,
                self.ru_maxrss);
    std::printf("ours resident: %ld KiB after item %d, %ld KiB after item %d\n", rssEarly, early,
                rssEnd, items);
    std::printf("lame: %.2f s, %.1f items/s, peak memory %ld KiB (one process)\n", lameSeconds,
                items / lameSeconds, lamePeak);
    std::printf("ratio batch %.3f\n", ourSeconds / lameSeconds);
    setEndOfJobActions(nullptr);
    setMp3TagWriter(nullptr);
    return 0;
}
