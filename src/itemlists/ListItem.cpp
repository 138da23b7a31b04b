/*
 * Keeps a table of the grid's columns and turns a ListItem's typed fields into the cell texts that
 * the grid shows and the list file stores, and back. text() formats each column from the typed
 * fields. setText() parses the same forms through the shared readers (ReadGridTime,
 * ReadRangeSeconds, ReadCellNumber); a text it cannot read leaves the typed cell empty rather than
 * zero. The free helpers supply the rounding and clock formatting both directions use: lengths go
 * from milliseconds to whole seconds with halves to even, and times show as hours, minutes and
 * seconds.
 */
#include "itemlists/ListItem.h"

#include "core/FileFunctions.h"
#include "platform/ClockText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

struct ColumnInfo {
    const char* key;
    const char* header;
    int width;
    bool shownInMain;
};

// Indexed by ListItemColumnKey, so the entries must stay in the enum's order, one per column up to
// kListItemColumnCount. Width -1 marks the hidden data columns, and "Time" is the only column
// whose header differs from its key.
const ColumnInfo kColumns[kListItemColumnCount] = {
    {"Inc", "Inc", 26, true},
    {"Type", "Type", 40, true},
    {"Item Name", "Item Name", 200, true},
    {"Size", "Size", 80, false},
    {"Time", "Time-Length", 80, false},
    {"Created", "Created", 140, false},
    {"Range", "Range", 120, true},
    {"COL_FILE", "COL_FILE", -1, false},
    {"COL_RANGE_ALL", "COL_RANGE_ALL", -1, false},
    {"COL_RANGE_START_TIME", "COL_RANGE_START_TIME", -1, false},
    {"COL_RANGE_LENGTH_TIME", "COL_RANGE_LENGTH_TIME", -1, false},
    {"COL_BYTES_SIZE", "COL_BYTES_SIZE", -1, false},
    {"COL_TAG_ALBUM", "COL_TAG_ALBUM", -1, false},
    {"COL_TAG_ARTIST", "COL_TAG_ARTIST", -1, false},
    {"COL_TAG_COMMENT", "COL_TAG_COMMENT", -1, false},
    {"COL_TAG_GEN", "COL_TAG_GEN", -1, false},
    {"COL_TAG_YEAR", "COL_TAG_YEAR", -1, false},
    {"COL_TAG_TITLE", "COL_TAG_TITLE", -1, false},
    {"COL_TAG_TRACK", "COL_TAG_TRACK", -1, false},
};

// Guards every lookup into kColumns; outside the table the accessors answer "", -1 or false
// instead of reading past the array.
bool inRange(int column)
{
    return column >= 0 && column < kListItemColumnCount;
}

} // namespace

QString ListItemColumnKeyText(int column)
{
    return inRange(column) ? QLatin1String(kColumns[column].key) : QString();
}

int ListItemColumnIndex(const QString& key)
{
    // A linear search with exact, case-sensitive comparison, returning the first matching column.
    for (int c = 0; c < kListItemColumnCount; ++c)
        if (key == QLatin1String(kColumns[c].key))
            return c;
    return -1;
}

QString ListItemColumnHeader(int column)
{
    return inRange(column) ? QLatin1String(kColumns[column].header) : QString();
}

int ListItemColumnWidth(int column)
{
    return inRange(column) ? kColumns[column].width : -1;
}

bool ListItemColumnShownInMain(int column)
{
    return inRange(column) && kColumns[column].shownInMain;
}

int32_t TypeToIcon(const QString& sType)
{
    if (sType == QLatin1String("Data"))
        return kImageData;
    if (sType == QLatin1String("Audio"))
        return kImageAudio;
    return kImageUnmarked;
}

namespace {

QString secondsText(const std::optional<int64_t>& seconds)
{
    return seconds ? QString::number(*seconds) : QString();
}

std::optional<int64_t> rangeSecondsOf(const QString& text)
{
    int64_t seconds = 0;
    return ReadRangeSeconds(text, seconds) ? std::optional<int64_t>(seconds) : std::nullopt;
}

} // namespace

QString ListItem::text(int column) const
{
    switch (column) {
    case ciItemName:
        return name;
    case ciSize:
        return sizeText;
    case ciTime:
        // A length never measured (-1) shows an empty cell; otherwise whole seconds after
        // rounding, e.g. 205500 ms gives 205.5, rounded to the even 206, shown as "00:03:26".
        return lengthMs < 0 ? QString() : GridTimeText(lengthSeconds());
    case ciCreated:
        return createdText;
    case ciRange:
        // A range row whose start or length cell is empty counts it as 0; start 30 and length 95
        // show as "00:00:30 - 00:02:05".
        return wholeFile ? QStringLiteral("All")
                         : RangeText(rangeStart.value_or(0), rangeLength.value_or(0));
    case ciFile:
        return path;
    case ciRangeAll:
        return wholeFile ? QStringLiteral("1") : QStringLiteral("0");
    case ciRangeStartTime:
        return secondsText(rangeStart);
    case ciRangeLengthTime:
        return secondsText(rangeLength);
    case ciBytesSize:
        return bytes < 0 ? QString() : QString::number(bytes);
    case ciTagAlbum:
        return tags.sAlbum;
    case ciTagArtist:
        return tags.sArtist;
    case ciTagComment:
        return tags.sComment;
    case ciTagGen:
        return tags.sGenre;
    case ciTagYear:
        return tags.sYear;
    case ciTagTitle:
        return tags.sTitle;
    case ciTagTrack:
        return tags.sTrack;
    default:
        return QString(); // the image cells
    }
}

