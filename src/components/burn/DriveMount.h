#pragma once
// Where the files of a drive's disc can be seen: the folder the system mounted the drive's device
// on, read from the mount table. A burner writes to the bare device; whether and where the disc
// is mounted afterwards is the desktop's business, so the windows ask here instead of guessing a
// path.

#include "platform/Result.h"

#include <QString>

namespace optical {

struct Drive;

// The folder `device` is mounted on, from the mount table; empty when it is not mounted. Both
// sides are taken after their symbolic links are resolved, so a table naming "/dev/cdrom" finds
// "/dev/sr0". Of several mounts of one device the last (the one on top) counts.
QString mountPointOf(const QString& device);

// The mount table read: "/proc/self/mounts" unless a test hands its own file; empty restores it.
void setMountTable(const QString& path);

// The folder that shows the files of the disc in `drive`: the image drive's image folder, the
// mount point of a real drive's disc. A failure saying why when there is none.
Result<QString> driveFolder(const Drive& drive);

// "The disc in D: is not mounted: its files cannot be shown."
QString notMountedText(const QString& letter);

} // namespace optical
