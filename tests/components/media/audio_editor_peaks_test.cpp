// The waveform's peaks read straight from PCM WAVs against the decoder's per-sample pass: every
// stored sample format, odd views (more columns than samples, one column), NaNs and signed zeros,
// and headers the decoder reads otherwise than they say.

#include "components/media/cAudioEditorPeaks.h"

#include "audio_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct View {
    int64_t first;
    int64_t count; // -1: the whole file
    int columns;
};

// Both ways over the same views: equal peaks, column for column, and the same length.
void expectSamePeaks(const QString& path, const std::vector<View>& views)
{
    std::atomic<bool> abort{false};
    int64_t total = -1;
    {
        PeakColumns probe(0, 0, 1);
        ASSERT_TRUE(DecodePeaks(path, probe, abort, &total).isEmpty());
    }
    ASSERT_EQ(total, audiotest::decodedSamples(path));
    for (const View& v : views) {
        const int64_t count = v.count < 0 ? total : v.count;
        SCOPED_TRACE(testing::Message() << v.first << "+" << count << " in " << v.columns);
        PeakColumns slow(v.first, count, v.columns);
        PeakColumns fast(v.first, count, v.columns);
        int64_t slowTotal = -1;
        int64_t fastTotal = -1;
        const bool whole = v.count < 0;
        ASSERT_TRUE(DecodePeaks(path, slow, abort, whole ? &slowTotal : nullptr).isEmpty());
        ASSERT_TRUE(ScanPeaks(path, fast, abort, whole ? &fastTotal : nullptr).isEmpty());
        EXPECT_EQ(fastTotal, slowTotal);
        int drawn = 0;
        for (int c = 0; c < v.columns; ++c) {
            // Bit for bit, so that a -0 for a 0 shows too.
            ASSERT_EQ(std::signbit(fast.min(c)), std::signbit(slow.min(c))) << c;
            ASSERT_EQ(fast.min(c), slow.min(c)) << c;
            ASSERT_EQ(fast.max(c), slow.max(c)) << c;
            drawn += slow.min(c) <= slow.max(c);
        }
        EXPECT_GT(drawn, 0);
    }
}

// A WAV built byte by byte: the header's data size may differ from the samples that follow.
QByteArray wavBytes(int16_t tag, int channels, int bits, const QByteArray& samples,
                    qint64 statedDataSize)
{
    QByteArray b(44, '\0');
    char* p = b.data();
    const int block = channels * bits / 8;
    memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + samples.size()), p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(quint16(tag), p + 20);
    qToLittleEndian<quint16>(quint16(channels), p + 22);
    qToLittleEndian<quint32>(8000, p + 24);
    qToLittleEndian<quint32>(quint32(8000 * block), p + 28);
    qToLittleEndian<quint16>(quint16(block), p + 32);
    qToLittleEndian<quint16>(quint16(bits), p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(statedDataSize), p + 40);
    return b + samples;
}

TEST(PeakColumnsTest, ColumnStartsBoundTheColumnsSamplesFallIn)
{
    const View table[] = {{0, 1000, 7}, {123, 5, 40}, {10, 317, 317}, {0, 1, 1}, {5, 99, 1}};
    for (const View& v : table) {
        SCOPED_TRACE(testing::Message() << v.first << "+" << v.count << " in " << v.columns);
        const PeakColumns peaks(v.first, v.count, v.columns);
        EXPECT_EQ(peaks.columnStart(0), v.first);
        EXPECT_EQ(peaks.columnStart(v.columns), v.first + v.count);
        for (int64_t s = v.first; s < v.first + v.count; ++s) {
            const int c = peaks.columnOf(s);
            ASSERT_LE(peaks.columnStart(c), s) << s;
            ASSERT_GT(peaks.columnStart(c + 1), s) << s;
        }
    }
}

TEST(AudioEditorPeaksTest, EveryPcmFormatGivesTheDecodersPeaks)
{
    QTemporaryDir dir;
    const struct {
        const char* codec;
        int channels;
    } formats[] = {
        {"pcm_u8", 1},    {"pcm_s16le", 2}, {"pcm_s24le", 2},
        {"pcm_s32le", 3}, {"pcm_f32le", 2}, {"pcm_f64le", 1},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.codec);
        const QString path = audiotest::makeSignal(
            dir.filePath(QStringLiteral("%1.wav").arg(QLatin1String(f.codec))),
            QStringLiteral("aevalsrc=0.9*sin(2*PI*431*t)*sin(2*PI*3*t)|0.7*sin(2*PI*1117*t)|"
                           "0.5*sin(2*PI*77*t):s=22050:d=3.1"),
            f.channels, {"-c:a", f.codec});
        ASSERT_FALSE(path.isEmpty());
        expectSamePeaks(path, {{0, -1, 317}, {0, -1, 1}, {1234, 40000, 97}, {60000, 30, 200}});
    }
    // sox writes the extensible header for 24 bits and more than two channels.
    const QString ext = dir.filePath(QStringLiteral("ext.wav"));
    ASSERT_FALSE(
        audiotest::run("sox", {"-n", "-b", "24", "-e", "signed", ext, "synth", "1.3", "sine", "440",
                               "sine", "300", "sine", "900", "channels", "3"})
            .isNull());
    expectSamePeaks(ext, {{0, -1, 250}, {999, 12345, 64}});
}

TEST(AudioEditorPeaksTest, SpecialFloatsAndMisleadingHeadersGiveTheDecodersPeaks)
{
    QTemporaryDir dir;
    // Float samples with NaNs, infinities and zeros of both signs, in runs that fill columns.
    QByteArray floats;
    const float special[] = {0.0f,   -0.0f, std::numeric_limits<float>::quiet_NaN(),
                             0.25f,  -0.5f, std::numeric_limits<float>::infinity(),
                             -0.0f,  0.0f,  std::numeric_limits<float>::quiet_NaN(),
                             -0.75f, 0.5f,  -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 400; ++i) {
        const float v = special[(i * 7 + i / 13) % 12];
        floats.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    const QString nan = audiotest::writeFile(dir.filePath(QStringLiteral("nan.wav")),
                                             wavBytes(3, 2, 32, floats, floats.size()));
    expectSamePeaks(nan, {{0, -1, 40}, {0, -1, 150}, {0, -1, 300}, {17, 33, 5}});

    QByteArray pcm;
    for (int i = 0; i < 9001; ++i) {
        const int16_t v = int16_t((i * 7919) % 65536 - 32768);
        pcm.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    const struct {
        const char* name;
        qint64 stated;
    } headers[] = {
        {"longer.wav", pcm.size() + 4000}, // more than the file holds
        {"streamed.wav", 0},               // size left at 0 by a writer that could not seek
        {"broken.wav", pcm.size() - 1},    // a last block cut short
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.name);
        const QString path = audiotest::writeFile(dir.filePath(QLatin1String(h.name)),
                                                  wavBytes(1, 2, 16, pcm, h.stated));
        expectSamePeaks(path, {{0, -1, 211}, {100, 3000, 77}});
    }
}

} // namespace
