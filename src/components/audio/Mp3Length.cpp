#include "components/audio/Mp3Length.h"

#include "components/audio/Id3v2Skip.h"

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <vector>

namespace {

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Reads the whole file region by region; MP3 files are small enough to walk in one pass.
class Reader {
public:
    explicit Reader(QIODevice& f) : m_file(f) {}
    // Makes [pos, pos + n) available; false past the end.
    const uint8_t* at(int64_t pos, int n)
    {
        if (pos < m_base || pos + n > m_base + int64_t(m_buf.size())) {
            if (!m_file.seek(pos))
                return nullptr;
            m_base = pos;
            m_buf.resize(std::max<int64_t>(n, 1 << 16));
            const qint64 got =
                m_file.read(reinterpret_cast<char*>(m_buf.data()), qint64(m_buf.size()));
            m_buf.resize(size_t(std::max<qint64>(got, 0)));
            if (int64_t(m_buf.size()) < n)
                return nullptr;
        }
        return m_buf.data() + (pos - m_base);
    }

private:
    QIODevice& m_file;
    std::vector<uint8_t> m_buf;
    int64_t m_base = 0;
};

} // namespace

bool parseMpegFrameHeader(const uint8_t* p, MpegFrameHeader& h)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    static const int rates[3] = {44100, 48000, 32000};
    static const int bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const bool mpeg1 = h.version == 1;
    h.bitrate = bitrates[mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000;
    h.sampleRate = rates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.length = (12 * h.bitrate / h.sampleRate + padding) * 4;
    } else {
        h.samplesPerFrame = (h.layer == 3 && !mpeg1) ? 576 : 1152;
        h.length = h.samplesPerFrame / 8 * h.bitrate / h.sampleRate + padding;
    }
    return h.length >= 4;
}

