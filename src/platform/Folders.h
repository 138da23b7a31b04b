#pragma once
// Where the program keeps its files: a writable per-user data folder and a read-only resource
// folder (an installed program may not write beside itself).

#include <QString>

namespace platform {

// $XDG_DATA_HOME/Korvane, created on first use. Holds "PathHistory", "Notes", "Main/", work files.
QString DataFolder();
// "<data folder>/Images": where the image drive writes its discs, and where the CD readers find
// them. Not created here.
QString ImagesFolder();

// The read-only files shipped with the program ("hive/", "sound/", "SysIcon/", "View/"): beside the
// executable in a build tree, <prefix>/share/korvane when installed.
QString ResourceFolder();
// Tests point the resource folder elsewhere (an empty one, to play a broken installation).
void setResourceFolderOverride(const QString& folder); // empty text: back to the real one

// $XDG_CONFIG_HOME/Velmora/Korvane: the registry hives and the per-user settings live here.
QString ConfigFolder();

} // namespace platform
