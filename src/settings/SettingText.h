#pragma once
// How the settings dialogs read their stored texts back into controls. A missing or empty value
// reads as missing: check box unticked, list position 0, number 0, option not chosen. A text that
// its control cannot take (a caption no entry bears, a letter where a number belongs, a position
// beyond the list) leaves the control as it is, so the program-wide value follows the control.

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

// A stored number for a control: 0 when the text is empty, nothing when the control must refuse it.
std::optional<int16_t> storedInteger(const QString& text);
std::optional<int32_t> storedLong(const QString& text);
// A stored option state: False when the text is empty, nothing when it is no Boolean.
std::optional<bool> storedBoolean(const QString& text);

// Check box from "1"/"0", `whenEmpty` for an empty text; any other text leaves the box as it is.
void setCheckBox(QCheckBox* box, const QString& text, bool whenEmpty = false);
// List position from decimal text, 0 for an empty text, -1 chooses nothing; a text that is no
// number or a position beyond the list (0 in an empty list) leaves the list as it is.
void setPosition(QComboBox* list, const QString& text);
// Chooses the entry whose text equals `text` exactly; false (list unchanged) when none does.
bool chooseCaption(QComboBox* list, const QString& text);

// The stored forms.
QString checkBoxText(const QCheckBox* box);  // "1" or "0"
QString positionText(const QComboBox* list); // "-1" when nothing is chosen
QString captionText(const QComboBox* list);  // "" when nothing is chosen
QString booleanText(bool value);             // "True" or "False"

// VB's 16-bit Boolean.
constexpr int16_t vbBool(bool value)
{
    return value ? int16_t(-1) : int16_t(0);
}

} // namespace settingtext
