// MP3 output through LAME: every field of the record, checked in the stream by an independent
// frame parser and by mutagen; tags through the installed ID3 writer.

#include "audio_support.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Each test gets its own output folder and converter, while the two source files are shared by the
// whole suite.
class AudioMp3 : public ::testing::Test {
protected:
    // The sources are made once per suite and only read by the tests; s_dir holds them until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir();
        // Two tones, so a two-channel encoder has something to code in each channel.
        s_stereo = s_dir->filePath("stereo.wav");
        // amerge joins the two mono sine inputs into one two-channel file, 440 Hz on the left and
        // 1000 Hz on the right, at 44100 Hz; the result of run is not checked here.
        run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                       "-f", "lavfi", "-i", "sine=frequency=1000:duration=3", "-filter_complex",
                       "[0][1]amerge=inputs=2", "-ar", "44100", s_stereo});
        // The one-channel source lets the channel-mode test see what the encoder does with a
        // single input channel.
        s_mono = makeTone(s_dir->filePath("mono.wav"), 3.0, 44100, 1);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Each test that installs a tag writer has it removed here; the writer in
    // TagsGoThroughTheInstalledWriter captures locals by reference, which are gone once that test
    // returns.
    void TearDown() override { setMp3TagWriter(nullptr); }

    // The base record: constant 128 kbit/s at 44100 Hz, joint stereo. The VBR and ABR fields are
    // filled too, so a test that changes only lVbrMode still has a complete record; by the indices
    // the tests use, 9 to 11 is 96 to 128 kbit/s.
    static Mp3FormatSettings cbr(int32_t kbps)
    {
        Mp3FormatSettings s;
        s.lBitrate = kbps;
        s.lSampleRate = 44100;
        s.lEncodeQuality = 5;
        s.lChannelMode = JOINT_STEREO_MODE;
        s.lVbrQuality = 5;
        s.lVbrMinBitrateIndex = 9;
        s.lVbrMaxBitrateIndex = 11;
        s.lAbrBitrate = 96;
        return s;
    }

    // Output format 3 is MP3. An empty source means the stereo file, and the output goes into this
    // test's folder under the given name.
    Outcome encode(const Mp3FormatSettings& s, const QString& name,
                   const QString& source = QString())
    {
        m_conv.OutputFormat(3);
        m_conv.SetMp3Format(s);
        m_conv.InputFile(source.isEmpty() ? s_stereo : source);
        m_conv.OutputFile(m_out.filePath(name));
        return convert(m_conv);
    }

    static QTemporaryDir* s_dir;
    static QString s_stereo;
    static QString s_mono;
    QTemporaryDir m_out;
    cAudioConverter m_conv;
};

QTemporaryDir* AudioMp3::s_dir = nullptr;
QString AudioMp3::s_stereo;
QString AudioMp3::s_mono;

// The script gets the path as sys.argv[1] and prints one JSON object; bitrate_mode goes through
// str(), so the tests compare enum names such as "BitrateMode.VBR" as text.
QJsonObject mutagenInfo(const QString& path)
{
    return python(R"PY(
import sys, json
from mutagen.mp3 import MP3
i = MP3(sys.argv[1]).info
print(json.dumps({"mode": i.mode, "bitrate_mode": str(i.bitrate_mode), "length": i.length,
                  "protected": i.protected, "sample_rate": i.sample_rate,
                  "bitrate": i.bitrate}))
)PY",
                  path);
}

// QJsonValue::toArray gives an empty array for a value that is not an array, so the result is then
// empty.
std::vector<int> ints(const QJsonValue& v)
{
    std::vector<int> r;
    for (const QJsonValue& x : v.toArray())
        r.push_back(x.toInt());
    return r;
}

} // namespace

