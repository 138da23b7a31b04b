#pragma once
// Process start-up: identity, the settings key check, the splash window, the dialogs loaded in
// order, then the main window shown or started hidden in the tray.

#include <QStringList>

class ToolDialogLauncher;
class frmSplash;

// Lets a test watch the splash window that start-up creates.
struct StartupObserver {
    virtual ~StartupObserver() = default;
    virtual void splashLoaded(frmSplash* splash) = 0;
};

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
