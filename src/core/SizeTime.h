#pragma once
// Size and time texts for the grids, totals and status panels, and file times as date values.
// Decimal texts use the regional decimal separator of the default QLocale.

#include <QDateTime>
#include <QString>

#include <cstdint>

// One item's size: "n bytes" up to 999, else " KB" ... " YB" stepping at 999 of a unit.
QString FormatBytes(double bytes);
// 0 decimals from 100 on (halves to even), "0.0" from 10 on, "0.00" below (halves away from 0).
QString FormatSizeNumber(double x);
// A list's total: no unit below 1000 bytes, then " KB" ... " TB", stepping at 1000 of a unit;
// "" for a negative count.
QString FormatSizeCurrency(int64_t bytes);
// "h:mm:ss", hours not wrapped at 24.
QString FormatSeconds(int32_t seconds);
// Reads a time text back into seconds; 0 for a text that is not a time.
int32_t TimeToSeconds(const QString& sTime);

// The date value that list files and settings hold: days since 30 December 1899 00:00, the time of
// day as the fraction. 0 stands for a file time that could not be read.
using DateValue = double;
DateValue DateTimeToDate(const QDateTime& dateTime); // reads the clock fields, ignores the zone
QDateTime DateToDateTime(DateValue date);            // a local date and time, to the second

// A file time: 100-nanosecond intervals since 1 January 1601 00:00, in two 32-bit halves.
struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};
FILETIME DateTimeToFileTime(const QDateTime& dateTime); // reads the clock fields
DateValue FileTimeToDate(const FILETIME& fileTime);

// Creation (birth time where the file system keeps one, else the last change), last access and
// last write of a file, local or UTC. True on failure, leaving the three values unchanged.
bool GetFileTimes(const QString& sPath, DateValue& creation, DateValue& lastAccess,
                  DateValue& lastWrite, bool localTime);
// The file's creation date in local time, or 0 when it cannot be read.
DateValue GetFileCreationDate(const QString& sPath);
