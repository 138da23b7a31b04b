#pragma once
// How stored setting texts read as numbers and option states. A missing or empty value reads as
// missing: number 0, option not chosen. A text its setting cannot take (a letter where a number
// belongs) gives nothing, and the setting keeps its value.

#include <QString>

#include <cstdint>
#include <optional>

class RegistryRoutines;

namespace settingtext {

// The stored value as text; "" when missing.
QString stored(const RegistryRoutines& reg, const QString& valueName);

// A whole number with optional surrounding blanks ("8 " reads as 8), within the type's range.
std::optional<int16_t> toInteger(const QString& text);
std::optional<int32_t> toLong(const QString& text);
// "True"/"False" in any letter case, or a whole number (0 False, anything else True).
std::optional<bool> toBoolean(const QString& text);

// A stored number for a control: 0 when the text is empty, nothing when the control must refuse it.
std::optional<int16_t> storedInteger(const QString& text);
std::optional<int32_t> storedLong(const QString& text);
// A stored option state: False when the text is empty, nothing when it is no Boolean.
std::optional<bool> storedBoolean(const QString& text);

// The stored form of an option state.
QString booleanText(bool value); // "True" or "False"

// VB's 16-bit Boolean.
constexpr int16_t vbBool(bool value)
{
    return value ? int16_t(-1) : int16_t(0);
}

} // namespace settingtext