// headerMode is the mode value of the MPEG frame header. NOT_SET_MODE gives joint stereo from a
// stereo source and mono from a mono one, and STEREO_MODE stays stereo even from a mono source.
TEST_F(AudioMp3, ChannelModeReachesTheStream)
{
    const struct {
        int32_t mode;
        bool monoSource;
        int headerMode; // 0 stereo, 1 joint, 2 dual, 3 mono
    } cases[] = {
        {STEREO_MODE, false, 0}, {JOINT_STEREO_MODE, false, 1}, {DUAL_CHANNEL_MODE, false, 2},
        {MONO_MODE, false, 3},   {NOT_SET_MODE, false, 1},      {FORCE_JOINT_STEREO_MODE, false, 1},
        {STEREO_MODE, true, 0},  {NOT_SET_MODE, true, 3},
    };
    // The counter gives each case its own output file and trace label.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Mp3FormatSettings s = cbr(128);
        s.lChannelMode = c.mode;
        const QString name = QStringLiteral("mode%1.mp3").arg(n++);
        const Outcome o = encode(s, name, c.monoSource ? s_mono : QString());
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject f = mp3Frames(m_out.filePath(name));
        // The frame count is checked first, so the loop over the frame modes below has frames to
        // check.
        ASSERT_GT(f["frames"].toInt(), 100);
        for (int m : ints(f["modes"]))
            ASSERT_EQ(m, c.headerMode);
        EXPECT_EQ(mutagenInfo(m_out.filePath(name))["mode"].toInt(), c.headerMode);
        // Only the mono header decodes to one channel; dual channel decodes to two, like stereo
        // and joint stereo.
        EXPECT_EQ(probe(m_out.filePath(name))["channels"].toInt(), c.headerMode == 3 ? 1 : 2);
    }
}

