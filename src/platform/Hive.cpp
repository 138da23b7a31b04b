/*
 * Keeps an in-memory copy of one hive file and rewrites the whole file on each change. state()
 * stats the file and reparses it when its inode, size or nanosecond mtime differ from the last
 * seen, and every lookup and change calls it first. Changes edit a copy of m_keys and pass it to
 * save(), which adopts the copy and its index only after the atomic write succeeded. Key and value
 * names match without regard to case.
 */
#include "platform/Hive.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/SettingsWriteFailure.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace platform {
namespace {

// The first line must equal this exactly, with no trailing space or carriage return.
const QByteArray kMagic = "KORVANE-HIVE 1";

// Writes control bytes, DEL, '%' and the field's closing delimiter as '%' plus two upper-case hex
// digits, so each field stays on one line and cannot end early: a NUL becomes %00, and a '"' in a
// quoted field becomes %22.
QByteArray escaped(const QByteArray& bytes, char delimiter)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '%' || c == delimiter) {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses escaped(): each %XX becomes one byte, and a '%' without two hex digits after it fails
// the whole field.
bool unescaped(const QByteArray& text, QByteArray* out)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->append(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        bool ok = false;
        const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok)
            return false;
        out->append(static_cast<char>(byte));
        i += 2;
    }
    return true;
}

// Unknown type numbers are written as decimal digits, which parseType() reads back, so any type
// survives a save.
QByteArray typeToken(quint32 type)
{
    switch (type) {
    case kRegSz:
        return "sz";
    case kRegExpandSz:
        return "expand_sz";
    case kRegBinary:
        return "binary";
    case kRegDword:
        return "dword";
    case kRegMultiSz:
        return "multi_sz";
    default:
        return QByteArray::number(type);
    }
}

bool parseType(const QByteArray& token, quint32* type)
{
    static const std::map<QByteArray, quint32> names = {{"sz", kRegSz},
                                                        {"expand_sz", kRegExpandSz},
                                                        {"binary", kRegBinary},
                                                        {"dword", kRegDword},
                                                        {"multi_sz", kRegMultiSz}};
    auto it = names.find(token);
    if (it != names.end()) {
        *type = it->second;
        return true;
    }
    bool ok = false;
    *type = token.toUInt(&ok);
    return ok;
}

// A quoted field starting at `pos`: returns the raw bytes between the quotes, moves pos past it.
bool quoted(const QByteArray& line, qsizetype* pos, QByteArray* out)
{
    if (*pos >= line.size() || line[*pos] != '"')
        return false;
    // The field ends at the next raw quote; escaped() turned every quote inside into %22, so the
    // content cannot end it early.
    const qsizetype end = line.indexOf('"', *pos + 1);
    if (end < 0)
        return false;
    const bool ok = unescaped(line.mid(*pos + 1, end - *pos - 1), out);
    *pos = end + 1;
    return ok;
}

} // namespace

Hive& Hive::of(HiveRoot root)
{
    // One object per file, so that tests pointing XDG_CONFIG_HOME elsewhere get a fresh hive.
    static std::map<QString, std::unique_ptr<Hive>> hives;
    // The path is rebuilt on every call, so another configuration folder gets its own entry;
    // earlier objects stay in the map, which keeps handed-out references valid.
    const QString path = ConfigFolder() + QLatin1Char('/') + fileName(root);
    auto& slot = hives[path];
    if (!slot)
        slot.reset(new Hive(path));
    return *slot;
}

QString Hive::fileName(HiveRoot root)
{
    return root == HiveRoot::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                          : QStringLiteral("HKEY_CURRENT_USER");
}