namespace {

// Where the audio ends: before an ID3v1 tag, else at the end of the file.
int64_t audioEnd(Reader& r, int64_t size)
{
    if (size >= 128) {
        const uint8_t* t = r.at(size - 128, 3);
        if (t && t[0] == 'T' && t[1] == 'A' && t[2] == 'G')
            return size - 128;
    }
    return size;
}

// The first frame from `pos` on whose successor is also a frame header (a lone 0xFF Ex is noise);
// false when none starts within 1 MB.
bool findFirstFrame(Reader& r, int64_t& pos, int64_t end, MpegFrameHeader& first)
{
    const int64_t scanLimit = std::min<int64_t>(end, pos + (1 << 20));
    for (;; ++pos) {
        if (pos + 4 > scanLimit)
            return false;
        const uint8_t* p = r.at(pos, 4);
        if (!p)
            return false;
        if (!parseMpegFrameHeader(p, first))
            continue;
        MpegFrameHeader second;
        const uint8_t* q = r.at(pos + first.length, 4);
        if (pos + first.length == end ||
            (q && parseMpegFrameHeader(q, second) && second.sampleRate == first.sampleRate &&
             second.layer == first.layer))
            return true;
    }
}

// What a summary frame at the start of a layer III stream settles.
struct Summary {
    bool counted = false; // `samples` is the length
    int64_t samples = 0;
    int64_t walkFrom = 0; // otherwise the frames are walked from here,
    int64_t skipped = 0;  // less the samples the decoder drops at the start
};

// A Xing/Info frame sits after the side information of the first frame.
Summary readXingFrame(Reader& r, const MpegFrameHeader& first, int64_t pos, int64_t end)
{
    Summary summary;
    summary.walkFrom = pos;
    const int side =
        first.version == 1 ? (first.channels == 1 ? 17 : 32) : (first.channels == 1 ? 9 : 17);
    for (int off : {4 + side, 4 + side + 2}) {
        const uint8_t* x = r.at(pos + off, 120 + 36);
        if (!x || !((x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g') ||
                    (x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o')))
            continue;
        const uint32_t flags = be32(x + 4);
        if (!(flags & 1))
            return summary;
        const int64_t frames = be32(x + 8);
        // A count the file cannot hold (every frame at the lowest bitrate) is damage: walk.
        const int lowest = first.version == 1 ? 32000 : 8000;
        const int64_t smallest = first.samplesPerFrame / 8 * lowest / first.sampleRate;
        if (frames <= 0 || frames * smallest > end - pos)
            return summary;
        // A stream size, or the frames of a constant bitrate, that needs more bytes than
        // the file holds: the file was cut, and the header gives way to the frames present.
        const bool constant = x[0] == 'I';
        const int64_t needed = (flags & 2) ? int64_t(be32(x + 12))
                               : constant  ? frames * first.length
                                           : 0;
        const bool cut = needed - first.length > end - pos;
        int at = 8 + 4;
        if (flags & 2)
            at += 4;
        if (flags & 4)
            at += 100;
        if (flags & 8)
            at += 4;
        // A LAME extension (also written by FFmpeg, under its own name) gives the encoder
        // delay and padding, which decoders drop.
        int64_t delay = 0, padding = 0;
        const uint8_t* lame = x + at;
        const QByteArray encoder(reinterpret_cast<const char*>(lame), 4);
        if (encoder == "LAME" || encoder == "Lavf" || encoder == "Lavc") {
            const uint8_t* d = lame + 21;
            delay = (d[0] << 4) | (d[1] >> 4);
            padding = ((d[1] & 0x0F) << 8) | d[2];
        }
        if (cut) {
            // The info frame itself holds no sound; the lost end takes its padding along.
            summary.walkFrom = pos + first.length;
            summary.skipped = delay;
            return summary;
        }
        summary.counted = true;
        summary.samples = std::max<int64_t>(0, frames * first.samplesPerFrame - delay - padding);
        return summary;
    }
    return summary;
}

// The frame count of a VBRI frame at offset 36 of the frame at `pos`, when the file can hold it.
bool readVbriFrame(Reader& r, const MpegFrameHeader& first, int64_t pos, int64_t end,
                   int64_t& samples)
{
    const uint8_t* v = r.at(pos + 36, 18);
    if (!v || !(v[0] == 'V' && v[1] == 'B' && v[2] == 'R' && v[3] == 'I'))
        return false;
    const int64_t frames = be32(v + 14);
    const int64_t smallest = first.samplesPerFrame / 8 * 8000 / first.sampleRate;
    if (frames <= 0 || frames * smallest > end - pos)
        return false;
    samples = frames * first.samplesPerFrame;
    return true;
}

// The frames of the stream from `pos` on, resynchronising after damage.
int64_t countFrames(Reader& r, const MpegFrameHeader& first, int64_t pos, int64_t end)
{
    int64_t frames = 0;
    while (pos + 4 <= end) {
        const uint8_t* p = r.at(pos, 4);
        MpegFrameHeader h;
        if (p && parseMpegFrameHeader(p, h) && h.sampleRate == first.sampleRate &&
            h.layer == first.layer) {
            if (pos + h.length > end)
                break;
            ++frames;
            pos += h.length;
            continue;
        }
        if (p && p[0] == 'T' && p[1] == 'A' && p[2] == 'G')
            break;
        ++pos;
    }
    return frames;
}

} // namespace

namespace {

bool measureFrames(Reader& r, int64_t pos, int64_t end, Mp3Length& result)
{
    MpegFrameHeader first;
    if (!findFirstFrame(r, pos, end, first))
        return false;
    result.sampleRate = first.sampleRate;
    result.channels = first.channels;

    Summary summary;
    summary.walkFrom = pos;
    if (first.layer == 3) {
        summary = readXingFrame(r, first, pos, end);
        if (!summary.counted && readVbriFrame(r, first, summary.walkFrom, end, summary.samples))
            summary.counted = true;
    }
    if (summary.counted) {
        result.samples = summary.samples;
        return true;
    }
    // No summary frame (or one the file cannot hold): walk the headers.
    const int64_t frames = countFrames(r, first, summary.walkFrom, end);
    result.samples = std::max<int64_t>(0, frames * first.samplesPerFrame - summary.skipped);
    return frames > 0;
}

} // namespace

bool measureMp3(QIODevice& file, Mp3Length& result)
{
    const Id3v2Skip tags = skipId3v2Tags(file);
    if (tags.truncated)
        return false;
    Reader r(file);
    return measureFrames(r, tags.audioStart, audioEnd(r, file.size()), result);
}

bool measureMpegFrames(QIODevice& file, int64_t start, int64_t end, Mp3Length& result)
{
    if (start < 0 || end <= start)
        return false;
    Reader r(file);
    return measureFrames(r, start, std::min<int64_t>(end, file.size()), result);
}
