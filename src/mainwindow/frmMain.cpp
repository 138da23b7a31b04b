#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/ProcessExit.h"
#include "core/RegistryRoutines.h"
#include "core/WindowModes.h"
#include "core/frmTurnOff.h"
#include "id3/frmMP3TagsEditor.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/NotesFile.h"
#include "mainwindow/Toolbars.h"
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
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <map>

frmMain* g_frmMain = nullptr;

namespace {
// The pictures of the menus and of the top, lists and list toolbars, by image index: the
// program's own icons where it has one, else the desktop style's; other indexes show none.
QIcon imgMenu(int index)
{
    static const std::map<int, const char*> pictures = {
        {2, "document_music"}, {39, "document_music"}, {6, "document_pulse"}, {7, "replace2"},
        {60, "replace2"},      {9, "gears"},           {19, "gears"},         {11, "colors"},
        {63, "cut"},           {70, "microphone2"},    {72, "cd_music"},      {73, "cd_music"},
        {22, "aaa"},
    };
    static const std::map<int, QStyle::StandardPixmap> styled = {
        {0, QStyle::SP_ArrowUp},
        {1, QStyle::SP_ArrowDown},
        {80, QStyle::SP_MediaSkipBackward},
        {81, QStyle::SP_MediaSkipForward},
        {3, QStyle::SP_TrashIcon},
        {27, QStyle::SP_DialogDiscardButton},
        {5, QStyle::SP_DialogSaveButton},
        {32, QStyle::SP_FileDialogDetailedView},
        {74, QStyle::SP_DialogApplyButton},
        {4, QStyle::SP_DirOpenIcon},
        {48, QStyle::SP_FileIcon},
        {49, QStyle::SP_FileDialogContentsView},
        {50, QStyle::SP_DialogCloseButton},
        {51, QStyle::SP_FileDialogInfoView},
        {12, QStyle::SP_DialogHelpButton},
        {8, QStyle::SP_FileDialogListView},
    };
    if (const auto it = pictures.find(index); it != pictures.end())
        return LoadIconResource(QString::fromLatin1(it->second));
    if (const auto it = styled.find(index); it != styled.end())
        return QApplication::style()->standardIcon(it->second);
    return QIcon();
}
// The tools toolbar's pictures.
QIcon imgGeneral(int index)
{
    static const std::map<int, const char*> pictures = {
        {19, "replace2"},       {20, "document_pulse"}, {22, "cut"},
        {24, "microphone2"},    {26, "cd_music"},       {27, "cd_music"},
        {28, "document_music"},
    };
    const auto it = pictures.find(index);
    return it == pictures.end() ? QIcon() : LoadIconResource(QString::fromLatin1(it->second));
}
// The play buttons: play, pause, stop.
QIcon imgPlayer(int index)
{
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_MediaPlay, QStyle::SP_MediaPause,
                                                      QStyle::SP_MediaStop};
    if (index < 0 || index > 2)
        return QIcon();
    return QApplication::style()->standardIcon(pictures[index]);
}
} // namespace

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
    layout->addStretch(1);
    layout->addWidget(cToolbarHostPlayer, 0, Qt::AlignLeft);
    setCentralWidget(central);
    if (!g_sBackColor.isEmpty()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, VbColorToQColor(g_sBackColor.toLongLong()));
        setPalette(p);
    }

    BuildStatusBar();
    BuildTray();
    SetTitleColor(g_lAppColor);
    SetTitleTextColor(g_lTextColor);
    setMainWindowServices(this);
    // The turn-off countdown ends the program through this window's own unload.
    SetMainWindowUnloader([] {
        if (g_frmMain)
            g_frmMain->close();
    });
}

void frmMain::BuildMenus()
{
    m_cMenu = new cPopupMenu(this);
    QFont tahoma;
    tahoma.setFamily(QStringLiteral("Tahoma"));
    m_cMenu->XPStyle(false);
    m_cMenu->Font(tahoma);
    m_cMenu->XPStyle(g_bMenuXPStyle);
    m_cMenu->ImageList(imgMenu);
    AddMenuTree(*m_cMenu);
    m_cMenu->BuildComplete(true);
    connect(m_cMenu, &cPopupMenu::Click, this, &frmMain::m_cMenu_Click);
}

