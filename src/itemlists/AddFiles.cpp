#include "itemlists/AddFiles.h"

#include "core/FileFunctions.h"
#include "core/Formats.h"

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

QStringList DroppedPathsToAdd(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        const QFileInfo fi(path);
        if (fi.exists() && fi.size() > 0)
            kept += path;
    }
    return kept;
}

QStringList ChosenPathsToAdd(const QString& folder, const QStringList& names)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList kept;
    for (const QString& name : names) {
        const QString path = prefix + name;
        if (FileExists(path) && QFileInfo(path).size() > 0)
            kept += path;
    }
    return kept;
}

AddFileResult AddFileToList(const QString& path, bool tagsFromFile, const AudioTags& defaultTags)
{
    AddFileResult result;
    const QFileInfo fi(path);
    if (fi.isDir() || (fi.exists() && fi.size() <= 0))
        return result;
    // A path that is gone, a format the program does not take, or a file the audio engine cannot
    // read: the user is told which file stayed out.
    const MeasuredFile measured =
        SupportAudioFile(path) ? MeasureAudioFile(path, tagsFromFile) : MeasuredFile();
    if (!measured.opened) {
        result.outcome = AddFileResult::Refused;
        result.message = QLatin1String("Cannot add ") + path;
        return result;
    }
    ListItem& row = result.row;
    row.inc = kImageMarked;
    row.type = kImageAudio;
    row.setText(ciItemName, getLegaName(path));
    SetMeasuredCells(row, path, measured);
    row.setText(ciRange, QStringLiteral("All"));
    row.setText(ciRangeAll, QStringLiteral("1"));
    SetTagCells(row, tagsFromFile ? measured.tags : defaultTags);
    // A row the list file cannot hold would be gone at the next reading: say so now instead.
    if (!RowSurvivesListFile(row)) {
        result = AddFileResult();
        result.outcome = AddFileResult::Refused;
        result.message = QLatin1String("Cannot add ") + path;
        return result;
    }
    result.outcome = AddFileResult::Added;
    return result;
}

QFuture<AddFileResult> AddFilesToListAsync(const QStringList& paths, bool tagsFromFile,
                                           const AudioTags& defaultTags)
{
    return QtConcurrent::mapped(paths, [tagsFromFile, defaultTags](const QString& path) {
        return AddFileToList(path, tagsFromFile, defaultTags);
    });
}
