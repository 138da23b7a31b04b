#include "platform/PerUserSettings.h"

#include "platform/Folders.h"
#include "platform/SettingsWriteFailure.h"

#include <QSettings>

namespace platform {
namespace {
// QSettings treats "/" as a group separator and is case-sensitive on Linux; the names that come
// in here are fixed words, so a plain "app/section/key" path is enough.
QString settingPath(const QString& appName, const QString& section, const QString& key)
{
    return appName + QLatin1Char('/') + section + QLatin1Char('/') + key;
}

QString storePath()
{
    return ConfigFolder() + QStringLiteral("/PerUser.ini");
}

void noteWrite(const QSettings& s)
{
    // QSettings keeps the old file when it cannot write the new one, but gives no reason.
    noteSettingsWrite(s.fileName(), s.status() == QSettings::NoError,
                      QStringLiteral("the file could not be written"));
}
} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    QSettings s(storePath(), QSettings::IniFormat);
    return s.value(settingPath(appName, section, key), defaultValue).toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.setValue(settingPath(appName, section, key), value);
    s.sync();
    noteWrite(s);
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    QSettings s(storePath(), QSettings::IniFormat);
    s.remove(settingPath(appName, section, key));
    s.sync();
    noteWrite(s);
}

} // namespace platform
