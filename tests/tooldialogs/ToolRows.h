#pragma once
// A tool dialog's row as the main window hands it over: an audio file, whole, of one second.

#include "itemlists/ListItem.h"

#include <QString>

inline ListItem toolRow(const QString& path, const QString& itemName)
{
    ListItem item;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, itemName);
    item.setText(ciTime, "00:00:01");
    item.setText(ciRange, "All");
    item.setText(ciFile, path);
    item.setText(ciRangeAll, "1");
    return item;
}
