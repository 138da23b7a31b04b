#pragma once
// Our registry: one text file per hive in the configuration folder, holding keys and typed values
// as raw bytes, exactly as the Windows registry would hold them. Every change rewrites the file
// atomically. A file that cannot be parsed is never overwritten: the hive then reads as empty,
// refuses writes, and says why (error()).
//
// File format (UTF-8 where the data is text; "%XX" stands for any byte that would break a line or
// a delimiter):
//   KORVANE-HIVE 1
//   [SOFTWARE\Velmora\Korvane\General]
//   "lHeight"=sz:"7000%00"

#include "platform/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace platform {

enum class HiveRoot { LocalMachine, CurrentUser };

// Windows result codes, kept because callers test them: the code of a change's failure.
enum HiveResult : int {
    kSuccess = 0,
    kNotFound = 2,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kWriteFault = 29,
    kMoreData = 234,
    kNoMoreItems = 259,
    kBadDatabase = 1009,
};

enum HiveType : quint32 {
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
};

struct HiveValue {
    QString name;
    quint32 type = kRegSz;
    QByteArray data;
};

class Hive {
public:
    enum class State { Missing, Ok, Corrupt };

    // The hive of this root in the current configuration folder.
    static Hive& of(HiveRoot root);
    // The file name of a hive ("HKEY_LOCAL_MACHINE").
    static QString fileName(HiveRoot root);

    QString filePath() const { return m_path; }
    State state();         // re-reads the file when it changed on disk
    QString error() const; // why the file could not be read (Corrupt)

    bool keyExists(const QString& path);
    // nullptr when the key or the value is missing.
    const HiveValue* value(const QString& path, const QString& name);
    Result<> setValue(const QString& path, const HiveValue& value); // never creates the key
    Result<> deleteValue(const QString& path, const QString& name);
    Result<> createKey(const QString& path); // creates missing parents too
    Result<> deleteKey(const QString& path); // only a key without subkeys
    // Names of the direct subkeys (top-level keys for an empty path), sorted without regard to
    // case.
    QStringList subkeys(const QString& path);
    QStringList valueNames(const QString& path);

    // The installer's part: copy the template hive from the resource folder when the user has no
    // hive yet. False when there was nothing to copy or the copy failed.
    static bool installTemplate(HiveRoot root);
    // Start-up's way out of a hive that cannot be read: the file is renamed beside itself to
    // "<file>.damaged-<yyyyMMdd-HHmmss>" and the template takes its place. Returns that new name;
    // a failure when the template is missing or the rename or the copy failed, and then the
    // damaged file is where it was.
    static Result<QString> replaceDamaged(HiveRoot root);

    // Serialisation, public for the tests and the fuzz target.
    struct Key {
        QString path;
        QList<HiveValue> values;
    };
    static QByteArray serialize(const QList<Key>& keys);
    // The keys; on malformed input a failure whose text names the line.
    static Result<QList<Key>> parse(const QByteArray& bytes);

private:
    explicit Hive(const QString& path) : m_path(path) {}
    void reload();
    int indexOf(const QString& path) const;
    Result<> save(const QList<Key>& keys);
    Result<> refuse(HiveResult code, const QString& text) const;
    // The failure of a change to a hive that is not readable, or to a key it does not hold.
    Result<> unchangeable(State state) const;
    static QString normalized(const QString& path);

    QString m_path;
    State m_state = State::Missing;
    QString m_error;
    QList<Key> m_keys;
    QHash<QString, int> m_index; // lower-case path -> position in m_keys
    // What the file looked like when read, to notice changes made by someone else.
    bool m_seen = false;
    ino_t m_inode = 0;
    off_t m_size = 0;
    qint64 m_mtimeNs = 0;
};

} // namespace platform
