// The MP3 data CD maker's whole job (convert every item to MP3 in the work folder, then burn them
// to an ISO image on the image drive) against `lame` over the same files followed by
// `xorriso -as mkisofs -J -joliet-long` of lame's results, in the same run, twice: lame on every
// core at once (`xargs -P <cores>`) against our job as it works by default, and lame one file
// after another against our job converting one item at a time (BENCH_ONE_CORE_AHEAD sets another
// cap).
// Argument 1: the number of items (default 30); each is three minutes of 44.1 kHz stereo tone,
// written to MP3 at 128 kbps, quality 5, joint stereo, on both sides. Ends with
// `ratio mp3cd_parallel V` and `ratio mp3cd V` (our time over the reference's).

#include "cdwriting/ToolDescriptors.h"
#include "cdwriting/frmDataBurner3.h"
#include "components/burn/OpticalDrives.h"
#include "itemlists/ItemsListModel.h"
#include "platform/Presenter.h"
#include "tooldialogs/frmToolDialog.h"

#include "BenchTiming.h"
#include "ToolJobBench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Answers OK to "Burn CD?" and keeps every other dialog closed.
class BurnPresenter : public platform::Presenter {
public:
    int messageBox(const platform::MessageBoxRequest&) override { return platform::vbOK; }
    platform::FileDialogAnswer fileDialog(const platform::FileDialogRequest&) override
    {
        return {};
    }
    QColor colorDialog(QWidget*, const QColor&) override { return {}; }
    QString folderDialog(QWidget*, const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
};

// Our whole job, from its Convert button until both buttons are back; the image must be there.
double runJob(const QVector<ListItem>& rows, const QString& iso)
{
    ToolDialogLauncher launcher;
    launcher.Register(kDataCDMakerTool);
    std::unique_ptr<ToolDialogLaunch> tool =
        launcher.CreateToolDialog(BatchTool::DataCDMaker, nullptr);
    if (!tool)
        std::exit(1);
    tool->SetTitle(QStringLiteral("MP3 CD Maker"));
    tool->SetTargetFormat(QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)"));
    tool->SetFolderName(QStringLiteral("Bench"));
    tool->Rows().setRows(rows);
    tool->SetCurrentRow(1);
    QDialog* d = tool->dialog();
    d->show();
    d->findChild<QComboBox*>(QStringLiteral("cmbEngine"))->setCurrentIndex(0);
    auto* drives = d->findChild<QComboBox*>(QStringLiteral("cboDrv"));
    drives->setCurrentIndex(drives->count() - 1);
    auto* convert = d->findChild<QPushButton*>(QStringLiteral("cmdConvert"));
    auto* exitButton = d->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (convert->isEnabled() && exitButton->isEnabled())
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    convert->click();
    watch.start(5);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!QFileInfo(iso).isFile()) {
        std::fprintf(stderr, "ours wrote no image\n");
        std::exit(1);
    }
    return seconds;
}

// Seconds for xorriso to make the image of `folder`.
double xorrisoImage(const QString& folder, const QString& iso)
{
    return timeTool(QStringLiteral("xorriso"),
                    {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                     QStringLiteral("-J"), QStringLiteral("-joliet-long"), QStringLiteral("-V"),
                     QStringLiteral("Bench"), QStringLiteral("-o"), iso, folder});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int cores = benchjob::cores();

    QTemporaryDir dir;
    // The image drive and the work folder live in the data folder: a private one for this run.
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    const QString in = dir.path() + QStringLiteral("/in/");
    const QString theirs = dir.path() + QStringLiteral("/lame/");
    const QString theirsParallel = dir.path() + QStringLiteral("/lameP/");
    QDir().mkpath(in);
    QDir().mkpath(theirs);
    QDir().mkpath(theirsParallel);
    const QString first = in + QStringLiteral("t0.wav");
    timeTool(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
              QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=180"),
              QStringLiteral("-ac"), QStringLiteral("2"), first});
    QVector<ListItem> rows;
    QStringList files;
    QList<benchjob::LameFile> lameFiles;
    for (int i = 0; i < items; ++i) {
        const QString path = in + QStringLiteral("t%1.wav").arg(i);
        if (i > 0 && !QFile::copy(first, path))
            return 1;
        files << path;
        rows << benchjob::row(path, QStringLiteral("t%1.wav").arg(i), QStringLiteral("00:03:00"),
                              QStringLiteral("t%1").arg(i));
        lameFiles << benchjob::LameFile{QStringLiteral("t%1").arg(i), i + 1, path,
                                        theirsParallel + QStringLiteral("t%1.mp3").arg(i)};
    }

    benchjob::useMp3Settings();
    benchjob::NoActions quiet;
    setEndOfJobActions(&quiet);
    BurnPresenter answers;
    platform::setPresenter(&answers);

    // Ours as it works by default, against lame on every core and the image of its results.
    const QString ourIso = optical::imageFolder() + QStringLiteral("/Bench.iso");
    const double ourSeconds = runJob(rows, ourIso);
    const qint64 ourIsoSize = QFileInfo(ourIso).size();
    QElapsedTimer timer;
    timer.start();
    benchjob::parallelLame(lameFiles, cores);
    xorrisoImage(theirsParallel, dir.path() + QStringLiteral("/referenceP.iso"));
    const double refParallelSeconds = timer.nsecsElapsed() / 1e9;

    // Ours one item at a time, against lame per file.
    cAudioConverter::SetDefaultAheadLimit(benchjob::oneCoreAhead());
    QFile::remove(ourIso);
    const double ourOneSeconds = runJob(rows, ourIso);
    platform::setPresenter(nullptr);

    timer.restart();
    for (int i = 0; i < items; ++i)
        timeTool(QStringLiteral("lame"),
                 {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                  QStringLiteral("-q"), QStringLiteral("5"), QStringLiteral("-m"),
                  QStringLiteral("j"), QStringLiteral("--tt"), QStringLiteral("t%1").arg(i),
                  QStringLiteral("--tn"), QString::number(i + 1), files[i],
                  theirs + QStringLiteral("t%1.mp3").arg(i)});
    const QString theirIso = dir.path() + QStringLiteral("/reference.iso");
    xorrisoImage(theirs, theirIso);
    const double refSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("items: %d (3 min each)\n", items);
    std::printf("cores: %d\n", cores);
    std::printf("ours (default): %.2f s, image %lld bytes\n", ourSeconds,
                static_cast<long long>(ourIsoSize));
    std::printf("ours (at most %d row(s) ahead): %.2f s\n", benchjob::oneCoreAhead(),
                ourOneSeconds);
    std::printf("lame -P %d + xorriso: %.2f s\n", cores, refParallelSeconds);
    std::printf("lame one by one + xorriso: %.2f s, image %lld bytes\n", refSeconds,
                static_cast<long long>(QFileInfo(theirIso).size()));
    std::printf("ratio mp3cd_parallel %.3f\n", ourSeconds / refParallelSeconds);
    std::printf("ratio mp3cd %.3f\n", ourOneSeconds / refSeconds);
    return 0;
}
