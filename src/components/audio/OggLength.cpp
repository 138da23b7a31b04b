#include "components/audio/OggLength.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <map>

namespace {

constexpr int kPageHeader = 27;

uint32_t le32(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t le64(const uchar* p)
{
    return int64_t(le32(p)) | int64_t(le32(p + 4)) << 32;
}

struct Page {
    int64_t granule = -1;
    uint32_t serial = 0;
    bool first = false; // beginning of a logical stream
    int64_t headerSize = 0;
    int64_t bodySize = 0;
    int packetsEnded = 0; // packets whose last segment is in this page
};

bool readPage(const uchar* data, int64_t size, int64_t at, Page& page)
{
    if (at + kPageHeader > size || memcmp(data + at, "OggS", 4) != 0)
        return false;
    const uchar* h = data + at;
    const int segments = h[26];
    if (at + kPageHeader + segments > size)
        return false;
    page.first = h[5] & 0x02;
    page.granule = le64(h + 6);
    page.serial = le32(h + 14);
    page.headerSize = kPageHeader + segments;
    page.bodySize = 0;
    page.packetsEnded = 0;
    for (int i = 0; i < segments; ++i) {
        page.bodySize += h[kPageHeader + i];
        page.packetsEnded += h[kPageHeader + i] < 255;
    }
    return true;
}

struct Stream {
    int rate = 0;
    int64_t preSkip = 0;      // samples before the first one a decoder gives (Opus)
    int64_t maxPerPacket = 0; // the most samples one packet of the codec can hold
    int64_t lastGranule = -1;
    int64_t reach = 0; // the highest granule the stream's pages so far can hold
};

// The sample rate of a stream from its first packet; false for codecs we do not know.
bool identify(const uchar* p, int64_t n, Stream& s)
{
    if (n >= 16 && memcmp(p, "\x01vorbis", 7) == 0) {
        s.rate = int(le32(p + 12));
        s.maxPerPacket = 4096; // half the longest block
    } else if (n >= 12 && memcmp(p, "OpusHead", 8) == 0) {
        s.rate = 48000;
        s.preSkip = p[10] | p[11] << 8;
        s.maxPerPacket = 5760; // 120 ms
    } else if (n >= 40 && memcmp(p, "Speex   ", 8) == 0) {
        s.rate = int(le32(p + 36));
        // Frames of up to 640 samples, as many a packet as the header says (at most 10).
        s.maxPerPacket = 640 * 10;
    } else if (n >= 30 && memcmp(p,
                                 "\x7F"
                                 "FLAC",
                                 5) == 0) {
        const uchar* info = p + 17; // after the mapping header and the block header
        s.rate = info[10] << 12 | info[11] << 4 | info[12] >> 4;
        s.maxPerPacket = 65535; // the largest block
    }
    s.reach = s.preSkip;
    // Rates no encoder writes would turn any granule into an absurd length.
    return s.rate >= 1000 && s.rate <= 1000000;
}

// The serial number of the file's last page.
bool lastSerial(const uchar* data, int64_t size, uint32_t& serial)
{
    const int64_t from = std::max<int64_t>(0, size - 65536);
    for (int64_t at = size - kPageHeader; at >= from; --at) {
        Page page;
        if (readPage(data, size, at, page)) {
            serial = page.serial;
            return true;
        }
    }
    return false;
}

} // namespace

bool measureChainedOgg(QIODevice& file, int64_t& lengthMs)
{
    // A plain file is mapped (the walk touches only page headers); other devices are read.
    auto* plain = qobject_cast<QFile*>(&file);
    QByteArray bytes;
    if (!plain) {
        if (!file.seek(0))
            return false;
        bytes = file.readAll();
    }
    const int64_t size = plain ? plain->size() : bytes.size();
    const uchar* data = size <= 0 ? nullptr
                        : plain   ? plain->map(0, size)
                                  : reinterpret_cast<const uchar*>(bytes.constData());
    if (!data)
        return false;
    Page page;
    uint32_t last = 0;
    // Most files hold one stream: the first and last pages tell without walking the rest.
    if (!readPage(data, size, 0, page) || !lastSerial(data, size, last) || last == page.serial)
        return false;

    std::map<uint32_t, Stream> streams;
    for (int64_t at = 0; readPage(data, size, at, page); at += page.headerSize + page.bodySize) {
        if (page.first) {
            Stream s;
            const int64_t body = std::min(page.bodySize, size - at - page.headerSize);
            if (!identify(data + at + page.headerSize, body, s))
                return false;
            streams[page.serial] = s;
        }
        auto it = streams.find(page.serial);
        if (it == streams.end())
            continue;
        // A granule past what the stream's packets can hold is damage, not audio: the pages
        // before it tell the length.
        Stream& s = it->second;
        s.reach += page.packetsEnded * s.maxPerPacket;
        if (page.granule >= 0 && page.granule <= s.reach) {
            s.lastGranule = page.granule;
            s.reach = page.granule;
        }
    }
    if (streams.size() < 2)
        return false;
    int64_t ms = 0;
    for (const auto& [serial, s] : streams) {
        const int64_t samples = s.lastGranule - s.preSkip;
        if (samples > 0)
            ms += samples / s.rate * 1000 + samples % s.rate * 1000 / s.rate;
    }
    lengthMs = ms;
    return true;
}
