#pragma once
// Ending the program a test started, so the next test starts from nothing.

#include "app/Startup.h"
#include "core/AppModes.h"
#include "mainwindow/frmMain.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QTest>

namespace apptest {

// Lets windows closed so far be deleted.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Start-up goes on after the splash's fade: waits until the main window is up.
inline bool waitForStartup()
{
    return QTest::qWaitFor([] { return !StartupPending(); }, 30000);
}

// Closes the main window without the exit question and clears the exit flag.
inline void endProgram()
{
    if (g_frmMain) {
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
        g_frmMain->close();
    }
    flushDeletes();
    g_bExiting = false;
}

} // namespace apptest