void frmMain::BuildToolbars()
{
    auto host = [this](cToolbarHost*& h, cToolbar*& bar, const char* hostName, const char* name) {
        h = new cToolbarHost(this);
        h->setObjectName(QString::fromLatin1(hostName));
        bar = new cToolbar(h);
        bar->setObjectName(QString::fromLatin1(name));
        if (!g_sBackColor.isEmpty())
            h->HostBackColor(VbColorToQColor(g_sBackColor.toLongLong()));
        // A narrow window folds the buttons that do not fit behind the bar's arrow instead of
        // refusing to shrink.
        h->setMinimumWidth(1);
    };
    host(cToolbarHostRecorder, tlbrRecorder, "cToolbarHostRecorder", "tlbrRecorder");
    const float width = BuildToolsToolbar(*tlbrRecorder, imgGeneral, 30);
    cToolbarHostRecorder->HostToolbar(tlbrRecorder);
    cToolbarHostRecorder->setMaximumWidth(TwipsToPixels(int(width)));
    cToolbarHostRecorder->setFixedHeight(TwipsToPixels(760));

    host(cToolbarHost1, tlbrTop, "cToolbarHost1", "tlbrTop");
    BuildTopToolbar(*tlbrTop, imgMenu);
    cToolbarHost1->HostToolbar(tlbrTop);
    cToolbarHost1->setFixedHeight(TwipsToPixels(740));

    host(tlbrProjectsHost, tlbrProjects, "tlbrProjectsHost", "tlbrProjects");
    BuildProjectsToolbar(*tlbrProjects, imgMenu);
    tlbrProjectsHost->HostToolbar(tlbrProjects);
    // It sits over the lists tree, which this build does not show.
    tlbrProjectsHost->setVisible(g_lShowListsTree == 1);

    host(rbrList, tlbrList, "rbrList", "tlbrList");
    BuildListToolbar(*tlbrList, imgMenu);
    rbrList->HostToolbar(tlbrList);

    host(cToolbarHostPlayer, tlbrPlayButtons, "cToolbarHostPlayer", "tlbrPlayButtons");
    BuildPlayButtons(*tlbrPlayButtons, imgPlayer);
    cToolbarHostPlayer->HostToolbar(tlbrPlayButtons);
    cToolbarHostPlayer->setFixedHeight(TwipsToPixels(500));

    connect(tlbrTop, &cToolbar::ButtonClick, this, &frmMain::tlbrTop_ButtonClick);
    connect(tlbrTop, &cToolbar::ButtonDropDown, this, &frmMain::tlbrTop_ButtonDropDown);
    connect(tlbrProjects, &cToolbar::ButtonClick, this, &frmMain::tlbrProjects_ButtonClick);
    connect(tlbrList, &cToolbar::ButtonClick, this, &frmMain::tlbrList_ButtonClick);
    connect(tlbrRecorder, &cToolbar::ButtonClick, this, &frmMain::tlbrRecorder_ButtonClick);
    connect(tlbrRecorder, &cToolbar::ButtonDropDown, this, &frmMain::tlbrRecorder_ButtonDropDown);
}

void frmMain::BuildStatusBar()
{
    cStatusBar1 = new cStatusBar(this);
    cStatusBar1->setObjectName(QStringLiteral("cStatusBar1"));
    cStatusBar1->ImageList(imgMenu);
    cStatusBar1->AddPanel(0, QString(), QString(), 47, 120, false, false, 0,
                          QStringLiteral("Main"));
    cStatusBar1->AddPanel(0, QString(), QString(), -1, 180, false, false, 0,
                          QStringLiteral("Items List Properties"));
    cStatusBar1->AddPanel(0, GetNotesToStatus(), QStringLiteral("Notes"), 8, 250, false, false, 0,
                          QStringLiteral("Notes"));
    cStatusBar1->AddPanel(0, QStringLiteral("Master Volume"), QString(), 79, 64, false, false, 0,
                          QStringLiteral("Master Volume"));
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    setStatusBar(cStatusBar1);
    connect(cStatusBar1, &cStatusBar::PanelClick, this, &frmMain::cStatusBar1_PanelClick);
}

QString frmMain::GetNotesToStatus() const
{
    return NotesSummary(NotesFilePath());
}

void frmMain::RefreshNotesStatus()
{
    if (cStatusBar1)
        cStatusBar1->PanelText(QStringLiteral("Notes"), GetNotesToStatus());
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
