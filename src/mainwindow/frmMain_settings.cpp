// What the settings dialogs ask of the main window. The lists tree and the items grid answer in
// frmMain_lists.cpp; the level graphs come with their own code.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cPopupMenu.h"
#include "components/cTreeView.h"
#include "core/AppModes.h"
#include "platform/VbColor.h"
#include "settings/SettingsValues.h"

#include <QFrame>
#include <QLabel>

void frmMain::Form_Resize()
{
    if (picTitle)
        picTitle->setVisible(g_bDisplayTitle);
    // The information grid stands beside the player; the tree has its own switch.
    if (cGridInfo)
        cGridInfo->setVisible(g_bDisplayPlayer);
    if (cTreeView1)
        cTreeView1->setVisible(g_lShowListsTree == 1);
    // A change of the menu style in the Options dialog shows without a restart.
    if (m_cMenu)
        m_cMenu->XPStyle(g_bMenuXPStyle);
}

void frmMain::SetTitleColor(int32_t vbColor)
{
    if (!picTitle)
        return;
    QPalette p = picTitle->palette();
    p.setColor(QPalette::Window, VbColorToQColor(vbColor));
    picTitle->setPalette(p);
}

void frmMain::SetTitleTextColor(int32_t vbColor)
{
    if (!lblTitle)
        return;
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, VbColorToQColor(vbColor));
    lblTitle->setPalette(p);
}
