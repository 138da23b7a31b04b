// APE encoder: every level, bit depth and channel layout must decode to exactly the input in
// decoders we did not write (FFmpeg with its frame CRC check; JMAC, which also checks the MD5),
// whatever the length, the chunking of the input or the state of the disk.

#include "ape_support.h"

#include "components/ape/ApeEncoder.h"
#include "components/ape/ApeFileSink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace apetest;

namespace {

const int kLevels[] = {ApeEncoder::kFast, ApeEncoder::kNormal, ApeEncoder::kHigh,
                       ApeEncoder::kExtraHigh, ApeEncoder::kSlow};

// One frame of each kind, then a short last frame: silent, pseudo-stereo and one-channel-silent
// frames get their own frame flags, and the last frame is not a whole frame.
const std::vector<Signal> kEveryFrameKind = {
    Signal::Silence, Signal::Square,    Signal::Noise,     Signal::ToneNoise,
    Signal::Equal,   Signal::Ch0Silent, Signal::Ch1Silent, Signal::QuietTones};
// Short frames, yet long enough that the NN filters' history window (4096 entries past the
// order) slides back twice within a frame, at no multiple of the frame.
constexpr uint32_t kShortFrame = 9000;

QByteArray withTail(QByteArray pcm, int bits, int channels, uint32_t tailBlocks)
{
    pcm += makePcm({Signal::Noise}, tailBlocks, bits, channels, 99);
    return pcm;
}

std::string caseName(int level, int bits, int channels)
{
    return "level " + std::to_string(level) + ", " + std::to_string(bits) + " bit, " +
           std::to_string(channels) + " ch";
}

} // namespace

TEST(ApeEncoder, EveryLevelDepthAndLayoutDecodesExactlyInFfmpeg)
{
    QTemporaryDir dir;
    for (int bits : {8, 16, 24}) {
        for (int channels : {1, 2}) {
            const QByteArray pcm = withTail(makePcm(kEveryFrameKind, kShortFrame, bits, channels),
                                            bits, channels, 1234);
            for (int level : kLevels) {
                SCOPED_TRACE(caseName(level, bits, channels));
                EncodeOptions o;
                o.level = level;
                o.bits = bits;
                o.channels = channels;
                o.blocksPerFrame = kShortFrame;
                ApeEncoder::Result result;
                const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o, &result));
                const Decoded d = decodeWithFfmpeg(path, bits);
                EXPECT_EQ(d.messages, QString());
                EXPECT_TRUE(d.pcm == pcm) << "decoded " << d.pcm.size() << " of " << pcm.size();
                EXPECT_EQ(result.frames, 9u);
                EXPECT_EQ(result.blocks, 8u * kShortFrame + 1234);
                // Full-scale 24-bit noise is the one case where Slow steps down (see below).
                if (!(bits == 24 && level == ApeEncoder::kSlow)) {
                    EXPECT_EQ(result.level, level);
                }
                EXPECT_EQ(result.arithmeticSensitiveFrames, 0u);
            }
        }
    }
}

