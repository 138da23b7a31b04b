/*
 * Helpers for the settings tests: a fresh start of user folders, registry hive, app modes and
 * formats; writing a registry value through the program's routines and reading it back from the
 * on-disk hive file; reading the path history; catching Qt warnings; and drawing a window
 * offscreen. store goes through RegistryRoutines, while onDisk bypasses them to show what actually
 * reached the file. WarningCatcher keeps its list in file-level globals that the installed handler
 * reads, so collecting runs from its construction to its destruction.
 */
#include "SettingsFixture.h"
#include "ShippedSwitches.h"

#include "TestEnvironment.h"
#include "core/AppModes.h"
#include "core/Formats.h"
#include "core/RegistryRoutines.h"
#include "platform/Folders.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace settingstest {

void freshStart()
{
    testenv::freshUserFolders();
    testenv::installEmptySectionsHive();
    InitAppModes();
    testenv::useShippedSwitches();
    InitTargetFormats();
}

void FakeMainWindow::setTree()
{
    calls << QStringLiteral("setTree");
    // Records the lists folder, and whether it existed, at the moment setTree ran, so a test can
    // check what was created before the tree was built.
    folderAtSetTree = appSettings().general.sListsFolder;
    folderExistedAtSetTree = QDir(appSettings().general.sListsFolder).exists();
}

void store(const QString& section, const QString& name, const QString& value)
{
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = section;
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(reg.SetRegistryValue(name, value, REG_SZ)) << name.toStdString();
}

namespace {
QByteArray percentDecoded(const QByteArray& text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        // A '%' is decoded only when two characters follow it, so "a%41" gives "aA", while a '%'
        // within the last two characters is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

QString onDisk(const QString& section, const QString& name)
{
    QFile f(platform::ConfigFolder() + QStringLiteral("/HKEY_LOCAL_MACHINE"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    const QByteArray header = "[SOFTWARE\\Velmora\\Korvane\\" + section.toUtf8() + "]";
    const QByteArray prefix = "\"" + name.toUtf8() + "\"=sz:\"";
    bool inSection = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith('[')) {
            inSection = line == header;
            continue;
        }
        // Only the first matching line of the matching section is read, and only if it ends with
        // the closing quote.
        if (inSection && line.startsWith(prefix) && line.endsWith('"')) {
            const QByteArray quoted = line.mid(prefix.size(), line.size() - prefix.size() - 1);
            QByteArray data = percentDecoded(quoted);
            // A stored string may keep its terminating NUL, which is dropped so the result
            // compares equal to the stored text.
            if (data.endsWith('\0'))
                data.chop(1);
            return QString::fromUtf8(data);
        }
    }
    return QStringLiteral("<missing>");
}

QStringList pathHistory()
{
    QFile f(platform::DataFolder() + QStringLiteral("/PathHistory"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // Lines end with CRLF, so the last terminator leaves one empty entry, which is removed here.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {
QStringList* g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info messages are not collected; every message still reaches the handler that was
    // installed before.
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

WarningCatcher::WarningCatcher()
{
    g_warnings = new QStringList();
    g_previous = qInstallMessageHandler(collect);
}

WarningCatcher::~WarningCatcher()
{
    qInstallMessageHandler(g_previous);
    delete g_warnings;
    g_warnings = nullptr;
}

QStringList WarningCatcher::warnings() const
{
    return *g_warnings;
}

void renderOffscreen(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    // A grab of the window's own size shows it was drawn offscreen.
    EXPECT_EQ(shot.size(), window->size());
    window->hide();
}

} // namespace settingstest
