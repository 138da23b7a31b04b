// Measuring files for the lists (length, rate, channels, bits) from headers, reading tags, and
// the codec lists the format dialog shows.

#include "audio_support.h"

#include "id3/Id3TagWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <bit>
#include <cctype>
#include <limits>
#include <memory>

#include <random>

using namespace audiotest;

namespace {

class AudioProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir();
        // Tone and noise in turns, so a VBR encoder's frames differ widely in size.
        s_wav = s_dir->filePath("varied.wav");
        run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       "aevalsrc=if(lt(mod(t\\,4)\\,2)\\,0.3*sin(2*PI*220*t)\\,"
                       "0.4*(random(0)-0.5)):s=44100:d=20.3",
                       "-ac", "2", s_wav});
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void TearDown() override { setMp3TagWriter(nullptr); }
    static QString path(const QString& name) { return s_dir->filePath(name); }
    // The file measures what FFmpeg decodes of it, within 50 ms; the decode holds at least
    // `leastMs`, so a file that lost its audio cannot pass by measuring nothing.
    void expectTheDecodedLength(const QString& file, double leastMs)
    {
        ASSERT_TRUE(m_conv.OpenFile(file));
        const int rate = m_conv.SourceSampleRate();
        ASSERT_GT(rate, 0);
        const double decodedMs = decodedSamples(file) * 1000.0 / rate;
        ASSERT_GT(decodedMs, leastMs);
        EXPECT_NEAR(m_conv.SourceLength(), decodedMs, 50.0);
    }

    static QTemporaryDir* s_dir;
    static QString s_wav;
    cAudioConverter m_conv;
};

QTemporaryDir* AudioProbe::s_dir = nullptr;
QString AudioProbe::s_wav;

// Errors that FFmpeg's decoders report: measuring a damaged file must raise none, since it
// must not decode at all.
std::atomic<int> g_decoderErrors{0};

void countDecoderErrors(void* object, int level, const char* format, va_list args)
{
    if (object && level <= AV_LOG_ERROR) {
        const AVClass* cls = *static_cast<const AVClass**>(object);
        if (cls && cls->category == AV_CLASS_CATEGORY_DECODER)
            ++g_decoderErrors;
    }
    av_log_default_callback(object, level, format, args);
}

// The tag texts of the tag tests: title, artist, album, year, comment, genre, track.
const QString kTagTexts[] = {
    QStringLiteral("Tïtle ✓"), "Artist", "Album", "2024", "A comment", "Rock", "7"};

void setTags(cAudioConverter& c, const QString& all = QString())
{
    auto text = [&](int i) { return all.isNull() ? kTagTexts[i] : all; };
    c.TagTitle(text(0));
    c.TagArtist(text(1));
    c.TagAlbum(text(2));
    c.TagYear(text(3));
    c.TagComment(text(4));
    c.TagGenre(text(5));
    c.TagTrack(text(6));
}

void expectTags(const cAudioConverter& c)
{
    EXPECT_EQ(c.TagTitle(), kTagTexts[0]);
    EXPECT_EQ(c.TagArtist(), kTagTexts[1]);
    EXPECT_EQ(c.TagAlbum(), kTagTexts[2]);
    EXPECT_EQ(c.TagYear(), kTagTexts[3]);
    EXPECT_EQ(c.TagComment(), kTagTexts[4]);
    EXPECT_EQ(c.TagGenre(), kTagTexts[5]);
    EXPECT_EQ(c.TagTrack(), kTagTexts[6]);
}

