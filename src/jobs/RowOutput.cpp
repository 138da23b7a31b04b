/*
 * Checks a row's output name and a job's folder, and builds the error texts, each quoting the
 * rejected value.
 */
#include "jobs/RowOutput.h"

#include <QDir>

bool IsUsableOutputName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString UnusableNameText(const QString& name, bool forItem)
{
    return QStringLiteral("No usable output file name") +
           (forItem ? QStringLiteral(" for this item: '") : QStringLiteral(": '")) + name +
           QLatin1Char('\'');
}

bool IsUsableOutputFolder(const QString& folder)
{
    // QDir::isAbsolutePath checks only the path's form; the folder need not exist.
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

QString UnusableFolderText(const QString& folder)
{
    return QStringLiteral("No usable destination folder: '") + folder + QLatin1Char('\'');
}
