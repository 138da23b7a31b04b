/*
 * Writes, removes and checks the XDG autostart entry that launches the program with "-st". The
 * program path (the running executable, or the test override) is first quoted for an Exec line and
 * then escaped as a desktop-entry value. The same AutostartExecLine is used for the written entry
 * and for the check, so a freshly written entry reads back as on. Reading parses only the [Desktop
 * Entry] group and compares the stored, still escaped values. Failures to make the folder or write
 * the file go to the settings-write notice rather than back to the caller.
 */
#include "core/RunOnStartup.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsWriteFailure.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

// Empty means the running executable; only SetStartProgramPathOverride sets it.
QString g_programPathOverride;

QString programPath()
{
    return g_programPathOverride.isEmpty() ? QCoreApplication::applicationFilePath()
                                           : g_programPathOverride;
}

// One argument of an Exec line, in double quotes: inside them ", `, $ and \ take a backslash, and
// a literal % is doubled (a lone % starts a field code).
QString quotedExecArgument(const QString& argument)
{
    // Example: the path /opt/a$b/50% becomes "/opt/a\$b/50%%", inside its quotes.
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The escapes of a desktop entry's string values, applied over the Exec quoting.
QString escapedValue(const QString& value)
{
    // Runs over the already quoted argument, so each backslash that the Exec quoting added is
    // doubled again: a path holding " is stored as \\" in the file.
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The keys of the [Desktop Entry] group, as stored (still escaped).
QHash<QString, QString> desktopEntryKeys(const QByteArray& bytes)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    // Lines are split on \n alone; trimming removes a trailing \r and any surrounding spaces.
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any later group header ends the [Desktop Entry] group, so keys of other groups are
            // ignored.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || line.startsWith(QLatin1Char('#')) || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a key wins over later duplicates.
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/korvane.desktop");
}

QString StartCommand()
{
    // The path goes in as it is, without the Exec quoting and escapes that AutostartExecLine adds.
    return QLatin1Char('"') + programPath() + QStringLiteral("\" -st");
}

QString AutostartExecLine()
{
    return escapedValue(quotedExecArgument(programPath()) + QStringLiteral(" -st"));
}

void SetRunOnStartup(bool bRun)
{
    const QString path = AutostartEntryPath();
    if (!bRun) {
        DeleteFileSafe(path);
        return;
    }
    // The entry's name falls back to "Korvane" when no product name is set.
    const QString name = g_sProductName.isEmpty() ? QStringLiteral("Korvane") : g_sProductName;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedValue(name), AutostartExecLine());
    // A folder that cannot be made is reported with its reason, and nothing is written.
    if (!CreateFolderPath(GetFolderPath(path))) {
        platform::noteSettingsWrite(path, false, QStringLiteral("its folder cannot be made"));
        return;
    }
    const Result<> written = platform::WriteFileAtomic(path, entry.toUtf8());
    // Both outcomes are reported; the failure text is passed only when the write failed.
    platform::noteSettingsWrite(path, written.ok(), written ? QString() : written.failure().text);
}

bool IsRunOnStartup()
{
    QFile file(AutostartEntryPath());
    // A missing or unreadable entry counts as off.
    if (!FileExists(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return false;
    const QHash<QString, QString> keys = desktopEntryKeys(file.readAll());
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    // The stored, still escaped value is compared with the line this program would write now, so
    // an entry that names another path, such as one left from an earlier install location, counts
    // as off.
    return keys.value(QStringLiteral("Exec")) == AutostartExecLine();
}

void SetStartProgramPathOverride(const QString& path)
{
    g_programPathOverride = path;
}