TEST(ApeEncoder, StandardFrameSizesWithWholeAndPartialLastFrames)
{
    QTemporaryDir dir;
    struct Case {
        int level;
        uint64_t blocks;
        uint32_t frames;
        int bits = 16;
        int channels = 2;
    };
    // The usual frame sizes are 73728 blocks (Fast to High), 4x that (Extra high), 16x (Slow).
    const Case cases[] = {{ApeEncoder::kFast, 2 * 73728 + 77, 3},
                          {ApeEncoder::kFast, 73728, 1},
                          {ApeEncoder::kNormal, 1, 1},
                          {ApeEncoder::kHigh, 73729, 2},
                          {ApeEncoder::kExtraHigh, 5000, 1},
                          {ApeEncoder::kSlow, 5000, 1},
                          {ApeEncoder::kNormal, 73728 + 100, 2, 24, 2},
                          {ApeEncoder::kHigh, 73728 + 100, 2, 16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.level, c.bits, c.channels) + " with " + std::to_string(c.blocks) +
                     " blocks");
        const QByteArray pcm =
            makePcm({Signal::ToneNoise}, static_cast<uint32_t>(c.blocks), c.bits, c.channels);
        EncodeOptions o;
        o.level = c.level;
        o.bits = c.bits;
        o.channels = c.channels;
        ApeEncoder::Result result;
        const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o, &result));
        EXPECT_EQ(result.frames, c.frames);
        const Decoded d = decodeWithFfmpeg(path, c.bits);
        EXPECT_EQ(d.messages, QString());
        EXPECT_TRUE(d.pcm == pcm) << "decoded " << d.pcm.size() << " of " << pcm.size();
        QByteArray probe;
        ASSERT_TRUE(run("ffprobe",
                        {"-v", "error", "-show_entries",
                         "stream=duration_ts,sample_rate,channels,bits_per_raw_sample", "-of",
                         "default=nw=1", path},
                        &probe));
        EXPECT_TRUE(probe.contains("duration_ts=" + QByteArray::number(c.blocks))) << probe.data();
        EXPECT_TRUE(probe.contains("sample_rate=44100")) << probe.data();
    }
}

TEST(ApeEncoder, JmacDecodesAndVerifiesTheChecksum)
{
    if (!haveJmac())
        GTEST_SKIP() << "JMAC (libjmac-java) is not installed";
    QTemporaryDir dir;
    struct Case {
        int level;
        int bits;
        int channels;
    };
    const Case cases[] = {{ApeEncoder::kFast, 16, 2},      {ApeEncoder::kNormal, 8, 1},
                          {ApeEncoder::kHigh, 24, 2},      {ApeEncoder::kExtraHigh, 16, 1},
                          {ApeEncoder::kExtraHigh, 24, 2}, {ApeEncoder::kSlow, 16, 2},
                          {ApeEncoder::kSlow, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.level, c.bits, c.channels));
        const QByteArray pcm = withTail(makePcm(kEveryFrameKind, kShortFrame, c.bits, c.channels),
                                        c.bits, c.channels, 555);
        EncodeOptions o;
        o.level = c.level;
        o.bits = c.bits;
        o.channels = c.channels;
        o.blocksPerFrame = kShortFrame;
        const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o));
        EXPECT_TRUE(decodeWithJmac(path) == pcm);
        EXPECT_EQ(jmacVerifyProblems(path), QString());
    }

    // The check is real: a damaged checksum is reported.
    EncodeOptions o;
    QByteArray file = encode(makePcm({Signal::ToneNoise}, 3000, 16, 2), o);
    file[40] = static_cast<char>(file[40] ^ 0x5A);
    EXPECT_NE(jmacVerifyProblems(writeFile(dir.filePath("bad.ape"), file)), QString());
}

TEST(ApeEncoder, FfmpegReportsADamagedFrameCrc)
{
    // Guards the round-trip tests above: they rely on FFmpeg reporting CRC mismatches.
    QTemporaryDir dir;
    EncodeOptions o;
    QByteArray file = encode(makePcm({Signal::ToneNoise}, 3000, 16, 2), o);
    // One frame: its CRC word is the first word after the 80-byte header and seek table.
    file[80] = static_cast<char>(file[80] ^ 0x01);
    const Decoded d = decodeWithFfmpeg(writeFile(dir.filePath("bad.ape"), file), 16);
    EXPECT_TRUE(d.messages.contains("CRC mismatch")) << d.messages.toStdString();
}

