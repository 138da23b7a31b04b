#include "itemlists/ListItem.h"

#include "core/FileFunctions.h"

#include <QLocale>

#include <cmath>

namespace {

struct ColumnInfo {
    const char* key;
    const char* header;
    int width;
    bool shownInMain;
};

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

bool inRange(int column)
{
    return column >= 0 && column < kListItemColumnCount;
}

QString twoDigits(int64_t v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString ListItemColumnKeyText(int column)
{
    return inRange(column) ? QLatin1String(kColumns[column].key) : QString();
}

int ListItemColumnIndex(const QString& key)
{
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

int64_t ListItem::bytesSize() const
{
    bool ok = false;
    const qlonglong v = text(ciBytesSize).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

int64_t MillisecondsToSeconds(int64_t ms)
{
    // The default rounding mode sends halves to the even neighbour.
    return int64_t(std::nearbyint(double(ms) / 1000.0));
}

QString GridTimeText(int64_t seconds)
{
    const int64_t s = std::max<int64_t>(seconds, 0);
    return twoDigits(s / 3600) + QLatin1Char(':') + twoDigits(s / 60 % 60) + QLatin1Char(':') +
           twoDigits(s % 60);
}

QString RangeText(int64_t startSeconds, int64_t lengthSeconds)
{
    return GridTimeText(startSeconds) + QLatin1String(" - ") +
           GridTimeText(startSeconds + lengthSeconds);
}

bool ReadCellNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString CreatedText(DateValue date)
{
    const QDateTime when = DateToDateTime(date);
    const QLocale locale;
    const QString time = locale.toString(when.time(), LongTimeFormat());
    if (std::trunc(date) == 0)
        return time;
    const QString day = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + time;
}
