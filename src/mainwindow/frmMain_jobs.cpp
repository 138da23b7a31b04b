// What the tool dialogs ask of the main window at the end of a job: the external program's
// command line and the tray balloon.

#include "mainwindow/frmMain.h"

#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/NoticeApp.h"
#include "platform/SystemTray.h"
#include "settings/Settings.h"

#include <QSystemTrayIcon>

QString frmMain::GetNoticAppParameters()
{
    // The last row of the list shown, whether or not it took part in the job.
    NoticeAppRow last;
    const int r = m_items->Rows();
    if (m_items->isRow(r)) {
        last.itemName = m_items->text(r, ciItemName);
        last.size = m_items->text(r, ciSize);
        last.time = m_items->text(r, ciTime);
        last.created = m_items->text(r, ciCreated);
    }
    return ExpandNoticeAppTokens(appSettings().events.sAppNotice, last);
}

void frmMain::ShowBalloonTip(const QString& text, const QString& title, int iconType, int seconds)
{
    if (!cSysTray || !platform::SystemTrayAvailable())
        return;
    const auto icon = iconType == 1 ? QSystemTrayIcon::Information : QSystemTrayIcon::NoIcon;
    cSysTray->showMessage(title, text, icon, seconds * 1000);
}
