/*
 * Computes the program's folders from Qt's standard writable locations and the executable's
 * folder. The data and configuration folders are created on every call. The resource folder is the
 * test override, else a build tree, else the install prefix, else the compiled-in default.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {
namespace {
QString g_resourceOverride;

QString ensured(const QString& path)
{
    // mkpath's result is not checked, so a folder that could not be made is still returned as a
    // path.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString DataFolder()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/Korvane"));
}

QString ImagesFolder()
{
    return DataFolder() + QStringLiteral("/Images");
}

QString ConfigFolder()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Velmora/Korvane"));
}

QString ResourceFolder()
{
    if (!g_resourceOverride.isEmpty())
        return g_resourceOverride;
    // A build tree: the resources were copied beside the executable (build/bin/hive, ...).
    const QString besideExe = QCoreApplication::applicationDirPath();
    if (QDir(besideExe + QStringLiteral("/hive")).exists())
        return besideExe;
    const QString installed = QDir::cleanPath(besideExe + QStringLiteral("/../share/korvane"));
    if (QDir(installed).exists())
        return installed;
    return QStringLiteral(KORVANE_INSTALL_DATADIR);
}

void setResourceFolderOverride(const QString& folder)
{
    g_resourceOverride = folder;
}

} // namespace platform
