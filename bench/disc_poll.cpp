// The main window's disc poll with 100 disc images (BIN/CUE pairs of 12 tracks) in the images
// folder, offscreen, an image's node shown as the user would leave it. Ours: the time the window's
// thread spends in one poll with nothing changed, that is the timer's handler that starts the
// reading and the handler that applies what came back (run again on the same answer, timed on its
// own); the reading runs on a worker meanwhile. Beside it, in the same run, the old way: every
// drive's table of contents read on one thread, as each tick used to do on the window's thread.
// Argument 1: the number of images (default 100). Ends with `ratio disc_poll V`: our window time
// over 5 ms.

#include "components/cTreeView.h"
#include "components/cd/CdDrives.h"
#include "components/cd/DiscPoll.h"
#include "core/AppModes.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"
#include "platform/Hive.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cdio/cdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kTracks = 12;
constexpr int kTrackSectors = 75 * 240; // four minutes
constexpr int kRounds = 9;
constexpr double kBudgetMs = 5.0;

// A pair as the image drive writes it; the data file is sparse, its size is what is read.
bool writePair(const QString& folder, int n)
{
    const QString name = QStringLiteral("Disc %1").arg(n, 3, 10, QLatin1Char('0'));
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\r\n").arg(name);
    for (int t = 0; t < kTracks; ++t) {
        const int at = t * kTrackSectors;
        cue += QStringLiteral("  TRACK %1 AUDIO\r\n    INDEX 01 %2:%3:%4\r\n")
                   .arg(t + 1, 2, 10, QLatin1Char('0'))
                   .arg(at / 75 / 60, 2, 10, QLatin1Char('0'))
                   .arg(at / 75 % 60, 2, 10, QLatin1Char('0'))
                   .arg(at % 75, 2, 10, QLatin1Char('0'));
    }
    QFile bin(folder + name + QStringLiteral(".bin"));
    QFile sheet(folder + name + QStringLiteral(".cue"));
    return bin.open(QIODevice::WriteOnly) &&
           bin.resize(qint64(kTracks) * kTrackSectors * cddrives::kBytesPerSector) &&
           sheet.open(QIODevice::WriteOnly) && sheet.write(cue.toUtf8()) > 0;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Every listed drive's table of contents read on this thread, straight from its files.
double readAllTocs(long long& tracks)
{
    QElapsedTimer t;
    t.start();
    for (const CdDrive& drive : cddrives::list()) {
        QString error;
        CdIo_t* cdio = cddrives::open(drive, error);
        if (!cdio)
            continue;
        tracks += qsizetype(cddrives::readToc(cdio).tracks.size());
        cdio_destroy(cdio);
    }
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home/");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral(".local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int images = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QString folder = platform::ImagesFolder() + QLatin1Char('/');
    QDir().mkpath(folder);
    for (int n = 1; n <= images; ++n) {
        if (!writePair(folder, n)) {
            std::fprintf(stderr, "cannot write the images in %s\n", qPrintable(folder));
            return 1;
        }
    }

    platform::Hive::installTemplate(platform::HiveRoot::LocalMachine);
    InitAppModes();
    g_lShowAudioCDRipper = 1;
    Settings::instance().edit([&](SettingsValues& s) {
        s.general.bDisplayMSGWhenExit = false;
        s.general.bAutoFreeDB = false;
        s.general.sListsFolder = home + QStringLiteral("lists/");
    });
    g_frmMain = new frmMain();
    frmMain& main = *g_frmMain;
    main.Form_Load();
    main.show();
    const QVector<CdDrive> drives = cddrives::list();
    if (drives.size() < images) {
        std::fprintf(stderr, "the images in %s are not listed as drives (%d listed)\n",
                     qPrintable(folder), int(drives.size()));
        return 1;
    }
    // The last image shown, as the poll finds the window while the user looks at a disc.
    QTreeWidgetItem* node = main.findChild<cTreeView*>(QStringLiteral("cTreeView1"))
                                ->NodeByKey(CDNodeKey(drives.last().name()));
    auto* reading = main.findChild<DiscPoll*>(QStringLiteral("discPoll"));
    if (!node || !reading) {
        std::fprintf(stderr, "the images have no nodes, or the window has no poll\n");
        return 1;
    }
    main.cTreeView1_NodeClick(node);

    QVector<DiscState> answer;
    bool ended = false;
    QObject::connect(reading, &DiscPoll::polled, [&](const QVector<DiscState>& discs) {
        answer = discs;
        ended = true;
    });
    // One poll: the window's time in the timer's handler and in applying the answer, and the
    // window thread's processor time from the tick to the answer applied.
    auto poll = [&](double& cpuMs) {
        ended = false;
        const double cpu0 = threadCpuMs();
        QElapsedTimer t;
        t.start();
        main.tmrCDs_Timer();
        const double tick = t.nsecsElapsed() / 1e6;
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        cpuMs = threadCpuMs() - cpu0;
        t.restart();
        main.ApplyDiscPoll(answer);
        return tick + t.nsecsElapsed() / 1e6;
    };

    double cpu = 0;
    poll(cpu); // the first reads every image once
    long long discs = 0;
    for (const DiscState& d : answer)
        discs += d.tracks > 0;
    if (discs < images) {
        std::fprintf(stderr, "the poll found %lld discs of %d\n", discs, images);
        return 1;
    }
    const int readsBefore = cddrives::tocReads();
    std::vector<double> ours;
    std::vector<double> cpus;
    std::vector<double> old;
    long long tracks = 0;
    for (int r = 0; r < kRounds; ++r) {
        ours.push_back(poll(cpu));
        cpus.push_back(cpu);
        old.push_back(readAllTocs(tracks));
    }
    const int reads = cddrives::tocReads() - readsBefore;
    const double window = median(ours);
    std::printf("images: %d BIN/CUE pairs of %d tracks\n", images, kTracks);
    std::printf("ours (window thread in one poll with nothing changed, median of %d): %.3f ms "
                "(worst %.3f ms; window thread processor time from tick to answer %.3f ms); "
                "tables of contents read again in %d polls: %d\n",
                kRounds, window, *std::max_element(ours.begin(), ours.end()), median(cpus), kRounds,
                reads);
    std::printf("old way (every drive's table of contents read on the polling thread, median of "
                "%d): %.3f ms (%lld tracks)\n",
                kRounds, median(old), tracks / kRounds);
    std::printf("ratio disc_poll %.3f\n", window / kBudgetMs);
    main.close();
    delete g_frmMain;
    return 0;
}
