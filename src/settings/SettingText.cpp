/*
 * Reads registry values as text and parses text into 32-bit, 16-bit and boolean values; a text
 * that does not parse, or is out of range, gives no value. The stored forms treat an empty text as
 * 0 or false.
 */
#include "settings/SettingText.h"

#include "core/RegistryRoutines.h"

#include <limits>

namespace settingtext {

QString stored(const RegistryRoutines& reg, const QString& valueName)
{
    const QVariant v = reg.GetRegistryValue(valueName);
    // A missing value gives an empty text, which the stored readers then take as 0 or false.
    if (!v.isValid())
        return QString();
    return v.toString();
}

std::optional<int32_t> toLong(const QString& text)
{
    bool ok = false;
    // The text is read as a 64-bit number after trimming, so values just outside the 32-bit range
    // are rejected rather than wrapped: "2147483648" gives no value.
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(n);
}

std::optional<int16_t> toInteger(const QString& text)
{
    const auto n = toLong(text);
    // The range is checked again: "40000" is a valid long but no 16-bit value.
    if (!n || *n < std::numeric_limits<int16_t>::min() || *n > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int16_t(*n);
}

std::optional<bool> toBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other whole number counts, so "0" is false and "-1" is true; "yes" gives no value.
    if (const auto n = toLong(t))
        return *n != 0;
    return std::nullopt;
}

std::optional<int16_t> storedInteger(const QString& text)
{
    return text.isEmpty() ? std::optional<int16_t>(0) : toInteger(text);
}

std::optional<int32_t> storedLong(const QString& text)
{
    return text.isEmpty() ? std::optional<int32_t>(0) : toLong(text);
}

std::optional<bool> storedBoolean(const QString& text)
{
    return text.isEmpty() ? std::optional<bool>(false) : toBoolean(text);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace settingtext
