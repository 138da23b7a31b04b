/*
 * Reads and writes the RIFF WAVE layout used for recordings: a 12-byte RIFF header, a format chunk
 * and a data chunk. ReadRiffWave walks the chunks from offset 12, checks each declared size
 * against the file, and returns the format and where the samples lie. WaveRiffWriter lays down a
 * fixed 44-byte header in begin. After that, append, cut and finish change the samples and rewrite
 * the size fields at offsets 4 and 40. The first failure is kept and returned by later append, cut
 * and finish calls until begin resets it. WaveSamplesDevice exposes a byte range of a file as a
 * read-only device.
 */
#include "components/media/cWaveRiff.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <utility>

namespace {

// The largest value the 32-bit RIFF size field can hold; append refuses data that would push the
// RIFF size past it.
constexpr qint64 kMaxRiffSize = 0xFFFFFFFFLL;

void putU16(char* p, int v)
{
    qToLittleEndian<quint16>(quint16(v), p);
}

void putU32(char* p, qint64 v)
{
    qToLittleEndian<quint32>(quint32(v), p);
}

quint16 u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Every reader refusal carries EINVAL and the reason text, tagged with the WaveRiff source.
Failure refuse(const char* reason)
{
    return Failure{EINVAL, QString::fromLatin1(reason), FailureSource("WaveRiff")};
}

} // namespace

bool IsPlainPcm(const WaveFormat& f)
{
    if (f.wFormatTag != kWaveFormatPcm || (f.nChannels != 1 && f.nChannels != 2))
        return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)
        return false;
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return false;
    // Block align must equal the bytes of one frame, and the byte rate must equal one second of
    // frames: for 2 channels of 16 bits at 44100 Hz, 4 and 176400.
    return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nAvgBytesPerSec == f.nBlockAlign * f.nSamplesPerSec;
}

Result<RiffWave> ReadRiffWave(QIODevice& device, bool anyPcm)
{
    RiffWave wave;
    // Taken before reading, so every declared size can be measured against the real length.
    const qint64 fileSize = device.size();
    if (!device.seek(0))
        return refuse("the file cannot be read");
    const QByteArray head = device.read(12);
    // A read shorter than 12 bytes, a missing RIFF tag or a form type other than WAVE all end
    // here.
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return refuse("no RIFF WAVE header");
    // A missing pad byte after an odd last chunk is common and harmless.
    const qint64 riffEnd = 8 + qint64(u32(head, 4));
    // The RIFF size counts from offset 8, and one byte past the file is allowed for a missing pad.
    // A 1001-byte file whose RIFF size is 994 gives riffEnd 1002 and is taken; a RIFF size of 995
    // gives 1003 and is refused.
    if (riffEnd > fileSize + 1)
        return refuse("the RIFF size is larger than the file");
    // Chunks are walked only up to the nearer of the RIFF end and the file end, so the allowed
    // extra byte is never read.
    const qint64 end = qMin(riffEnd, fileSize);
    bool haveFormat = false;
    qint64 at = 12;
    // Each step needs a full 8-byte chunk header, a 4-byte tag and a 32-bit little-endian size;
    // fewer trailing bytes end the walk.
    while (at + 8 <= end) {
        if (!device.seek(at))
            return refuse("the file cannot be read");
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            return refuse("the file cannot be read");
        const qint64 size = u32(chunk, 4);
        const qint64 body = at + 8;
        // A chunk body must fit before end, so dataOffset plus dataSize never points past the
        // file.
        if (body + size > end)
            return refuse("a chunk is larger than the file");
        // Only the first 16 bytes of the format chunk are read; anything after them is skipped
        // with the rest of the chunk.
        if (chunk.startsWith("fmt ")) {
            if (size < 16)
                return refuse("the format chunk is too short");
            const QByteArray f = device.read(16);
            if (f.size() < 16)
                return refuse("the file cannot be read");
            WaveFormat& w = wave.format;
            w.wFormatTag = int16_t(u16(f, 0));
            w.nChannels = int16_t(u16(f, 2));
            w.nSamplesPerSec = int32_t(u32(f, 4));
            w.nAvgBytesPerSec = int32_t(u32(f, 8));
            w.nBlockAlign = int16_t(u16(f, 12));
            w.wBitsPerSample = int16_t(u16(f, 14));
            // The fields are stored as signed, so a value with its top bit set arrives negative
            // and is refused here.
            if (w.nChannels <= 0 || w.nSamplesPerSec <= 0 || w.nAvgBytesPerSec <= 0 ||
                w.nBlockAlign <= 0)
                return refuse("the format chunk holds zero or negative values");
            // Non-PCM tags pass this check; PCM must have the plain shape unless anyPcm is set.
            if (!anyPcm && w.wFormatTag == kWaveFormatPcm && !IsPlainPcm(w))
                return refuse("the PCM format is inconsistent or not supported");
            haveFormat = true;
        } else if (chunk.startsWith("data")) {
            // The walk stops at the first data chunk, so the format must already be known when it
            // is met.
            if (!haveFormat)
                return refuse("the data chunk comes before the format chunk");
            wave.dataOffset = body;
            wave.dataSize = size;
            return wave;
        }
        // A body of odd size is followed by a pad byte: a 9-byte chunk at 12 puts the next one at
        // 12 + 8 + 9 + 1 = 30.
        at = body + size + (size & 1);
    }
    return refuse(haveFormat ? "no data chunk" : "no format chunk");
}

