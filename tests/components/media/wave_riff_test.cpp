// Our RIFF WAVE writer and reader: the header is true after every append, a full disk leaves a
// file of whole blocks whose header states them, and damaged headers are refused.

#include "components/media/cWaveRiff.h"

#include "DiskLimit.h"
#include "wave_support.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using wavetest::pcmFormat;

// A 44-byte header and `dataBytes` bytes of samples, as a plain writer would make them.
QByteArray waveBytes(const WaveFormat& f, int dataBytes)
{
    QByteArray h;
    auto u16 = [&](int v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        h.append(b, 2);
    };
    auto u32 = [&](qint64 v) {
        char b[4];
        qToLittleEndian<quint32>(quint32(v), b);
        h.append(b, 4);
    };
    h.append("RIFF");
    // The RIFF size counts everything after its own first 8 bytes: the 36 header bytes that follow
    // plus the samples. With 400 bytes of data that is 436, in a 444-byte file.
    u32(36 + dataBytes);
    h.append("WAVEfmt ");
    // A 16-byte format chunk is plain PCM with no extension, which keeps the header at exactly 44
    // bytes.
    u32(16);
    u16(f.wFormatTag);
    u16(f.nChannels);
    u32(f.nSamplesPerSec);
    u32(f.nAvgBytesPerSec);
    u16(f.nBlockAlign);
    u16(f.wBitsPerSample);
    h.append("data");
    u32(dataBytes);
    // The samples are one repeated byte, so tests can compare what is read back against it.
    return h + QByteArray(dataBytes, '\x11');
}

// Overwrites a little-endian field in place at a byte offset; the damage cases use this to break
// one header field at a time.
void putU32(QByteArray& b, int at, qint64 v)
{
    qToLittleEndian<quint32>(quint32(v), b.data() + at);
}

void putU16(QByteArray& b, int at, int v)
{
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}

// Wraps the bytes in a read-only buffer for ReadRiffWave. On failure `wave` is reset to a default
// RiffWave, and the failure text goes to `why` when one is given.
bool reads(const QByteArray& bytes, RiffWave& wave, QString* why = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const Result<RiffWave> read = ReadRiffWave(buffer);
    wave = read ? read.value() : RiffWave();
    if (!read && why)
        *why = read.failure().text;
    return read.ok();
}

TEST(WaveRiff, ReaderTakesPlainAndChunkedFilesAndRefusesDamagedHeaders)
{
    const WaveFormat f = pcmFormat(2, 44100, 16);
    const QByteArray good = waveBytes(f, 400);
    RiffWave wave;
    ASSERT_TRUE(reads(good, wave));
    // 44 = 12 bytes of RIFF header + 24 of format chunk (8 of chunk header + 16 of body) + 8 of
    // data chunk header.
    EXPECT_EQ(wave.dataOffset, 44);
    EXPECT_EQ(wave.dataSize, 400);
    EXPECT_EQ(wave.format.nChannels, 2);
    EXPECT_EQ(wave.format.nSamplesPerSec, 44100);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);

    // An odd-sized chunk before the samples is skipped with its pad byte.
    QByteArray chunked = good.left(36) + QByteArray("LIST\x03\0\0\0abc\0", 12) + good.mid(36);
    // The LIST chunk goes in at byte 36, before the data chunk. The RIFF size is rewritten to the
    // new length minus 8 so that only the skipped chunk is under test.
    putU32(chunked, 4, chunked.size() - 8);
    ASSERT_TRUE(reads(chunked, wave));
    // 56 = 44 + 12: the chunk's 8-byte header, its 3 bytes and one pad byte.
    EXPECT_EQ(wave.dataOffset, 56);
    EXPECT_EQ(wave.dataSize, 400);

    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    // Field offsets in the good header: 4 RIFF size, 8 WAVE, 12 "fmt ", 16 format size, 22
    // channels, 24 rate, 28 byte rate, 32 block size, 40 data size. For stereo 16-bit the true
    // block size is 4 and the byte rate is 176400, so 3 and 1000 disagree with them.
    const std::vector<Damage> damages = {
        {"no RIFF mark", [](QByteArray& b) { b[0] = 'X'; }},
        {"no WAVE mark", [](QByteArray& b) { b[8] = 'X'; }},
        {"RIFF size past the end", [](QByteArray& b) { putU32(b, 4, b.size()); }},
        {"format chunk too short", [](QByteArray& b) { putU32(b, 16, 12); }},
        {"format chunk past the end", [](QByteArray& b) { putU32(b, 16, 0x7FFFFFF0); }},
        {"zero channels", [](QByteArray& b) { putU16(b, 22, 0); }},
        {"zero rate", [](QByteArray& b) { putU32(b, 24, 0); }},
        {"block size that disagrees", [](QByteArray& b) { putU16(b, 32, 3); }},
        {"byte rate that disagrees", [](QByteArray& b) { putU32(b, 28, 1000); }},
        {"data past the end", [](QByteArray& b) { putU32(b, 40, 401); }},
        {"data size near 4 GB", [](QByteArray& b) { putU32(b, 40, 0xFFFFFFF0); }},
        {"data before format", [](QByteArray& b) { b.replace(12, 4, "junk"); }},
        {"cut inside the header", [](QByteArray& b) { b.truncate(30); }},
        {"cut before the data chunk",
         [](QByteArray& b) {
             b.truncate(36);
             // The file keeps only the header through the format chunk, and its RIFF size is set
             // to the true 36 − 8 = 28. The refusal can then come only from the missing data
             // chunk.
             putU32(b, 4, 28);
         }},
        {"empty", [](QByteArray& b) { b.clear(); }},
    };
    // Each case damages a fresh copy of the good file, so damages never add up. Each refusal must
    // also give a reason.
    for (const Damage& d : damages) {
        QByteArray bytes = good;
        d.apply(bytes);
        QString why;
        EXPECT_FALSE(reads(bytes, wave, &why)) << d.name;
        EXPECT_FALSE(why.isEmpty()) << d.name;
    }
}

