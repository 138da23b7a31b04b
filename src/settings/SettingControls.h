#pragma once
// The settings dialogs' controls from and to the stored texts (settings/SettingText.h): a text a
// control cannot take (a caption no entry bears, a position beyond the list) leaves the control
// as it is.

#include <QString>

class QCheckBox;
class QComboBox;

namespace settingtext {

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

} // namespace settingtext
