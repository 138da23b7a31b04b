/*
 * Formats sizes with fixed rounding rules and converts between time texts, seconds, date values
 * and file times. Size texts pick a unit and a count of decimals, then round either half to even
 * (wholeNumber) or half away from zero on 15 significant digits (fixedHalfAway). Time texts are
 * normalised to "HH:mm:ss" through asTimeOfDay or a date value's fraction before they are summed
 * into seconds. File times come from QFileInfo and go through FILETIME ticks back into date
 * values, which rounds them to whole seconds.
 */
#include "core/SizeTime.h"

#include "platform/ClockText.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Round to the nearest whole number, halves to even (the default rounding mode).
double roundHalfEven(double x)
{
    // Follows the current floating-point rounding mode, which is to nearest with halves to even by
    // default: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

QString wholeNumber(double x)
{
    return QString::number(roundHalfEven(x), 'f', 0);
}

// A fixed-decimals text with halves rounded away from zero, taken from the value's first 15
// significant digits, as the number formats of the old platform did ("0.00", "0.0", "0").
QString fixedHalfAway(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const bool negative = x < 0;
    char buf[48];
    // Fifteen significant digits absorb binary error: 2.345 is held just below 2.345 but prints as
    // 2.34500000000000, so with 2 decimals it rounds up to "2.35".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x)); // d.dddddddddddddde+XX
    QByteArray digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.')
            digits += *p;
    }
    const int exponent = *p ? std::atoi(p + 1) : 0;
    // Digits of the value scaled by 10^decimals that lie before the decimal point.
    const int intDigits = exponent + 1 + decimals;
    QByteArray scaled; // the rounded scaled value, as decimal digits
    // Example: 0.004 with 2 decimals has exponent -3, so intDigits is 0; the scaled value has no
    // whole digit, and the first discarded digit decides the rounding.
    if (intDigits < 0) {
        // At least one digit lies past the rounding position, so the result is zero: 0.0004 with 2
        // decimals.
        scaled = "0";
    } else if (intDigits >= digits.size()) {
        // All 15 digits are whole digits of the scaled value and are padded with zeros, as for
        // 1e20 with no decimals.
        scaled = digits + QByteArray(intDigits - digits.size(), '0');
    } else {
        scaled = intDigits == 0 ? QByteArray("0") : digits.left(intDigits);
        if (digits.at(intDigits) >= '5') {
            int i = scaled.size() - 1;
            // The carry runs through trailing nines: 9.995 with 2 decimals gives "999", then
            // "1000", which reads "10.00".
            while (i >= 0 && scaled[i] == '9')
                scaled[i--] = '0';
            if (i < 0)
                scaled.prepend('1');
            else
                scaled[i] = char(scaled[i] + 1);
        }
    }
    while (scaled.size() > 1 && scaled.at(0) == '0')
        scaled.remove(0, 1);
    // Pads to decimals + 1 digits so a leading zero stays: "1" with 2 decimals becomes "001",
    // which reads "0.01".
    if (scaled.size() <= decimals)
        scaled.prepend(QByteArray(decimals + 1 - scaled.size(), '0'));
    QString text = QString::fromLatin1(scaled);
    if (decimals > 0)
        text.insert(text.size() - decimals, QLocale().decimalPoint());
    // A negative value that rounds to zero, such as -0.001 with 2 decimals, loses its minus sign.
    const bool zero = scaled.count('0') == scaled.size();
    if (negative && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool readNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // Tries the regional number form first, then the C locale's dot form; infinities and NaN are
    // refused.
    value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

// A valid time of day ("H:mm", "H:mm:ss", with or without an AM/PM marker) in 24-hour
// "HH:mm:ss" form; the empty text when the text is no time of day.
QString asTimeOfDay(const QString& text)
{
    // Hours, minutes, optional seconds, and an optional marker made of anything but digits, spaces
    // and colons.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+):(\\d+)(?::(\\d+))?\\s*([^\\d\\s:]+)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QString();
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString marker = m.captured(4);
    // Every field must have one or two digits.
    if (min > 59 || s > 59 || m.captured(1).size() > 2 || m.captured(2).size() > 2 ||
        m.captured(3).size() > 2)
        return QString();
    if (!marker.isEmpty()) {
        const QLocale loc;
        const bool am = marker.compare(loc.amText(), Qt::CaseInsensitive) == 0 ||
                        marker.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
        const bool pm = marker.compare(loc.pmText(), Qt::CaseInsensitive) == 0 ||
                        marker.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || h > 12)
            return QString();
        // Examples: "12:30 AM" gives "00:30:00", "9:05 pm" gives "21:05:00", and "13:00 PM" is
        // refused.
        if (am && h == 12)
            h = 0;
        else if (pm && h < 12)
            h += 12;
    } else if (h > 23) {
        return QString();
    }
    return QTime(h, min, s).toString(QStringLiteral("HH:mm:ss"));
}

// Day zero of the date values.
const QDate kDateZero(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;
// 1 January 1601 to 1 January 1970, in milliseconds.
constexpr qint64 kFileTimeEpochOffsetMs = 11644473600000LL;

} // namespace

QString FormatSizeNumber(double x)
{
    // Examples: 150.5 gives "150" (half to even) and 12.25 gives "12.3" (half away from zero).
    if (x >= 100)
        return wholeNumber(x);
    if (x >= 10)
        return fixedHalfAway(x, 1);
    return fixedHalfAway(x, 2);
}

QString FormatBytes(double bytes)
{
    static const char* const units[] = {"", " KB", " MB", " GB", " TB", " PB", " EB", " ZB"};
    if (bytes <= 999)
        return wholeNumber(bytes) + QLatin1String(" bytes");
    // Units are powers of 1024, but the step to the next unit comes at 999 of the current one:
    // 1000 bytes is 1000/1024 = 0.9765625, written "0.98 KB".
    for (int k = 1; k <= 7; ++k) {
        const double unit = std::ldexp(1.0, 10 * k);
        if (bytes <= 999 * unit)
            return FormatSizeNumber(bytes / unit) + QLatin1String(units[k]);
    }
    // YB takes any count above 999 ZB.
    return FormatSizeNumber(bytes / std::ldexp(1.0, 80)) + QLatin1String(" YB");
}

QString FormatSizeCurrency(int64_t bytes)
{
    static const char* const units[] = {"", " KB", " MB", " GB", " TB"};
    if (bytes < 0)
        return QString();
    if (bytes == 0)
        return QStringLiteral("0");
    int k = 0;
    double x = double(bytes);
    // Units are powers of 1024, stepping on once the scaled value reaches 1000 and stopping at TB:
    // 1536000 bytes is 1536000/1048576 = 1.46484375, written "1.46 MB", while 999 bytes stays
    // "999".
    while (x >= 1000 && k < 4) {
        ++k;
        x = double(bytes) / std::ldexp(1.0, 10 * k);
    }
    const int decimals = x < 10 ? 2 : (x < 100 ? 1 : 0);
    return fixedHalfAway(x, decimals) + QLatin1String(units[k]);
}

QString FormatSeconds(int32_t seconds)
{
    return clockText(seconds);
}

int32_t TimeToSeconds(const QString& sTime)
{
    QString text = asTimeOfDay(sTime);
    double days = 0;
    // A colon-free text that reads as a number is a date value: "0.5" is noon, 43200 seconds, and
    // "45000.75" gives 64800.
    if (text.isEmpty() && !sTime.contains(QLatin1Char(':')) && readNumber(sTime, days)) {
        // A plain number is a date value: only its time of day counts.
        const double fraction = std::fabs(days - std::trunc(days));
        // The modulo turns a fraction that rounds up to a full day into midnight.
        const auto secs = int64_t(roundHalfEven(fraction * kSecondsPerDay)) % kSecondsPerDay;
        text = QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("HH:mm:ss"));
    }
    // A text that is no time of day, such as "25:00:00", is split as written, so hours above 23
    // still count: that one gives 90000. Fewer than three fields, or any field that is not a
    // number, gives 0.
    if (text.isEmpty())
        text = sTime;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return 0;
    double h = 0, m = 0, s = 0;
    if (!readNumber(parts[0], h) || !readNumber(parts[1], m) || !readNumber(parts[2], s))
        return 0;
    const double total = roundHalfEven(h * 3600 + m * 60 + s);
    // A total outside the int32 range gives 0.
    if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(total);
}

