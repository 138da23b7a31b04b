#pragma once
// The main window's parts that are no controls of their own, found as the window shows them:
// the roots of the lists tree by their keys, and the rows through the items grid that views them.

#include "Widgets.h"

#include "components/cGrid.h"
#include "components/cTreeView.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "settings/Settings.h"

namespace mainparts {

inline cTreeView* tree(const QObject* main)
{
    return testwidgets::child<cTreeView>(main, QStringLiteral("cTreeView1"));
}

// The "Items Lists" root; nullptr while the tree does not show the lists.
inline QTreeWidgetItem* itemsListsNode(const QObject* main)
{
    return tree(main)->NodeByKey(ItemsListsRootKey(appSettings().general.sListsFolder));
}

// The "Audio CDs" root; nullptr while the tree does not show the drives.
inline QTreeWidgetItem* audioCDsNode(const QObject* main)
{
    return tree(main)->NodeByKey(AudioCDsRootKey());
}

inline ItemsListModel& rows(const QObject* main)
{
    return *static_cast<ItemsListModel*>(
        testwidgets::child<cGrid>(main, QStringLiteral("cGrid1"))->model());
}

} // namespace mainparts