// ffmpeg's WMA v2 file rewritten as a stream of superframes: the extra data's flag for them set,
// and each packet rewritten in place to hold a superframe header and one frame, which a decoder
// completes only with the next packet. The first packet's header counts no frame of its own (a
// decoder keeps its bytes for the next). Empty when a frame leaves no room for its header.
QByteArray asSuperframes(const QString& wma)
{
    QByteArray bytes = readFile(wma);
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, wma.toUtf8().constData(), nullptr, nullptr) < 0)
        return {};
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closing(
        &fmt, avformat_close_input);
    if (avformat_find_stream_info(fmt, nullptr) < 0 || fmt->nb_streams != 1)
        return {};
    const AVCodecParameters* p = fmt->streams[0]->codecpar;
    if (p->codec_id != AV_CODEC_ID_WMAV2 || p->extradata_size < 6 || p->block_align <= 0)
        return {};
    // The WAVEFORMATEX: tag, channels, rate, ... then the extra data, whose flags sit at 4.
    QByteArray format(8, '\0');
    qToLittleEndian<quint16>(0x161, format.data());
    qToLittleEndian<quint16>(quint16(p->ch_layout.nb_channels), format.data() + 2);
    qToLittleEndian<quint32>(quint32(p->sample_rate), format.data() + 4);
    const qsizetype header = bytes.indexOf(format);
    if (header < 0)
        return {};
    bytes[header + 18 + 4] = char(bytes[header + 18 + 4] | 0x2);
    // The width of a superframe's bit offset, as the decoder derives it from the byte rate.
    const int frameLen = p->sample_rate <= 16000 ? 512 : p->sample_rate <= 22050 ? 1024 : 2048;
    const double bitsPerSample =
        double(p->bit_rate) / (p->ch_layout.nb_channels * double(p->sample_rate));
    const int offsetBits =
        std::bit_width(unsigned(bitsPerSample * frameLen / 8.0 + 0.5)) - 1 + 2 + 3;
    AVPacket* pkt = av_packet_alloc();
    for (unsigned k = 0; av_read_frame(fmt, pkt) >= 0; ++k) {
        const QByteArray payload(reinterpret_cast<const char*>(pkt->data), pkt->size);
        const qsizetype at = bytes.indexOf(payload, pkt->pos);
        av_packet_unref(pkt);
        if (payload.size() != p->block_align || at < 0)
            break;
        QByteArray packed;
        int used = 0;
        auto put = [&](unsigned value, int count) {
            for (int i = count - 1; i >= 0; --i, ++used) {
                if (used % 8 == 0)
                    packed.append('\0');
                if ((value >> i) & 1)
                    packed[used / 8] = char(packed[used / 8] | (0x80 >> (used % 8)));
            }
        };
        put(k & 0xF, 4);
        put(1, 4); // one frame: the one begun in the packet before
        if (k > 0)
            put(0, offsetBits); // it needs no more bits from here
        // ffmpeg pads each frame with 'N' up to the packet size; one is kept, as the frame may
        // end in one.
        QByteArray frame = payload;
        while (frame.endsWith("NN"))
            frame.chop(1);
        for (char c : frame)
            put(quint8(c), 8);
        if (packed.size() > p->block_align) {
            av_packet_free(&pkt);
            return {};
        }
        packed.append(QByteArray(p->block_align - packed.size(), '\0'));
        bytes.replace(at, packed.size(), packed);
    }
    av_packet_free(&pkt);
    return bytes;
}

} // namespace

