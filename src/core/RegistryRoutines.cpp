/*
 * Maps the two supported root handles to hives and moves typed values between their stored bytes
 * and QVariants. Reads and writes go through readValue and writeValue, which first check that the
 * working key exists, then use convert when reading and encode when writing. The key and value
 * methods resolve the hive from hkey; the two enumerations take their root from the caller. An
 * unknown root becomes the caller's default, false, the empty text, an empty list or
 * kInvalidHandle.
 */
#include "core/RegistryRoutines.h"

#include "platform/Hive.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

using platform::Hive;
using platform::HiveRoot;
using platform::HiveValue;

namespace {

// Only the local-machine and current-user roots have a hive; HKEY_CLASSES_ROOT, HKEY_USERS and any
// other number give null, which every caller treats as failure.
Hive* hiveFor(int32_t root)
{
    switch (root) {
    case HKEY_LOCAL_MACHINE:
        return &Hive::of(HiveRoot::LocalMachine);
    case HKEY_CURRENT_USER:
        return &Hive::of(HiveRoot::CurrentUser);
    default:
        return nullptr; // no such hive here: every open fails
    }
}

// Replaces each %NAME% with that variable's value from the process environment. With HOME=/home/u,
// "%HOME%/a" becomes "/home/u/a", "%NOPE%" stays as written, and the lone "%" in "100%" matches
// nothing and is kept.
QString expandEnvironment(const QString& text)
{
    // %NAME% references; unknown names stay as written, so nothing of the text is lost.
    static const QRegularExpression ref(QStringLiteral("%([^%]+)%"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the literal text between the previous match and this one.
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        out += env.contains(name) ? env.value(name) : m.captured(0);
        last = m.capturedEnd();
    }
    // The tail after the last match, or the whole text when nothing matched.
    out += text.mid(last);
    return out;
}

// Turns stored bytes into a QVariant by their type; empty or too short data, and any type not
// listed, give the preset.
QVariant convert(const HiveValue& v, const QVariant& preset)
{
    const QByteArray& d = v.data;
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        if (d.isEmpty())
            return preset;
        // The last byte is taken to be the terminator.
        const QString text = QString::fromUtf8(d.constData(), d.size() - 1);
        return v.type == REG_SZ ? text : expandEnvironment(text);
    }
    case REG_BINARY:
        return QVariant(d);
    case REG_DWORD: {
        if (d.size() < 4)
            return preset;
        const auto* b = reinterpret_cast<const unsigned char*>(d.constData());
        // The four bytes are read little-endian: 01 00 00 00 is 1 and FF FF FF FF is -1. Bytes
        // after the fourth are ignored.
        return QVariant(int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24));
    }
    case REG_MULTI_SZ: {
        if (d.size() < 2)
            return preset;
        // Drops the two trailing bytes and keeps the NULs between entries, so "a\0b\0\0" gives
        // "a\0b". It is the preset when the first entry is empty, as with data that starts with a
        // NUL.
        QString text = QString::fromUtf8(d.constData(), d.size() - 2);
        QString first = text;
        if (RegistryRoutines::TrimNull(first).isEmpty())
            return preset;
        return text;
    }
    default:
        return preset;
    }
}

// Fills data with the bytes to store for the type. An unlisted type gives false, which stops
// writeValue before anything reaches the hive.
bool encode(const QVariant& value, int32_t type, QByteArray* data)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // A text value is stored with its terminating NUL, as stored hives hold it.
        *data = value.toString().toUtf8();
        data->append('\0');
        return true;
    case REG_MULTI_SZ:
        // The entries carry their own separators; the list ends in a double terminator.
        *data = value.toString().toUtf8();
        data->append('\0');
        data->append('\0');
        return true;
    case REG_BINARY:
        *data = value.toByteArray();
        return true;
    case REG_DWORD: {
        // Little-endian, the reverse of convert: 258 is stored as 02 01 00 00.
        const auto n = uint32_t(value.toInt());
        data->resize(4);
        for (int i = 0; i < 4; ++i)
            (*data)[i] = char((n >> (8 * i)) & 0xFF);
        return true;
    }
    default:
        return false;
    }
}

// The preset stands in for a missing hive, key or value, and for data that convert cannot read.
QVariant readValue(int32_t root, const QString& path, const QString& name, const QVariant& preset)
{
    Hive* hive = hiveFor(root);
    if (!hive || !hive->keyExists(path))
        return preset;
    const HiveValue* v = hive->value(path, name);
    return v ? convert(*v, preset) : preset;
}

bool writeValue(int32_t root, const QString& path, const QString& name, const QVariant& value,
                int32_t type)
{
    Hive* hive = hiveFor(root);
    if (!hive || !hive->keyExists(path))
        return false; // no key is ever created by a write
    HiveValue v;
    v.name = name;
    v.type = quint32(type);
    if (!encode(value, type, &v.data))
        return false;
    return bool(hive->setValue(path, v));
}

} // namespace

bool RegistryRoutines::KeyExists() const
{
    Hive* hive = hiveFor(hkey);
    return hive && hive->keyExists(WorkingKeyPath());
}

QString RegistryRoutines::CreateKey(const std::optional<QString>& keyName) const
{
    Hive* hive = hiveFor(hkey);
    if (!hive)
        return QString();
    // Without a name, the working key itself is created; a given name replaces Subkey but stays
    // under KeyRoot.
    const QString path = KeyRoot + QLatin1Char('\\') + keyName.value_or(Subkey);
    return hive->createKey(path) ? QStringLiteral("0") : QString();
}

int32_t RegistryRoutines::DeleteKey(const QString& keyName) const
{
    Hive* hive = hiveFor(hkey);
    if (!hive)
        return platform::kInvalidHandle;
    // The name is a subkey of KeyRoot, not of the working key.
    return failureCode(hive->deleteKey(KeyRoot + QLatin1Char('\\') + keyName));
}

int32_t RegistryRoutines::DeleteValue(const QString& valueName) const
{
    Hive* hive = hiveFor(hkey);
    if (!hive)
        return platform::kInvalidHandle;
    if (!hive->keyExists(WorkingKeyPath()))
        return platform::kNotFound; // the open's own result
    return failureCode(hive->deleteValue(WorkingKeyPath(), valueName));
}

// The root comes from the argument, not from hkey, and keyName is the full path inside that hive.
// An empty name skips the existence check and goes to the hive's listing as it is.
QStringList RegistryRoutines::EnumRegistryKeys(int32_t root, const QString& keyName) const
{
    Hive* hive = hiveFor(root);
    if (!hive || (!keyName.isEmpty() && !hive->keyExists(keyName)))
        return {};
    return hive->subkeys(keyName);
}

QStringList RegistryRoutines::EnumRegistryValues(int32_t root, const QString& keyName) const
{
    Hive* hive = hiveFor(root);
    if (!hive || (!keyName.isEmpty() && !hive->keyExists(keyName)))
        return {};
    return hive->valueNames(keyName);
}

QVariant RegistryRoutines::GetRegistryValue(const QString& valueName,
                                            const QVariant& defaultValue) const
{
    return readValue(hkey, WorkingKeyPath(), valueName, defaultValue);
}

bool RegistryRoutines::SetRegistryValue(const QString& valueName, const QVariant& value,
                                        int32_t valueType) const
{
    return writeValue(hkey, WorkingKeyPath(), valueName, value, valueType);
}

// "ab\0cd" becomes "ab", both in the argument and in the result; a text without a NUL comes back
// unchanged.
QString RegistryRoutines::TrimNull(QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}
