// Start-up to the main window shown, offscreen: the program started on a lists folder of 200
// lists whose first list holds 1000 real MP3 files, beside a bare Qt program that shows one main
// window, in the same run. Each start is a fresh process timed from its launch to the first paint
// of its window; for the program, the first paint of its items grid with that list's rows read
// in. The lists folder reaches the program through its settings, as the user's choice would. The
// MP3 files are made once with ffmpeg and kept in the temporary folder.

#include "app/Startup.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/RegistryRoutines.h"
#include "core/frmSplash.h"
#include "itemlists/ItemsListFile.h"
#include "mainwindow/frmMain.h"
#include "platform/Hive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLists = 200;
constexpr int kItems = 1000;
constexpr int kRounds = 5;

QString benchFolder()
{
    return QDir::tempPath() + QStringLiteral("/korvane-bench-startup/");
}

// The program's own folders for every start: settings, data and home under the bench folder.
void useBenchHome()
{
    const QString home = benchFolder() + QStringLiteral("home/");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral(".local/share")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString listsFolder()
{
    return benchFolder() + QStringLiteral("lists/");
}

// The lists folder setting, as the Options dialog stores it, in the program's settings.
bool pointSettingsAtLists()
{
    platform::Hive::installTemplate(platform::HiveRoot::LocalMachine);
    InitAppModes();
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = QStringLiteral("General");
    return reg.SetRegistryValue(QStringLiteral("txtToPath"), listsFolder(), REG_SZ);
}

QString mp3Name(int i)
{
    return QStringLiteral("t%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
}

bool makeMp3(const QString& folder, int i)
{
    const QString path = folder + mp3Name(i);
    if (QFileInfo(path).size() > 0)
        return true;
    const QString temp = path + QStringLiteral(".part.mp3");
    const QStringList args{
        QStringLiteral("-v"),
        QStringLiteral("error"),
        QStringLiteral("-y"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("sine=frequency=%1:duration=%2").arg(200 + i).arg(1 + i % 4),
        QStringLiteral("-c:a"),
        QStringLiteral("libmp3lame"),
        QStringLiteral("-b:a"),
        QStringLiteral("96k"),
        QStringLiteral("-metadata"),
        QStringLiteral("title=Tone %1").arg(i),
        temp};
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0 && QFile::rename(temp, path);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The lists folder: "List 000" holds the 1000 files, the other 199 one file each.
bool prepareLists()
{
    const QString mp3s = benchFolder() + QStringLiteral("mp3/");
    QDir().mkpath(mp3s);
    std::vector<int> numbers(kItems);
    for (int i = 0; i < kItems; ++i)
        numbers[size_t(i)] = i;
    std::printf("making the MP3 files once in %s ...\n", qPrintable(mp3s));
    std::fflush(stdout);
    QtConcurrent::blockingMap(numbers, [&](int i) { makeMp3(mp3s, i); });

    QVector<ListItem> rows;
    for (int i = 0; i < kItems; ++i) {
        const QString path = mp3s + mp3Name(i);
        if (QFileInfo(path).size() <= 0)
            return false;
        ListItem row;
        row.inc = 1;
        row.setText(ciItemName, mp3Name(i));
        row.setText(ciFile, path);
        row.setText(ciRangeAll, QStringLiteral("1"));
        rows += row;
    }
    const QString lists = listsFolder();
    QDir().mkpath(lists);
    QDir dir(lists);
    for (const QString& old : dir.entryList({QStringLiteral("*.flst")}, QDir::Files))
        dir.remove(old);
    if (!writeFile(lists + QStringLiteral("List 000.flst"), RenderItemsList(rows)))
        return false;
    for (int l = 1; l < kLists; ++l) {
        const QString name = QStringLiteral("List %1.flst").arg(l, 3, 10, QLatin1Char('0'));
        if (!writeFile(lists + name, RenderItemsList({rows.at(l % kItems)})))
            return false;
    }
    return true;
}

// What the program says about itself before its "shown" line, in milliseconds from its main().
struct Stages {
    double fade = 0;
    double window = 0;
    double listRead = 0;
    double painted = 0;
};

double reported(const QByteArray& out, const QByteArray& name)
{
    const int at = out.indexOf(name + ' ');
    if (at < 0)
        return 0;
    const int from = at + int(name.size()) + 1;
    return out.mid(from, out.indexOf('\n', at) - from).toDouble();
}

// Milliseconds from the launch of the program to its "shown" line; negative when it failed.
// The stages the program reported, if any, go to stages.
double timeStart(const QString& program, const QStringList& args, Stages* stages = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("shown\n")) {
        if (!p.waitForReadyRead(60000))
            break;
        out += p.readAllStandardOutput();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (stages)
        *stages = {reported(out, "fade"), reported(out, "window"), reported(out, "list"),
                   reported(out, "painted")};
    p.waitForFinished(10000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return out.contains("shown\n") ? ms : -1;
}

// The program itself, started by the benchmark: up to the first paint of its items grid once the
// first list's rows are all read in. It also says how long the splash window's fade-in took,
// which start-up waits for, when the main window first painted and when the list read ended.
struct FirstPaint : QObject, StartupObserver {
    QElapsedTimer sinceMain;
    QElapsedTimer fade;
    double fadeMs = 0;
    double windowMs = 0;
    double listReadMs = 0;
    FirstPaint() { sinceMain.start(); }
    double now() const { return double(sinceMain.nsecsElapsed()) / 1e6; }
    bool listRead()
    {
        // Events reach the window while it is still being built: no grid or no model yet.
        return grid() && grid()->model() && !g_frmMain->IsLoadingList() &&
               grid()->model()->rowCount() == kItems;
    }
    // The items grid, looked up until the window has built it.
    cGrid* grid()
    {
        if (!m_grid && g_frmMain)
            m_grid = g_frmMain->findChild<cGrid*>(QStringLiteral("cGrid1"));
        return m_grid;
    }
    QPointer<cGrid> m_grid;
    void splashLoaded(frmSplash* splash) override
    {
        QObject::connect(splash, &frmSplash::alphaSet, splash, [this](int alpha) {
            if (alpha == 0)
                fade.start();
            else if (alpha == 255)
                fadeMs = double(fade.nsecsElapsed()) / 1e6;
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!g_frmMain)
            return QObject::eventFilter(watched, event);
        // Seen at the first event after the rows arrived, whatever that event is.
        if (listReadMs == 0 && listRead())
            listReadMs = now();
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        if (watched == g_frmMain && windowMs == 0)
            windowMs = now();
        // The list is shown once the grid paints after the read has ended.
        if (listReadMs > 0 && grid() && watched == grid()->viewport()) {
            std::printf("fade %.3f\nwindow %.3f\nlist %.3f\npainted %.3f\nshown\n", fadeMs,
                        windowMs, listReadMs, now());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FirstPaint watch;
    app.installEventFilter(&watch);
    if (!Main({}, &watch))
        return 1;
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    useBenchHome();
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv);

    QApplication app(argc, argv);
    if (!prepareLists() || !pointSettingsAtLists()) {
        std::fprintf(stderr, "could not make the lists folder\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QStringLiteral(BARE_WINDOW_PROGRAM);
    // One untimed start each, so both read from the page cache.
    if (timeStart(self, {QStringLiteral("--program")}) < 0 || timeStart(bare, {}) < 0) {
        std::fprintf(stderr, "a program did not show its window\n");
        return 1;
    }
    std::vector<double> ours, theirs, fades, windows, reads, painted;
    for (int r = 0; r < kRounds; ++r) {
        Stages stages;
        ours.push_back(timeStart(self, {QStringLiteral("--program")}, &stages));
        fades.push_back(stages.fade);
        windows.push_back(stages.window);
        reads.push_back(stages.listRead);
        painted.push_back(stages.painted);
        theirs.push_back(timeStart(bare, {}));
        if (ours.back() < 0 || theirs.back() < 0)
            return 1;
    }
    const double o = median(ours);
    const double b = median(theirs);
    std::printf("lists: %d, the first with %d MP3 files (1-4 s, 96 kbit/s)\n", kLists, kItems);
    std::printf("ours (process start to the first paint of the items grid with the first list's "
                "rows, offscreen, median of %d): %.1f ms\n",
                kRounds, o);
    std::printf("  the splash window's fade-in (26 steps of more than 5 ms): %.1f ms\n",
                median(fades));
    std::printf("  main() to the main window's first paint: %.1f ms\n", median(windows));
    std::printf(
        "  main() to the end of the first list's read (the first event after it): %.1f ms\n",
        median(reads));
    std::printf("  main() to the grid's paint with the rows: %.1f ms (the rest is the process "
                "launch and loading its libraries)\n",
                median(painted));
    std::printf("bare Qt main window (same measure): %.1f ms\n", b);
    std::printf("ratio startup %.3f\n", o / b);
    return 0;
}
