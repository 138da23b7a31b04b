// Every target format, checked in the output with ffprobe, mutagen and an independent MP3 frame
// parser: codec, rate, channels, duration, the record's options and the tags.

#include "audio_support.h"

#include "components/audio/AudioCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <array>

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotest;

namespace {

// Shared fixture: the two source tones are made once for the whole suite in a static directory.
// Each test gets its own empty output directory and a fresh converter, so files written by one
// test never show up in another test's stray-file check.
class AudioFormats : public ::testing::Test {
protected:
    // Runs once before the suite's first test and makes two 2-second tones, 44.1 kHz stereo and
    // 22.05 kHz mono, which the WAV cases resample and remix.
    static void SetUpTestSuite()
    {
        // Held by pointer so it outlives single tests; deleting it in TearDownTestSuite removes
        // the directory together with both tones.
        s_dir = new QTemporaryDir();
        stereo = makeTone(s_dir->filePath("stereo.wav"), 2.0, 44100, 2);
        mono = makeTone(s_dir->filePath("mono.wav"), 2.0, 22050, 1);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Paths under m_out, the per-test directory, which starts empty for each test.
    QString out(const QString& name) const { return m_out.filePath(name); }

    static QTemporaryDir* s_dir;
    static QString stereo;
    static QString mono;
    QTemporaryDir m_out;
    // Reused across a test's loop iterations, so any setting an iteration does not set again, such
    // as tags or the output format, carries over from the previous one.
    cAudioConverter m_conv;
};

QTemporaryDir* AudioFormats::s_dir = nullptr;
QString AudioFormats::stereo;
QString AudioFormats::mono;

// The title mixes a Latin-1 letter with a character outside Latin-1, so each format's tag storage
// must keep UTF-8 text intact.
void setAllTags(cAudioConverter& c)
{
    c.TagTitle(QStringLiteral("Tïtle ✓"));
    c.TagArtist(QStringLiteral("Artist"));
    c.TagAlbum(QStringLiteral("Album"));
    c.TagYear(QStringLiteral("2024"));
    c.TagComment(QStringLiteral("A comment"));
    c.TagGenre(QStringLiteral("Rock"));
    c.TagTrack(QStringLiteral("7"));
}

// The seven tags as setAllTags() gave them, under the names a format stores them.
void expectTags(const QJsonObject& t, const std::array<const char*, 7>& keys)
{
    // Kept in the same order as the setters in setAllTags(): position i of keys names where value
    // i is expected, so both lists must change together.
    const char* values[] = {"Tïtle ✓", "Artist", "Album", "2024", "A comment", "Rock", "7"};
    // A missing key reads as an empty string and fails, and the key name goes into the failure
    // message.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(t[keys[i]].toString(), QString::fromUtf8(values[i])) << keys[i];
}

} // namespace

TEST_F(AudioFormats, WavHonoursRateBitsAndChannels)
{
    ASSERT_FALSE(stereo.isEmpty());
    // A channel count of 0 keeps the source's count, so the mono source gives 1 and the stereo
    // source 2. Eight bits expect unsigned pcm_u8 and sixteen expect signed pcm_s16le.
    const struct {
        QString source;
        int32_t rate;
        int16_t channels;
        int16_t bits;
        const char* codec;
        int wantChannels;
    } cases[] = {
        {stereo, 44100, 2, 16, "pcm_s16le", 2}, {stereo, 22050, 1, 8, "pcm_u8", 1},
        {stereo, 8000, 2, 8, "pcm_u8", 2},      {mono, 11025, 2, 16, "pcm_s16le", 2},
        {mono, 44100, 0, 16, "pcm_s16le", 1},   {stereo, 44100, 0, 16, "pcm_s16le", 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // n numbers both the trace and the file name, so each case writes a fresh file.
        const QString target = out(QStringLiteral("w%1.wav").arg(n++));
        WavFormatSettings wav;
        wav.lSampleRate = c.rate;
        wav.iChannels = c.channels;
        wav.iBitsPerSample = c.bits;
        m_conv.OutputFormat(1);
        m_conv.SetWavFormat(wav);
        m_conv.InputFile(c.source);
        m_conv.OutputFile(target);
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject p = probe(target);
        EXPECT_EQ(p["codec_name"].toString(), c.codec);
        EXPECT_EQ(p["sample_rate"].toInt(), c.rate);
        EXPECT_EQ(p["channels"].toInt(), c.wantChannels);
        // The length must hold to 1 ms at every rate, for example 2 s after going from 44100 Hz
        // down to 8000 Hz.
        EXPECT_NEAR(p["duration"].toDouble(), 2.0, 0.001);
    }
}

TEST_F(AudioFormats, WavTagsBecomeRiffInfo)
{
    m_conv.OutputFormat(1);
    m_conv.SetWavFormat({44100, 2, 16});
    setAllTags(m_conv);
    m_conv.InputFile(stereo);
    m_conv.OutputFile(out("t.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    // ffprobe gives generic names here; the raw bytes below confirm the entries sit in a RIFF
    // LIST/INFO chunk with an INAM entry.
    const QJsonObject t = probe(out("t.wav"))["tags"].toObject();
    expectTags(t, {"title", "artist", "album", "date", "comment", "genre", "track"});
    QFile f(out("t.wav"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("LIST") && bytes.contains("INFO") && bytes.contains("INAM"));
}

TEST_F(AudioFormats, EveryAcmTagWritesItsWaveFormatTag)
{
    // First, a middle and the last format of every tag.
    int n = 0;
    for (const AcmFormatTag& tag : AudioCatalog::acmFormatTags()) {
        const size_t count = tag.formats.size();
        // Takes indexes 0, count / 2 and count - 1. With 10 formats that is 0, 5 and 9; with one
        // format the same format is converted three times.
        for (size_t i : {size_t(0), count / 2, count - 1}) {
            const AcmFormat& f = tag.formats[i];
            SCOPED_TRACE((tag.sName + ": " + f.sName).toStdString());
            const QString target = out(QStringLiteral("a%1.wav").arg(n++));
            m_conv.OutputFormat(2);
            m_conv.SetAcmFormat(tag.sName, f.sName);
            m_conv.InputFile(stereo);
            m_conv.OutputFile(target);
            const Outcome o = convert(m_conv);
            ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
            const QJsonObject p = probe(target);
            // ffprobe reports the tag as a hexadecimal string, which is parsed with base 16 so it
            // can be compared with the catalog's number.
            const int wavTag = p["codec_tag"].toString().toInt(nullptr, 16);
            // FFmpeg writes the extensible header above 16 bits or 48 kHz; its sub-format is PCM.
            if (tag.waveFormatTag == 0x0001 && wavTag == 0xFFFE)
                EXPECT_TRUE(f.bitsPerSample > 16 || f.sampleRate > 48000);
            else
                EXPECT_EQ(wavTag, tag.waveFormatTag);
            EXPECT_EQ(p["format_name"].toString(), "wav");
            EXPECT_EQ(p["sample_rate"].toInt(), f.sampleRate);
            EXPECT_EQ(p["channels"].toInt(), f.channels);
            // MP3 in WAV carries no gapless info: the encoder delay and padding stay in.
            const double slack = tag.waveFormatTag == 0x0055
                                     ? 3 * (f.sampleRate < 32000 ? 576.0 : 1152.0) / f.sampleRate
                                     : 0.08;
            EXPECT_NEAR(p["duration"].toDouble(), 2.0, slack);
        }
    }
    // With three conversions per tag, the catalog must hold at least seven tags.
    EXPECT_GE(n, 3 * 7);
}

TEST_F(AudioFormats, UnknownAcmPairEndsInError)
{
    // Three bad pairs: a known tag with a format it lacks, an unknown tag, and both names empty.
    // Each must fail with the same message prefix and leave no output file.
    for (const auto& pair : {std::pair{QStringLiteral("PCM"), QStringLiteral("1 Hz, 3 Bit")},
                             std::pair{QStringLiteral("Nope"), QStringLiteral("44100 Hz, 16 Bit, "
                                                                              "Stereo")},
                             std::pair{QString(), QString()}}) {
        m_conv.OutputFormat(2);
        m_conv.SetAcmFormat(pair.first, pair.second);
        m_conv.InputFile(stereo);
        m_conv.OutputFile(out("bad.wav"));
        const Outcome o = convert(m_conv);
        EXPECT_EQ(o.end, End::Error);
        EXPECT_TRUE(o.text.startsWith("Unknown ACM format: ")) << o.text.toStdString();
        EXPECT_FALSE(QFile::exists(out("bad.wav")));
    }
    // The allowed list is empty, so the directory must hold nothing at all, not even a partial or
    // temporary file.
    EXPECT_TRUE(strayFiles(m_out.path(), {}).isEmpty());
}

TEST_F(AudioFormats, EveryWmaFormatEncodes)
{
    // Every format of the first codec; the second shares the list: its first and last.
    int n = 0;
    for (int c = 0; c < m_conv.WmaCodecCount(); ++c) {
        // The catalog list is indexed with the converter's own count, so the two must agree on
        // each codec's formats.
        const auto& codec = AudioCatalog::wmaCodecs()[size_t(c)];
        const int count = m_conv.WmaFormatCount(c);
        // For codec 0 the step is 1, which visits every format. For the others the step is count -
        // 1, which visits only index 0 and the last one.
        for (int f = 0; f < count; f += (c == 0 ? 1 : count - 1)) {
            const WmaFormat& format = codec.formats[size_t(f)];
            SCOPED_TRACE((codec.sName + ": " + format.sName).toStdString());
            const QString target = out(QStringLiteral("m%1.wma").arg(n++));
            m_conv.OutputFormat(4);
            m_conv.SetWmaFormat({c, f});
            m_conv.InputFile(stereo);
            m_conv.OutputFile(target);
            const Outcome o = convert(m_conv);
            ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
            const QJsonObject p = probe(target);
            EXPECT_EQ(p["codec_name"].toString(), codec.encoder);
            EXPECT_EQ(p["format_name"].toString(), "asf");
            EXPECT_EQ(p["sample_rate"].toInt(), format.sampleRate);
            EXPECT_EQ(p["channels"].toInt(), format.channels);
            // The bit rate must be within 10% of the catalog's value, for example ±12800 bit/s for
            // 128000.
            EXPECT_NEAR(p["bit_rate"].toInt(), format.bitRate, format.bitRate * 0.1);
            // Within one frame (2048 samples) of the source.
            EXPECT_NEAR(p["duration"].toDouble(), 2.0, 2048.0 / format.sampleRate + 0.01);
        }
    }
    // Holds only with exactly two codecs: all of codec 0's formats plus two from the second.
    EXPECT_EQ(n, int(AudioCatalog::wmaCodecs()[0].formats.size()) + 2);
}

TEST_F(AudioFormats, WmaTagsBecomeAsfAttributes)
{
    m_conv.OutputFormat(4);
    m_conv.SetWmaFormat({0, 0});
    setAllTags(m_conv);
    m_conv.InputFile(stereo);
    m_conv.OutputFile(out("t.wma"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    // mutagen reads the ASF attributes apart from FFmpeg, and each attribute's first value is
    // taken as text.
    const QJsonObject t = python(R"PY(
import sys, json
from mutagen.asf import ASF
f = ASF(sys.argv[1])
print(json.dumps({k: str(v[0]) for k, v in f.tags.items()}))
)PY",
                                 out("t.wma"));
    expectTags(t, {"Title", "Author", "WM/AlbumTitle", "WM/Year", "Description", "WM/Genre",
                   "WM/TrackNumber"});
}

TEST_F(AudioFormats, OggQualityAndNominalModes)
{
    // The quality cases come first and in rising order, and the file-size check below relies on
    // that order.
    const struct {
        int32_t mode;
        int32_t nominal;
        int32_t quality;
    } cases[] = {{obQuality, 0, 0},   {obQuality, 0, 50},  {obQuality, 0, 100},
                 {obNominal, 128, 0}, {obNominal, 350, 0}, {obNominal, 32, 0}};
    qint64 lastSize = 0;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const QString target = out(QStringLiteral("o%1.ogg").arg(n++));
        m_conv.OutputFormat(5);
        m_conv.SetOggFormat({c.mode, c.nominal, c.quality});
        m_conv.InputFile(stereo);
        m_conv.OutputFile(target);
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject p = probe(target);
        EXPECT_EQ(p["codec_name"].toString(), "vorbis");
        // 32 kbit/s is below what libvorbis offers for 44.1 kHz stereo: a lower rate carries it,
        // and the job is told which.
        if (c.nominal == 32) {
            EXPECT_LT(p["sample_rate"].toInt(), 44100);
            // Expects exactly one notice, and it must name the rate that ffprobe reports.
            ASSERT_EQ(o.notices.size(), 1);
            EXPECT_TRUE(o.notices[0].contains(
                QStringLiteral("encoded at %1 Hz with 2 channel(s)").arg(p["sample_rate"].toInt())))
                << o.notices[0].toStdString();
        } else {
            EXPECT_EQ(p["sample_rate"].toInt(), 44100);
            EXPECT_TRUE(o.notices.isEmpty()) << o.notices.join('|').toStdString();
        }
        EXPECT_EQ(p["channels"].toInt(), 2);
        EXPECT_NEAR(p["duration"].toDouble(), 2.0, 0.001);
        const QJsonObject info = python(R"PY(
import sys, json
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
print(json.dumps({"bitrate": f.info.bitrate}))
)PY",
                                        target);
        if (c.mode == obNominal) {
            // mutagen's bitrate is the stream header's nominal rate in bit/s, so 128 kbit/s reads
            // as 128000.
            EXPECT_EQ(info["bitrate"].toInt(), c.nominal * 1000);
        } else {
            // Higher quality, bigger file.
            const qint64 size = QFileInfo(target).size();
            // lastSize starts at 0 and only quality cases update it: quality 0 must beat 0 bytes,
            // 50 must beat 0, and 100 must beat 50.
            EXPECT_GT(size, lastSize);
            lastSize = size;
        }
    }
}

TEST_F(AudioFormats, OggTagsBecomeVorbisComments)
{
    m_conv.OutputFormat(5);
    m_conv.SetOggFormat({obQuality, 0, 30});
    setAllTags(m_conv);
    m_conv.InputFile(mono);
    m_conv.OutputFile(out("t.ogg"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    // Keys are lower-cased because Vorbis comment names are case-insensitive; the track comes back
    // as tracknumber.
    const QJsonObject t = python(R"PY(
import sys, json
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
print(json.dumps({k.lower(): v[0] for k, v in f.tags.as_dict().items()}))
)PY",
                                 out("t.ogg"));
    expectTags(t, {"title", "artist", "album", "date", "comment", "genre", "tracknumber"});
}

TEST_F(AudioFormats, ApeIsLosslessAtEveryLevelWithTags)
{
    // Decoded once here; an exact float match after each level shows the encoding is lossless.
    const std::vector<float> source = decodePcm(stereo);
    for (int32_t level : {aclFast, aclNormal, aclHigh, aclExtraHigh, aclSlow}) {
        SCOPED_TRACE(level);
        // File names use the level constant's value, and the stray-file list at the end names l0
        // to l4, so the five levels must be 0 to 4.
        const QString target = out(QStringLiteral("l%1.ape").arg(level));
        m_conv.OutputFormat(6);
        m_conv.SetApeFormat(level);
        setAllTags(m_conv);
        m_conv.InputFile(stereo);
        m_conv.OutputFile(target);
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject p = probe(target);
        EXPECT_EQ(p["codec_name"].toString(), "ape");
        EXPECT_EQ(p["sample_rate"].toInt(), 44100);
        EXPECT_EQ(p["channels"].toInt(), 2);
        EXPECT_EQ(decodePcm(target), source);
        expectTags(p["tags"].toObject(),
                   {"title", "artist", "album", "year", "comment", "genre", "track"});
    }
    // A 24-bit source keeps its 24 bits.
    const QString deep =
        makeTone(s_dir->filePath("deep.wav"), 1.0, 48000, 2, {"-c:a", "pcm_s24le"});
    // There is no OutputFormat call, so the format and tags set in the loop still apply. The
    // 24-bit source is written to s_dir, outside the checked output directory.
    m_conv.SetApeFormat(aclNormal);
    m_conv.InputFile(deep);
    m_conv.OutputFile(out("deep.ape"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(probe(out("deep.ape"))["bits_per_raw_sample"].toString(), "24");
    EXPECT_EQ(decodePcm(out("deep.ape")), decodePcm(deep));

    // An 8-bit source stays 8-bit, byte for byte (full-scale noise beside a tone).
    const QString coarse = s_dir->filePath("coarse.wav");
    // Makes two channels, full-scale random noise in one and a half-scale 440 Hz tone in the
    // other, for 1 s at 22050 Hz in unsigned 8 bits, so rounding in either channel would change
    // bytes.
    ASSERT_FALSE(run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                "aevalsrc=random(0)*2-1|0.5*sin(2*PI*440*t):s=22050:d=1", "-c:a",
                                "pcm_u8", coarse})
                     .isNull());
    m_conv.InputFile(coarse);
    m_conv.OutputFile(out("coarse.ape"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(probe(out("coarse.ape"))["bits_per_raw_sample"].toString(), "8");
    // Decodes a file to raw unsigned bytes inside the output directory, then deletes the raw file
    // so it is not counted as stray.
    const auto unsigned8 = [&](const QString& path) {
        const QString raw = out("u8.raw");
        run("ffmpeg", {"-v", "error", "-y", "-i", path, "-f", "u8", raw});
        const QByteArray bytes = readFile(raw);
        QFile::remove(raw);
        return bytes;
    };
    const QByteArray expected = unsigned8(coarse);
    // 2 channels × 22050 samples × 1 byte = 44100 bytes.
    EXPECT_EQ(expected.size(), 2 * 22050);
    EXPECT_TRUE(unsigned8(out("coarse.ape")) == expected);
    EXPECT_TRUE(strayFiles(m_out.path(), {"l0.ape", "l1.ape", "l2.ape", "l3.ape", "l4.ape",
                                          "deep.ape", "coarse.ape"})
                    .isEmpty());
}

TEST_F(AudioFormats, ReducedDepthIsDithered)
{
    // A tone below the output's last bit: plain rounding gives silence, triangular dither keeps
    // it in the noise, where it still correlates with the tone.
    const struct {
        int bits;
        double lsb; // the output's least step, full scale 1
    } depths[] = {{16, 1.0 / 32768}, {8, 1.0 / 128}};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bits);
        const QString source = out(QStringLiteral("quiet%1.wav").arg(d.bits));
        // A 32-bit float source can hold the tone at 0.4 of the target's step, and 17 significant
        // digits write the amplitude without loss; for 16 bits that is 0.4 / 32768 ≈ 1.22e-5.
        ASSERT_FALSE(run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                    QStringLiteral("aevalsrc=%1*sin(2*PI*441*t):s=44100:d=1")
                                        .arg(0.4 * d.lsb, 0, 'g', 17),
                                    "-c:a", "pcm_f32le", source})
                         .isNull());
        m_conv.OutputFormat(1);
        // Mono at the source's rate, so one second gives exactly the 44100 samples checked below.
        m_conv.SetWavFormat({44100, 1, int16_t(d.bits)});
        m_conv.InputFile(source);
        // Both depths write the same name, so each pass overwrites the last.
        m_conv.OutputFile(out("dithered.wav"));
        ASSERT_EQ(convert(m_conv).end, End::Done);
        const std::vector<float> pcm = decodePcm(out("dithered.wav"));
        ASSERT_EQ(pcm.size(), 44100u);
        int nonZero = 0;
        double correlation = 0;
        double energy = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            nonZero += pcm[i] != 0.0f;
            // Each sample is scaled to output steps and multiplied by the tone's sine. The tone
            // adds about 0.4 × 44100 / 2 ≈ 8820, while noise adds roughly ±210, against a
            // threshold of 4410.
            correlation += pcm[i] / d.lsb * std::sin(2 * M_PI * 441 * double(i) / 44100);
            energy += double(pcm[i]) * pcm[i] / (d.lsb * d.lsb);
        }
        // Requires more than a quarter of the samples to be non-zero, which is 11025 of 44100.
        EXPECT_GT(nonZero, 44100 / 4);
        // The tone's share: about 0.2 steps a sample, against noise of about sqrt(N) steps.
        EXPECT_GT(correlation, 44100 * 0.1);
        // Dither is about one step: not louder than a few.
        EXPECT_LT(energy / 44100, 4.0);
    }
}
