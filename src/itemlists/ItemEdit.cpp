/*
 * Holds the item dialog's rules with no window: RangeOfItem turns a row into picker values,
 * CheckItemEdit judges an edit, ApplyItemEdit writes an accepted edit back into the row, and
 * ItemInfoRows fills the information panel. CheckItemEdit is meant to run before ApplyItemEdit,
 * since ApplyItemEdit checks nothing.
 */
#include "itemlists/ItemEdit.h"

#include "core/FileFunctions.h"
#include "itemlists/ItemsListFile.h"

#include <algorithm>

ItemRange RangeOfItem(const ListItem& row, ItemRange fallback)
{
    ItemRange range = fallback;
    range.startSeconds = 0;
    // A negative length gives an end of 0.
    range.endSeconds = std::max<int64_t>(row.lengthSeconds(), 0);
    if (row.isWholeFile())
        range.byTime = false;
    // A stored start wins over the whole-file flag: a start of 30 with a length of 45 gives 30 to
    // 75. With neither a start nor the whole-file flag, byTime stays as in `fallback`.
    if (row.rangeStart) {
        range.byTime = true;
        range.startSeconds = *row.rangeStart;
        range.endSeconds = *row.rangeStart + row.rangeLength.value_or(0);
    }
    return range;
}

// Only the upper limit is applied: 500 against a total of 420 gives 420.
int64_t ClampToTotal(int64_t seconds, int64_t totalSeconds)
{
    return std::min(seconds, totalSeconds);
}

ItemEditCheck CheckItemEdit(const ItemEdit& edit)
{
    // The checks run in order and the first failure wins, so a name refusal (-1) hides a range
    // refusal (1).
    ItemEditCheck check;
    check.trimmedName = edit.name.trimmed();
    const QString pad(42, QLatin1Char(' '));
    // A name of blanks would leave a nameless item and output files named only by extension.
    if (check.trimmedName.isEmpty()) {
        // A blank name stays in the box as typed.
        check.trimmedName = edit.name;
        check.result = -1;
        check.message = QStringLiteral("Empty Item Name.") + pad;
    } else if (!IsLegalName(check.trimmedName)) {
        check.result = -1;
        check.message = QStringLiteral("Illegal Item Name.") + pad;
    } else if (edit.range.byTime && edit.range.startSeconds >= edit.range.endSeconds) {
        check.result = 1;
        check.message =
            QStringLiteral("'Start after' field is more or an equel to the 'Until' field.") +
            QString(9, QLatin1Char(' '));
    }
    return check;
}

void ApplyItemEdit(ListItem& row, const ItemEdit& edit)
{
    row.name = edit.name.trimmed();
    // The pickers' start and end become a start and a length: 30 to 75 is stored as 30 and 45.
    if (edit.range.byTime)
        row.setRange(edit.range.startSeconds, edit.range.endSeconds - edit.range.startSeconds);
    else
        row.setWholeFile();
    row.tags = edit.tags;
}

QVector<ItemInfoRow> ItemInfoRows(const ListItem& row, int rowNumber, const AudioFileInfo* info)
{
    const auto number = [info](auto value) { return info ? QString::number(value) : QString(); };
    QString channels;
    // Any channel count other than 1 shows STEREO.
    if (info)
        channels = info->channels == 1 ? QStringLiteral("MONO") : QStringLiteral("STEREO");
    return {
        {QStringLiteral("File Name"), row.text(ciItemName)},
        {QStringLiteral("Total Time"), row.text(ciTime)},
        {QStringLiteral("File Size"), row.text(ciSize)},
        {QStringLiteral("Created"), row.text(ciCreated)},
        {QStringLiteral("Format"), GetExtension(row.path).toUpper()},
        {QStringLiteral("Samples"), number(info ? info->sampleRate : 0)},
        {QStringLiteral("Bitrate"), number(info ? info->bitsPerSample : 0)},
        {QStringLiteral("Channels"), channels},
        {QStringLiteral("Item"), QString::number(rowNumber)},
    };
}