TEST_F(AudioProbe, LengthsMatchAFullDecode)
{
    ASSERT_FALSE(s_wav.isEmpty());
    const QString big = path("bigtag.mp3");
    const struct {
        const char* name;
        QString program;
        QStringList args; // the input and output are appended (lame) or wrapped (ffmpeg)
    } cases[] = {
        {"cbr.mp3", "lame", {"--quiet", "-b", "128"}},
        {"cbr-notag.mp3", "lame", {"--quiet", "-b", "128", "-t"}},
        {"vbr.mp3", "lame", {"--quiet", "-V", "2"}},
        {"vbr-notag.mp3", "lame", {"--quiet", "-V", "2", "-t"}},
        {"vbr22-notag.mp3", "lame", {"--quiet", "-V", "6", "--resample", "22.05", "-t"}},
        {"abr-crc.mp3", "lame", {"--quiet", "--abr", "96", "-p"}},
        {"copy.wav", "ffmpeg", {"-c:a", "pcm_s16le"}},
        {"adpcm.wav", "ffmpeg", {"-c:a", "adpcm_ms"}},
        {"q3.ogg", "ffmpeg", {"-c:a", "libvorbis", "-q:a", "3"}},
        {"v2.wma", "ffmpeg", {"-c:a", "wmav2", "-b:a", "128k"}},
        {"v1.wma", "ffmpeg", {"-c:a", "wmav1", "-b:a", "64k"}},
        {"mono.aiff", "ffmpeg", {"-ac", "1"}},
        {"sound.au", "ffmpeg", {"-c:a", "pcm_mulaw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        QStringList args = c.args;
        if (c.program == "lame")
            args << s_wav << target;
        else
            args = QStringList{"-v", "error", "-y", "-i", s_wav} + args + QStringList{target};
        ASSERT_FALSE(run(c.program, args).isNull());
        ASSERT_TRUE(m_conv.OpenFile(target));
        const int rate = m_conv.SourceSampleRate();
        ASSERT_GT(rate, 0);
        const double decodedMs = decodedSamples(target) * 1000.0 / rate;
        EXPECT_NEAR(m_conv.SourceLength(), decodedMs, 50.0);
    }
    // A large ID3v2 tag in front of a VBR stream without an info frame.
    QByteArray tagged = readFile(path("vbr-notag.mp3"));
    QByteArray id3("ID3\x03\x00\x00\x00\x01\x00\x00", 10); // 16384 bytes of tag body
    id3 += QByteArray(16384, '\0');
    writeFile(big, id3 + tagged);
    ASSERT_TRUE(m_conv.OpenFile(big));
    EXPECT_NEAR(m_conv.SourceLength(), decodedSamples(big) * 1000.0 / 44100, 50.0);
    // The container's own estimate is seconds off there: the reason frames are walked.
    EXPECT_GT(std::abs(probe(big)["duration"].toDouble() * 1000 - m_conv.SourceLength()), 500);
}

// Whole files and files cut short with head -c, of the formats whose headers (or byte rates) are
// a frame or more off what a decoder gives; the cuts end inside a packet. A WMA stream of
// superframes (frames that run on into the next packet, as other encoders write them) is made from
// ffmpeg's own by repacking its frames; its header's length is not the frames', so only its cuts
// are measured. One test a file: each decodes its cuts with ffmpeg, which takes a while.
struct CutSource {
    const char* name;
    double seconds;
    QStringList args;
    bool superframes = false;
};

// Named by its file in the test list, not by its bytes.
void PrintTo(const CutSource& source, std::ostream* os)
{
    *os << source.name;
}

class AudioProbeCuts : public AudioProbe, public ::testing::WithParamInterface<CutSource> {};

TEST_P(AudioProbeCuts, WmaAndAdpcmLengthsMatchTheirDecode)
{
    const CutSource& m = GetParam();
    const QString whole = path(m.name);
    // The superframes are made of a tone, whose frames leave room for their headers.
    const QStringList input = m.superframes ? QStringList{"-f", "lavfi", "-i", "sine=f=440:r=48000"}
                                            : QStringList{"-i", s_wav};
    ASSERT_FALSE(run("ffmpeg", QStringList{"-v", "error", "-y"} + input +
                                   QStringList{"-t", QString::number(m.seconds)} + m.args +
                                   QStringList{whole})
                     .isNull());
    const QByteArray bytes = m.superframes ? asSuperframes(whole) : readFile(whole);
    ASSERT_FALSE(bytes.isEmpty());
    for (int percent : {100, 95, 71, 50, 37, 23, 20, 9}) {
        if (percent == 100 && m.superframes)
            continue;
        const QString file =
            percent == 100
                ? whole
                : writeFile(path(QStringLiteral("%1-%2").arg(percent).arg(QLatin1String(m.name))),
                            bytes.left(bytes.size() * percent / 100));
        SCOPED_TRACE(file.toStdString());
        expectTheDecodedLength(file, m.seconds * percent * 10 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WmaAndAdpcm, AudioProbeCuts,
    ::testing::Values(
        CutSource{"adpcm22.wav", 5.078, {"-c:a", "adpcm_ms", "-ar", "22050", "-ac", "1"}},
        CutSource{"adpcm44.wav", 5.0, {"-c:a", "adpcm_ms"}},
        CutSource{"v2-32k.wma", 3.0, {"-c:a", "wmav2", "-b:a", "48k", "-ar", "32000"}},
        CutSource{"v2-44k.wma", 20.0, {"-c:a", "wmav2", "-b:a", "128k"}},
        CutSource{"v2-48k.wma", 3.0, {"-c:a", "wmav2", "-b:a", "160k", "-ar", "48000"}},
        CutSource{"v2-48k-stereo.wma", 3.712, {"-c:a", "wmav2", "-ar", "48000", "-ac", "2"}},
        CutSource{
            "v2-16k-mono.wma", 4.1, {"-c:a", "wmav2", "-b:a", "32k", "-ar", "16000", "-ac", "1"}},
        CutSource{"v2-8k.wma", 3.3, {"-c:a", "wmav2", "-b:a", "48k", "-ar", "8000", "-ac", "1"}},
        CutSource{"v1-22k.wma", 10.0, {"-c:a", "wmav1", "-b:a", "32k", "-ar", "22050", "-ac", "1"}},
        CutSource{"v1-44k.wma", 4.4, {"-c:a", "wmav1", "-b:a", "96k"}},
        CutSource{"v1-11k.wma", 3.0, {"-c:a", "wmav1", "-b:a", "32k", "-ar", "11025", "-ac", "1"}},
        CutSource{
            "super-8k.wma", 6.0, {"-c:a", "wmav2", "-b:a", "48k", "-ar", "8000", "-ac", "1"}, true},
        CutSource{"super-16k.wma",
                  4.0,
                  {"-c:a", "wmav2", "-b:a", "64k", "-ar", "16000", "-ac", "1"},
                  true}),
    [](const ::testing::TestParamInfo<CutSource>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(AudioProbe, WavLengthsMatchTheirDecodeWhateverTheCodec)
{
    // The codecs FFmpeg writes into WAVE files, MPEG audio (format tag 0x55, as broadcast tools
    // write) among them; each whole and cut short with head -c.
    const struct {
        const char* codec;
        QStringList args;
    } made[] = {
        {"libmp3lame", {}}, {"libmp3lame", {"-b:a", "64k", "-ar", "22050", "-ac", "1"}},
        {"pcm_u8", {}},     {"pcm_s24le", {}},
        {"pcm_f32le", {}},  {"pcm_alaw", {}},
        {"pcm_mulaw", {}},  {"adpcm_ima_wav", {}},
        {"adpcm_ms", {}},   {"adpcm_yamaha", {}},
        {"adpcm_swf", {}},  {"libgsm_ms", {"-ar", "8000", "-ac", "1"}},
    };
    for (const auto& m : made) {
        const QString whole = path(QStringLiteral("%1-%2.wav").arg(m.codec).arg(m.args.size()));
        if (run("ffmpeg",
                QStringList{"-v", "error", "-y", "-i", s_wav, "-t", "5.042", "-c:a", m.codec} +
                    m.args + QStringList{"-f", "wav", whole})
                .isNull()) {
            ADD_FAILURE() << "ffmpeg cannot write " << m.codec;
            continue;
        }
        const QByteArray bytes = readFile(whole);
        for (int percent : {100, 61}) {
            const QString file =
                percent == 100
                    ? whole
                    : writeFile(path(QStringLiteral("cut-%1").arg(QFileInfo(whole).fileName())),
                                bytes.left(bytes.size() * percent / 100));
            SCOPED_TRACE(file.toStdString());
            expectTheDecodedLength(file, 1000);
        }
    }
}

TEST_F(AudioProbe, PropertiesOfTheOpenedFile)
{
    const struct {
        const char* name;
        QStringList args;
        int rate;
        int channels;
        int bits;
    } cases[] = {
        {"u8.wav", {"-c:a", "pcm_u8", "-ar", "22050", "-ac", "1"}, 22050, 1, 8},
        {"s16.wav", {"-c:a", "pcm_s16le"}, 44100, 2, 16},
        {"s24.wav", {"-c:a", "pcm_s24le", "-ar", "48000"}, 48000, 2, 24},
        {"f32.wav", {"-c:a", "pcm_f32le", "-ar", "8000", "-ac", "1"}, 8000, 1, 32},
        {"lossy.ogg", {"-c:a", "libvorbis", "-ar", "32000"}, 32000, 2, 16},
        {"lossy.mp3", {"-c:a", "libmp3lame", "-ar", "24000", "-ac", "1"}, 24000, 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        ASSERT_FALSE(run("ffmpeg", QStringList{"-v", "error", "-y", "-i", s_wav, "-t", "1"} +
                                       c.args + QStringList{target})
                         .isNull());
        ASSERT_TRUE(m_conv.OpenFile(target));
        EXPECT_EQ(m_conv.SourceSampleRate(), c.rate);
        EXPECT_EQ(m_conv.SourceChannels(), c.channels);
        EXPECT_EQ(m_conv.SourceBits(), c.bits);
        EXPECT_NEAR(m_conv.SourceLength(), 1000, 50);
    }
    // VOX: raw ADPCM, two samples a byte at 8 kHz.
    ASSERT_TRUE(m_conv.OpenFile(writeFile(path("a.VOX"), QByteArray(12000, 'x'))));
    EXPECT_EQ(m_conv.SourceLength(), 3000);
    EXPECT_EQ(m_conv.SourceSampleRate(), 8000);
    EXPECT_EQ(m_conv.SourceChannels(), 1);
    m_conv.CloseFile();
    EXPECT_EQ(m_conv.SourceLength(), 0);
    EXPECT_EQ(m_conv.SourceSampleRate(), 0);
}

TEST_F(AudioProbe, UnreadableFilesAreRefused)
{
    QDir().mkpath(path("folder.mp3"));
    const QString files[] = {
        path("missing.mp3"),
        path("folder.mp3"),
        writeFile(path("empty.wav"), QByteArray()),
        writeFile(path("text.ogg"), "this is not audio at all\n"),
        writeFile(path("empty.vox"), QByteArray()),
        QString(),
    };
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        m_conv.OpenFile(s_wav);
        EXPECT_FALSE(m_conv.OpenFile(f));
        // Nothing of the previous file is left to be read as this one's.
        EXPECT_EQ(m_conv.SourceLength(), 0);
        EXPECT_EQ(m_conv.SourceSampleRate(), 0);
        EXPECT_EQ(m_conv.SourceChannels(), 0);
        EXPECT_EQ(m_conv.SourceBits(), 0);
    }
}

TEST_F(AudioProbe, ReadTagsOfEveryTaggedFormat)
{
    const QString mp3 = path("tags.mp3");
    ASSERT_FALSE(run("lame", {"--quiet", "-b", "64", s_wav, mp3}).isNull());
    // ID3v2.3 written by mutagen, independent of our own writer.
    ASSERT_FALSE(python(R"PY(
import sys, json
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, COMM, TCON, TRCK
t = ID3()
t.add(TIT2(encoding=1, text="Tïtle ✓")); t.add(TPE1(encoding=1, text="Artist"))
t.add(TALB(encoding=1, text="Album")); t.add(TYER(encoding=1, text="2024"))
t.add(COMM(encoding=1, lang="eng", desc="", text="A comment"))
t.add(TCON(encoding=1, text="Rock")); t.add(TRCK(encoding=1, text="7"))
t.save(sys.argv[1], v2_version=3)
print(json.dumps({"ok": True}))
)PY",
                        mp3)
                     .isEmpty());
    const QStringList meta{
        "-metadata",   "title=Tïtle ✓", "-metadata", "artist=Artist", "-metadata",
        "album=Album", "-metadata",     "date=2024", "-metadata",     "comment=A comment",
        "-metadata",   "genre=Rock",    "-metadata", "track=7"};
    QStringList files{mp3};
    for (const char* name : {"tags.ogg", "tags.wav"}) {
        const QString target = path(name);
        ASSERT_FALSE(run("ffmpeg", QStringList{"-v", "error", "-y", "-i", s_wav, "-t", "1"} + meta +
                                       QStringList{target})
                         .isNull());
        files << target;
    }
    // WMA files carry the year only as WM/Year.
    const QString wma = path("tags.wma");
    QStringList wmaMeta = meta;
    wmaMeta.replaceInStrings("date=", "WM/Year=");
    ASSERT_FALSE(run("ffmpeg", QStringList{"-v", "error", "-y", "-i", s_wav, "-t", "1"} + wmaMeta +
                                   QStringList{wma})
                     .isNull());
    files << wma;
    // APE: our own output without tags, tagged by mutagen.
    const QString ape = path("tags.ape");
    m_conv.OutputFormat(6);
    m_conv.SetApeFormat(aclFast);
    m_conv.InputFile(s_wav);
    m_conv.OutputFile(ape);
    ASSERT_EQ(convert(m_conv).end, End::Done);
    ASSERT_FALSE(python(R"PY(
import sys, json
from mutagen.apev2 import APEv2
t = APEv2()
for k, v in [("Title", "Tïtle ✓"), ("Artist", "Artist"), ("Album", "Album"), ("Year", "2024"),
             ("Comment", "A comment"), ("Genre", "Rock"), ("Track", "7")]:
    t[k] = v
t.save(sys.argv[1])
print(json.dumps({"ok": True}))
)PY",
                        ape)
                     .isEmpty());
    files << ape;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        setTags(m_conv, "stale");
        ASSERT_TRUE(m_conv.ReadTags(f));
        expectTags(m_conv);
    }
    // Untagged and unreadable files give empty texts.
    m_conv.TagAlbum("stale");
    EXPECT_TRUE(m_conv.ReadTags(s_wav));
    EXPECT_TRUE(m_conv.TagAlbum().isEmpty());
    m_conv.TagAlbum("stale");
    EXPECT_FALSE(m_conv.ReadTags(path("missing.mp3")));
    EXPECT_TRUE(m_conv.TagAlbum().isEmpty());
}

TEST_F(AudioProbe, ReadTagsReadsOurOwnOutputsBack)
{
    setMp3TagWriter(WriteId3Tags);
    const struct {
        int32_t format;
        const char* name;
    } targets[] = {{1, "own.wav"}, {3, "own.mp3"}, {4, "own.wma"}, {5, "own.ogg"}, {6, "own.ape"}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        m_conv.OutputFormat(t.format);
        m_conv.SetWavFormat({44100, 2, 16});
        m_conv.SetMp3Format(Mp3FormatSettings{});
        m_conv.SetWmaFormat({0, 0});
        m_conv.SetOggFormat({obQuality, 0, 30});
        m_conv.SetApeFormat(aclFast);
        setTags(m_conv);
        m_conv.InputFile(s_wav);
        m_conv.RangeStart(0);
        m_conv.RangeLength(1);
        m_conv.OutputFile(path(t.name));
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        setTags(m_conv, "stale");
        ASSERT_TRUE(m_conv.ReadTags(path(t.name)));
        expectTags(m_conv);
    }
    // The WMA file holds the year under its ASF name only.
    const QJsonObject wmaTags = probe(path("own.wma"))["tags"].toObject();
    EXPECT_EQ(wmaTags["wm/year"].toString(), "2024"); // ffprobe, keys in lower case
    EXPECT_FALSE(wmaTags.contains("date"));
}

TEST_F(AudioProbe, SecondsToTime)
{
    EXPECT_EQ(m_conv.SecondsToTime(0), "00:00:00");
    EXPECT_EQ(m_conv.SecondsToTime(59), "00:00:59");
    EXPECT_EQ(m_conv.SecondsToTime(3725), "01:02:05");
    EXPECT_EQ(m_conv.SecondsToTime(86399), "23:59:59");
    EXPECT_EQ(m_conv.SecondsToTime(-5), "00:00:00");
}

TEST_F(AudioProbe, AcmListsAreRaisedBeforeTheCallReturns)
{
    QStringList tags;
    QObject::connect(&m_conv, &cAudioConverter::AcmFormatTagFound,
                     [&](const QString& name) { tags << name; });
    m_conv.EnumAcmFormatTags(1, 44100, 2, 16, 0);
    EXPECT_EQ(tags, (QStringList{"PCM", "IEEE Float", "MS ADPCM", "IMA ADPCM", "A-Law", "u-Law",
                                 "GSM 6.10", "MPEG Layer-3"}));
    const struct {
        int rate;
        int channels;
        QStringList expected;
    } convertible[] = {
        {44100,
         2,
         {"PCM", "IEEE Float", "MS ADPCM", "IMA ADPCM", "A-Law", "u-Law", "MPEG Layer-3"}},
        {8000,
         1,
         {"PCM", "IEEE Float", "MS ADPCM", "IMA ADPCM", "A-Law", "u-Law", "GSM 6.10",
          "MPEG Layer-3"}},
        {48000, 2, {"PCM", "IEEE Float", "MPEG Layer-3"}},
        {0, 2, {}},
    };
    for (const auto& c : convertible) {
        tags.clear();
        m_conv.EnumAcmFormatTags(1, c.rate, c.channels, 16,
                                 cAudioConverter::ACM_FORMATENUMF_CONVERT);
        EXPECT_EQ(tags, c.expected) << c.rate;
    }

    QStringList formats;
    QObject::connect(&m_conv, &cAudioConverter::AcmFormatFound,
                     [&](const QString& name) { formats << name; });
    m_conv.EnumAcmFormats("PCM");
    EXPECT_EQ(formats.size(), 48);
    EXPECT_EQ(formats.first(), "8000 Hz, 8 Bit, Mono");
    EXPECT_TRUE(formats.contains("44100 Hz, 16 Bit, Stereo"));
    EXPECT_EQ(formats.removeDuplicates(), 0);
    formats.clear();
    m_conv.EnumAcmFormats("GSM 6.10");
    EXPECT_EQ(formats, QStringList{"8000 Hz, Mono, 13 kbit/s"});
    formats.clear();
    m_conv.EnumAcmFormats("pcm");
    m_conv.EnumAcmFormats(QString());
    EXPECT_TRUE(formats.isEmpty());
}

TEST_F(AudioProbe, WmaLists)
{
    ASSERT_EQ(m_conv.WmaCodecCount(), 2);
    EXPECT_EQ(m_conv.WmaCodecName(0), "WMA Version 2");
    EXPECT_EQ(m_conv.WmaCodecName(1), "WMA Version 1");
    EXPECT_EQ(m_conv.WmaFormatName(0, 0), "192 kbps, 48 kHz, stereo");
    QStringList names;
    for (int f = 0; f < m_conv.WmaFormatCount(0); ++f)
        names << m_conv.WmaFormatName(0, f);
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_GE(names.size(), 10);
    for (int32_t bad : {-1, 2, 1000}) {
        EXPECT_TRUE(m_conv.WmaCodecName(bad).isEmpty());
        EXPECT_EQ(m_conv.WmaFormatCount(bad), 0);
        EXPECT_TRUE(m_conv.WmaFormatName(bad, 0).isEmpty());
    }
    EXPECT_TRUE(m_conv.WmaFormatName(0, -1).isEmpty());
    EXPECT_TRUE(m_conv.WmaFormatName(0, m_conv.WmaFormatCount(0)).isEmpty());
}

TEST_F(AudioProbe, DamagedMp3HeadersAreMeasuredSafely)
{
    // Deterministic mutations of real files: flipped bytes in the first frames (where the info
    // frame lives), random truncations and spliced garbage. Measuring must never crash or hang,
    // and a length must be one the file can hold.
    const QString cbr = path("m-cbr.mp3");
    const QString vbr = path("m-vbr.mp3");
    ASSERT_FALSE(run("lame", {"--quiet", "-b", "96", s_wav, cbr}).isNull());
    ASSERT_FALSE(run("lame", {"--quiet", "-V", "5", "-t", s_wav, vbr}).isNull());
    std::mt19937 random(7);
    const QString mutated = path("mutated.mp3");
    g_decoderErrors = 0;
    av_log_set_callback(countDecoderErrors);
    for (const QString& seed : {cbr, vbr}) {
        const QByteArray original = readFile(seed);
        for (int i = 0; i < 300; ++i) {
            QByteArray bytes = original;
            const int flips = 1 + int(random() % 16);
            for (int f = 0; f < flips; ++f) {
                const int at = int(random() % (i % 3 == 0 ? bytes.size() : 2048));
                bytes[at] = char(random());
            }
            if (i % 5 == 0)
                bytes.truncate(int(random() % bytes.size()));
            if (i % 7 == 0)
                bytes.insert(int(random() % bytes.size()), QByteArray(int(random() % 500), 'X'));
            writeFile(mutated, bytes);
            if (m_conv.OpenFile(mutated)) {
                // 8 kbit/s is the least any MPEG audio frame carries.
                const double maxMs = bytes.size() * 8.0 / 8000 * 1000;
                ASSERT_GE(m_conv.SourceLength(), 0) << i;
                ASSERT_LE(m_conv.SourceLength(), maxMs + 100) << i;
            }
        }
    }
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(g_decoderErrors, 0);
}

TEST_F(AudioProbe, LengthsThatHeadersGetWrongGiveWayToTheBytesPresent)
{
    // Each file's header claims more audio than the file holds (or says nothing usable): the
    // length must be what a full decode gives.
    auto make = [&](const QString& name, double seconds, const QStringList& args) {
        const QString target = path(name);
        run("ffmpeg",
            QStringList{"-v", "error", "-y", "-i", s_wav, "-t", QString::number(seconds)} + args +
                QStringList{target});
        return readFile(target);
    };
    auto put32le = [](QByteArray& b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    QByteArray wav = make("full.wav", 2.0, {"-c:a", "pcm_s16le"});
    const int data = int(wav.indexOf("data")) + 8;
    QByteArray wavFf = wav.left(data + 44100 * 4);
    put32le(wavFf, 4, 0xFFFFFFFF);
    put32le(wavFf, data - 4, 0xFFFFFFFF);
    QByteArray au = make("full.au", 2.0, {"-c:a", "pcm_s16be"});
    au = au.left(au.size() / 2);
    for (int i = 8; i < 12; ++i)
        au[i] = char(0xFF); // the size of a stream written without knowing its end
    // Two logical streams chained one after the other, 2 s and 3 s.
    const QByteArray chained =
        make("a.ogg", 2.0, {"-c:a", "libvorbis"}) + make("b.ogg", 3.0, {"-c:a", "libvorbis"});
    const QByteArray wma = make("long.wma", 20.0, {"-c:a", "wmav2", "-b:a", "128k"});
    // A constant-bitrate MP3 with an info frame, cut in the middle.
    ASSERT_FALSE(run("lame", {"--quiet", "-b", "128", s_wav, path("info.mp3")}).isNull());
    const QByteArray mp3 = readFile(path("info.mp3"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"short.wav", wav.left(data + 44100 * 4)},
        {"unknown-size.wav", wavFf},
        {"short.w64", make("full.w64", 2.0, {"-c:a", "pcm_s16le"}).chopped(44100 * 2)},
        {"short.aiff", make("full.aiff", 2.0, {}).chopped(44100 * 2)},
        {"unknown-size.au", au},
        {"chained.ogg", chained},
        {"short.wma", wma.left(wma.size() / 25)},
        {"short.mp3", mp3.left(mp3.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectTheDecodedLength(writeFile(path(c.name), c.bytes), 500);
    }
}

TEST_F(AudioProbe, DamagedGranulesOfAChainedOggGiveALengthItsPagesHold)
{
    // Two chained streams, 2 s and 3 s; a page's granule rewritten (its checksum made again, so
    // the page stays valid) near the 64-bit limit or past what the packets before it can hold.
    auto make = [&](const char* name, double seconds) {
        const QString target = path(name);
        run("ffmpeg", {"-v", "error", "-y", "-i", s_wav, "-t", QString::number(seconds), "-c:a",
                       "libvorbis", target});
        return readFile(target);
    };
    const QByteArray first = make("g1.ogg", 2.0);
    const QByteArray chained = first + make("g2.ogg", 3.0);
    const int lastOfFirst = int(first.lastIndexOf("OggS"));
    const int lastOfAll = int(chained.lastIndexOf("OggS"));
    ASSERT_GT(lastOfFirst, 0);
    auto withGranule = [&](int page, qint64 granule) {
        QByteArray b = chained;
        for (int i = 0; i < 8; ++i)
            b[page + 6 + i] = char(quint64(granule) >> (8 * i));
        const int segments = quint8(b[page + 26]);
        int size = 27 + segments;
        for (int i = 0; i < segments; ++i)
            size += quint8(b[page + 27 + i]);
        for (int i = 22; i < 26; ++i)
            b[page + i] = 0;
        quint32 crc = 0;
        for (int i = 0; i < size; ++i) {
            crc ^= quint32(quint8(b[page + i])) << 24;
            for (int k = 0; k < 8; ++k)
                crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            b[page + 22 + i] = char(crc >> (8 * i));
        return b;
    };
    const qint64 nearLimit = std::numeric_limits<qint64>::max() - 1000;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"last-near-limit.ogg", withGranule(lastOfAll, nearLimit)},
        {"first-near-limit.ogg", withGranule(lastOfFirst, nearLimit)},
        {"last-an-hour.ogg", withGranule(lastOfAll, qint64(44100) * 3600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(path(c.name), c.bytes);
        ASSERT_TRUE(m_conv.OpenFile(file));
        const double decodedMs = decodedSamples(file) * 1000.0 / m_conv.SourceSampleRate();
        // The streams' other pages still count: at least the first stream, at most the decode.
        EXPECT_GE(m_conv.SourceLength(), 2000 - 50);
        EXPECT_LE(m_conv.SourceLength(), decodedMs + 50);
    }
}
