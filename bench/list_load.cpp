// Loading an Items List of 1000 real, tagged audio files (MP3 CBR and VBR, Ogg Vorbis, WAV, WMA)
// into the list model, measuring every file again and taking its tags, beside TagLib reading the
// tags and audio properties (length, rate, channels) of the same files, in the same run.
// The files are made once with ffmpeg and kept in the temporary folder for later runs.

#include "itemlists/ItemsListFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtConcurrent/QtConcurrentMap>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 1000;
constexpr int kRounds = 3;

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

double timeOurs(const QString& listPath)
{
    QElapsedTimer t;
    t.start();
    ItemsListModel model;
    ShowLoadedList(model, listPath, LoadItemsList(listPath, true));
    for (const ListItem& row : model.items())
        sink += row.text(ciTime).size() + row.text(ciTagTitle).size();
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
    QCoreApplication app(argc, argv);
    const QString folder = QDir::tempPath() + "/korvane-bench-list_load/";
    QDir().mkpath(folder);
    QVector<int> numbers(kFiles);
    for (int i = 0; i < kFiles; ++i)
        numbers[i] = i;
    std::printf("making the audio files once in %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    QtConcurrent::blockingMap(numbers, [&](int i) { makeFile(folder, i); });

    QStringList files;
    QVector<ListItem> rows;
    for (int i = 0; i < kFiles; ++i) {
        files << folder + fileName(i);
        if (QFileInfo(files.last()).size() <= 0)
            return 1;
        ListItem row;
        row.inc = 1;
        row.setText(ciItemName, fileName(i));
        row.setText(ciFile, files.last());
        row.setText(ciRangeAll, "1");
        rows += row;
    }
    const QString listPath = folder + "Bench.flst";
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly) || list.write(RenderItemsList(rows)) < 0)
        return 1;
    list.close();

    // One untimed pass each so both read from the page cache; then the best of several rounds.
    timeOurs(listPath);
    timeTagLib(files);
    double ours = 1e18;
    double theirs = 1e18;
    for (int r = 0; r < kRounds; ++r) {
        ours = std::min(ours, timeOurs(listPath));
        theirs = std::min(theirs, timeTagLib(files));
    }
    std::printf("files: %d (MP3 CBR, MP3 VBR, Ogg Vorbis, WAV, WMA; 2-10 s, tagged)\n", kFiles);
    std::printf("ours (list file read, every file measured and its tags read, into the model, "
                "%d threads): %.1f ms\n",
                QThreadPool::globalInstance()->maxThreadCount(), ours);
    std::printf("TagLib (FileRef: tags and audio properties, one thread): %.1f ms\n", theirs);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    std::printf("ratio list_load %.3f\n", ours / theirs);
    return 0;
}