TEST(ApeEncoder, FramesMatchAnIndependentEncoderBitForBit)
{
    // Eight stereo blocks at Fast; the frame bytes (CRC word, coder output, padding) as
    // another encoder of the format writes them, in file order.
    const int16_t samples[] = {0, 0, 1, -1, -1, 1, 2, -2, -2, 2, 100, -100, -100, 100, 5, -5};
    const QByteArray pcm(reinterpret_cast<const char*>(samples), sizeof samples);
    const QByteArray expected =
        QByteArray::fromHex("074d4f40000000003ca88503a851f6e6f076efdb604cc9ec00c9880b00000000");
    EncodeOptions o;
    o.level = ApeEncoder::kFast;
    const QByteArray file = encode(pcm, o);
    ASSERT_EQ(file.size(), 80 + expected.size());
    EXPECT_EQ(file.mid(80).toHex(), expected.toHex());
    EXPECT_EQ(file.left(4), QByteArray("MAC "));
}

TEST(ApeEncoder, TagsAreReadByFfprobe)
{
    QTemporaryDir dir;
    const QByteArray pcm = makePcm({Signal::ToneNoise}, 10000, 16, 2);
    EncodeOptions o;
    o.tags = {{"Title", "Night \"Train\""},
              {"Artist", "Zoë & Ñandú"},
              {"Album", "Mix"},
              {"Year", "1999"},
              {"Track", "3/12"},
              {"Genre", "Jazz"},
              {"Comment", "first line\r\nsecond ✓"},
              {"Empty", ""}};
    const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o));
    QByteArray out;
    ASSERT_TRUE(
        run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}, &out));
    const QString json = QString::fromUtf8(out);
    for (const char* expected :
         {"\"Title\": \"Night \\\"Train\\\"\"", "\"Artist\": \"Zoë & Ñandú\"", "\"Album\": \"Mix\"",
          "\"Year\": \"1999\"", "\"Track\": \"3/12\"", "\"Genre\": \"Jazz\"",
          "\"Comment\": \"first line\\r\\nsecond ✓\""})
        EXPECT_TRUE(json.contains(QString::fromUtf8(expected))) << expected << "\n" << out.data();
    EXPECT_FALSE(json.contains("Empty"));
    const Decoded d = decodeWithFfmpeg(path, 16);
    EXPECT_EQ(d.messages, QString());
    EXPECT_TRUE(d.pcm == pcm);
}

TEST(ApeEncoder, OutputDoesNotDependOnChunkingOrTheLengthGuess)
{
    const QByteArray pcm = withTail(makePcm(kEveryFrameKind, 1000, 24, 2), 24, 2, 333);
    const uint64_t blocks = static_cast<uint64_t>(pcm.size()) / 6;
    EncodeOptions reference;
    reference.bits = 24;
    reference.blocksPerFrame = 1000;
    reference.expectedBlocks = blocks;
    const QByteArray expected = encode(pcm, reference);
    ASSERT_FALSE(expected.isEmpty());
    struct Variant {
        size_t chunk;
        uint64_t guess;
        int threads;
    };
    // Chunks that split samples and blocks; no guess, a short guess, a long one; frames coded
    // on the caller's thread or on several workers.
    for (const Variant v : {Variant{1, 0, 0}, Variant{7, blocks / 2, 1},
                            Variant{4097, blocks * 10, 3}, Variant{size_t(pcm.size()), 1, 8}}) {
        SCOPED_TRACE("chunk " + std::to_string(v.chunk) + ", guess " + std::to_string(v.guess) +
                     ", threads " + std::to_string(v.threads));
        EncodeOptions o = reference;
        o.chunkBytes = v.chunk;
        o.expectedBlocks = v.guess;
        o.threads = v.threads;
        EXPECT_TRUE(encode(pcm, o) == expected);
    }
}

