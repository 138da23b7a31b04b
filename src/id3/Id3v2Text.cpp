#include "id3/Id3v2Text.h"

#include <QLocale>

#include <cmath>

namespace id3 {
namespace {

QString decodeOne(char encoding, const char* p, qsizetype n)
{
    switch (encoding) {
    case 0:
        return QString::fromLatin1(p, n);
    case 1:
    case 2: {
        // UTF-16BE (2) has no byte order mark. In UTF-16 (1) a missing one is read as
        // little-endian, as most writers meant it.
        bool big = encoding == 2;
        const bool bom = n >= 2 && ((uchar(p[0]) == 0xFE && uchar(p[1]) == 0xFF) ||
                                    (uchar(p[0]) == 0xFF && uchar(p[1]) == 0xFE));
        if (encoding == 1 && bom) {
            big = uchar(p[0]) == 0xFE;
            p += 2;
            n -= 2;
        }
        QString s;
        s.reserve(n / 2);
        for (qsizetype i = 0; i + 1 < n; i += 2) {
            char16_t c = big ? char16_t((uchar(p[i]) << 8) | uchar(p[i + 1]))
                             : char16_t((uchar(p[i + 1]) << 8) | uchar(p[i]));
            s.append(QChar(c));
        }
        return s;
    }
    case 3:
        return QString::fromUtf8(p, n);
    default:
        return QString::fromLatin1(p, n);
    }
}

bool wide(char encoding)
{
    return encoding == 1 || encoding == 2;
}

// Index of the terminator at or after `from`, or -1.
qsizetype findTerminator(char encoding, const QByteArray& b, qsizetype from)
{
    if (!wide(encoding))
        return b.indexOf('\0', from);
    for (qsizetype i = from; i + 1 < b.size(); i += 2) {
        if (b[i] == '\0' && b[i + 1] == '\0')
            return i;
    }
    return -1;
}

QByteArray utf16WithBom(const QString& s)
{
    QByteArray out;
    out.reserve(2 + s.size() * 2);
    out += char(0xFF);
    out += char(0xFE);
    for (QChar c : s) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// The parts (split at NUL) in one encoding, each ended by the terminator except the last.
QByteArray encodeParts(const QStringList& parts, bool latin1)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += latin1 ? QByteArray(1, '\0') : QByteArray(2, '\0');
        out += latin1 ? parts[i].toLatin1() : utf16WithBom(parts[i]);
    }
    return out;
}

// URLs are Latin-1 by definition: a character beyond it is percent-encoded from UTF-8.
QByteArray urlBytes(const QString& url)
{
    QByteArray out;
    for (QChar c : url) {
        if (c.unicode() <= 0xFF)
            out += char(c.unicode());
        else
            out += QString(c).toUtf8().toPercentEncoding();
    }
    return out;
}

bool fitsLatin1(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// The strings of a body from `from` on, each ended by the encoding's terminator.
QStringList decodeStrings(char encoding, const QByteArray& body, qsizetype from,
                          int maxStrings = -1)
{
    QStringList out;
    qsizetype pos = from;
    while (pos < body.size() && (maxStrings < 0 || out.size() < maxStrings)) {
        const qsizetype end = findTerminator(encoding, body, pos);
        const qsizetype stop = end < 0 ? body.size() : end;
        out << decodeOne(encoding, body.constData() + pos, stop - pos);
        if (end < 0)
            break;
        pos = end + (wide(encoding) ? 2 : 1);
    }
    return out;
}

bool isTextFrame(const QString& id)
{
    return id.size() == 4 && id[0] == QLatin1Char('T');
}
} // namespace

QStringList textFrameValues(const QByteArray& body)
{
    if (body.isEmpty())
        return QStringList();
    QStringList parts = decodeStrings(body[0], body, 1);
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

QString textFrameValue(const QByteArray& body)
{
    return textFrameValues(body).join(QLatin1Char('/'));
}

LangText langTextValue(const QByteArray& body, bool oldLyrics)
{
    LangText v;
    if (body.size() < 4) {
        if (body.size() > 1)
            v.text = QString::fromLatin1(body.mid(1)).remove(QChar(0));
        return v;
    }
    const char enc = body[0];
    if (oldLyrics && enc == 0 && body[1] == '\0' && body.indexOf('\0', 4) < 0) {
        v.text = QString::fromLatin1(body.mid(2));
        return v;
    }
    v.language = QString::fromLatin1(body.mid(1, 3));
    QStringList parts = decodeStrings(enc, body, 4, 2);
    if (!parts.isEmpty())
        v.description = parts[0];
    if (parts.size() > 1)
        v.text = parts[1];
    while (v.text.endsWith(QChar(0)))
        v.text.chop(1);
    return v;
}

QString userUrlValue(const QByteArray& body, QString* description)
{
    if (body.isEmpty())
        return QString();
    const char enc = body[0];
    qsizetype end = findTerminator(enc, body, 1);
    if (description)
        *description = decodeOne(enc, body.constData() + 1, (end < 0 ? body.size() : end) - 1);
    if (end < 0)
        return QString();
    return urlValue(body.mid(end + (wide(enc) ? 2 : 1)));
}

QString urlValue(const QByteArray& body)
{
    qsizetype end = body.indexOf('\0');
    return QString::fromLatin1(end < 0 ? body : body.left(end));
}

QString playCounterValue(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > 8)
        return QString::fromLatin1(body).remove(QChar(0));
    quint64 n = 0;
    for (char c : body)
        n = (n << 8) | uchar(c);
    return QString::number(n);
}

bool playCounterNumber(const QString& text, quint64* count)
{
    const QString t = text.trimmed();
    bool ok = false;
    quint64 n = t.toULongLong(&ok);
    if (!ok) {
        const double d = QLocale::c().toDouble(t, &ok);
        // 2^64 itself does not fit.
        if (!ok || !std::isfinite(d) || d < 0 || d >= 18446744073709551616.0)
            return false;
        n = quint64(std::nearbyint(d));
    }
    if (count)
        *count = n;
    return true;
}

QByteArray renderFrameBody(const QString& id, const QString& text)
{
    if (id.startsWith(QLatin1Char('W')) && id != QLatin1String("WXXX")) {
        // A URL frame has no encoding byte: a leading zero would become part of the URL.
        return urlBytes(text);
    }
    if (id == QLatin1String("PCNT")) {
        quint64 n = 0;
        if (!playCounterNumber(text, &n))
            return QByteArray();
        QByteArray out;
        for (int i = 7; i >= 0; --i) {
            if (i < 4 || (n >> (i * 8)) != 0 || !out.isEmpty())
                out += char((n >> (i * 8)) & 0xFF);
        }
        return out;
    }
    if (fitsLatin1(text))
        return QByteArray(1, '\0') + text.toLatin1();
    // Characters Latin-1 cannot hold: UTF-16, every string with its own byte order mark.
    QByteArray out(1, '\1');
    if (id == QLatin1String("WXXX")) {
        qsizetype nul = text.indexOf(QChar(0));
        QString desc = nul < 0 ? QString() : text.left(nul);
        QString url = nul < 0 ? text : text.mid(nul + 1);
        return out + utf16WithBom(desc) + QByteArray(2, '\0') + urlBytes(url);
    }
    QString rest = text;
    if ((id == QLatin1String("COMM") || id == QLatin1String("USLT")) && text.size() >= 3) {
        out += text.left(3).toLatin1();
        rest = text.mid(3);
    }
    return out + encodeParts(rest.split(QChar(0)), false);
}

QByteArray pictureFrameBody(const QString& mimeType, int type, const QString& description,
                            const QByteArray& data)
{
    const bool latin1 = fitsLatin1(description);
    QByteArray out(1, latin1 ? '\0' : '\1');
    out += mimeType.toLatin1() + '\0';
    out += char(type >= 0 && type <= 255 ? type : 0);
    out += latin1 ? description.toLatin1() + '\0' : utf16WithBom(description) + QByteArray(2, '\0');
    return out + data;
}

bool hasEncodingByte(const QString& id)
{
    static const char* const kOthers[] = {"COMM", "USLT", "WXXX", "APIC", "GEOB",
                                          "USER", "OWNE", "COMR", "SYLT", "IPLS"};
    if (isTextFrame(id))
        return true;
    for (const char* other : kOthers) {
        if (id == QLatin1String(other))
            return true;
    }
    return false;
}

namespace {
// The body again with every string in UTF-16, following a layout after the encoding byte:
// l a Latin-1 string with its NUL, e one string in the frame's encoding, E the strings up to the
// end, a digit that many bytes as they are, R the rest as it is, * the rest of the layout again
// until the body ends.
QByteArray reencode(const QByteArray& body, const char* layout)
{
    const char enc = body[0];
    const qsizetype size = body.size();
    QByteArray out(1, '\1');
    qsizetype pos = 1;
    const char* repeat = nullptr;
    for (const char* f = layout; pos < size; ++f) {
        if (*f == '\0') {
            if (!repeat)
                break;
            f = repeat;
        }
        if (*f == '*') {
            repeat = f + 1;
            continue;
        }
        if (*f == 'l' || *f == 'e') {
            const qsizetype end =
                *f == 'l' ? body.indexOf('\0', pos) : findTerminator(enc, body, pos);
            const qsizetype stop = end < 0 ? size : end;
            if (*f == 'l') {
                out += body.mid(pos, stop - pos + (end < 0 ? 0 : 1));
                pos = end < 0 ? size : end + 1;
                continue;
            }
            out += utf16WithBom(decodeOne(enc, body.constData() + pos, stop - pos));
            if (end >= 0)
                out += QByteArray(2, '\0');
            pos = end < 0 ? size : end + (wide(enc) ? 2 : 1);
        } else if (*f == 'E') {
            out += encodeParts(decodeStrings(enc, body, pos), false);
            pos = size;
        } else if (*f >= '1' && *f <= '9') {
            out += body.mid(pos, *f - '0');
            pos += *f - '0';
        } else {
            break; // R
        }
    }
    if (pos < size)
        out += body.mid(pos);
    return out;
}
} // namespace

QByteArray toV23Body(const QString& id, const QByteArray& body)
{
    if (body.isEmpty() || !hasEncodingByte(id))
        return body;
    const char enc = body[0];
    if (uchar(enc) > 3) {
        // An encoding no version defines reads as Latin-1; say so.
        QByteArray out = body;
        out[0] = '\0';
        return out;
    }
    if (enc != 2 && enc != 3)
        return body;
    if (isTextFrame(id)) {
        // v2.4 may hold several values separated by NUL; v2.3 keeps them as NUL-separated too.
        QStringList parts = decodeStrings(enc, body, 1);
        return QByteArray(1, '\1') + encodeParts(parts, false);
    }
    if (id == QLatin1String("COMM") || id == QLatin1String("USLT")) {
        // A body cut inside its language code keeps what it has, in an encoding v2.3 knows.
        if (body.size() < 4)
            return QByteArray(1, '\1') + body.mid(1);
        QStringList parts = decodeStrings(enc, body, 4, 2);
        while (parts.size() < 2)
            parts << QString();
        return QByteArray(1, '\1') + body.mid(1, 3) + encodeParts(parts, false);
    }
    if (id == QLatin1String("WXXX")) {
        // An unterminated description runs to the end of the body: the URL is empty.
        const qsizetype end = findTerminator(enc, body, 1);
        const qsizetype stop = end < 0 ? body.size() : end;
        QString desc = decodeOne(enc, body.constData() + 1, stop - 1);
        return QByteArray(1, '\1') + utf16WithBom(desc) + QByteArray(2, '\0') +
               (end < 0 ? QByteArray() : body.mid(end + (wide(enc) ? 2 : 1)));
    }
    static const char* const kLayouts[][2] = {
        {"APIC", "l1eR"},     {"GEOB", "leeR"},    {"USER", "3E"}, {"OWNE", "l8E"},
        {"COMR", "l8l1eelR"}, {"SYLT", "311e*e4"}, {"IPLS", "E"},
    };
    for (const auto& row : kLayouts) {
        if (id == QLatin1String(row[0]))
            return reencode(body, row[1]);
    }
    return body;
}

} // namespace id3
