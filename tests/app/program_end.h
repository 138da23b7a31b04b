#pragma once
// The program a test starts: a fresh home for it, waiting for it, the lists it saved, and its
// end, so the next test starts from nothing.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include "app/Startup.h"
#include "core/AppModes.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/frmStat.h"
#include "mainwindow/frmMain.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace apptest {

// A fresh home with the shipped settings, an empty presenter script and the identity values
// set: where a test starts the program.
inline void freshHome()
{
    testenv::freshUserFolders();
    testenv::installTemplateHive();
    ScriptedPresenter::instance().reset();
    InitAppModes(); // the product key that the stored values are written under
}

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

// The records of a list file as saved; none when it cannot be read.
inline QVector<ListItem> listRecords(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? ParseItemsList(f.readAll()).records : QVector<ListItem>();
}

// Files are added in the background behind the main window's add-files window, until its end.
inline bool waitForAdds()
{
    const auto adding = [] {
        const QList<frmStat*> all = g_frmMain->findChildren<frmStat*>();
        return std::any_of(all.begin(), all.end(), [](frmStat* s) { return s->isAdding(); });
    };
    return QTest::qWaitFor([&] { return !adding(); }, 60000);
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
