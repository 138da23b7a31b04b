#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/ProcessExit.h"
#include "core/WindowModes.h"
#include "core/frmTurnOff.h"
#include "id3/frmMP3TagsEditor.h"
#include "mainwindow/PreviewPlayer.h"
#include "mainwindow/ToolLaunches.h"
#include "platform/Presenter.h"
#include "recording/RecordingServices.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>
#include <cstdint>

frmMain* g_frmMain = nullptr;

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
}

frmMain::~frmMain()
{
    if (g_frmMain == this)
        g_frmMain = nullptr;
    if (mainWindowServices() == this)
        setMainWindowServices(nullptr);
    SetMainWindowUnloader(nullptr);
}

void frmMain::Form_Load()
{
    setWindowTitle(AppTitle());
    SetFormIcon(this, QStringLiteral("AAA"), true);
    BuildMenus();
    BuildToolbars();
    BuildLayoutSurface();
    SetAppView();
    BuildListsArea();
    BuildStatusBar();
    BuildPlayer();
    BuildTray();
    BuildAudioCDs();
    BuildToolLaunches();
    setTree();
    ShowFirstList();
    SetTitleColor(appSettings().general.lAppColor);
    SetTitleTextColor(appSettings().general.lTextColor);
    setMainWindowServices(this);
    // The turn-off countdown ends the program through this window's own unload.
    SetMainWindowUnloader([] {
        if (g_frmMain)
            g_frmMain->close();
    });
    // The settings dialogs loaded before this window; from now on they are its own.
    OwnDialog(g_frmOptions);
    OwnDialog(g_frmAudioProp);

    // It fires from the event loop, which first runs once the window is shown.
    tmrCommandLine = new QTimer(this);
    tmrCommandLine->setObjectName(QStringLiteral("tmrCommandLine"));
    tmrCommandLine->setSingleShot(true);
    tmrCommandLine->setInterval(200);
    connect(tmrCommandLine, &QTimer::timeout, this, &frmMain::tmrCommandLine_Timer);
    tmrCommandLine->start();

    RestoreWindowSize();
    applyLayout();
}

QSize frmMain::StoredWindowSize(const QVariant& width, const QVariant& height)
{
    // A text that is no number in the 32-bit range reads as 0; a fraction goes to the nearest
    // whole number, halves to the even one.
    const auto length = [](const QVariant& value) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < INT32_MIN || v > INT32_MAX)
            return 0;
        return int(std::nearbyint(v));
    };
    const int w = length(width.isValid() ? width : QVariant(13140));
    const int h = length(height.isValid() ? height : QVariant(7440));
    return QSize(w < 3000 ? 13740 : w, h < 1000 ? 7440 : h);
}

void frmMain::RestoreWindowSize()
{
    const Settings::WindowSize stored = Settings::mainWindowSize(ProductKeyRoot());
    const QSize twips = StoredWindowSize(stored.width, stored.height);
    resize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
}

frmMain::CommandLineAction frmMain::CommandLineActionFor(const QString& text)
{
    const QString whole = text.toLower();
    if (whole == QLatin1String("-addfiles"))
        return CommandLineAction::AddFiles;
    if (whole == QLatin1String("-addaudiocd"))
        return CommandLineAction::AddAudioCD;
    return CommandLineAction::None;
}

void frmMain::tmrCommandLine_Timer()
{
    tmrCommandLine->stop();
    m_bRunningCommandLine = true;
    switch (CommandLineActionFor(m_sCommandLine)) {
    case CommandLineAction::AddFiles:
        AddFilesFromCommandLine();
        break;
    case CommandLineAction::AddAudioCD:
        AddAudioCDFromCommandLine();
        break;
    case CommandLineAction::None:
        break;
    }
    m_bRunningCommandLine = false;
    StartNextHandedCommandLine();
}

void frmMain::RunHandedCommandLine(const QString& text)
{
    BringToFront();
    m_handedCommandLines << text;
    StartNextHandedCommandLine();
}

void frmMain::StartNextHandedCommandLine()
{
    if (m_bRunningCommandLine || tmrCommandLine->isActive() || m_handedCommandLines.isEmpty())
        return;
    m_sCommandLine = m_handedCommandLines.takeFirst();
    tmrCommandLine->start();
}

void frmMain::AddFilesFromCommandLine()
{
    RunCommand(QStringLiteral("Add Files"));
}

void frmMain::AddAudioCDFromCommandLine()
{
    SelectFirstAudioCD();
}

void frmMain::OwnDialog(QWidget* dialog)
{
    if (!dialog || dialog->parentWidget() == this)
        return;
    // A dialog with an owner has no task-bar entry and opens centred on it.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
}

bool frmMain::Form_Unload()
{
    if (appSettings().general.bDisplayMSGWhenExit) {
        g_bExiting = true;
        const int answer =
            platform::MsgBox(QStringLiteral("Are you sure you want to exit '") + g_sProductName +
                                 QLatin1Char(' ') + g_sVersion + QStringLiteral("' ?"),
                             platform::vbYesNo | platform::vbInformation);
        if (answer == platform::vbNo) {
            g_bExiting = false;
            return false;
        }
    }
    g_bExiting = true;
    // Changing the flag shows the window again: only when it is on top.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        SetWindowOnTop(this, false);
    // "Stop" pressed on the tools toolbar, as the user would; a bar without it stops nothing.
    if (const int stop = tlbrRecorder ? tlbrRecorder->ButtonIndex(QStringLiteral("Stop")) : -1;
        stop >= 0)
        tlbrRecorder_ButtonClick(stop);
    if (appSettings().general.bClearOnExit)
        ClearListOnExit();
    // Every other open window goes now through its own unload (the notes are saved); one that
    // refuses is left. The two settings dialogs close for real while exiting.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && !qobject_cast<QMenu*>(window))
            window->close();
    }
    // The analyser left loaded by an aborted preparation goes too.
    if (RecordingServices* recording = recordingServices())
        recording->UnloadAudioEditor();
    if (g_frmOptions) {
        g_frmOptions->close();
        delete g_frmOptions;
        g_frmOptions = nullptr;
    }
    if (g_frmAudioProp) {
        g_frmAudioProp->close();
        delete g_frmAudioProp;
        g_frmAudioProp = nullptr;
    }
    // The hosted components are released; a preview still playing ends here.
    if (m_player)
        m_player->ReleasePlayer();
    // The size as it is now, maximised included.
    Settings::storeMainWindowSize(ProductKeyRoot(), PixelsToTwips(width()),
                                  PixelsToTwips(height()));
    if (cSysTray)
        cSysTray->hide();
    m_bUnloaded = true;
    return true;
}

void frmMain::Form_Terminate()
{
    SuppressCrashDialogOnExit();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_bUnloaded && !Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Terminate();
}