TEST(ApeEncoder, SlowStepsDownWhereDecodersWouldDisagree)
{
    // At the highest level, 32-bit and 64-bit decoders sum loud 24-bit predictions differently;
    // such input is written at Extra high, which every decoder reads alike.
    QTemporaryDir dir;
    struct Case {
        Signal signal;
        int expectedLevel;
    };
    for (const Case c : {Case{Signal::Noise, ApeEncoder::kExtraHigh},
                         Case{Signal::QuietTones, ApeEncoder::kSlow}}) {
        SCOPED_TRACE(c.expectedLevel);
        const QByteArray pcm = makePcm({Signal::ToneNoise, c.signal, c.signal}, 3000, 24, 2);
        EncodeOptions o;
        o.level = ApeEncoder::kSlow;
        o.bits = 24;
        o.blocksPerFrame = 3000;
        o.chunkBytes = 10000; // the step down happens in the middle of a chunk
        ApeEncoder::Result result;
        const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o, &result));
        EXPECT_EQ(result.level, c.expectedLevel);
        EXPECT_EQ(result.frames, 3u);
        EXPECT_EQ(result.arithmeticSensitiveFrames, 0u);
        const Decoded d = decodeWithFfmpeg(path, 24);
        EXPECT_EQ(d.messages, QString());
        EXPECT_TRUE(d.pcm == pcm);
        if (haveJmac()) {
            EXPECT_TRUE(decodeWithJmac(path) == pcm);
        }
    }
}

namespace {

// Sinks whose scratch file (Slow's copy of 24-bit input) cannot be had, or fills up at once.
class NoScratchSink : public MemorySink {
public:
    std::FILE* openScratch(std::string& error) override
    {
        error = "no room for it";
        return nullptr;
    }
};

class FullScratchSink : public MemorySink {
public:
    std::FILE* openScratch(std::string&) override { return std::fopen("/dev/full", "w+b"); }
};

// A scratch file in memory that raises an abort flag as soon as the encoder reads it back.
class AbortOnReadBackSink : public MemorySink {
public:
    std::atomic<bool> abort{false};
    size_t bytesRead = 0;

    std::FILE* openScratch(std::string&) override
    {
        const cookie_io_functions_t io{
            [](void* self, char* out, size_t size) -> ssize_t {
                auto& s = *static_cast<AbortOnReadBackSink*>(self);
                s.abort = true;
                const size_t n = std::min<size_t>(size, size_t(s.m_data.size()) - s.m_at);
                std::memcpy(out, s.m_data.constData() + s.m_at, n);
                s.m_at += n;
                s.bytesRead += n;
                return ssize_t(n);
            },
            [](void* self, const char* in, size_t size) -> ssize_t {
                static_cast<AbortOnReadBackSink*>(self)->m_data.append(in, qsizetype(size));
                return ssize_t(size);
            },
            [](void* self, off64_t* offset, int whence) {
                auto& s = *static_cast<AbortOnReadBackSink*>(self);
                s.m_at = size_t(whence == SEEK_SET ? *offset : s.m_data.size() + *offset);
                return 0;
            },
            nullptr};
        return fopencookie(this, "w+", io);
    }

private:
    QByteArray m_data;
    size_t m_at = 0;
};

} // namespace

TEST(ApeEncoder, SlowWithoutItsCopyKeepsTheLevelAndSaysWhy)
{
    // Without the copy there is no starting over: the file stays exact for FFmpeg, and the
    // result counts the frames that decoders wrapping at 32 bits read otherwise.
    QTemporaryDir dir;
    const QByteArray pcm = makePcm({Signal::ToneNoise, Signal::Noise, Signal::Noise}, 3000, 24, 2);
    NoScratchSink none;
    FullScratchSink full;
    struct Case {
        MemorySink* sink;
        const char* problem;
    };
    for (const Case c : {Case{&none, "no room for it"}, Case{&full, "No space left on device"}}) {
        SCOPED_TRACE(c.problem);
        EncodeOptions o;
        o.level = ApeEncoder::kSlow;
        o.bits = 24;
        o.blocksPerFrame = 3000;
        o.sink = c.sink;
        ApeEncoder::Result result;
        const QString path = writeFile(dir.filePath("t.ape"), encode(pcm, o, &result));
        EXPECT_EQ(result.level, ApeEncoder::kSlow);
        EXPECT_EQ(result.arithmeticSensitiveFrames, 2u);
        EXPECT_NE(result.copyProblem.find(c.problem), std::string::npos) << result.copyProblem;
        const Decoded d = decodeWithFfmpeg(path, 24);
        EXPECT_EQ(d.messages, QString());
        EXPECT_TRUE(d.pcm == pcm);
        if (haveJmac()) {
            EXPECT_FALSE(decodeWithJmac(path) == pcm) << "the count would be wrong";
        }
    }
}