// A fresh file open for the writer, in a folder of its own.
struct WriterFile {
    // Members are built in declaration order: the folder first, then the path inside it, then the
    // file on that path. The writer comes last and is not yet bound to the file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("w.wav"));
    QFile file{path};
    WaveRiffWriter writer;
    bool begin(const WaveFormat& format)
    {
        // The file is opened unbuffered and read-write, so each write reaches the file before the
        // test reads it back.
        return file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) &&
               writer.begin(&file, format).ok();
    }
};

TEST(WaveRiff, HeaderStatesTheSamplesAfterEveryAppend)
{
    WriterFile out;
    const QString& path = out.path;
    WaveRiffWriter& writer = out.writer;
    const WaveFormat f = pcmFormat(1, 8000, 8);
    ASSERT_TRUE(out.begin(f));
    RiffWave wave;
    ASSERT_TRUE(wavetest::readWave(path, wave));
    // Right after begin, the file already holds a header that states no data.
    EXPECT_EQ(wave.dataSize, 0);
    // Odd amounts: an 8-bit mono file ends on an odd size and gets its pad byte at the end.
    for (int n : {101, 7, 1, 250}) {
        // With 8-bit mono a block is one byte, so every appended byte counts at once: 101 + 7 + 1
        // + 250 = 359.
        ASSERT_TRUE(writer.append(QByteArray(n, '\x40').constData(), n));
        ASSERT_TRUE(wavetest::readWave(path, wave));
        EXPECT_EQ(wave.dataSize, writer.dataSize());
        // Before finish there is no pad byte, so the file is exactly the header plus the data.
        EXPECT_EQ(QFileInfo(path).size(), 44 + writer.dataSize());
    }
    EXPECT_EQ(writer.dataSize(), 359);
    ASSERT_TRUE(writer.finish());
    out.file.close();
    // finish adds the pad byte after the odd 359 bytes: 360 bytes of data, 404 in all.
    EXPECT_EQ(QFileInfo(path).size(), 44 + 360);
    const QByteArray bytes = testsupport::fileBytes(path);
    // The RIFF size at offset 4 counts the pad byte too: 404 − 8 = 396.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    EXPECT_EQ(wavetest::soxi(path, "-s"), QStringLiteral("359"));
    EXPECT_EQ(wavetest::soxi(path, "-r"), QStringLiteral("8000"));
}

TEST(WaveRiff, StereoBlocksAreNeverSplitAcrossAppends)
{
    WriterFile out;
    const QString& path = out.path;
    WaveRiffWriter& writer = out.writer;
    ASSERT_TRUE(out.begin(pcmFormat(2, 44100, 16)));
    // A stereo 16-bit block is 4 bytes, so the first 3 bytes are held back and nothing is counted.
    // Adding 5 more makes 8, two whole blocks, written in the order they came.
    ASSERT_TRUE(writer.append("\1\2\3", 3));
    EXPECT_EQ(writer.dataSize(), 0);
    ASSERT_TRUE(writer.append("\4\5\6\7\10", 5));
    EXPECT_EQ(writer.dataSize(), 8);
    EXPECT_EQ(testsupport::fileBytes(path).mid(44), QByteArray("\1\2\3\4\5\6\7\10"));
}

