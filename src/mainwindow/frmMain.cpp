#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/ProcessExit.h"
#include "core/RegistryRoutines.h"
#include "core/WindowModes.h"
#include "core/frmTurnOff.h"
#include "id3/frmMP3TagsEditor.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemTray.h"
#include "platform/VbColor.h"
#include "settings/SettingsValues.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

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
    resize(TwipsToPixels(9600), TwipsToPixels(7000));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    picTitle = new QFrame(central);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    picTitle->setFixedHeight(TwipsToPixels(585));
    auto* titleLayout = new QHBoxLayout(picTitle);
    lblTitle = new QLabel(AppTitle(), picTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    titleLayout->addWidget(lblTitle);
    layout->addWidget(picTitle);
    BuildMenus();
    BuildToolbars();
    layout->addWidget(cToolbarHost1);
    auto* bars = new QHBoxLayout;
    bars->addWidget(tlbrProjectsHost);
    bars->addWidget(rbrList, 1);
    bars->addWidget(cToolbarHostRecorder);
    layout->addLayout(bars);
    layout->addWidget(BuildListsArea(), 1);
    layout->addWidget(cToolbarHostPlayer, 0, Qt::AlignLeft);
    setCentralWidget(central);
    if (!g_sBackColor.isEmpty()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, VbColorToQColor(g_sBackColor.toLongLong()));
        setPalette(p);
    }

    BuildStatusBar();
    BuildTray();
    setTree();
    ShowFirstList();
    SetTitleColor(g_lAppColor);
    SetTitleTextColor(g_lTextColor);
    setMainWindowServices(this);
    // The turn-off countdown ends the program through this window's own unload.
    SetMainWindowUnloader([] {
        if (g_frmMain)
            g_frmMain->close();
    });
}

void frmMain::BuildTray()
{
    cSysTray = new QSystemTrayIcon(this);
    QIcon icon(platform::ResourceFolder() + QStringLiteral("/SysIcon/systrayicon.ico"));
    cSysTray->setIcon(icon.isNull() ? LoadIconResource(QStringLiteral("AAA")) : icon);
    cSysTray->setToolTip(AppTitle());
    cSysTray->setContextMenu(m_cMenu->PopupFor(m_cMenu->IndexForKey(QStringLiteral("RC Open"))));
    connect(cSysTray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                    ToggleFromTray();
            });
    if (platform::SystemTrayAvailable())
        cSysTray->show();
}

void frmMain::ToggleFromTray()
{
    if (isVisible() && !isMinimized()) {
        PutInTray();
    } else {
        showNormal();
        raise();
        activateWindow();
        m_cMenu->Caption(m_cMenu->IndexForKey(QStringLiteral("RC Open")), QStringLiteral("Hide"));
    }
}

void frmMain::PutInTray()
{
    m_cMenu->Caption(m_cMenu->IndexForKey(QStringLiteral("RC Open")), QStringLiteral("Show"));
    if (platform::SystemTrayAvailable())
        hide();
    else
        showMinimized();
}

bool frmMain::Form_Unload()
{
    if (g_bDisplayMSGWhenExit) {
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
    // Every other open window goes now through its own unload (the notes are saved); one that
    // refuses is left. The two settings dialogs close for real while exiting.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && !qobject_cast<QMenu*>(window))
            window->close();
    }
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
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = QStringLiteral("General");
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    reg.SetRegistryValue(QStringLiteral("lHeight"), PixelsToTwips(normal.height()), REG_SZ);
    reg.SetRegistryValue(QStringLiteral("lWidth"), PixelsToTwips(normal.width()), REG_SZ);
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