Result<> WaveRiffWriter::begin(QFile* file, const WaveFormat& format)
{
    m_file = file;
    m_format = format;
    m_dataSize = 0;
    m_partial.clear();
    m_failure = Failure();
    // The header starts with data size 0 and RIFF size 36 (44 minus the 8 bytes of RIFF tag and
    // size), so the file is a valid empty WAVE from the first write.
    QByteArray h(int(kWaveHeaderSize), '\0');
    char* p = h.data();
    memcpy(p, "RIFF", 4);
    putU32(p + 4, kWaveHeaderSize - 8);
    memcpy(p + 8, "WAVEfmt ", 8);
    putU32(p + 16, 16);
    putU16(p + 20, format.wFormatTag);
    putU16(p + 22, format.nChannels);
    putU32(p + 24, format.nSamplesPerSec);
    putU32(p + 28, format.nAvgBytesPerSec);
    putU16(p + 32, format.nBlockAlign);
    putU16(p + 34, format.wBitsPerSample);
    memcpy(p + 36, "data", 4);
    putU32(p + 40, 0);
    if (!file->seek(0) || file->write(h) != h.size())
        return fail(QStringLiteral("the header cannot be written"));
    return {};
}

Result<> WaveRiffWriter::usable() const
{
    if (failed())
        return m_failure;
    if (!m_file)
        return Failure{EBADF, QStringLiteral("the file cannot be written"),
                       FailureSource("WaveRiff")};
    return {};
}

Result<> WaveRiffWriter::append(const char* data, qint64 size)
{
    if (Result<> writable = usable(); !writable)
        return writable;
    // A zero or negative block align is treated as 1, so every byte counts as a whole block.
    const int block = qMax<int>(1, m_format.nBlockAlign);
    m_partial.append(data, size);
    // Only whole blocks are written, and the rest waits in m_partial. With 4-byte blocks, 3 bytes
    // waiting and 6 appended, 8 bytes are written and 1 waits.
    const qint64 whole = m_partial.size() / block * block;
    if (whole == 0)
        return {};
    // Checked before writing, so a refused append leaves the file and its header unchanged.
    if (kWaveHeaderSize - 8 + m_dataSize + whole > kMaxRiffSize)
        return fail(QStringLiteral("the file has reached the largest size a WAVE file can have"));
    const qint64 written = m_file->write(m_partial.constData(), whole);
    if (written != whole) {
        // Keep what reached the disk in whole blocks, and nothing after them.
        const qint64 landed = qMax<qint64>(0, m_file->size() - kWaveHeaderSize - m_dataSize);
        // The bytes that landed are measured from the file's size, capped at this write and
        // rounded down to whole blocks. The file is then cut to exactly that, and the header is
        // rewritten to match.
        m_dataSize += qMin(landed, whole) / block * block;
        m_file->resize(kWaveHeaderSize + m_dataSize);
        writeSizes();
        return fail(m_file->errorString());
    }
    m_partial.remove(0, int(whole));
    m_dataSize += whole;
    // writeSizes also seeks back to the end of the samples, where the next append writes.
    if (!writeSizes())
        return fail(m_file->errorString());
    return {};
}

