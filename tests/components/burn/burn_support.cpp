/*
 * Test helpers that run external tools through QProcess and read back what they print: ffprobe and
 * ffmpeg for decoded audio, xorriso for the files, file systems and volume fields of an ISO image,
 * and its drive list. Every tool call goes through run, whose null result each caller takes as
 * failure and turns into an empty map, list, string or zero count. The file helpers write and read
 * whole files in one step. makeFolderThatTakesNoFile builds a symlink to /sys and probes it with a
 * real file creation to get the system's refusal text.
 */
#include "burn_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace burntest {

QString run(const QString& program, const QStringList& args, int timeoutMs)
{
    // Null is returned if the program cannot start, runs past the timeout, crashes or exits
    // nonzero.
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs) ||
        p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A successful run with no output may decode to a null string; it is turned into an empty one
    // so that callers can still tell it apart from a failure.
    return out.isNull() ? QStringLiteral("") : out;
}

QByteArray patternBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // The seed shifts the starting state, so every file gets its own stream; the three shifts (13,
    // 17, 5) are the xorshift32 steps, and only the low byte of each state is kept.
    quint32 x = 2463534242u + quint32(seed) * 7919u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xff);
    }
    return bytes;
}

// The path comes back whether or not the write worked, so a call can sit inline, as in `paths <<
// writeFile(...)`.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray cdAudioOf(const QString& path, const QString& scratch)
{
    // ffprobe prints the first audio stream's channel count, e.g. "1\n" for mono; if it fails, the
    // string is null and no pan filter is added.
    const QString channels =
        run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=channels",
                        "-of", "csv=p=0", path});
    QStringList args{"-nostdin", "-v", "error", "-y", "-i", path};
    // ffmpeg's own upmix takes a mono source for a centre channel, 3 dB lower on each side.
    if (channels.trimmed() == QLatin1String("1"))
        args << "-af"
             << "pan=stereo|c0=c0|c1=c0";
    // Raw little-endian 16-bit PCM at 44100 Hz in two channels, written over the scratch file
    // because of -y.
    args << "-f"
         << "s16le"
         << "-ar"
         << "44100"
         << "-ac"
         << "2" << scratch;
    // The scratch file is read only when ffmpeg succeeded.
    return run("ffmpeg", args).isNull() ? QByteArray() : readFile(scratch);
}

QMap<QString, QByteArray> imageFiles(const QString& iso, bool joliet)
{
    QMap<QString, QByteArray> files;
    // The temporary folder and the extracted copy are removed on return, after their contents have
    // been read into the map.
    QTemporaryDir out;
    const QString target = out.path() + QStringLiteral("/x");
    QStringList args;
    // With Rock Ridge ignored, xorriso reads the Joliet names, or the plain ISO 9660 names when
    // there is no Joliet tree.
    if (joliet)
        args << QStringLiteral("-read_fs") << QStringLiteral("norock");
    args << QStringLiteral("-osirrox") << QStringLiteral("on") << QStringLiteral("-indev") << iso
         << QStringLiteral("-extract") << QStringLiteral("/") << target;
    if (run(QStringLiteral("xorriso"), args).isNull())
        return files;
    // Not recursive: only the files of the image's root, hidden ones included, are read; folders
    // are skipped.
    QDirIterator it(target, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are bare file names, so they compare directly with the test's source names.
        files.insert(it.fileName(), readFile(path));
    }
    return files;
}

QStringList imageOffers(const QString& iso)
{
    const QString out =
        run(QStringLiteral("xorriso"), {QStringLiteral("-indev"), iso, QStringLiteral("-toc")});
    // Multiline mode lets ^ and $ match the "ISO offers" line anywhere in the -toc output; the
    // text after the colon is split on spaces.
    const QRegularExpression line(QStringLiteral("^ISO offers\\s*:(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(out);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

QString pvdField(const QString& iso, const QString& field)
{
    const QString out = run(QStringLiteral("xorriso"),
                            {QStringLiteral("-indev"), iso, QStringLiteral("-pvd_info")});
    // The field is escaped so that its text is matched literally; the value is taken after ": "
    // and trimmed, and is null when the field is absent.
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(field) +
                                      QStringLiteral("\\s*: (.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int xorrisoDriveCount()
{
    const QString out = run(QStringLiteral("xorriso"), {QStringLiteral("-devices")});
    // One line per drive: "0  -dev '/dev/sr0' rwrw-- :  'VENDOR' 'MODEL'".
    return int(out.count(
        QRegularExpression(QStringLiteral("^\\d+\\s+-dev "), QRegularExpression::MultilineOption)));
}

QStringList folderEntries(const QString& folder)
{
    // Sorted by name, with subfolders included and . and .. left out.
    return QDir(folder).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString makeFolderThatTakesNoFile(const QString& folder)
{
    // Only the parent is created; the folder itself must not exist, or the link cannot be made.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Fails, returning null, when something is already at `folder`.
    if (!QFile::link(QStringLiteral("/sys"), folder))
        return QString();
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe"));
    // O_EXCL makes the probe a real creation rather than an open of a leftover file; if it
    // succeeds, the folder does take files, so the probe is removed and empty is returned.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return QString();
    }
    // errno still holds the failed open's error, and its text is the reason returned.
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace burntest