// Only trailing backslashes go: "A\B\\" becomes "A\B", and a path of backslashes alone becomes
// empty.
QString Hive::normalized(const QString& path)
{
    QString p = path;
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

// The path is lower-cased like the index keys, so "software\x\" finds "SOFTWARE\X"; -1 when
// absent.
int Hive::indexOf(const QString& path) const
{
    return m_index.value(normalized(path).toLower(), -1);
}

namespace {
// An atomic replacement gives a new inode even when size and time match, so all three are
// compared.
struct FileIdentity {
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
};

bool identify(const QString& path, FileIdentity* id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id->inode = st.st_ino;
    id->size = st.st_size;
    id->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}
} // namespace

Hive::State Hive::state()
{
    FileIdentity id;
    // A missing file drops the keys and clears m_seen, so a file that appears later is always
    // parsed.
    if (!identify(m_path, &id)) {
        m_state = State::Missing;
        m_keys.clear();
        m_index.clear();
        m_seen = false;
        return m_state;
    }
    // The identity is stored before reload(), so a file that failed to parse is not read again
    // until it changes, and state() keeps answering Corrupt.
    if (!m_seen || id.inode != m_inode || id.size != m_size || id.mtimeNs != m_mtimeNs) {
        m_seen = true;
        m_inode = id.inode;
        m_size = id.size;
        m_mtimeNs = id.mtimeNs;
        reload();
    }
    return m_state;
}

QString Hive::error() const
{
    return m_error;
}

void Hive::reload()
{
    // Cleared first, so a Corrupt hive reads as empty; a file that exists but cannot be opened
    // counts as Corrupt.
    m_keys.clear();
    m_index.clear();
    m_error.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_state = State::Corrupt;
        m_error = file.errorString();
        return;
    }
    Result<QList<Key>> parsed = parse(file.readAll());
    if (!parsed) {
        m_state = State::Corrupt;
        m_error = parsed.failure().text;
        return;
    }
    m_keys = parsed.value();
    for (int i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys[i].path.toLower(), i);
    m_state = State::Ok;
}

// Writes the magic line, then for each key a blank line, the bracketed path and one
// name=type:"data" line per value. An empty list gives just the magic line, which parse() reads
// back as no keys.
QByteArray Hive::serialize(const QList<Key>& keys)
{
    QByteArray out = kMagic + '\n';
    for (const Key& key : keys) {
        out += '\n';
        out += '[' + escaped(key.path.toUtf8(), ']') + "]\n";
        for (const HiveValue& v : key.values) {
            out += '"' + escaped(v.name.toUtf8(), '"') + "\"=" + typeToken(v.type) + ":\"" +
                   escaped(v.data, '"') + "\"\n";
        }
    }
    return out;
}

Result<QList<Hive::Key>> Hive::parse(const QByteArray& bytes)
{
    QList<Key> keys;
    const QList<QByteArray> lines = bytes.split('\n');
    auto fail = [](int lineNo, const char* why) {
        return Failure{kBadDatabase,
                       QStringLiteral("line %1: %2").arg(lineNo).arg(QLatin1String(why)),
                       FailureSource("Hive")};
    };
    if (lines.isEmpty() || lines.front() != kMagic)
        return fail(1, "not a Korvane hive (the first line must be \"KORVANE-HIVE 1\")");
    QHash<QString, int> seen;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const int lineNo = i + 1;
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return fail(lineNo, "a key line must end in \"]\"");
            QByteArray path;
            if (!unescaped(line.mid(1, line.size() - 2), &path))
                return fail(lineNo, "bad escape in the key name");
            // Key names are normalised and compared lower-cased, so "[Ab\]" after "[aB]" is
            // refused as a duplicate.
            const QString name = normalized(QString::fromUtf8(path));
            if (name.isEmpty())
                return fail(lineNo, "empty key name");
            if (seen.contains(name.toLower()))
                return fail(lineNo, "the key appears twice");
            seen.insert(name.toLower(), int(keys.size()));
            keys.append(Key{name, {}});
            continue;
        }
        // A value line belongs to the last key line above it.
        if (keys.isEmpty())
            return fail(lineNo, "a value before the first key");
        qsizetype pos = 0;
        QByteArray name;
        QByteArray data;
        if (!quoted(line, &pos, &name))
            return fail(lineNo, "the value name must be quoted");
        if (pos >= line.size() || line[pos] != '=')
            return fail(lineNo, "\"=\" expected after the value name");
        // The type is what lies between '=' and the next ':': "lHeight"=sz:"7000%00" gives type 1
        // and the data 7000 followed by a NUL byte.
        const qsizetype colon = line.indexOf(':', pos + 1);
        if (colon < 0)
            return fail(lineNo, "\":\" expected after the value type");
        HiveValue value;
        if (!parseType(line.mid(pos + 1, colon - pos - 1), &value.type))
            return fail(lineNo, "unknown value type");
        pos = colon + 1;
        if (!quoted(line, &pos, &data) || pos != line.size())
            return fail(lineNo, "the value data must be quoted and end the line");
        value.name = QString::fromUtf8(name);
        value.data = data;
        QList<HiveValue>& values = keys.back().values;
        // Checked only within the current key; the same name under two keys is fine.
        const bool duplicate = std::any_of(values.begin(), values.end(), [&](const HiveValue& v) {
            return v.name.compare(value.name, Qt::CaseInsensitive) == 0;
        });
        if (duplicate)
            return fail(lineNo, "the value appears twice in its key");
        values.append(value);
    }
    return keys;
}

