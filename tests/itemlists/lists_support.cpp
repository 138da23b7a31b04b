/*
 * Builds the fixtures the list tests compare against: list-file records assembled as raw tagged
 * text, grid rows filled cell by cell, and a folder of real audio files whose lengths other tests
 * measure with ffprobe. The audio folder is made on the first call to audioFolder and reused for
 * the rest of the process, so audio() and every later caller see the same files. readAll and
 * writeAll ignore open failures: the first returns an empty array and the second writes nothing.
 */
#include "lists_support.h"

#include "TestEnvironment.h"
#include "audio_support.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

namespace liststest {

QString record(const QString& inc, const QString& name, const QString& file,
               const QString& rangeAll, const QString& start, const QString& length,
               const QStringList& tags)
{
    const char* tagKeys[] = {"COL_TAG_ALBUM", "COL_TAG_ARTIST", "COL_TAG_COMMENT", "COL_TAG_GEN",
                             "COL_TAG_YEAR",  "COL_TAG_TITLE",  "COL_TAG_TRACK"};
    QString r = "<ITEM><Inc>" + inc + "</Inc><Type>Audio</Type><Item Name>" + name +
                "</Item Name><COL_FILE>" + file + "</COL_FILE><COL_RANGE_ALL>" + rangeAll +
                "</COL_RANGE_ALL><COL_RANGE_START_TIME>" + start +
                "</COL_RANGE_START_TIME><COL_RANGE_LENGTH_TIME>" + length +
                "</COL_RANGE_LENGTH_TIME>";
    // All seven tag elements are written every time, in the order of tagKeys, and a shorter tags
    // list leaves the rest empty. For example, {"", "", "", "", "", "t"} writes empty album
    // through year, then title t, then an empty track.
    for (int i = 0; i < 7; ++i)
        r += QString("<%1>%2</%1>").arg(tagKeys[i], i < tags.size() ? tags[i] : QString());
    return r + "</ITEM>";
}

QByteArray fileOf(const QStringList& records)
{
    // Records sit back to back with no separator, and the file ends with one CR LF. An empty list
    // therefore gives just "\r\n", which is what an emptied list file holds.
    return records.join(QString()).toUtf8() + "\r\n";
}

ListItem row(const QString& name, const QString& file, int inc, const QString& bytes,
             const QString& time)
{
    ListItem i;
    i.inc = inc;
    // The type picture is always the audio image, and the mark comes from inc. The two range cells
    // describe the whole file: RangeAll "1" and Range "All".
    i.type = kImageAudio;
    i.setText(ciItemName, name);
    i.setText(ciFile, file);
    i.setText(ciRangeAll, "1");
    i.setText(ciRange, "All");
    i.setText(ciBytesSize, bytes);
    i.setText(ciTime, time);
    return i;
}

QString audioFolder()
{
    // Inside the process's private home, which the test main removes as it ends.
    static QTemporaryDir dir(testenv::root() + QStringLiteral("/audio-XXXXXX"));
    // Both the directory and this flag are static, so the files are made once per process and the
    // folder lasts until exit.
    static bool made = false;
    if (!made) {
        made = true;
        using audiotest::makeTone;
        const QString d = dir.path() + "/";
        makeTone(d + "tone.wav", 3.2);
        // lame is given a WAV input, so a 4.3 s tone is made first and encoded to a tagged 128
        // kbit/s MP3. The intermediate WAV is then removed, so the folder holds only the files the
        // header lists.
        makeTone(d + "lame-in.wav", 4.3);
        audiotest::run("lame", {"--quiet", "-b", "128", "--tt", "Song <A>", "--ta", "Artist",
                                "--tl", "Album", "--ty", "2001", "--tn", "7", "--tg", "Rock",
                                d + "lame-in.wav", d + "cbr.mp3"});
        QFile::remove(d + "lame-in.wav");
        // The other formats come straight from makeTone, with the codec arguments passed through.
        // The vbr file uses libmp3lame's quality mode instead of a fixed bit rate.
        makeTone(d + "vbr.mp3", 61.7, 44100, 2, {"-c:a", "libmp3lame", "-q:a", "4"});
        makeTone(d + "tone.ogg", 2.4, 44100, 2,
                 {"-c:a", "libvorbis", "-metadata", "title=Ogg Title", "-metadata",
                  "artist=Ogg Artist"});
        makeTone(d + "tone.wma", 3.6, 44100, 2, {"-c:a", "wmav2", "-b:a", "64k"});
        makeTone(d + "tone.flac", 1.3, 44100, 2, {"-c:a", "flac"});
    }
    return dir.path();
}

QString audio(const QString& name)
{
    return audioFolder() + "/" + name;
}

qint64 ffprobeSeconds(const QString& path)
{
    const QString out = audiotest::run(
        "ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    bool ok = false;
    const double seconds = out.trimmed().toDouble(&ok);
    // In the default rounding mode std::nearbyint sends halves to even, so 2.5 s gives 2 and 3.5 s
    // gives 4. Output that does not parse as a number gives -1.
    return ok ? qint64(std::nearbyint(seconds)) : -1;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace liststest
