#include "itemlists/AddFiles.h"

#include "core/FileFunctions.h"
#include "core/Formats.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

bool SupportAudioFile(const QString& sFileName)
{
    const QString extension = GetLastExtension(sFileName).toLower();
    return GetAudioFileFilter().toLower().contains(extension);
}

QString getLegaName(const QString& sPath)
{
    QString name = QFileInfo(sPath).fileName();
    static const QString illegal = QStringLiteral("/\\:?*<>|\"");
    name.removeIf([](QChar c) { return illegal.contains(c); });
    return name;
}

QStringList ChosenPathsToAdd(const QString& folder, const QStringList& names)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList paths;
    for (const QString& name : names)
        paths += prefix + name;
    return paths;
}

namespace {

AddFileResult refused(const QString& path, const QString& reason)
{
    AddFileResult result;
    result.outcome = AddFileResult::Refused;
    result.message = QLatin1String("Cannot add ") + path;
    result.reason = reason;
    return result;
}

} // namespace

AddFileResult AddFileToList(const QString& path, bool tagsFromFile, const AudioTags& defaultTags,
                            bool namedByUser)
{
    const QFileInfo fi(path);
    // Folders are not searched, and the covers, cue sheets and logs beside the audio files of a
    // dropped folder's contents are not meant for the list: both stay out without a word. A name
    // without an extension passes the extension test: the file is measured as what it holds.
    const bool entry = fi.exists() && !fi.isDir();
    const bool noType = entry && GetLastExtension(path).isEmpty();
    const bool otherFormat = entry && !SupportAudioFile(path);
    if (!namedByUser && (fi.isDir() || otherFormat))
        return AddFileResult();
    // Everything the user named is either added or named with the reason it was not.
    if (fi.isDir())
        return refused(path, QStringLiteral("it is a folder"));
    if (!fi.exists())
        return refused(path, QStringLiteral("the file does not exist"));
    if (otherFormat)
        return refused(path, QStringLiteral("the program does not take .") +
                                 GetLastExtension(path).toLower() + QStringLiteral(" files"));
    if (fi.size() <= 0)
        return refused(path, QStringLiteral("the file is empty"));
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return refused(path, QStringLiteral("the file cannot be read (") + file.errorString() +
                                 QLatin1Char(')'));
    const MeasuredFile measured = MeasureAudioFile(path, tagsFromFile);
    // A name typed without a type is what the user is told of; a file dropped is named as any
    // other file without audio.
    if (!measured.opened && noType && namedByUser)
        return refused(path, QStringLiteral("it has no file type the program takes"));
    if (!measured.opened)
        return refused(path, QStringLiteral("no audio the program can read in it (a damaged "
                                            "file, or no audio file)"));
    AddFileResult result;
    ListItem& row = result.row;
    row.inc = kImageMarked;
    row.type = kImageAudio;
    row.name = getLegaName(path);
    SetMeasuredCells(row, path, measured);
    row.setWholeFile();
    row.tags = tagsFromFile ? measured.tags : defaultTags;
    // A row the list file cannot hold as it is would come back changed (its markers written
    // as full-width ones): say so now instead.
    if (!RowSurvivesListFile(row))
        return refused(path, QStringLiteral("its path or tags hold a marker of the Items List "
                                            "file"));
    result.outcome = AddFileResult::Added;
    return result;
}

QString RefusedFilesSummary(const QVector<AddFileResult>& refusedFiles)
{
    QStringList lines;
    for (const AddFileResult& r : refusedFiles)
        lines += r.message + QStringLiteral(": ") + r.reason + QLatin1Char('.');
    return lines.join(QLatin1Char('\n'));
}

QFuture<AddFileResult> AddFilesToListAsync(const QStringList& paths, bool tagsFromFile,
                                           const AudioTags& defaultTags, bool namedByUser)
{
    return QtConcurrent::mapped(
        paths, [tagsFromFile, defaultTags, namedByUser](const QString& path) {
            return AddFileToList(path, tagsFromFile, defaultTags, namedByUser);
        });
}
