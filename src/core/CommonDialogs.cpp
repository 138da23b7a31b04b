#include "core/CommonDialogs.h"

#include "core/FileFunctions.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The save dialog starts where the last open dialog started.
QString g_lastOpenStart;

FileDialogResult cancelled()
{
    return FileDialogResult{};
}

// The preset custom colours (red, green, blue).
constexpr int kCustomColours[16][3] = {
    {139, 155, 184}, {188, 213, 254}, {115, 172, 183}, {200, 249, 198},
    {189, 194, 253}, {200, 249, 255}, {108, 213, 210}, {236, 164, 236},
    {160, 160, 160}, {160, 160, 160}, {160, 160, 160}, {160, 160, 160},
    {160, 160, 160}, {160, 160, 160}, {160, 160, 160}, {160, 160, 160},
};
bool g_customColoursSet = false;

} // namespace

QStringList QtFileFilters(const QString& nulFilter)
{
    // A description ends with its own pattern list in parentheses; that list is rebuilt from the
    // pattern element, the one Windows matched with.
    static const QRegularExpression ownPatterns(QStringLiteral("\\s*\\([^()]*[*?][^()]*\\)\\s*$"));
    QStringList filters;
    const QStringList elements = nulFilter.split(QChar(0));
    for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : elements[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty() && !patterns.contains(pattern))
                patterns << pattern;
        }
        if (patterns.isEmpty())
            continue;
        QString description = elements[i];
        description.remove(ownPatterns);
        filters << description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

namespace {

// Where a dialog starts. The open dialog stores the chosen file itself when there was one file;
// handed to a dialog as it is, that file would be proposed as the name to open or to save under.
QString startFolder(const QString& initialDir)
{
    if (initialDir.isEmpty() || IsFolder(initialDir))
        return initialDir;
    return GetFolderPath(initialDir);
}

// What a file dialog of either kind is asked.
platform::FileDialogRequest requestFrom(const FileDialogFields& fields,
                                        platform::FileDialogRequest::Kind kind, QWidget* owner)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.parent = owner;
    request.title = fields.sTitle;
    request.folder = startFolder(g_lastOpenStart);
    request.filters = QtFileFilters(fields.sFilter);
    return request;
}

} // namespace

QString LastOpenDialogStart()
{
    return g_lastOpenStart;
}

void ForgetLastOpenDialogStart()
{
    g_lastOpenStart.clear();
}

FileDialogResult ShowOpenDialog(const FileDialogFields& fields, QWidget* hWndOwner,
                                bool bCenterOnOwner)
{
    Q_UNUSED(bCenterOnOwner);
    g_lastOpenStart = UserSettings::lastFolder(QDir::homePath());

    const platform::FileDialogRequest request =
        requestFrom(fields, platform::FileDialogRequest::OpenMany, hWndOwner);
    const platform::FileDialogAnswer answer = platform::presenter().fileDialog(request);
    if (answer.cancelled || answer.files.isEmpty())
        return cancelled();

    FileDialogResult result;
    const QString first = QFileInfo(answer.files.front()).absoluteFilePath();
    result.sFolder = QFileInfo(first).absolutePath();
    const QDir folder(result.sFolder);
    if (answer.files.size() == 1) {
        result.sNames << first;
        UserSettings::storeLastFolder(first);
    } else {
        result.sNames << result.sFolder;
        UserSettings::storeLastFolder(result.sFolder);
    }
    for (const QString& file : answer.files)
        result.sNames << folder.relativeFilePath(QFileInfo(file).absoluteFilePath());
    result.nCount = int32_t(answer.files.size());
    result.bCancelled = false;
    return result;
}

FileDialogResult ShowSaveDialog(const FileDialogFields& fields, QWidget* hWndOwner,
                                const QString& sName, bool bCenterOnOwner)
{
    Q_UNUSED(bCenterOnOwner);
    platform::FileDialogRequest request =
        requestFrom(fields, platform::FileDialogRequest::Save, hWndOwner);
    request.fileName = sName;
    request.defaultSuffix = fields.sDefExt;
    const platform::FileDialogAnswer answer = platform::presenter().fileDialog(request);
    if (answer.cancelled || answer.files.isEmpty())
        return cancelled();

    FileDialogResult result;
    const QString path = QFileInfo(answer.files.front()).absoluteFilePath();
    result.sFolder = GetFolderPath(path);
    result.sNames << path << path;
    result.nCount = 1;
    result.bCancelled = false;
    return result;
}

ColorDialogResult ShowColorDialog(QWidget* hWndOwner, bool bCenterOnOwner)
{
    Q_UNUSED(bCenterOnOwner);
    if (!g_customColoursSet) {
        for (int i = 0; i < 16; ++i) {
            const auto& c = kCustomColours[i];
            QColorDialog::setCustomColor(i, QColor(c[0], c[1], c[2]));
        }
        g_customColoursSet = true;
    }
    const QColor chosen = platform::presenter().colorDialog(hWndOwner, QColor(Qt::white));
    if (!chosen.isValid())
        return ColorDialogResult{};
    return ColorDialogResult{QColorToVbColor(chosen), false};
}

QString BrowseForFolder(const QString& sTitle, const QString& sInitialFolder, QWidget* hWndOwner,
                        bool bStatusText, const QString& sRoot, bool bNewStyle, bool bIncludeFiles)
{
    // Qt's folder dialog shows no status line, always starts at the file system's root and
    // always has the new style; it never offers files.
    Q_UNUSED(bStatusText);
    Q_UNUSED(sRoot);
    Q_UNUSED(bNewStyle);
    Q_UNUSED(bIncludeFiles);
    return platform::presenter().folderDialog(hWndOwner, sTitle, sInitialFolder);
}