void ListItem::setText(int column, const QString& value)
{
    switch (column) {
    case ciItemName:
        name = value;
        break;
    case ciSize:
        sizeText = value;
        break;
    case ciTime: {
        int64_t seconds = 0;
        // "00:03:25" reads as 205 s and is stored as 205000 ms, so any milliseconds below the
        // second are lost; an unreadable text marks the length as not measured.
        lengthMs = ReadGridTime(value, seconds) ? seconds * 1000 : -1;
        break;
    }
    case ciCreated:
        createdText = value;
        break;
    case ciFile:
        path = value;
        break;
    case ciRangeAll:
        // As the list file reads it: only "0" is a range.
        wholeFile = value != QLatin1String("0");
        break;
    case ciRangeStartTime:
        rangeStart = rangeSecondsOf(value);
        break;
    case ciRangeLengthTime:
        rangeLength = rangeSecondsOf(value);
        break;
    case ciBytesSize: {
        bool ok = false;
        // The text is trimmed first; a non-number or a negative count makes the size unknown (-1),
        // which bytesSize() then reports as 0.
        const qlonglong v = value.trimmed().toLongLong(&ok);
        bytes = ok && v >= 0 ? v : -1;
        break;
    }
    case ciTagAlbum:
        tags.sAlbum = value;
        break;
    case ciTagArtist:
        tags.sArtist = value;
        break;
    case ciTagComment:
        tags.sComment = value;
        break;
    case ciTagGen:
        tags.sGenre = value;
        break;
    case ciTagYear:
        tags.sYear = value;
        break;
    case ciTagTitle:
        tags.sTitle = value;
        break;
    case ciTagTrack:
        tags.sTrack = value;
        break;
    default:
        break; // the image cells, and "Range", which the range cells make
    }
}

int64_t ListItem::lengthSeconds() const
{
    return lengthMs < 0 ? -1 : MillisecondsToSeconds(lengthMs);
}

std::optional<int64_t> ListItem::playSeconds() const
{
    // A whole-file row plays its measured length, or nothing known when the file was never
    // measured; a range row plays its range length, which is empty when that cell is.
    if (wholeFile)
        return lengthMs < 0 ? std::nullopt : std::optional<int64_t>(lengthSeconds());
    return rangeLength;
}

void ListItem::setRange(int64_t startSeconds, int64_t lengthSeconds)
{
    wholeFile = false;
    rangeStart = startSeconds;
    rangeLength = lengthSeconds;
}

void ListItem::setWholeFile()
{
    wholeFile = true;
    rangeStart.reset();
    rangeLength.reset();
}

// Examples: 2500 ms gives 2 s and 3500 ms gives 4 s, both going to the even neighbour; 2501 ms
// gives 3 s.
int64_t MillisecondsToSeconds(int64_t ms)
{
    // The default rounding mode sends halves to the even neighbour.
    return int64_t(std::nearbyint(double(ms) / 1000.0));
}

QString GridTimeText(int64_t seconds)
{
    // Negative seconds are shown as zero rather than as a negative time.
    return clockText(std::max<int64_t>(seconds, 0), 2);
}

QString RangeText(int64_t startSeconds, int64_t lengthSeconds)
{
    // The second time is the range's end, start plus length: start 60 and length 30 give "00:01:00
    // - 00:01:30".
    return GridTimeText(startSeconds) + QLatin1String(" - ") +
           GridTimeText(startSeconds + lengthSeconds);
}

bool ReadCellNumber(const QString& text, double& value)
{
    bool ok = false;
    // The C locale fixes the decimal point as '.' whatever the user's locale is; NaN and
    // infinities are rejected even when parsed.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadGridTime(const QString& text, int64_t& seconds)
{
    // Exactly three colon-separated parts are required, so "3:25" and "1:00:00:00" fail.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    int64_t total = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Digits only, so no sign or space inside a part; hours take 1 to 9 digits and minutes and
        // seconds 1 to 2, which keeps the total well inside int64.
        bool ok = !part.isEmpty() && part.size() <= (i == 0 ? 9 : 2);
        for (QChar c : part)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            return false;
        const int64_t value = part.toLongLong();
        if (i > 0 && value > 59)
            return false;
        // Builds seconds part by part: "1:02:03" gives (1*60+2)*60+3 = 3723.
        total = total * 60 + value;
    }
    seconds = total;
    return true;
}

bool ReadRangeSeconds(const QString& text, int64_t& seconds)
{
    double v = 0;
    // Caps the value at the int32 maximum and rejects negatives; 10.5 rounds to 10 and 11.5 to 12
    // (halves to even).
    if (!ReadCellNumber(text, v) || v < 0 || v > std::numeric_limits<int32_t>::max())
        return false;
    seconds = int64_t(std::nearbyint(v));
    return true;
}

QString CreatedText(DateValue date)
{
    const QDateTime when = DateToDateTime(date);
    const QLocale locale;
    const QString time = locale.toString(when.time(), LongTimeFormat());
    // A value whose whole part is 0 is the zero day, so only the time is shown; a midnight time
    // shows only the date.
    if (std::trunc(date) == 0)
        return time;
    const QString day = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + time;
}