DateValue DateTimeToDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const qint64 days = kDateZero.daysTo(dateTime.date());
    // Rounds the time of day to the nearest second.
    const qint64 secs = (dateTime.time().msecsSinceStartOfDay() + 500) / 1000;
    // Example: 29 December 1899 06:00 has days -1 and fraction 0.25, which gives -1.25.
    const double fraction = double(secs) / kSecondsPerDay;
    // Before the zero date the day counts down while the time of day still counts up.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime DateToDateTime(DateValue date)
{
    qint64 days = qint64(std::trunc(date));
    // The fraction is read without its sign, the reverse of DateTimeToDate: -1.25 gives day -1 and
    // 21600 seconds, which is 29 December 1899 06:00.
    qint64 secs = qint64(roundHalfEven(std::fabs(date - double(days)) * kSecondsPerDay));
    // A fraction that rounds up to a full day, such as 0.9999999, becomes midnight of the next day
    // away from zero.
    if (secs >= kSecondsPerDay) {
        secs -= kSecondsPerDay;
        days += date >= 0 ? 1 : -1;
    }
    return QDateTime(kDateZero.addDays(days), QTime(0, 0).addSecs(int(secs)));
}

FILETIME DateTimeToFileTime(const QDateTime& dateTime)
{
    // Rebuilt as UTC from the same clock fields, so the argument's zone and offset are ignored.
    const QDateTime clock(dateTime.date(), dateTime.time(), QTimeZone::utc());
    // Milliseconds since 1970 plus the offset to 1601, multiplied by 10000 to give 100-nanosecond
    // ticks; anything finer than a millisecond is lost.
    const auto ticks = uint64_t(clock.toMSecsSinceEpoch() + kFileTimeEpochOffsetMs) * 10000u;
    FILETIME ft;
    ft.dwLowDateTime = uint32_t(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = uint32_t(ticks >> 32);
    return ft;
}

DateValue FileTimeToDate(const FILETIME& fileTime)
{
    const uint64_t ticks = (uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    const double seconds = double(ticks) / 10000000.0;
    // Rounds to whole hours first, then adds the rest in seconds, which is negative when the hours
    // rounded up: 5400.4 seconds gives 2 hours and -1800, so 5400 in all.
    const double hours = roundHalfEven(seconds / 3600);
    const double rest = seconds - hours * 3600;
    const QDateTime base(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime when = base.addSecs(qint64(hours) * 3600 + qint64(roundHalfEven(rest)));
    // The UTC clock fields are the ones the FILETIME held, and DateTimeToDate reads them as they
    // are.
    return DateTimeToDate(when);
}

bool GetFileTimes(const QString& sPath, DateValue& creation, DateValue& lastAccess,
                  DateValue& lastWrite, bool localTime)
{
    if (sPath.isEmpty())
        return true;
    const QFileInfo info(sPath);
    if (!info.exists() || info.isDir())
        return true;
    QDateTime born = info.birthTime();
    if (!born.isValid())
        born = info.lastModified();
    QDateTime times[3] = {born, info.lastRead(), info.lastModified()};
    // Any unreadable time fails the whole call before any output is touched.
    for (QDateTime& t : times) {
        if (!t.isValid())
            return true;
        // This conversion decides which clock fields DateTimeToFileTime reads, which is how
        // localTime takes effect.
        t = localTime ? t.toLocalTime() : t.toUTC();
    }
    // The trip through ticks and back rounds each time to whole seconds.
    creation = FileTimeToDate(DateTimeToFileTime(times[0]));
    lastAccess = FileTimeToDate(DateTimeToFileTime(times[1]));
    lastWrite = FileTimeToDate(DateTimeToFileTime(times[2]));
    return false;
}

DateValue GetFileCreationDate(const QString& sPath)
{
    DateValue creation = 0, access = 0, write = 0;
    // GetFileTimes returns true on failure, which maps to 0 here.
    if (GetFileTimes(sPath, creation, access, write, true))
        return 0;
    return creation;
}