// The cases range from 320 kbit/s at 48000 Hz down to 8 kbit/s at 8000 Hz, with the info frame
// both written and left out.
TEST_F(AudioMp3, ConstantBitrateAndRate)
{
    const struct {
        int32_t kbps;
        int32_t rate;
        bool tag;
    } cases[] = {{128, 44100, true},
                 {320, 48000, true},
                 {64, 22050, false},
                 {32, 8000, true},
                 {8, 8000, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Mp3FormatSettings s = cbr(c.kbps);
        s.lSampleRate = c.rate;
        s.bWriteVbrTag = c.tag ? kRecordTrue : kRecordFalse;
        const QString name = QStringLiteral("cbr%1.mp3").arg(n++);
        const Outcome o = encode(s, name);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject f = mp3Frames(m_out.filePath(name));
        EXPECT_EQ(f["rate"].toInt(), c.rate);
        // A constant-bitrate info frame is tagged "Info"; without one the parser gives an empty
        // string.
        EXPECT_EQ(f["info"].toString(), c.tag ? "Info" : "");
        // Every frame carries exactly the asked bitrate, so none may fall back to another.
        for (int br : ints(f["bitrates"]))
            ASSERT_EQ(br, c.kbps);
        const QJsonObject p = probe(m_out.filePath(name));
        EXPECT_EQ(p["sample_rate"].toInt(), c.rate);
        // With the info frame decoders drop the encoder delay and padding: within one frame of
        // the source's three seconds. Without it they stay in (under three frames more).
        const double frame = (c.rate >= 32000 ? 1152.0 : 576.0) / c.rate;
        // Example: at 44100 Hz one frame is 1152/44100, about 26.1 ms, so the tagged file must
        // decode to 3 s within about 27.1 ms. At 8000 Hz a frame is 576/8000 = 72 ms, so an
        // untagged file may run up to 3.216 s.
        const double length = decodedSamples(m_out.filePath(name)) / double(c.rate);
        if (c.tag) {
            EXPECT_NEAR(length, 3.0, frame + 0.001);
        } else {
            EXPECT_GE(length, 3.0);
            EXPECT_LE(length, 3.0 + 3 * frame);
        }
    }
}

TEST_F(AudioMp3, VariableBitrateKeepsItsLimitsAndInfoFrame)
{
    // Minimum and maximum come as positions in the bitrate list; a reversed pair is the same
    // range.
    for (auto [lo, hi] : {std::pair{11, 15}, std::pair{15, 11}}) {
        SCOPED_TRACE(lo);
        // The constant-bitrate fields stay at their cbr(128) values; only the VBR fields below
        // decide the frame rates.
        Mp3FormatSettings s = cbr(128);
        s.lVbrMode = vmVbr;
        s.bWriteVbrTag = kRecordTrue;
        s.bVbrForceMinBitrate = kRecordTrue;
        s.lVbrQuality = 0;
        s.lVbrMinBitrateIndex = lo;
        s.lVbrMaxBitrateIndex = hi;
        const QString name = QStringLiteral("vbr%1.mp3").arg(lo);
        const Outcome o = encode(s, name);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const QJsonObject f = mp3Frames(m_out.filePath(name));
        EXPECT_EQ(f["info"].toString(), "Xing");
        std::vector<int> rates = ints(f["bitrates"]);
        // The first entry is dropped before the range check, so only the audio frames must stay in
        // the range.
        rates.erase(rates.begin()); // the info frame
        for (int br : rates) {
            // By this check, index 11 is 128 kbit/s and index 15 is 192 kbit/s, in either order of
            // the pair.
            ASSERT_GE(br, 128);
            ASSERT_LE(br, 192);
        }
        const QJsonObject m = mutagenInfo(m_out.filePath(name));
        EXPECT_EQ(m["bitrate_mode"].toString(), "BitrateMode.VBR");
        // The info frame lets mutagen give the length to within one 44100 Hz frame of the three
        // seconds.
        EXPECT_NEAR(m["length"].toDouble(), 3.0, 1152.0 / 44100 + 0.001);
    }
}

TEST_F(AudioMp3, VbrQualityChangesTheBitrate)
{
    qint64 sizes[2] = {};
    for (int q : {0, 9}) {
        Mp3FormatSettings s = cbr(128);
        s.lVbrMode = vmVbr;
        s.lVbrQuality = q;
        s.lVbrMinBitrateIndex = 0;
        // Indices 0 to 18 give the widest range, so only the quality setting limits the bitrate.
        s.lVbrMaxBitrateIndex = 18;
        const QString name = QStringLiteral("q%1.mp3").arg(q);
        ASSERT_EQ(encode(s, name).end, End::Done);
        // Quality 0 goes into sizes[0] and quality 9 into sizes[1].
        sizes[q ? 1 : 0] = QFileInfo(m_out.filePath(name)).size();
    }
    // The best quality spends clearly more bits than the least.
    EXPECT_GT(sizes[0], 3 * sizes[1] / 2);
}

TEST_F(AudioMp3, AverageBitrate)
{
    // The record asks for 320 kbit/s constant, so a file averaging near 96 kbit/s shows that
    // lAbrBitrate is what the encoder used.
    Mp3FormatSettings s = cbr(320);
    s.lVbrMode = vmAbr;
    s.lAbrBitrate = 96;
    s.bWriteVbrTag = kRecordTrue;
    ASSERT_EQ(encode(s, "abr.mp3").end, End::Done);
    const QJsonObject m = mutagenInfo(m_out.filePath("abr.mp3"));
    EXPECT_EQ(m["bitrate_mode"].toString(), "BitrateMode.ABR");
    // The average may be off from the 96 kbit/s target by up to 20 kbit/s.
    EXPECT_NEAR(m["bitrate"].toInt(), 96000, 20000);
}

TEST_F(AudioMp3, HeaderFlagsFollowTheRecord)
{
    // All four flags are switched on or off together in each pass.
    for (int16_t on : {kRecordTrue, kRecordFalse}) {
        SCOPED_TRACE(on);
        Mp3FormatSettings s = cbr(128);
        s.bErrorProtection = on;
        s.bCopyright = on;
        s.bOriginal = on;
        s.bStrictIso = on;
        const QString name = QStringLiteral("flags%1.mp3").arg(on);
        ASSERT_EQ(encode(s, name).end, End::Done);
        const QJsonObject f = mp3Frames(m_out.filePath(name));
        EXPECT_EQ(f["crc"].toBool(), on != 0);
        EXPECT_EQ(f["copyright"].toBool(), on != 0);
        EXPECT_EQ(f["original"].toBool(), on != 0);
        // Mutagen reads the protection bit on its own. The ffmpeg run below uses -err_detect
        // crccheck with -xerror, so a failed CRC makes it exit with an error.
        EXPECT_EQ(mutagenInfo(m_out.filePath(name))["protected"].toBool(), on != 0);
        // A decoder that checks the CRC accepts every frame.
        EXPECT_FALSE(run("ffmpeg", {"-v", "error", "-err_detect", "crccheck", "-xerror", "-i",
                                    m_out.filePath(name), "-f", "null", "-"})
                         .isNull());
    }
}

TEST_F(AudioMp3, EncodeQualityReachesTheEncoder)
{
    // LAME records the quality it encoded with in the info frame; at its fastest qualities it
    // skips noise shaping, so no granule carries scalefactors.
    const struct {
        // quality is the LAME encode quality; shaped says whether granules are expected to carry
        // scalefactors.
        int32_t quality;
        bool shaped;
    } cases[] = {{0, true}, {5, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        Mp3FormatSettings s = cbr(128);
        s.lEncodeQuality = c.quality;
        s.bWriteVbrTag = kRecordTrue;
        const QString name = QStringLiteral("quality%1.mp3").arg(c.quality);
        ASSERT_EQ(encode(s, name).end, End::Done);
        const QJsonObject f = mp3Frames(m_out.filePath(name));
        // The quality read back from the info frame must be the one in the record, at each end of
        // the range and in the middle.
        EXPECT_EQ(f["infoQuality"].toInt(), c.quality);
        if (c.shaped)
            EXPECT_GT(f["scalefactors"].toInt(), 0);
        else
            EXPECT_EQ(f["scalefactors"].toInt(), 0);
        // Whatever the quality, the decoded length stays within one frame (1152 samples) of 3 s at
        // 44100 Hz.
        EXPECT_NEAR(decodedSamples(m_out.filePath(name)), 3 * 44100, 1152);
    }
}

TEST_F(AudioMp3, StrictIsoKeepsTheBitReservoirWithinTheStandardBuffer)
{
    // At the top bitrate a frame fills the standard's decoder buffer by itself, so strict ISO
    // leaves no room for the bit reservoir; otherwise LAME uses it.
    const struct {
        int32_t rate;
        int32_t kbps;
    } cases[] = {{44100, 320}, {22050, 160}};
    for (const auto& c : cases) {
        // Each rate and bitrate pair is encoded with strict ISO on and off.
        for (int16_t strict : {kRecordTrue, kRecordFalse}) {
            SCOPED_TRACE(QStringLiteral("%1 Hz, strict %2").arg(c.rate).arg(strict).toStdString());
            Mp3FormatSettings s = cbr(c.kbps);
            s.lSampleRate = c.rate;
            s.bStrictIso = strict;
            const QString name = QStringLiteral("iso%1-%2.mp3").arg(c.rate).arg(strict);
            ASSERT_EQ(encode(s, name).end, End::Done);
            const QJsonObject f = mp3Frames(m_out.filePath(name));
            ASSERT_GT(f["frames"].toInt(), 50);
            // In strict mode no frame may use the reservoir; without it the total must pass 100,
            // so the reservoir is really in use.
            if (strict)
                EXPECT_EQ(f["reservoir"].toInt(), 0);
            else
                EXPECT_GT(f["reservoir"].toInt(), 100);
            // Strict mode must not change the length by more than three frames.
            const double frame = (c.rate >= 32000 ? 1152.0 : 576.0) / c.rate;
            EXPECT_NEAR(decodedSamples(m_out.filePath(name)) / double(c.rate), 3.0, 3 * frame);
        }
    }
}

TEST_F(AudioMp3, TagsGoThroughTheInstalledWriter)
{
    QString seenPath;
    AudioTags seenTags;
    // The writer records what it was given, and it succeeds only if it sees an existing, non-empty
    // file at that path.
    setMp3TagWriter(
        [&](const QString& path, const AudioTags& tags, const QList<AudioPicture>&, QString&) {
            seenPath = path;
            seenTags = tags;
            QFile f(path);
            return f.exists() && f.size() > 0;
        });
    m_conv.TagTitle("Song");
    m_conv.TagArtist("Band");
    m_conv.TagTrack("3");
    ASSERT_EQ(encode(cbr(128), "tagged.mp3").end, End::Done);
    // The writer saw the finished stream under its temporary name beside the target.
    EXPECT_EQ(QFileInfo(seenPath).absolutePath(), m_out.path());
    // The path the writer saw is in the target's folder but has another name, so tags are written
    // before the file is put under its target name.
    EXPECT_NE(QFileInfo(seenPath).fileName(), "tagged.mp3");
    EXPECT_EQ(seenTags.sTitle, "Song");
    EXPECT_EQ(seenTags.sArtist, "Band");
    EXPECT_EQ(seenTags.sTrack, "3");
    EXPECT_TRUE(strayFiles(m_out.path(), {"tagged.mp3"}).isEmpty());

    // A writer that fails fails the conversion, and nothing is left behind.
    setMp3TagWriter(
        [](const QString&, const AudioTags&, const QList<AudioPicture>&, QString& error) {
            error = "disk full";
            return false;
        });
    // strayFiles allows only tagged.mp3 here, so neither failed.mp3 nor any temporary file may
    // remain.
    const Outcome o = encode(cbr(128), "failed.mp3");
    EXPECT_EQ(o.end, End::Error);
    EXPECT_TRUE(o.text.contains("disk full"));
    EXPECT_TRUE(strayFiles(m_out.path(), {"tagged.mp3"}).isEmpty());
}

TEST_F(AudioMp3, BitRatesTheSampleRateCannotCarryAreReported)
{
    // LAME keeps to 64 kbit/s at 8-12 kHz whatever it is asked: the job hears of it, and the
    // notice names what the file really is.
    const struct {
        int rate;
        int32_t vbrMode;
        int bitrate;    // asked (constant or average)
        int expectKbps; // what the stream carries, 0 = no notice
    } cases[] = {
        {8000, vmOff, 320, 64}, {11025, vmOff, 128, 64}, {12000, vmAbr, 256, 64},
        {44100, vmOff, 128, 0}, {8000, vmOff, 64, 0},    {22050, vmOff, 160, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 Hz, %2 kbit/s").arg(c.rate).arg(c.bitrate).toStdString());
        // The record is default-constructed, not from cbr(), so only the fields set below differ
        // from the defaults.
        Mp3FormatSettings s;
        s.lSampleRate = c.rate;
        s.lBitrate = c.bitrate;
        // Both bitrate fields get the asked value, so the same case works for vmOff and for vmAbr.
        s.lAbrBitrate = c.bitrate;
        s.lVbrMode = c.vbrMode;
        s.lEncodeQuality = 5;
        m_conv.OutputFormat(3);
        m_conv.SetMp3Format(s);
        m_conv.InputFile(s_stereo);
        m_conv.OutputFile(m_out.filePath("n.mp3"));
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        if (c.expectKbps == 0) {
            EXPECT_TRUE(o.notices.isEmpty()) << o.notices.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(o.notices.size(), 1) << o.notices.join('|').toStdString();
        // Example: at 8000 Hz, asking for 320 kbit/s must give one notice naming both 64 kbit/s
        // and 320 kbit/s.
        EXPECT_TRUE(o.notices[0].contains(QStringLiteral("%1 kbit/s").arg(c.expectKbps)))
            << o.notices[0].toStdString();
        EXPECT_TRUE(o.notices[0].contains(QStringLiteral("%1 kbit/s").arg(c.bitrate)));
        if (c.vbrMode == vmOff) { // every frame at the rate the notice names
            for (const QJsonValue b : mp3Frames(m_out.filePath("n.mp3"))["bitrates"].toArray())
                ASSERT_EQ(b.toInt(), c.expectKbps);
        }
    }
    // Variable bit rates: the limits LAME holds to are named.
    Mp3FormatSettings v;
    // The output format, input and output file are still those of the last case above, so this run
    // writes n.mp3 again.
    v.lSampleRate = 8000;
    v.lVbrMode = vmVbr;
    v.lVbrMinBitrateIndex = 9;  // 96
    v.lVbrMaxBitrateIndex = 18; // 320
    m_conv.SetMp3Format(v);
    const Outcome o = convert(m_conv);
    ASSERT_EQ(o.end, End::Done);
    ASSERT_EQ(o.notices.size(), 1);
    // The notice gives the asked range and the range LAME used, both as low-high pairs.
    EXPECT_TRUE(o.notices[0].contains("96-320 kbit/s")) << o.notices[0].toStdString();
    EXPECT_TRUE(o.notices[0].contains("64-64 kbit/s")) << o.notices[0].toStdString();
}