// A recording cut back to the time it covers keeps the first whole blocks, and sox reads what the
// header states; cutting to more than the file holds changes nothing.
TEST(WaveRiff, CutKeepsTheFirstWholeBlocks)
{
    WriterFile out;
    const QString& path = out.path;
    WaveRiffWriter& writer = out.writer;
    ASSERT_TRUE(out.begin(pcmFormat(2, 8000, 16)));
    QByteArray samples;
    // char(i) wraps past 255; the distinct bytes let the check below see that exactly the first
    // 200 were kept.
    for (int i = 0; i < 400; ++i)
        samples.append(char(i));
    ASSERT_TRUE(writer.append(samples.constData(), samples.size()));
    ASSERT_TRUE(writer.append("\1\2", 2)); // half a block, still waiting
    // A cut past the 400 bytes written leaves 400. The two held-back bytes are not part of the
    // data.
    ASSERT_TRUE(writer.cut(1000));
    EXPECT_EQ(writer.dataSize(), 400);
    // 203 is rounded down to 200, the last whole 4-byte block boundary.
    ASSERT_TRUE(writer.cut(203));
    EXPECT_EQ(writer.dataSize(), 200);
    ASSERT_TRUE(writer.finish());
    out.file.close();
    EXPECT_EQ(QFileInfo(path).size(), 44 + 200);
    EXPECT_EQ(testsupport::fileBytes(path).mid(44), samples.left(200));
    // 200 bytes / 4 bytes per stereo 16-bit frame = 50 samples.
    EXPECT_EQ(wavetest::soxi(path, "-s"), QStringLiteral("50"));
}

TEST(WaveRiff, FullDiskLeavesWholeBlocksThatTheHeaderStates)
{
    WriterFile out;
    const QString& path = out.path;
    WaveRiffWriter& writer = out.writer;
    ASSERT_TRUE(out.begin(pcmFormat(2, 22050, 16)));
    // The loop below runs only while `appended` is true, so it stops at the first failed append
    // and keeps that failure.
    Result<> appended;
    {
        // A limit that falls inside a block.
        testsupport::DiskLimit disk(44 + 1000 + 2);
        // Each 300-byte append is 75 whole blocks. The limit leaves room for 1002 data bytes:
        // three appends reach 900, and the fourth fits 102. Only the 100 bytes that make whole
        // blocks may stay.
        const QByteArray chunk(300, '\x22');
        for (int i = 0; i < 10 && appended; ++i)
            appended = writer.append(chunk.constData(), chunk.size());
    }
    ASSERT_FALSE(appended);
    EXPECT_FALSE(appended.failure().text.isEmpty());
    // Nothing more is taken once the file has failed.
    EXPECT_FALSE(writer.append("abcd", 4));
    out.file.close();
    RiffWave wave;
    ASSERT_TRUE(wavetest::readWave(path, wave));
    // 1000 bytes make 250 stereo 16-bit frames, which is what sox reports below.
    EXPECT_EQ(wave.dataSize, 1000);
    EXPECT_EQ(QFileInfo(path).size(), 44 + 1000);
    EXPECT_EQ(wavetest::soxi(path, "-s"), QStringLiteral("250"));
}

} // namespace

namespace {

TEST(WaveRiff, SamplesDeviceReadsTheDataChunkAndEndsWhereTheFileEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.wav"));
    // A data chunk of 400 filler bytes at offset 44, followed by a 12-byte LIST chunk.
    QByteArray bytes = waveBytes(pcmFormat(1, 8000, 16), 400);
    bytes.append("LIST\x04\0\0\0tail", 12); // after the samples: never played
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    auto open = [&path] {
        auto file = std::make_unique<QFile>(path);
        EXPECT_TRUE(file->open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        return file;
    };
    // The device takes the opened file and exposes only the 400 bytes that start at offset 44.
    WaveSamplesDevice samples(open(), 44, 400);
    ASSERT_TRUE(samples.open(QIODevice::ReadOnly));
    EXPECT_EQ(samples.size(), 400);
    // Reads return only filler bytes; the LIST chunk past byte 444 never appears.
    EXPECT_EQ(samples.read(150), QByteArray(150, '\x11'));
    EXPECT_EQ(samples.readAll(), QByteArray(250, '\x11'));
    EXPECT_TRUE(samples.atEnd());

    // Cut shorter while it is read: it ends where the file now ends.
    WaveSamplesDevice cut(open(), 44, 400);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(cut.read(100).size(), 100);
    // The file now ends 160 bytes into the data. After the 100 already read, 60 remain, and the
    // size shrinks to 160.
    ASSERT_TRUE(QFile::resize(path, 44 + 160));
    EXPECT_EQ(cut.readAll().size(), 60);
    EXPECT_TRUE(cut.atEnd());
    EXPECT_EQ(cut.size(), 160);
}

} // namespace
