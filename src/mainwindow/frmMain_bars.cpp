// The main window's menus, toolbars and status panels, built once while the window loads.

#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/ImageLists.h"
#include "core/WindowModes.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/NotesFile.h"
#include "mainwindow/Toolbars.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"

#include <QAction>

// Builds the one popup menu that holds every command key, then one QAction per command; RunCommand
// looks keys up in this menu, and AttachPopupMenus takes its popups from it, so this must run
// before BuildToolbars.
void frmMain::BuildMenus()
{
    m_cMenu = new cPopupMenu(this);
    m_cMenu->setObjectName(QStringLiteral("m_cMenu"));
    QFont tahoma;
    tahoma.setFamily(QStringLiteral("Tahoma"));
    // Style is off while the font is set, and the saved setting is applied after it.
    m_cMenu->XPStyle(false);
    m_cMenu->Font(tahoma);
    m_cMenu->XPStyle(appSettings().general.bMenuXPStyle);
    m_cMenu->ImageList(imgMenu);
    AddMenuTree(*m_cMenu);
    // The tree of items is complete here, so the keys and indexes that IndexForKey returns are
    // fixed from now on.
    m_cMenu->BuildComplete(true);
    connect(m_cMenu, &cPopupMenu::Click, this, &frmMain::m_cMenu_Click);
    // The actions are built after the menu because triggering one goes through RunCommand, which
    // needs m_cMenu and its keys.
    BuildCommandActions();
}

void frmMain::BuildCommandActions()
{
    // One action per command row, held under the row's key for CommandAction; a key absent from
    // the table gives no action.
    for (const CommandRow& row : CommandRows()) {
        const QString key = QString::fromLatin1(row.key);
        auto* action = new QAction(QString::fromLatin1(row.caption), this);
        action->setData(key);
        // A negative image index leaves the action without an icon.
        if (row.image >= 0)
            action->setIcon(imgMenu(row.image));
        action->setVisible(row.offered());
        // Through the menu's register of keys: a command that is not offered runs nothing.
        connect(action, &QAction::triggered, this, [this, key] { RunCommand(key); });
        m_commandActions.insert(key, action);
    }
}

// Five hosts, each wrapping one toolbar; heights are given in twips and converted, e.g. 760 twips
// for the recorder bar.
void frmMain::BuildToolbars()
{
    auto host = [this](cToolbarHost*& h, cToolbar*& bar, const char* hostName, const char* name) {
        h = new cToolbarHost(this);
        h->setObjectName(QString::fromLatin1(hostName));
        bar = new cToolbar(h);
        bar->setObjectName(QString::fromLatin1(name));
        // The skin colour is stored as a text number and read as a colour value; an empty string
        // keeps the host's own colour.
        if (!g_sBackColor.isEmpty())
            h->HostBackColor(VbColorToQColor(g_sBackColor.toLongLong()));
        // A narrow window folds the buttons that do not fit behind the bar's arrow instead of
        // refusing to shrink.
        h->setMinimumWidth(1);
    };
    host(cToolbarHostRecorder, tlbrRecorder, "cToolbarHostRecorder", "tlbrRecorder");
    // The returned width, in twips, caps the recorder host so it grows no wider than its buttons.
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
    // The play buttons sit on the player panel's own white, not on the skin colour.
    cToolbarHostPlayer->HostBackColor(palette().color(QPalette::HighlightedText));
    // The play buttons get only a drop-down handler below: their clicks are not connected to a
    // slot here.
    BuildPlayButtons(*tlbrPlayButtons, imgPlayer);
    cToolbarHostPlayer->HostToolbar(tlbrPlayButtons);
    cToolbarHostPlayer->setFixedHeight(TwipsToPixels(500));

    connect(tlbrTop, &cToolbar::ButtonClick, this, &frmMain::tlbrTop_ButtonClick);
    connect(tlbrTop, &cToolbar::ButtonDropDown, this, &frmMain::tlbrTop_ButtonDropDown);
    connect(tlbrProjects, &cToolbar::ButtonClick, this, &frmMain::tlbrProjects_ButtonClick);
    connect(tlbrList, &cToolbar::ButtonClick, this, &frmMain::tlbrList_ButtonClick);
    connect(tlbrRecorder, &cToolbar::ButtonClick, this, &frmMain::tlbrRecorder_ButtonClick);
    connect(tlbrRecorder, &cToolbar::ButtonDropDown, this, &frmMain::tlbrRecorder_ButtonDropDown);
    connect(tlbrPlayButtons, &cToolbar::ButtonDropDown, this,
            &frmMain::tlbrPlayButtons_ButtonDropDown);
    // Needs tlbrTop and tlbrPlayButtons built and m_cMenu filled, so it comes after every bar
    // exists.
    AttachPopupMenus();
}

// Panel keys double as command keys: a click hands the panel's key to RunCommand.
void frmMain::BuildStatusBar()
{
    cStatusBar1 = new cStatusBar(this);
    cStatusBar1->setObjectName(QStringLiteral("cStatusBar1"));
    cStatusBar1->ImageList(imgMenu);
    cStatusBar1->AddPanel(0, QString(), QString(), 47, 120, false, false, 0,
                          QStringLiteral("Main"));
    cStatusBar1->AddPanel(0, QString(), QString(), -1, 180, false, false, 0,
                          QStringLiteral("Items List Properties"));
    // With no readable notes file the panel starts with empty text.
    cStatusBar1->AddPanel(0, GetNotesToStatus().value_or(QString()), QStringLiteral("Notes"), 8,
                          250, false, false, 0, QStringLiteral("Notes"));
    cStatusBar1->AddPanel(0, QStringLiteral("Master Volume"), QString(), 79, 64, false, false, 0,
                          QStringLiteral("Master Volume"));
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    setStatusBar(cStatusBar1);
    connect(cStatusBar1, &cStatusBar::PanelClick, this, &frmMain::cStatusBar1_PanelClick);
}

// Empty optional when the notes file cannot be summarised.
std::optional<QString> frmMain::GetNotesToStatus() const
{
    return NotesSummary(NotesFilePath());
}

// Does nothing until BuildStatusBar has made the bar.
void frmMain::RefreshNotesStatus()
{
    // An unreadable file leaves the panel as it was.
    if (const std::optional<QString> summary = GetNotesToStatus(); cStatusBar1 && summary)
        cStatusBar1->PanelText(QStringLiteral("Notes"), *summary);
}
