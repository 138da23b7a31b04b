#pragma once
// The per-user store of section/key pairs (VB's GetSetting/SaveSetting), one INI file in the
// configuration folder.

#include <QString>

namespace platform {

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key);

} // namespace platform
