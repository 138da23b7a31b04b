#include "app/Startup.h"

#include "app/CurrentListAdder.h"
#include "app/SingleCopy.h"
#include "cdwriting/ToolDescriptors.h"
#include "components/audio/AudioTags.h"
#include "components/cd/DiscTracks.h"
#include "core/AppModes.h"
#include "core/frmSplash.h"
#include "id3/Id3TagReader.h"
#include "id3/Id3TagWriter.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"
#include "platform/Hive.h"
#include "platform/Presenter.h"
#include "platform/SettingsWriteFailure.h"
#include "recording/RecordingLauncher.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"

#include <QApplication>

#include <utility>

namespace {

bool settingsReadable()
{
    // The installer's part: a user without a hive gets the template.
    platform::Hive::installTemplate(platform::HiveRoot::LocalMachine);
    platform::Hive& hive = platform::Hive::of(platform::HiveRoot::LocalMachine);
    if (hive.state() != platform::Hive::State::Corrupt)
        return true;
    // A damaged file must not lock the user out: it is kept beside under a dated name, the
    // template takes its place, and the user is told where both are.
    const QString cannotRead = QStringLiteral("The settings file\r\n") + hive.filePath() +
                               QStringLiteral("\r\ncannot be read (") + hive.error();
    const Result<QString> kept = platform::Hive::replaceDamaged(platform::HiveRoot::LocalMachine);
    if (!kept) {
        platform::MsgBox(
            cannotRead + QStringLiteral(") and could not be replaced by the default settings (") +
                kept.failure().text +
                QStringLiteral(").\r\n\r\nThe file was left as it is. Repair or "
                               "remove it, then start the program again."),
            platform::vbCritical, g_sProductName);
        return false;
    }
    platform::MsgBox(cannotRead + QStringLiteral(").\r\n\r\nIt was kept as\r\n") + kept.value() +
                         QStringLiteral("\r\nand the program starts with the default settings."),
                     platform::vbExclamation, g_sProductName);
    return true;
}

// The settings stores know no windows: a write that fails reaches the user through this box.
void reportSettingsWriteFailure(const QString& file, const QString& reason)
{
    platform::MsgBox(QStringLiteral("The settings could not be saved to\r\n") + file +
                         QStringLiteral("\r\n(") + reason +
                         QStringLiteral(").\r\n\r\nThe file still holds the settings saved "
                                        "before; the change just made was not saved."),
                     platform::vbExclamation, g_sProductName);
}

bool waitingForSplash = false;

// Command lines later starts handed over before the main window was up: they wait for it.
QList<QStringList> handedBeforeTheWindow;

void RunHandedArguments(const QStringList& arguments)
{
    if (waitingForSplash || !g_frmMain) {
        handedBeforeTheWindow << arguments;
        return;
    }
    g_frmMain->RunHandedCommandLine(CommandLineText(arguments));
}

} // namespace

void RegisterBatchTools(ToolDialogLauncher& launcher)
{
    // One line per batch tool: its descriptor lives in the tool's own folder.
    launcher.Register(kAudioConverterTool);
    launcher.Register(kDataCDMakerTool);
    launcher.Register(kCDRipperTool);
    launcher.Register(kACMConverterTool);
    launcher.Register(kJoinerTool);
    launcher.Register(kSplitterTool);
    launcher.Register(kAudioCDMakerTool);
}

