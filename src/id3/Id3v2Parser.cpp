#include "id3/Id3v2Parser.h"

#include <cstring>

namespace id3 {
namespace {
constexpr int64_t kWindow = 4096;

bool isIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

QByteArray picToApic(const QByteArray& body)
{
    // PIC: encoding, a three-letter image format, picture type, description, data.
    // APIC: encoding, a MIME type ending in NUL, picture type, description, data.
    if (body.size() < 5)
        return QByteArray();
    QByteArray format = body.mid(1, 3);
    QByteArray mime;
    if (format.compare("JPG", Qt::CaseInsensitive) == 0)
        mime = "image/jpeg";
    else if (format.compare("PNG", Qt::CaseInsensitive) == 0)
        mime = "image/png";
    else
        mime = "image/" + format.toLower();
    QByteArray out;
    out.reserve(body.size() + mime.size());
    out += body[0];
    out += mime;
    out += '\0';
    out += body.mid(4);
    return out;
}

// FF 00 -> FF.
QByteArray removeUnsynchronisation(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size());
    const char* p = data.constData();
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += p[i];
        if (uchar(p[i]) == 0xFF && i + 1 < n && p[i + 1] == '\0')
            ++i;
    }
    return out;
}
} // namespace

QString MapV22FrameId(const QString& id)
{
    static const char* const kMap[][2] = {
        {"TP1", "TPE1"},
        {"TT2", "TIT2"},
        {"TAL", "TALB"},
        {"COM", "COMM"},
        {"TRK", "TRCK"},
        {"TEN", "TENC"},
        {"TYE", "TYER"},
        {"TCO", "TCON"},
        {"TT1", "TIT1"},
        {"TT3", "TIT3"},
        {"TP2", "TPE2"},
        {"TP3", "TPE3"},
        {"TP4", "TPE4"},
        {"TCM", "TCOM"},
        {"TCR", "TCOP"},
        {"TPA", "TPOS"},
        {"TPB", "TPUB"},
        {"TLE", "TLEN"},
        {"TBP", "TBPM"},
        {"TXX", "TXXX"},
        {"TOA", "TOPE"},
        {"TOT", "TOAL"},
        {"TOL", "TOLY"},
        {"TOR", "TORY"},
        {"TDA", "TDAT"},
        {"TIM", "TIME"},
        {"TRD", "TRDA"},
        {"TKE", "TKEY"},
        {"TLA", "TLAN"},
        {"TMT", "TMED"},
        {"TFT", "TFLT"},
        {"TSS", "TSSE"},
        {"TSI", "TSIZ"},
        {"TRC", "TSRC"},
        {"TDY", "TDLY"},
        {"TXT", "TEXT"},
        {"WAR", "WOAR"},
        {"WAF", "WOAF"},
        {"WCM", "WCOM"},
        {"WXX", "WXXX"},
        {"WAS", "WOAS"},
        {"WCP", "WCOP"},
        {"WPB", "WPUB"},
        {"ULT", "USLT"},
        {"CNT", "PCNT"},
        {"POP", "POPM"},
        {"UFI", "UFID"},
        {"PIC", "APIC"},
        {"GEO", "GEOB"},
        {"SLT", "SYLT"},
        {"ETC", "ETCO"},
        {"MCI", "MCDI"},
        {"IPL", "IPLS"},
        {"BUF", "RBUF"},
        {"LNK", "LINK"},
        {"REV", "RVRB"},
        {"RVA", "RVAD"},
        {"EQU", "EQUA"},
        {"MLL", "MLLT"},
        {"STC", "SYTC"},
        // Not in the v2.3 standard, but what every tagger uses for these.
        {"TCP", "TCMP"},
        {"TS2", "TSO2"},
        {"TSA", "TSOA"},
        {"TSC", "TSOC"},
        {"TSP", "TSOP"},
        {"TST", "TSOT"},
    };
    for (const auto& row : kMap) {
        if (id == QLatin1String(row[0]))
            return QString::fromLatin1(row[1]);
    }
    return QString();
}

bool readId3v2Header(const ByteSource& src, int64_t offset, Id3v2Header& header)
{
    uint8_t h[10];
    if (offset < 0 || src.readAt(offset, reinterpret_cast<char*>(h), 10) != 10)
        return false;
    Id3v2TagHeader parsed;
    if (!parseId3v2TagHeader(h, offset == 0, parsed))
        return false;
    static_cast<Id3v2TagHeader&>(header) = parsed;
    header.offset = offset;
    return true;
}

