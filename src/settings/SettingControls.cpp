/*
 * Sets check boxes and drop-down lists from stored texts, and reads them back, using settingtext's
 * number readers.
 */
#include "settings/SettingControls.h"

#include "settings/SettingText.h"

#include <QCheckBox>
#include <QComboBox>

namespace settingtext {

void setCheckBox(QCheckBox* box, const QString& text, bool whenEmpty)
{
    if (text.isEmpty()) {
        box->setChecked(whenEmpty);
        return;
    }
    // toInteger trims, so " 1 " checks the box, while "2" or "yes" leaves it unchanged.
    if (const auto n = toInteger(text); n && (*n == 0 || *n == 1))
        box->setChecked(*n == 1);
}

void setPosition(QComboBox* list, const QString& text)
{
    // An empty text gives 0, and -1 is accepted so that a stored "-1" clears the choice.
    if (const auto n = storedInteger(text); n && *n >= -1 && *n < list->count())
        list->setCurrentIndex(*n);
}

bool chooseCaption(QComboBox* list, const QString& text)
{
    if (text.isEmpty())
        return false;
    // The match is exact and case-sensitive, so "Wav" does not choose "WAV".
    const int i = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    list->setCurrentIndex(i);
    return true;
}

QString checkBoxText(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

QString positionText(const QComboBox* list)
{
    return QString::number(list->currentIndex());
}

QString captionText(const QComboBox* list)
{
    // An editable list with nothing chosen can still show typed text; the position check makes
    // that come out as "".
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

} // namespace settingtext
