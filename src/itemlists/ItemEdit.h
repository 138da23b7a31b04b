#pragma once
// The item properties dialog's rules without its window: what a row shows as a range, the limits
// of the range pickers, and the checks and cell writes of a save.

#include "components/audio/AudioProbe.h"
#include "components/audio/AudioTags.h"
#include "itemlists/ListItem.h"

#include <QString>
#include <QVector>

// The range a row shows: whole file or by time, start and end in seconds.
struct ItemRange {
    bool byTime = false;
    int64_t startSeconds = 0;
    int64_t endSeconds = 0;
};
// The row's range as the dialog opens it: the pickers at 0 and the total time ("Time"), then the
// stored start and end when the row has a start; `fallback` is kept where the row says nothing.
ItemRange RangeOfItem(const ListItem& row, ItemRange fallback);
// A picker time past the item's total time is brought back to it.
int64_t ClampToTotal(int64_t seconds, int64_t totalSeconds);

struct ItemEdit {
    QString name; // as typed
    ItemRange range;
    AudioTags tags;
};
// The result of a save: 0 saved, -1 the name was refused, 1 the range was refused.
struct ItemEditCheck {
    int32_t result = 0;
    QString message;     // the refusal's message box text
    QString trimmedName; // what the name box shows afterwards
};
ItemEditCheck CheckItemEdit(const ItemEdit& edit);
// Writes the name, range and tags of an edit that passed its checks into the row.
void ApplyItemEdit(ListItem& row, const ItemEdit& edit);

// The nine caption and value pairs of the information panel for the row (numbered from 1).
struct ItemInfoRow {
    QString name;
    QString value;
};
// info is null when the file could not be opened: those three values stay empty.
QVector<ItemInfoRow> ItemInfoRows(const ListItem& row, int rowNumber, const AudioFileInfo* info);