Result<> WaveRiffWriter::cut(qint64 dataSize)
{
    if (Result<> writable = usable(); !writable)
        return writable;
    const int block = qMax<int>(1, m_format.nBlockAlign);
    // Waiting broken bytes are dropped even when no whole block is removed.
    m_partial.clear();
    // The new size is rounded down to whole blocks and never exceeds the current one. With 4-byte
    // blocks and 100 bytes held, cut(50) keeps 48 and cut(200) changes nothing.
    const qint64 kept = qBound<qint64>(0, dataSize / block * block, m_dataSize);
    if (kept == m_dataSize)
        return {};
    // The header first: at no moment does it claim more than the file holds.
    m_dataSize = kept;
    if (!writeSizes() || !m_file->resize(kWaveHeaderSize + kept))
        return fail(m_file->errorString());
    return {};
}

Result<> WaveRiffWriter::finish()
{
    if (failed())
        return m_failure;
    // An even data size needs no pad, and without a file there is nothing to do.
    if (!m_file || (m_dataSize & 1) == 0)
        return {};
    // The pad byte belongs to the chunk but not to its size; the RIFF size counts it.
    if (!m_file->seek(kWaveHeaderSize + m_dataSize) || m_file->write("\0", 1) != 1)
        return fail(m_file->errorString());
    char riff[4];
    // Only the RIFF size is rewritten. With 101 data bytes, offset 4 gets 36 + 101 + 1 = 138,
    // while the data size at offset 40 stays 101.
    putU32(riff, kWaveHeaderSize - 8 + m_dataSize + 1);
    if (!m_file->seek(4) || m_file->write(riff, 4) != 4)
        return fail(m_file->errorString());
    return {};
}

bool WaveRiffWriter::writeSizes()
{
    char riff[4];
    char data[4];
    putU32(riff, kWaveHeaderSize - 8 + m_dataSize);
    putU32(data, m_dataSize);
    const qint64 end = kWaveHeaderSize + m_dataSize;
    // Offset 4 holds the RIFF size and offset 40 the data size; the final seek leaves the position
    // at the end of the samples.
    return m_file->seek(4) && m_file->write(riff, 4) == 4 && m_file->seek(40) &&
           m_file->write(data, 4) == 4 && m_file->seek(end);
}

Failure WaveRiffWriter::fail(const QString& what)
{
    // Only the first failure is kept. An empty reason is replaced, because failed() tests the text
    // for emptiness and an empty one would read as no failure.
    if (!failed())
        m_failure =
            Failure{EIO, what.isEmpty() ? QStringLiteral("the file cannot be written") : what,
                    FailureSource("WaveRiff")};
    return m_failure;
}

WaveSamplesDevice::WaveSamplesDevice(std::unique_ptr<QFile> file, qint64 offset, qint64 size)
    : m_file(std::move(file)), m_offset(offset), m_size(size)
{
}

WaveSamplesDevice::~WaveSamplesDevice() = default;

qint64 WaveSamplesDevice::readData(char* data, qint64 maxSize)
{
    // Reads are bounded by m_size, so nothing past the data chunk is returned; the device's
    // positions are relative to m_offset in the file.
    const qint64 wanted = qMin(maxSize, m_size - pos());
    if (wanted <= 0)
        return 0;
    // A failed seek counts as got = -1, which shrinks m_size to the current position. size() then
    // reports where the samples really ended, and later reads return 0.
    const qint64 got = m_file->seek(m_offset + pos()) ? m_file->read(data, wanted) : -1;
    if (got < wanted) {
        // The file ends before its header said: the samples end here.
        m_size = pos() + qMax<qint64>(got, 0);
    }
    return qMax<qint64>(got, 0);
}