int64_t FindID3v2Header(const ByteSource& src, Id3v2Header& found)
{
    const int64_t len = src.size();
    if (len <= 0)
        return -1;
    QByteArray window(kWindow, Qt::Uninitialized);
    int64_t pos = 1; // 1-based position of the window's first byte
    for (;;) {
        const bool last = pos + kWindow >= len;
        const int64_t n = last ? len - pos : kWindow;
        if (n <= 0)
            return 0;
        if (src.readAt(pos - 1, window.data(), n) != n)
            return 0;
        const char* w = window.constData();
        for (int64_t i = 0; i + 3 <= n; ++i) {
            if (w[i] == 'I' && w[i + 1] == 'D' && w[i + 2] == '3' &&
                readId3v2Header(src, pos - 1 + i, found))
                return pos + i + 3; // i is 0-based here
        }
        bool sync = false;
        for (int64_t i = 0; i + 1 < n && !sync; ++i)
            sync = uchar(w[i]) == 0xFF && uchar(w[i + 1]) == 0xFB;
        if (sync || last)
            return 0;
        pos += kWindow - 3;
    }
}

namespace {
// The tag's bytes after its header, as many as the source holds, with a v2.2 / v2.3
// unsynchronisation undone (v2.4 undoes it frame by frame).
bool readTagBytes(const ByteSource& src, const Id3v2Header& header, QByteArray& tag)
{
    const int64_t available = src.size() - header.offset - 10;
    const int64_t want = std::min<int64_t>(header.size, std::max<int64_t>(available, 0));
    tag = QByteArray(qsizetype(want), Qt::Uninitialized);
    if (want > 0 && src.readAt(header.offset + 10, tag.data(), want) != want)
        return false;
    if ((header.flags & 0x80) && header.version != 4)
        tag = removeUnsynchronisation(tag);
    return true;
}

bool isFrameIdAt(const QByteArray& tag, int64_t pos, int idLen)
{
    if (pos + idLen > tag.size())
        return false;
    for (int i = 0; i < idLen; ++i) {
        if (!isIdChar(tag.constData()[pos + i]))
            return false;
    }
    return true;
}

// Where the first frame starts, -1 when the extended header is damaged. Some writers set the
// extended-header flag without writing one: a frame ID in its place is the first frame.
int64_t firstFrameOffset(const QByteArray& tag, const Id3v2Header& header)
{
    const uint8_t v = header.version;
    if (v < 3 || !(header.flags & 0x40) || isFrameIdAt(tag, 0, 4))
        return 0;
    if (tag.size() < 4)
        return -1;
    const auto* d = reinterpret_cast<const uint8_t*>(tag.constData());
    // v2.3 counts the extended header without its size field, v2.4 with it.
    const int64_t ext = v == 3 ? int64_t(SwapLong(d)) + 4 : int64_t(syncsafe32(d));
    return ext < 4 || ext > tag.size() ? -1 : ext;
}

// A frame may end at the tag's end, where padding fills the rest of the tag, or where another
// frame (an ID of capitals and digits) starts.
bool endsWell(const QByteArray& tag, int64_t end)
{
    if (end > tag.size())
        return false;
    const char* d = tag.constData();
    bool id = end + 4 <= tag.size();
    for (int64_t i = end; i < end + 4 && id; ++i)
        id = (d[i] >= 'A' && d[i] <= 'Z') || (d[i] >= '0' && d[i] <= '9');
    if (id)
        return true;
    for (int64_t i = end; i < tag.size(); ++i) {
        if (d[i] != '\0')
            return false;
    }
    return true;
}

// The body size of the frame at pos. Some writers put a plain number where v2.4 wants a
// syncsafe one: the plain size is taken when only it ends the frame where a frame may end.
int64_t frameBodySize(const QByteArray& tag, int64_t pos, uint8_t v)
{
    const auto* f = reinterpret_cast<const uint8_t*>(tag.constData()) + pos;
    if (v == 2)
        return (int64_t(f[3]) << 16) | (int64_t(f[4]) << 8) | f[5];
    const int64_t plain = SwapLong(f + 4);
    if (v == 3)
        return plain;
    const int64_t safe = syncsafe32(f + 4);
    if (plain != safe && !endsWell(tag, pos + 10 + safe) && endsWell(tag, pos + 10 + plain))
        return plain;
    return safe;
}

// A v2.2 frame in its v2.3 form; false when it has none.
bool fromV22(const QString& id, QByteArray& body, Id3v2Frame& frame)
{
    frame.id = MapV22FrameId(id);
    if (frame.id.isEmpty())
        return false;
    if (frame.id == QLatin1String("APIC")) {
        body = picToApic(body);
        return !body.isEmpty();
    }
    return true;
}

// A v2.4 frame's body and flags in their v2.3 layout; false when the body is too damaged.
bool fromV24(const uint8_t* f, bool tagUnsync, QByteArray& body, Id3v2Frame& frame)
{
    const uint8_t status = f[8];
    const uint8_t format = f[9];
    if (tagUnsync || (format & 0x02))
        body = removeUnsynchronisation(body);
    qsizetype at = 0;
    int group = -1;
    int method = -1;
    int64_t dataLength = -1;
    if (format & 0x40) {
        if (at >= body.size())
            return false;
        group = uchar(body[at++]);
    }
    if (format & 0x04) {
        if (at >= body.size())
            return false;
        method = uchar(body[at++]);
    }
    if (format & 0x01) {
        if (at + 4 > body.size())
            return false;
        dataLength = syncsafe32(reinterpret_cast<const uint8_t*>(body.constData()) + at);
        at += 4;
    }
    const bool compressed = format & 0x08;
    if (compressed && dataLength < 0)
        return false; // a compressed frame must say how long it unpacks
    // Rebuild the extras in the v2.3 order: unpacked size, method, group.
    QByteArray extras;
    if (compressed) {
        const uint32_t s = uint32_t(dataLength);
        extras += char(s >> 24);
        extras += char(s >> 16);
        extras += char(s >> 8);
        extras += char(s);
    }
    if (method >= 0)
        extras += char(method);
    if (group >= 0)
        extras += char(group);
    body = extras + body.mid(at);
    uint16_t flags = 0;
    if (status & 0x40)
        flags |= 0x8000;
    if (status & 0x20)
        flags |= 0x4000;
    if (status & 0x10)
        flags |= 0x2000;
    if (compressed)
        flags |= 0x0080;
    if (method >= 0)
        flags |= 0x0040;
    if (group >= 0)
        flags |= 0x0020;
    frame.flags = flags;
    return true;
}

// The tag's bytes from pos on, unless they are only padding.
QByteArray restAfter(const QByteArray& tag, int64_t pos)
{
    qsizetype end = tag.size();
    while (end > pos && tag.constData()[end - 1] == '\0')
        --end;
    return end > pos ? tag.mid(pos, end - pos) : QByteArray();
}
} // namespace