TEST(ApeEncoder, AnAbortStopsTheStepDownAtOnce)
{
    // Starting over codes all the input so far inside one call; an abort must end it there,
    // long before the copy has been read through.
    const QByteArray pcm = makePcm({Signal::Noise}, 400000, 24, 2);
    AbortOnReadBackSink sink;
    ApeEncoder encoder;
    encoder.setBlocksPerFrame(3000);
    encoder.setAbortFlag(&sink.abort);
    ASSERT_TRUE(encoder.open(sink, 44100, 24, 2, ApeEncoder::kSlow));
    const bool ok = encoder.write(pcm.constData(), size_t(pcm.size())) && encoder.finish();
    EXPECT_FALSE(ok);
    EXPECT_NE(encoder.errorText().find("stopped"), std::string::npos) << encoder.errorText();
    EXPECT_GT(sink.bytesRead, 0u);
    EXPECT_LT(sink.bytesRead, size_t(pcm.size()) / 2);
}

namespace {

// A file sink whose disk fills up after `budget` bytes.
class FullDiskSink : public ApeFileSink {
public:
    explicit FullDiskSink(uint64_t budget) : m_budget(budget) {}
    bool writeAt(uint64_t offset, const uint8_t* data, size_t size) override
    {
        if (size > m_budget)
            return false;
        m_budget -= size;
        return ApeFileSink::writeAt(offset, data, size);
    }

private:
    uint64_t m_budget;
};

} // namespace

TEST(ApeEncoder, AWriteErrorFailsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("song.ape");
    writeFile(target, "old contents");
    const QByteArray pcm = makePcm({Signal::Noise, Signal::ToneNoise, Signal::Noise}, 73728, 16, 2);
    EncodeOptions o;
    o.level = ApeEncoder::kFast;
    o.tags = {{"Title", "t"}};
    const uint64_t total = static_cast<uint64_t>(encode(pcm, o).size());
    const uint64_t tagSize = 32 + 8 + 6 + 1 + 32;
    // The disk fills while frames go out, while the header is written, while the tag is.
    for (uint64_t budget : {uint64_t{0}, total / 2, total - tagSize - 5, total - 10}) {
        SCOPED_TRACE(budget);
        FullDiskSink sink(budget);
        ASSERT_TRUE(sink.open(target.toStdString()));
        ApeEncoder encoder;
        ASSERT_TRUE(encoder.open(sink, 44100, 16, 2, ApeEncoder::kFast, 3 * 73728));
        bool ok = true;
        for (qsizetype at = 0; ok && at < pcm.size(); at += 100000)
            ok = encoder.write(pcm.constData() + at,
                               static_cast<size_t>(std::min<qsizetype>(100000, pcm.size() - at)));
        ok = ok && encoder.finish({{"Title", "t"}});
        EXPECT_FALSE(ok);
        EXPECT_FALSE(encoder.errorText().empty());
        EXPECT_FALSE(encoder.write(pcm.constData(), 4)); // failed for good
        sink.discard();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.ape"});
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    }

    // The same encode with room to spare replaces the old file on commit.
    ApeFileSink sink;
    ASSERT_TRUE(sink.open(target.toStdString()));
    ApeEncoder encoder;
    ASSERT_TRUE(encoder.open(sink, 44100, 16, 2, ApeEncoder::kFast));
    ASSERT_TRUE(encoder.write(pcm.constData(), static_cast<size_t>(pcm.size())));
    ASSERT_TRUE(encoder.finish());
    ASSERT_TRUE(sink.commit());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.ape"});
    EXPECT_TRUE(decodeWithFfmpeg(target, 16).pcm == pcm);
    // The permissions of any new file, not those of a private temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

TEST(ApeEncoder, SlowKeepsItsCopyUnnamedBesideTheOutput)
{
    // Not in $TMPDIR (here unusable, elsewhere perhaps memory): the copy is made beside the
    // output, where the step down can read it back, and it never shows as a file.
    QTemporaryDir dir;
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/folder");
    const QString target = dir.filePath("song.ape");
    const QByteArray pcm = makePcm({Signal::ToneNoise, Signal::Noise}, 3000, 24, 2);
    ApeFileSink sink;
    ASSERT_TRUE(sink.open(target.toStdString()));
    ApeEncoder encoder;
    encoder.setBlocksPerFrame(3000);
    ASSERT_TRUE(encoder.open(sink, 44100, 24, 2, ApeEncoder::kSlow));
    ASSERT_TRUE(encoder.write(pcm.constData(), size_t(pcm.size())));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // the sink's
    const bool finished = encoder.finish() && sink.commit();
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    ASSERT_TRUE(finished);
    EXPECT_EQ(encoder.result().level, ApeEncoder::kExtraHigh);
    EXPECT_EQ(encoder.result().copyProblem, "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.ape"});
    EXPECT_TRUE(decodeWithFfmpeg(target, 24).pcm == pcm);
}

