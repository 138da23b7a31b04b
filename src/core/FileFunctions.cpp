#include "core/FileFunctions.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QChar kSep = QLatin1Char('/');
const QString kForbiddenNameChars = QStringLiteral("/\\:?*<>\"|");

// The last element: the text after the last "/".
QString lastElement(const QString& path)
{
    return path.mid(path.lastIndexOf(kSep) + 1);
}

// Windows-1252 in the range 0x80..0x9F; the rest of the code page equals Latin-1. Bytes the code
// page leaves undefined keep their own value, so such text converts back unchanged.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// CR LF and a lone CR end a line, and so does a lone LF when `loneLf` says so; the text after the
// last line end is a line only when it is not empty.
QStringList splitLines(const QString& text, bool loneLf)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && !(loneLf && c == QLatin1Char('\n')))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

} // namespace

QString GetFileName(const QString& sPath)
{
    return lastElement(sPath);
}

QString GetFolderPath(const QString& sPath)
{
    return sPath.left(sPath.lastIndexOf(kSep) + 1);
}

QString GetParentPath(const QString& sPath)
{
    if (lastElement(sPath).isEmpty())
        return QString();
    return GetFolderPath(sPath);
}

QString GetExtension(const QString& sPath)
{
    return GetLastExtension(sPath).left(12);
}

QString GetLastExtension(const QString& sPath)
{
    const QString name = lastElement(sPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString RemoveExtension(const QString& sName)
{
    QStringList parts = sName.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return sName;
    parts.removeLast();
    return parts.join(QString());
}

QString MakeSafeFileName(const QString& sText)
{
    static const QString unsafe = QStringLiteral("!/\\;:, $+&[](){}?*|<>") + QChar(0x05D6) +
                                  QChar(0x05D9) + QChar(0xF893) + QChar(0x20AC) +
                                  QStringLiteral("@~`=%#'\"") + QChar(0x00A8) + QChar(0x00B4) +
                                  QChar(0x00BD) + QChar(0x00A3);
    QString result = sText;
    for (QChar& c : result) {
        if (unsafe.contains(c))
            c = QLatin1Char('-');
    }
    return result;
}

bool IsLegalName(const QString& sName)
{
    for (QChar c : kForbiddenNameChars) {
        if (sName.contains(c))
            return false;
    }
    return true;
}

const QString kIllegalNameTip =
    QStringLiteral("Illegal name.\r\n\r\nThe chars:   /\\:?*<>\"|   are not legal.");

bool IsFolder(const QString& sPath)
{
    return !sPath.isEmpty() && QFileInfo(sPath).isDir();
}

bool FileExists(const QString& sPath)
{
    return !sPath.isEmpty() && QFileInfo(sPath).isFile();
}

bool DeleteFileSafe(const QString& sPath)
{
    if (sPath.isEmpty() || QFileInfo(sPath).isDir())
        return false;
    return QFile::remove(sPath);
}

Result<> CreateFolderPath(const QString& sPath)
{
    QString path = sPath;
    if (path.endsWith(kSep))
        path.chop(1);
    if (path.isEmpty())
        return {};
    auto failed = [](int number) { return SystemFailure(number, FailureSource("FileFunctions")); };
    QString prefix;
    for (const QString& element : path.split(kSep)) {
        prefix += element + kSep;
        const QString level = prefix.size() > 1 ? prefix.chopped(1) : prefix;
        const QByteArray native = QFile::encodeName(level);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) {
            if (::mkdir(native.constData(), 0777) == 0)
                continue;
            if (errno != EEXIST)
                return failed(errno);
            if (::stat(native.constData(), &st) != 0)
                return failed(errno);
        }
        // A file where a folder belongs makes every level below it impossible.
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR);
    }
    return {};
}

bool WriteTextFile(const QString& sText, const QString& sPath)
{
    if (sPath.isEmpty())
        return false;
    return platform::WriteFileAtomic(sPath, sText.toUtf8() + "\r\n").ok();
}

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeCp1252(bytes);
    return text;
}

namespace {

// The lines of a regular file; false when there is none or it cannot be read.
bool readLines(const QString& sPath, bool loneLf, QStringList& lines)
{
    lines.clear();
    if (!FileExists(sPath))
        return false;
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = splitLines(DecodeText(bytes), loneLf);
    return true;
}

} // namespace

bool ReadTextLines(const QString& sPath, QStringList& lines)
{
    return readLines(sPath, true, lines);
}

QString ReadTextFile(const QString& sPath)
{
    QStringList lines;
    if (!readLines(sPath, false, lines))
        return QString();
    return lines.join(QLatin1String("\r\n"));
}

QString LongTimeFormat()
{
    // Long time formats may carry a time zone ("t"); a log line or a file date has no use for it.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString cleaned;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        cleaned += c;
    }
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("HH:mm:ss");
    return cleaned;
}

QString LogTimeText()
{
    return QLocale().toString(QTime::currentTime(), LongTimeFormat());
}
