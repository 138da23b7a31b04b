// What the settings dialogs ask of the main window. The lists tree, the items grid and the level
// graphs come with their own windows' code; until then these do what this window can.

#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "platform/VbColor.h"
#include "settings/SettingsValues.h"

#include <QFrame>
#include <QLabel>

void frmMain::setTree()
{
    // No lists tree on this window yet: nothing shows the old folder's lists.
}

void frmMain::ShowFirstList()
{
    // No items grid yet: no rows of another list can be kept or saved.
}

void frmMain::ApplyGridDisplay(bool hotTrack, bool gridLines)
{
    Q_UNUSED(hotTrack);
    Q_UNUSED(gridLines);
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