TEST(ApeEncoder, AbandonedEncodeLeavesNoFile)
{
    // An abort: the caller stops feeding and drops encoder and sink while workers still code.
    QTemporaryDir dir;
    const QString target = dir.filePath("song.ape");
    const QByteArray pcm = makePcm({Signal::Noise, Signal::ToneNoise}, 20000, 16, 2);
    {
        ApeFileSink sink;
        ASSERT_TRUE(sink.open(target.toStdString()));
        ApeEncoder encoder;
        encoder.setBlocksPerFrame(2000);
        encoder.setThreads(4);
        ASSERT_TRUE(encoder.open(sink, 44100, 16, 2, ApeEncoder::kSlow));
        ASSERT_TRUE(encoder.write(pcm.constData(), static_cast<size_t>(pcm.size()) / 2));
        EXPECT_GT(encoder.blocksWritten(), 0u);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ApeEncoder, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        uint32_t rate;
        int bits;
        int channels;
        int level;
    };
    for (const Case c :
         {Case{44100, 12, 2, 2000}, Case{44100, 32, 2, 2000}, Case{44100, 16, 3, 2000},
          Case{44100, 16, 0, 2000}, Case{44100, 16, 2, 2500}, Case{44100, 16, 2, 6000},
          Case{0, 16, 2, 2000}}) {
        MemorySink sink;
        ApeEncoder encoder;
        EXPECT_FALSE(encoder.open(sink, c.rate, c.bits, c.channels, c.level));
        EXPECT_FALSE(encoder.errorText().empty());
    }

    // No samples at all: the format cannot say "zero frames".
    MemorySink sink;
    ApeEncoder empty;
    ASSERT_TRUE(empty.open(sink, 44100, 16, 2, ApeEncoder::kNormal));
    EXPECT_FALSE(empty.finish());
    EXPECT_FALSE(empty.errorText().empty());

    // Input that stops inside a block is not silently cut.
    ApeEncoder partial;
    ASSERT_TRUE(partial.open(sink, 44100, 16, 2, ApeEncoder::kNormal));
    ASSERT_TRUE(partial.write("\1\2\3\4\5\6", 6));
    EXPECT_FALSE(partial.finish());
}

TEST(ApeEncoder, ListPositionsMapToLevels)
{
    EXPECT_EQ(ApeEncoder::levelForPosition(0), ApeEncoder::kFast);
    EXPECT_EQ(ApeEncoder::levelForPosition(4), ApeEncoder::kSlow);
    EXPECT_EQ(ApeEncoder::levelForPosition(5), 0);
    EXPECT_EQ(ApeEncoder::levelForPosition(-1), 0);
}
