// What the settings dialogs ask of the main window. The lists tree and the items grid answer in
// frmMain_lists.cpp.

#include "mainwindow/frmMain.h"

#include "core/AppModes.h"
#include "mainwindow/PreviewPlayer.h"
#include "platform/VbColor.h"

#include <QFrame>
#include <QLabel>

void frmMain::SetTitleColor(int32_t vbColor)
{
    if (!picTitle)
        return;
    QPalette p = picTitle->palette();
    p.setColor(QPalette::Window, VbColorToQColor(vbColor));
    picTitle->setPalette(p);
    if (m_player)
        m_player->SetGraphsBackColor(vbColor);
}

void frmMain::SetTitleTextColor(int32_t vbColor)
{
    if (!lblTitle)
        return;
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, VbColorToQColor(vbColor));
    lblTitle->setPalette(p);
    if (m_player)
        m_player->SetGraphsTextColor(vbColor);
}
