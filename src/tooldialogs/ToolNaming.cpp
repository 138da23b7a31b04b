#include "tooldialogs/ToolNaming.h"

#include "components/audio/DiscTrackSource.h"
#include "core/FileFunctions.h"
#include "platform/Folders.h"

#include <QDir>
#include <QLocale>

QStringList BuiltInFileNameFormats()
{
    return {QStringLiteral("[file_name].[dest_extension]"),
            QStringLiteral("[file_name].[source_extension].[dest_extension]"),
            QStringLiteral("[file_name]_[123].[dest_extension]"),
            QStringLiteral("[file_name]_[123].[source_extension].[dest_extension]"),
            QStringLiteral("[123].[dest_extension]"),
            QStringLiteral("[123].[source_extension].[dest_extension]")};
}

QString FileNameFormatsFile()
{
    return platform::DataFolder() + QStringLiteral("/FileNameFormats.txt");
}

QString DestExtension(const QString& targetCaption)
{
    const int dash = targetCaption.indexOf(QStringLiteral(" -"));
    if (dash < 0)
        return QString();
    return targetCaption.left(dash).toLower();
}

QString FileNameToken(const QString& file)
{
    // Only the last extension goes: "v1.1_track7.wav" keeps "v1.1_track7". A leading dot
    // starts a name, it ends no extension.
    const QString name = GetFileName(file);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

namespace {
QString safeValue(QString value)
{
    value.replace(QLatin1Char('/'), QLatin1Char('-'));
    value.replace(QChar(0), QLatin1Char('-'));
    return value;
}

// A disc's track has no file of its own to name it: its file name is its item name, "Track01.cda"
// as the disc was read or the title the CD database gave it, as the ripper names its files.
QString fileNameValue(const FileNameRow& row)
{
    if (discTrackOf(row.file))
        return FileNameToken(QString(row.itemName).replace(QLatin1Char('/'), QLatin1Char('-')));
    return FileNameToken(row.file);
}
} // namespace

QString ExpandFileNamePattern(const QString& pattern, const FileNameRow& row)
{
    QString name = pattern;
    name.replace(QStringLiteral("[123]"), QString::number(row.row));
    name.replace(QStringLiteral("[file_name]"), safeValue(fileNameValue(row)));
    name.replace(QStringLiteral("[source_extension]"),
                 safeValue(GetLastExtension(row.itemName).toLower()));
    // A caption that names no extension leaves both tokens as written.
    const QString extension =
        row.extensionOverride.isEmpty() ? DestExtension(row.targetCaption) : row.extensionOverride;
    if (!extension.isEmpty()) {
        name.replace(QStringLiteral("[dest_extension]"), safeValue(extension));
        name.replace(QStringLiteral("[convert_extension]"), safeValue(extension));
    }
    name.replace(QStringLiteral("[time]"), row.now.time().toString(QStringLiteral("HH-mm-ss")));
    QString date = QLocale().toString(row.now.date(), QLocale::ShortFormat);
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QStringLiteral("[date]"), safeValue(date));
    name.replace(QStringLiteral("[item_name]"), safeValue(row.itemName));
    return name;
}

QString SubFolderPart(bool ticked, const QString& name)
{
    if (!ticked || name.isEmpty())
        return QString();
    return name + QLatin1Char('/');
}

bool DestinationMissing(const QString& destination)
{
    // A relative path would name a folder under wherever the program was started.
    return destination.trimmed().isEmpty() || !QDir::isAbsolutePath(destination);
}

QString OutputFolderPath(const QString& destination, const QString& subFolderPart)
{
    if (DestinationMissing(destination))
        return QString();
    QString folder = destination;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + subFolderPart;
}
