// Fuzz target over the Items List file reader: any bytes read without a crash or a hang, and what
// the reader calls lossless is written back byte for byte. Then render-then-read: every record
// read, and one row whose every text is the whole input, written as a list and read again comes
// back as one record with the same mark, range and texts, each in its own field; a text changes
// only where a "<" of one of the file's markers is written full-width.

#include "itemlists/ItemsListFile.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kTextColumns[] = {ciItemName, ciFile,    ciTagAlbum, ciTagArtist, ciTagComment,
                                ciTagGen,   ciTagYear, ciTagTitle, ciTagTrack};
constexpr int kStoredColumns[] = {ciInc,       ciType,           ciItemName,        ciFile,
                                  ciRangeAll,  ciRangeStartTime, ciRangeLengthTime, ciTagAlbum,
                                  ciTagArtist, ciTagComment,     ciTagGen,          ciTagYear,
                                  ciTagTitle,  ciTagTrack};

bool holdsMarker(const QString& text)
{
    if (text.contains(QLatin1String("<ITEM>")))
        return true;
    for (int column : kStoredColumns) {
        const QString key = ListItemColumnKeyText(column);
        if (text.contains(QLatin1Char('<') + key + QLatin1Char('>')) ||
            text.contains(QLatin1String("</") + key + QLatin1Char('>')))
            return true;
    }
    return false;
}

// The text read back is the one written, but for "<" written as the full-width sign; a text
// without any marker comes back exactly.
bool readsBackAsWritten(const QString& written, const QString& read)
{
    if (written.size() != read.size())
        return false;
    for (qsizetype i = 0; i < written.size(); ++i)
        if (written[i] != read[i] && !(written[i] == QLatin1Char('<') && read[i] == QChar(0xFF1C)))
            return false;
    return read == written || holdsMarker(written);
}

void checkRenderThenRead(const ListItem& row)
{
    const QByteArray bytes = RenderItemsList({row});
    const ParsedItemsList back = ParseItemsList(bytes);
    if (back.records.size() != 1 || back.unreadable != 0 || !back.lossless)
        __builtin_trap();
    const ListItem& read = back.records[0];
    if (read.inc != row.inc || read.type != kImageAudio || read.isWholeFile() != row.isWholeFile())
        __builtin_trap();
    if (!row.isWholeFile() &&
        (read.rangeStart != row.rangeStart || read.rangeLength != row.rangeLength))
        __builtin_trap();
    for (int column : kTextColumns)
        if (!readsBackAsWritten(row.text(column), read.text(column)))
            __builtin_trap();
    // What was read is written the same way again.
    if (RenderItemsList(back.records) != bytes)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedItemsList parsed = ParseItemsList(bytes);
    if (parsed.lossless && RenderItemsList(parsed.records) != bytes)
        __builtin_trap();
    for (const ListItem& record : parsed.records)
        checkRenderThenRead(record);

    ListItem whole;
    whole.inc = int32_t(size % 3) - 1;
    whole.type = kImageData;
    const QString text = QString::fromUtf8(bytes);
    for (int column : kTextColumns)
        whole.setText(column, text);
    if (size % 2 == 0)
        whole.setRange(int64_t(size), int64_t(size / 2));
    checkRenderThenRead(whole);
    return 0;
}