Result<> Hive::refuse(HiveResult code, const QString& text) const
{
    return Failure{code, text, FailureSource("Hive")};
}

// Only Corrupt is told apart: a Missing hive and an absent key both give kNotFound.
Result<> Hive::unchangeable(State state) const
{
    if (state == State::Corrupt)
        return refuse(kBadDatabase, m_error);
    return refuse(kNotFound, QStringLiteral("The key does not exist."));
}

Result<> Hive::save(const QList<Key>& keys)
{
    // The file is written before any member changes, so a failed write leaves keys, index and
    // state as they were; only m_error and the settings-write note record the failure.
    if (Result<> written = WriteFileAtomic(m_path, serialize(keys)); !written) {
        m_error = written.failure().text;
        noteSettingsWrite(m_path, false, m_error);
        return refuse(kWriteFault, m_error);
    }
    noteSettingsWrite(m_path, true);
    m_keys = keys;
    m_index.clear();
    for (int i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys[i].path.toLower(), i);
    m_state = State::Ok;
    // What we wrote is what we hold: remember the new file so it is not read back.
    FileIdentity id;
    // Stats the file just written, so the next state() does not reparse our own save; if the stat
    // fails, m_seen is false and the next state() reads the file again.
    m_seen = identify(m_path, &id);
    m_inode = id.inode;
    m_size = id.size;
    m_mtimeNs = id.mtimeNs;
    return {};
}

bool Hive::keyExists(const QString& path)
{
    return state() == State::Ok && indexOf(path) >= 0;
}

