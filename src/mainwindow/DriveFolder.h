#pragma once
// A CD drive's letter ("D:") names no folder on this system: the folder that stands for it is
// where the drive's disc is mounted, or for a disc image the folder that holds the image.

#include "components/cd/CdDrives.h"

#include <QString>
#include <QVector>

struct MountedVolume {
    QString device; // "/dev/sr0"
    QString root;   // "/media/user/DISC"
};

// "D:", "D:/" or "D:\" (past "Z:" "AB:" and so on): a drive letter and nothing else.
bool IsDriveLetter(const QString& path);

// The folder for the drive of that letter among `drives`; empty when there is no such drive or
// its disc is mounted nowhere.
QString DriveFolder(const QString& letter, const QVector<CdDrive>& drives,
                    const QVector<MountedVolume>& mounted);

// The volumes mounted now, their devices with links resolved.
QVector<MountedVolume> MountedVolumes();
