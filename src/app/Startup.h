#pragma once
// Process start-up: identity, the settings key check, the splash window, the dialogs loaded in
// order, then the main window shown or started hidden in the tray.

#include <QStringList>

class SingleCopy;
class ToolDialogLauncher;
class frmSplash;

// Lets a test watch the splash window that start-up creates.
struct StartupObserver {
    virtual ~StartupObserver() = default;
    virtual void splashLoaded(frmSplash* splash) = 0;
};

// How a start goes on once it has asked for its data folder (see app/SingleCopy.h).
enum class StartClaim {
    Start,      // this process is the folder's copy: run Main
    HandedOver, // the copy already running took the command line: end with status 0
    Refused,    // the copy running did not answer; the user was told: end with status 1
};
// Takes the data folder for this process through `copy`, or hands `arguments` to the copy that
// runs on it. The copy that starts runs what later starts hand it: its main window comes back
// (out of the tray, restored and raised) and runs their command line as it runs its own.
StartClaim ClaimDataFolder(SingleCopy& copy, const QStringList& arguments);

// Returns true when the program is up (run the event loop), false when it must end now.
// `arguments` are the command-line arguments after the program name. Main returns while the
// splash fades in; the event loop then loads the dialogs and the main window when the fade ends.
bool Main(const QStringList& arguments, StartupObserver* observer = nullptr);

// True from Main's return until the main window is up after the splash.
bool StartupPending();

// Registers every batch tool with the launcher the main window opens them through, which also
// offers each in the main window's menus and toolbars; start-up does it before it creates the main
// window.
void RegisterBatchTools(ToolDialogLauncher& launcher);

// The arguments as the one command-line text the program compares.
QString CommandLineText(const QStringList& arguments);
