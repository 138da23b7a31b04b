/*
 * Maps a drive letter to a folder. It picks the first drive with that letter, then returns either
 * the folder holding its image file or the root of the mounted volume whose device matches. Device
 * names are resolved through links on both sides.
 */
#include "mainwindow/DriveFolder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

// A device named through a link (/dev/cdrom) is the device it points to.
QString resolved(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so such a device keeps its own
    // name.
    return target.isEmpty() ? device : target;
}

} // namespace

bool IsDriveLetter(const QString& path)
{
    static const QRegularExpression letter(QStringLiteral("^[A-Za-z]+:[/\\\\]?$"));
    return letter.match(path).hasMatch();
}

QString DriveFolder(const QString& letter, const QVector<CdDrive>& drives,
                    const QVector<MountedVolume>& mounted)
{
    const QString wanted = cddrives::letterOf(letter).toUpper();
    for (const CdDrive& drive : drives) {
        if (drive.letter.toUpper() != wanted)
            continue;
        if (drive.image)
            return QFileInfo(drive.address).absolutePath();
        const QString device = resolved(drive.address);
        for (const MountedVolume& volume : mounted) {
            // Matching either the resolved name or the raw address covers a volume listed under a
            // link as well as one listed under the device itself.
            if (volume.device == device || volume.device == drive.address)
                return volume.root;
        }
        // The first drive with the letter decides; a later drive with the same letter is never
        // tried.
        return QString();
    }
    return QString();
}

QVector<MountedVolume> MountedVolumes()
{
    QVector<MountedVolume> out;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            out.push_back({resolved(QString::fromLocal8Bit(volume.device())), volume.rootPath()});
    }
    return out;
}
