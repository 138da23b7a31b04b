// The tray icon: hiding the main window to the tray and bringing it back, the tray popup, and the
// "RC Open" caption that says which of the two the next click does. Where the desktop has no
// tray, a window hidden there could never be found again: it is minimised instead.

#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "core/AppModes.h"
#include "core/WindowModes.h"
#include "platform/Folders.h"
#include "platform/SystemTray.h"

#include <QEvent>
#include <QSystemTrayIcon>

void frmMain::BuildTray()
{
    cSysTray = new QSystemTrayIcon(this);
    cSysTray->setObjectName(QStringLiteral("cSysTray"));
    QIcon icon(platform::ResourceFolder() + QStringLiteral("/SysIcon/systrayicon.ico"));
    cSysTray->setIcon(icon.isNull() ? LoadIconResource(QStringLiteral("AAA")) : icon);
    cSysTray->setToolTip(AppTitle());
    // Trays that draw their menus themselves (the D-Bus ones) need the popup handed over.
    cSysTray->setContextMenu(m_cMenu->PopupFor(m_cMenu->IndexForKey(QStringLiteral("RC Open"))));
    connect(cSysTray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click also starts with a single one: only that one toggles.
                if (reason == QSystemTrayIcon::Trigger)
                    cSysTray1_TrayClick(1);
                else if (reason == QSystemTrayIcon::Context)
                    cSysTray1_TrayClick(2);
            });
    if (platform::SystemTrayAvailable())
        cSysTray->show();
}

int frmMain::WindowState() const
{
    // Minimised from a maximised window is minimised.
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void frmMain::SetOpenCaption(const QString& caption)
{
    m_cMenu->Caption(m_cMenu->IndexForKey(QStringLiteral("RC Open")), caption);
}

void frmMain::HideToTray()
{
    if (platform::SystemTrayAvailable())
        hide();
    else if (!isMinimized())
        showMinimized();
}

void frmMain::cSysTray1_TrayClick(int32_t type)
{
    if (type == 1) {
        const int state = WindowState();
        if (state == 1 && m_bInTray) {
            RestoreFromTray();
        } else if (state == 0 || state == 1) {
            // From the normal size or from the task bar alike.
            PutInTray();
        }
        // Maximised: nothing.
    } else if (type == 2) {
        activateWindow();
        // Where the tray shows the popup it was handed, it opens it at the mouse by itself.
        if (!cSysTray || !cSysTray->contextMenu()) {
            int32_t x = 0;
            int32_t y = 0;
            GetCursorPosition(x, y);
            m_cMenu->ShowPopupMenuAtPoint(x, y, m_cMenu->IndexForKey(QStringLiteral("RC Open")),
                                          true);
        }
    }
}

void frmMain::RestoreFromTray()
{
    // A restore always gives the normal size, whatever the window had before.
    showNormal();
    raise();
    activateWindow();
    SetOpenCaption(QStringLiteral("Hide"));
    m_bInTray = false;
}

void frmMain::BringToFront()
{
    if (m_bInTray) {
        RestoreFromTray();
        return;
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmMain::PutInTray()
{
    if (!isMinimized())
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    HideToTray();
    SetOpenCaption(QStringLiteral("Show"));
    m_bInTray = true;
}

void frmMain::TrayWindowStateChanged()
{
    // Without a tray the window waits on the task bar, and the user may bring it back from there:
    // it is then out of the tray, and the tray popup's item says so.
    if (m_bInTray && !isMinimized() && isVisible()) {
        m_bInTray = false;
        SetOpenCaption(QStringLiteral("Hide"));
    }
}
