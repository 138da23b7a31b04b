#pragma once
// Typed access to the registry hives, one working key at a time. Writing never creates a key.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

constexpr int32_t HKEY_CLASSES_ROOT = int32_t(0x80000000u);
constexpr int32_t HKEY_CURRENT_USER = int32_t(0x80000001u);
constexpr int32_t HKEY_LOCAL_MACHINE = int32_t(0x80000002u);
constexpr int32_t HKEY_USERS = int32_t(0x80000003u);

constexpr int32_t REG_SZ = 1;
constexpr int32_t REG_EXPAND_SZ = 2;
constexpr int32_t REG_BINARY = 3;
constexpr int32_t REG_DWORD = 4;
constexpr int32_t REG_MULTI_SZ = 7;

class RegistryRoutines {
public:
    // The working key is KeyRoot + "\" + Subkey under hkey.
    int32_t hkey = 0;
    QString KeyRoot;
    QString Subkey;

    bool KeyExists() const;
    // "0" when the key was created or opened, the empty text when refused.
    QString CreateKey(const std::optional<QString>& keyName = std::nullopt) const;
    int32_t DeleteKey(const QString& keyName) const;
    int32_t DeleteValue(const QString& valueName) const;
    QStringList EnumRegistryKeys(int32_t root, const QString& keyName) const;
    QStringList EnumRegistryValues(int32_t root, const QString& keyName) const;
    // An invalid QVariant is VB's Empty. Texts come back as QString, REG_BINARY as QByteArray,
    // REG_DWORD as a 32-bit int.
    QVariant GetRegistryValue(const QString& valueName,
                              const QVariant& defaultValue = QVariant()) const;
    bool SetRegistryValue(const QString& valueName, const QVariant& value, int32_t valueType) const;
    // The text up to its first NUL; the argument is shortened the same way.
    static QString TrimNull(QString& text);

    QString WorkingKeyPath() const { return KeyRoot + QLatin1Char('\\') + Subkey; }
};
