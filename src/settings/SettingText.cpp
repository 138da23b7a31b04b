#include "settings/SettingText.h"

#include "core/RegistryRoutines.h"

#include <QCheckBox>
#include <QComboBox>

#include <limits>

namespace settingtext {

QString stored(const RegistryRoutines& reg, const QString& valueName)
{
    const QVariant v = reg.GetRegistryValue(valueName);
    if (!v.isValid())
        return QString();
    return v.toString();
}

std::optional<int32_t> toLong(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(n);
}

std::optional<int16_t> toInteger(const QString& text)
{
    const auto n = toLong(text);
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

void setCheckBox(QCheckBox* box, const QString& text, bool whenEmpty)
{
    if (text.isEmpty()) {
        box->setChecked(whenEmpty);
        return;
    }
    if (const auto n = toInteger(text); n && (*n == 0 || *n == 1))
        box->setChecked(*n == 1);
}

void setPosition(QComboBox* list, const QString& text)
{
    if (const auto n = storedInteger(text); n && *n >= -1 && *n < list->count())
        list->setCurrentIndex(*n);
}

bool chooseCaption(QComboBox* list, const QString& text)
{
    if (text.isEmpty())
        return false;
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
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace settingtext