Id3v2Parse parseId3v2Tag(const ByteSource& src, const Id3v2Header& header)
{
    Id3v2Parse out;
    const uint8_t v = header.version;
    if (v < 2 || v > 4)
        return out;
    // v2.2 compression was never defined: such a tag cannot be read.
    if (v == 2 && (header.flags & 0x40))
        return out;
    QByteArray tag;
    if (!readTagBytes(src, header, tag))
        return out;
    int64_t pos = firstFrameOffset(tag, header);
    if (pos < 0)
        return out;
    const bool tagUnsync = header.flags & 0x80;
    const int hdrLen = v == 2 ? 6 : 10;
    const int idLen = v == 2 ? 3 : 4;
    const int64_t size = tag.size();
    while (size - pos >= hdrLen && isFrameIdAt(tag, pos, idLen)) {
        const int64_t n = frameBodySize(tag, pos, v);
        if (n > size - pos - hdrLen)
            break;
        const auto* f = reinterpret_cast<const uint8_t*>(tag.constData()) + pos;
        const QString id = QString::fromLatin1(reinterpret_cast<const char*>(f), idLen);
        QByteArray body = tag.mid(pos + hdrLen, n);
        pos += hdrLen + n;

        Id3v2Frame frame;
        frame.sourceVersion = v;
        frame.id = id;
        if (v == 2 && !fromV22(id, body, frame)) {
            if (frame.id.isEmpty() && !out.unmappedV22.contains(id))
                out.unmappedV22 << id;
            continue;
        }
        if (v == 3)
            frame.flags = uint16_t((f[8] << 8) | f[9]);
        if (v == 4 && n > 0 && !fromV24(f, tagUnsync, body, frame))
            continue;
        frame.body = body;
        out.frames.append(frame);
    }
    out.rest = restAfter(tag, pos);
    // What starts like a frame ID is a frame cut short by the tag's end.
    out.stoppedAtCutFrame =
        !out.rest.isEmpty() && isFrameIdAt(tag, pos, int(std::min<int64_t>(idLen, size - pos)));
    return out;
}

QList<Id3v2Frame> ParseID3v2Frames(const ByteSource& src, const Id3v2Header& header)
{
    return parseId3v2Tag(src, header).frames;
}

} // namespace id3