namespace {

// The dialogs, the tool registrations and the main window, loaded in order under the splash's
// status lines; then the splash goes and the main window shows or starts in the tray.
void LoadAfterSplash(const QStringList& arguments)
{
    ShowLoadingStatus(QStringLiteral("Loading options..."));
    LoadOptionsSettings();

    ShowLoadingStatus(QStringLiteral("Loading audio properties..."));
    LoadAudioPropDialog();

    // The main window opens the batch tools through this, without linking them; registered before
    // the main window exists, so that its menus and toolbars offer them.
    static ToolDialogLauncher toolDialogs;
    setToolDialogServices(&toolDialogs);
    RegisterBatchTools(toolDialogs);
    // The same for the recorder, the analyser and text to speech.
    static RecordingLauncher recordingWindows;
    setRecordingServices(&recordingWindows);
    // The recorder adds its file to the list the main window shows.
    static CurrentListAdder currentList;
    setCurrentListServices(&currentList);

    ShowLoadingStatus(QStringLiteral("Loading GUI..."));
    g_frmMain = new frmMain();
    g_frmMain->setAttribute(Qt::WA_DeleteOnClose);
    // The process ends when the main window has unloaded itself.
    QObject::connect(g_frmMain, &QObject::destroyed, qApp, &QCoreApplication::quit);
    g_frmMain->SetCommandLine(CommandLineText(arguments));
    g_frmMain->Form_Load();

    if (g_frmSplash) {
        g_frmSplash->hide();
        g_frmSplash->close();
    }

    if (CommandLineText(arguments) == QLatin1String("-st")) {
        g_frmMain->show();
        g_frmMain->setWindowState(Qt::WindowMinimized);
        g_frmMain->PutInTray();
    } else {
        g_frmMain->show();
    }
    waitingForSplash = false;
    for (const QStringList& handed : std::exchange(handedBeforeTheWindow, {}))
        g_frmMain->RunHandedCommandLine(CommandLineText(handed));
}

} // namespace

QString CommandLineText(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' '));
}

StartClaim ClaimDataFolder(SingleCopy& copy, const QStringList& arguments)
{
    switch (copy.claim(arguments)) {
    case SingleCopy::Claim::Ours:
        QObject::connect(&copy, &SingleCopy::argumentsHandedOver, qApp, &RunHandedArguments);
        return StartClaim::Start;
    case SingleCopy::Claim::HandedOver:
        return StartClaim::HandedOver;
    case SingleCopy::Claim::NoAnswer:
        break;
    }
    // Starting anyway would put two copies on the same lists, each saving over the other.
    InitAppModes();
    platform::MsgBox(g_sProductName + QStringLiteral(" is already running on the lists in\r\n") +
                         platform::DataFolder() +
                         QStringLiteral("\r\nbut it does not answer.\r\n\r\nWait until it "
                                        "answers or end it, then start the program again."),
                     platform::vbExclamation, g_sProductName);
    return StartClaim::Refused;
}

bool Main(const QStringList& arguments, StartupObserver* observer)
{
    // Only what arrives for this start's own window.
    handedBeforeTheWindow.clear();
    InitAppModes();
    platform::setSettingsWriteFailureHandler(reportSettingsWriteFailure);
    // Converted MP3 files are tagged by our own ID3 classes, and MP3 files' tags are read by them.
    setMp3TagWriter(WriteId3Tags);
    setMp3TagReader(ReadId3Tags);
    // The tracks of the discs in the drives are sources like files.
    cddrives::installTrackReader();

    if (!settingsReadable())
        return false;
    if (!Settings::storeHasProductKey(ProductKeyRoot())) {
        platform::MsgBox(QStringLiteral("This program cannot run, please reinstall the software or "
                                        "connect to the sofrware aurhor.\r\n\r\nThe main reistry "
                                        "key doesn't existed."),
                         platform::vbOKOnly | platform::vbInformation, g_sProductName);
        return false;
    }

    g_frmSplash = new frmSplash();
    g_frmSplash->Form_Load();
    if (observer)
        observer->splashLoaded(g_frmSplash);
    g_frmSplash->setWindowTitle(g_sProductName + QLatin1Char(' ') + g_sVersion);
    g_frmSplash->show();
    g_frmSplash->repaint();

    // The rest of start-up goes on once the fade has ended (or the splash was double-clicked
    // away during it).
    waitingForSplash = true;
    QObject::connect(
        g_frmSplash, &frmSplash::fadeEnded, qApp, [arguments] { LoadAfterSplash(arguments); },
        Qt::QueuedConnection);
    g_frmSplash->FadeIn();
    return true;
}

bool StartupPending()
{
    return waitingForSplash;
}
