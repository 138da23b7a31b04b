#include "app/CurrentListAdder.h"

#include "itemlists/ListNodes.h"
#include "mainwindow/frmMain.h"

bool CurrentListAdder::AddFilesToList(const QStringList& paths)
{
    if (!g_frmMain || !IsListNode(g_frmMain->SelectedNodeKey()))
        return false;
    // The main window's own way in for files from outside: add, select, show and save; while
    // the list is still read, once it is shown.
    g_frmMain->cGrid1_OLEDragDrop(paths);
    return true;
}

// Read after AddFilesToList has refused.
QString CurrentListAdder::RefusalText() const
{
    if (!g_frmMain)
        return QStringLiteral("The main window is closed.");
    const QString key = g_frmMain->SelectedNodeKey();
    if (IsCDNode(key))
        return QStringLiteral("Adding new items to the Audio CD List is not possible.");
    if (!IsListNode(key))
        return QStringLiteral("Select the Items List.");
    return QString();
}
