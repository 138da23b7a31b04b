#pragma once
// How the settings dialogs read their stored texts back into controls. A value that is missing,
// empty or that its control cannot take reads as missing: check box unticked, list position 0,
// number 0, option not chosen. A caption that no entry of its list bears leaves the list as it is.

#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class RegistryRoutines;

namespace settingtext {

// The stored value as text; "" when missing.
QString stored(const RegistryRoutines& reg, const QString& valueName);

// A whole number with optional surrounding blanks ("8 " reads as 8), within the type's range.
std::optional<int16_t> toInteger(const QString& text);
std::optional<int32_t> toLong(const QString& text);
// "True"/"False" in any letter case, or a whole number (0 False, anything else True).
std::optional<bool> toBoolean(const QString& text);

// Check box from "1"/"0"; anything else (missing, empty, unreadable) gives `whenMissing`.
void setCheckBox(QCheckBox* box, const QString& text, bool whenMissing = false);
// List position from decimal text; -1 chooses nothing; unreadable or beyond the list gives 0
// (nothing when the list is empty).
void setPosition(QComboBox* list, const QString& text);
// Chooses the entry whose text equals `text` exactly; false (list unchanged) when none does.
bool chooseCaption(QComboBox* list, const QString& text);

// The stored forms.
QString checkBoxText(const QCheckBox* box);   // "1" or "0"
QString positionText(const QComboBox* list);  // "-1" when nothing is chosen
QString captionText(const QComboBox* list);   // "" when nothing is chosen
QString booleanText(bool value);              // "True" or "False"

// VB's 16-bit Boolean.
constexpr int16_t vbBool(bool value) { return value ? int16_t(-1) : int16_t(0); }

}  // namespace settingtext