// The pointer points into m_keys, which a reload or save replaces, so it is good only until the
// next call that runs state() or save().
const HiveValue* Hive::value(const QString& path, const QString& name)
{
    if (state() != State::Ok)
        return nullptr;
    const int k = indexOf(path);
    if (k < 0)
        return nullptr;
    for (const HiveValue& v : m_keys[k].values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

Result<> Hive::setValue(const QString& path, const HiveValue& value)
{
    const State s = state();
    const int k = indexOf(path);
    if (s != State::Ok || k < 0)
        return unchangeable(s);
    QList<Key> keys = m_keys;
    QList<HiveValue>& values = keys[k].values;
    auto it = std::find_if(values.begin(), values.end(), [&](const HiveValue& v) {
        return v.name.compare(value.name, Qt::CaseInsensitive) == 0;
    });
    // A match keeps its stored spelling of the name and takes the new type and data; a new name
    // goes after the key's other values.
    if (it != values.end()) {
        it->type = value.type;
        it->data = value.data;
    } else {
        values.append(value);
    }
    return save(keys);
}

Result<> Hive::deleteValue(const QString& path, const QString& name)
{
    const State s = state();
    const int k = indexOf(path);
    if (s != State::Ok || k < 0)
        return unchangeable(s);
    QList<Key> keys = m_keys;
    QList<HiveValue>& values = keys[k].values;
    const auto before = values.size();
    values.removeIf(
        [&](const HiveValue& v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (values.size() == before)
        return refuse(kNotFound, QStringLiteral("The value does not exist."));
    return save(keys);
}

Result<> Hive::createKey(const QString& path)
{
    // Unlike the other changes this works on a Missing hive, whose m_keys is empty, and save()
    // then creates the file. For "A\B\C" with only "A" stored, "A\B" and "A\B\C" are appended; if
    // every part already exists nothing is written.
    if (state() == State::Corrupt)
        return unchangeable(State::Corrupt);
    const QString full = normalized(path);
    if (full.isEmpty())
        return refuse(kInvalidHandle, QStringLiteral("The key has no name."));
    QList<Key> keys = m_keys;
    bool changed = false;
    const QStringList parts = full.split(QLatin1Char('\\'));
    QString prefix;
    for (const QString& part : parts) {
        if (part.isEmpty()) // "a\\b": an empty key name is never valid
            return refuse(kNotFound, QStringLiteral("The key's name has an empty part."));
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
        // indexOf() sees keys stored before this call; the scan of the copy also sees parents
        // appended earlier in this loop.
        if (indexOf(prefix) < 0 && std::none_of(keys.begin(), keys.end(), [&](const Key& k) {
                return k.path.compare(prefix, Qt::CaseInsensitive) == 0;
            })) {
            keys.append(Key{prefix, {}});
            changed = true;
        }
    }
    return changed ? save(keys) : Result<>();
}

Result<> Hive::deleteKey(const QString& path)
{
    const State s = state();
    const int k = indexOf(path);
    if (s != State::Ok || k < 0)
        return unchangeable(s);
    // Any stored path under "path\" counts, so "A\B\C" blocks deleting "A" even when no "A\B" key
    // exists.
    if (!subkeys(path).isEmpty())
        return refuse(kAccessDenied, QStringLiteral("The key has subkeys."));
    QList<Key> keys = m_keys;
    keys.removeAt(k);
    return save(keys);
}

QStringList Hive::subkeys(const QString& path)
{
    QStringList names;
    if (state() != State::Ok)
        return names;
    const QString parent = normalized(path);
    // An empty path gives an empty prefix, which lists every key's first part; the trailing
    // backslash keeps "AB" out of the subkeys of "A".
    const QString prefix = parent.isEmpty() ? QString() : parent + QLatin1Char('\\');
    for (const Key& key : m_keys) {
        if (!key.path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = key.path.mid(prefix.size());
        // With keys "A\B\C" and "a\d", the subkeys of "A" are "B" and "d"; a name met again keeps
        // its first spelling.
        const QString first = rest.section(QLatin1Char('\\'), 0, 0);
        if (!first.isEmpty() && !names.contains(first, Qt::CaseInsensitive))
            names.append(first);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList Hive::valueNames(const QString& path)
{
    QStringList names;
    if (state() != State::Ok)
        return names;
    const int k = indexOf(path);
    if (k < 0)
        return names;
    for (const HiveValue& v : m_keys[k].values)
        names.append(v.name);
    return names;
}

namespace {

// The template hive of the resource folder, only when it parses.
Result<QByteArray> readTemplate(HiveRoot root)
{
    QFile templ(ResourceFolder() + QStringLiteral("/hive/") + Hive::fileName(root));
    if (!templ.open(QIODevice::ReadOnly))
        return Failure{kNotFound, templ.fileName() + QStringLiteral(": ") + templ.errorString(),
                       FailureSource("Hive")};
    const QByteArray bytes = templ.readAll();
    // Parsed only as a check; the raw bytes are what gets copied, so the new hive is the template
    // byte for byte.
    if (Result<QList<Hive::Key>> parsed = Hive::parse(bytes); !parsed) {
        Failure failure = parsed.failure();
        failure.text = templ.fileName() + QStringLiteral(": ") + failure.text;
        return failure;
    }
    return bytes;
}

bool pathTaken(const QString& path)
{
    // A dangling symbolic link is not reported by exists(), yet rename() would replace it, so it
    // counts as taken.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

bool Hive::installTemplate(HiveRoot root)
{
    Hive& hive = of(root);
    // Any existing file at the hive's path makes this a no-op; a template that does not parse is
    // never copied.
    if (QFile::exists(hive.filePath()))
        return false;
    const Result<QByteArray> bytes = readTemplate(root);
    return bytes && WriteFileAtomic(hive.filePath(), bytes.value());
}

Result<QString> Hive::replaceDamaged(HiveRoot root)
{
    const QString path = of(root).filePath();
    // Checked first: without a template the user's file stays where it is.
    const Result<QByteArray> bytes = readTemplate(root);
    if (!bytes)
        return bytes.failure();
    const QString stamped =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // When the stamped name is taken, "-2", "-3" and so on are tried until one is free.
    QString aside = stamped;
    for (int n = 2; pathTaken(aside); ++n)
        aside = stamped + QLatin1Char('-') + QString::number(n);
    // Moves the user's file aside in one step; on failure errno becomes the failure and nothing
    // has moved.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return SystemFailure(errno, FailureSource("Hive"));
    if (Result<> written = WriteFileAtomic(path, bytes.value()); !written) {
        // Put the user's file back rather than leave no hive at all.
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
        return written.failure();
    }
    return aside;
}

} // namespace platform
