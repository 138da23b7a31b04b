#include "components/burn/DriveMount.h"

#include "components/burn/OpticalDrives.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace optical {
namespace {

QString g_mountTable;

QString mountTablePath()
{
    return g_mountTable.isEmpty() ? QStringLiteral("/proc/self/mounts") : g_mountTable;
}

// A field of the table: the kernel writes space, tab, newline and backslash as "\ooo".
QString unescapedField(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            const bool octal = std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return c >= '0' && c <= '7'; });
            const int code = digits.toInt(nullptr, 8);
            if (octal && code < 256) {
                bytes += char(code);
                i += 3;
                continue;
            }
        }
        bytes += field[i];
    }
    return QFile::decodeName(bytes);
}

// A device path with its links resolved; a name that is no absolute path (a pseudo file system
// such as "proc") stays as it is, as does a path that does not resolve.
QString resolved(const QString& device)
{
    if (!device.startsWith(QLatin1Char('/')))
        return device;
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

} // namespace

void setMountTable(const QString& path)
{
    g_mountTable = path;
}

QString mountPointOf(const QString& device)
{
    if (device.isEmpty())
        return QString();
    QFile table(mountTablePath());
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    const QString wanted = resolved(device);
    QString found;
    // A proc file tells no size (atEnd holds at once): read to its end, then take the lines.
    const QByteArray text = table.readAll();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (resolved(unescapedField(fields[0])) == wanted)
            found = unescapedField(fields[1]);
    }
    return found;
}

QString notMountedText(const QString& letter)
{
    return QStringLiteral("The disc in ") + letter +
           QStringLiteral(" is not mounted: its files cannot be shown.");
}

Result<QString> driveFolder(const Drive& drive)
{
    if (drive.image)
        return imageFolder();
    const QString folder = mountPointOf(drive.address);
    if (folder.isEmpty())
        return Failure{ENOENT, notMountedText(drive.letter), FailureSource("DriveMount")};
    return folder;
}

} // namespace optical
