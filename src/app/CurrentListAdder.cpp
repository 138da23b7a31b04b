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
