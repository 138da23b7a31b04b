// Loading an Items List of 1000 real, tagged audio files (MP3 CBR and VBR, Ogg Vorbis, WAV, WMA)
// into the main window's items grid, offscreen: the list's node is clicked as the user would and
// the time runs until the read has ended and the grid has painted its rows. Beside it, TagLib
// reads the tags and audio properties (length, rate, channels) of the same files, in the same run.
// The files are made once with ffmpeg and kept in the temporary folder for later runs.

#include "components/cGrid.h"
#include "components/cTreeView.h"
#include "core/AppModes.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/frmMain.h"
#include "platform/Hive.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 1000;
constexpr int kRounds = 5;

struct Kind {
    const char* extension;
    QStringList codec;
};

const Kind kKinds[] = {
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}}, {"mp3", {"-c:a", "libmp3lame", "-q:a", "4"}},
    {"ogg", {"-c:a", "libvorbis", "-q:a", "3"}},     {"wav", {"-c:a", "pcm_s16le"}},
    {"wma", {"-c:a", "wmav2", "-b:a", "96k"}},
};

QString fileName(int i)
{
    const Kind& kind = kKinds[i % 5];
    return QStringLiteral("f%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(kind.extension);
}

bool makeFile(const QString& folder, int i)
{
    const QString path = folder + fileName(i);
    if (QFileInfo(path).size() > 0)
        return true;
    QStringList args{"-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("sine=frequency=%1:duration=%2").arg(300 + i).arg(2 + i % 9),
                     "-ac",
                     QString::number(1 + i % 2)};
    args << kKinds[i % 5].codec;
    args << "-metadata" << QStringLiteral("title=Title %1").arg(i) << "-metadata"
         << "artist=Bench Artist"
         << "-metadata"
         << "album=Bench Album"
         << "-metadata"
         << "date=2001"
         << "-metadata" << QStringLiteral("track=%1").arg(i % 20 + 1);
    const QString temp = path + ".part." + QString(kKinds[i % 5].extension);
    args << temp;
    return QProcess::execute("ffmpeg", args) == 0 && QFile::rename(temp, path);
}

qint64 sink = 0;

// The program's own settings and data for this run live under the bench folder, not the user's.
void useBenchHome(const QString& folder)
{
    const QString home = folder + QStringLiteral("home/");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral(".local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

cGrid* itemsGrid(const frmMain& main)
{
    return main.findChild<cGrid*>(QStringLiteral("cGrid1"));
}

bool listShown(const frmMain& main)
{
    return !main.IsLoadingList() && itemsGrid(main)->model()->rowCount() == kFiles;
}

// Milliseconds from the click on the list's node to the grid painted with every row; negative
// when the rows did not arrive.
double timeOurs(frmMain& main, QTreeWidgetItem* node)
{
    // The loader's end is a queued signal, so waiting for events never misses it; the timer only
    // bounds the wait.
    QTimer wake;
    wake.start(100);
    QElapsedTimer t;
    t.start();
    main.cTreeView1_NodeClick(node);
    while (!listShown(main) && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    itemsGrid(main)->viewport()->repaint();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!listShown(main))
        return -1;
    const auto& rows = *static_cast<const ItemsListModel*>(itemsGrid(main)->model());
    for (const ListItem& row : rows.items())
        sink += row.text(ciTime).size() + row.text(ciTagTitle).size();
    sink += rows.Rows();
    return ms;
}

// The same read without the window: the list file read and every file measured into a bare
// model, to tell the read from the window's share.
double timeRead(const QString& listPath)
{
    QElapsedTimer t;
    t.start();
    ItemsListModel model;
    ShowLoadedList(model, listPath, LoadItemsList(listPath, true));
    sink += model.Rows();
    return double(t.nsecsElapsed()) / 1e6;
}

double timeTagLib(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    for (const QString& f : files) {
        TagLib::FileRef file(QFile::encodeName(f).constData(), true);
        if (TagLib::Tag* tag = file.tag())
            sink += tag->title().size() + tag->artist().size() + tag->album().size() + tag->year() +
                    tag->track() + tag->genre().size() + tag->comment().size();
        if (TagLib::AudioProperties* p = file.audioProperties())
            sink += p->lengthInMilliseconds() + p->sampleRate() + p->channels();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = QDir::tempPath() + "/korvane-bench-list_load/";
    const QString media = folder;
    const QString lists = folder + "lists/";
    QDir().mkpath(lists);
    useBenchHome(folder);
    QApplication app(argc, argv);
    QVector<int> numbers(kFiles);
    for (int i = 0; i < kFiles; ++i)
        numbers[i] = i;
    std::printf("making the audio files once in %s ...\n", qPrintable(media));
    std::fflush(stdout);
    QtConcurrent::blockingMap(numbers, [&](int i) { makeFile(media, i); });

    QStringList files;
    QVector<ListItem> rows;
    for (int i = 0; i < kFiles; ++i) {
        files << media + fileName(i);
        if (QFileInfo(files.last()).size() <= 0)
            return 1;
        ListItem row;
        row.inc = 1;
        row.setText(ciItemName, fileName(i));
        row.setText(ciFile, files.last());
        row.setText(ciRangeAll, "1");
        rows += row;
    }
    const QString listName = QStringLiteral("Bench.flst");
    QFile list(lists + listName);
    if (!list.open(QIODevice::WriteOnly) || list.write(RenderItemsList(rows)) < 0)
        return 1;
    list.close();

    // The main window as start-up makes it, on a lists folder that holds only this list; tags
    // come from the files, as TagLib reads them.
    platform::Hive::installTemplate(platform::HiveRoot::LocalMachine);
    InitAppModes();
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.bCopyID3FromSource = true; });
    Settings::instance().edit([&](SettingsValues& s) { s.general.sListsFolder = lists; });
    g_frmMain = new frmMain();
    frmMain& main = *g_frmMain;
    main.Form_Load();
    main.show();
    QTreeWidgetItem* node = main.findChild<cTreeView*>(QStringLiteral("cTreeView1"))
                                ->NodeByKey(ListNodeKey(lists, listName));
    if (!node) {
        std::fprintf(stderr, "the list is not in the lists tree\n");
        return 1;
    }

    // One untimed pass each so both read from the page cache; then the best of several rounds.
    if (timeOurs(main, node) < 0) {
        std::fprintf(stderr, "the grid did not show the list's rows\n");
        return 1;
    }
    timeTagLib(files);
    double ours = 1e18;
    double read = 1e18;
    double theirs = 1e18;
    for (int r = 0; r < kRounds; ++r) {
        const double o = timeOurs(main, node);
        if (o < 0)
            return 1;
        ours = std::min(ours, o);
        read = std::min(read, timeRead(lists + listName));
        theirs = std::min(theirs, timeTagLib(files));
    }
    std::printf("files: %d (MP3 CBR, MP3 VBR, Ogg Vorbis, WAV, WMA; 2-10 s, tagged)\n", kFiles);
    std::printf("ours (node clicked in the main window, list file read, every file measured and "
                "its tags read, rows painted in the grid, offscreen, %d threads, best of %d): "
                "%.1f ms\n",
                QThreadPool::globalInstance()->maxThreadCount(), kRounds, ours);
    std::printf("  the same read into a bare model, without the window: %.1f ms\n", read);
    std::printf("TagLib (FileRef: tags and audio properties, one thread, best of %d): %.1f ms\n",
                kRounds, theirs);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    std::printf("ratio list_load %.3f\n", ours / theirs);
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
    main.close();
    delete g_frmMain;
    return 0;
}
