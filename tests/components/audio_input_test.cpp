// How the engine reads user files: FFmpeg reaches nothing but the file's own bytes (a playlist
// renamed to .mp3 opens no other file or address), a read that fails part-way ends the
// conversion in Error instead of passing for the end of the file, and a codec carried in a PCM
// WAV is still found.

#include "audio_support.h"

#include "FailDevice.h"
#include "components/audio/AudioSource.h"
#include "components/audio/SourceInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

using namespace audiotest;

namespace {

// A file behind a device that stops reading after a given number of bytes.
class FailingFile : public testsupport::FailDevice {
public:
    FailingFile(std::unique_ptr<QFile> file, qint64 failAfter)
        : FailDevice(file.get(), failAfter), m_file(std::move(file))
    {
    }

private:
    std::unique_ptr<QFile> m_file;
};

// Every source of the process is read through a FailingFile while it lives.
class FailingSources {
public:
    explicit FailingSources(qint64 failAfter)
    {
        setSourceDeviceOpener([failAfter](const QString& path, QString& error) {
            auto file = std::make_unique<QFile>(path);
            if (!file->open(QIODevice::ReadOnly)) {
                error = file->errorString();
                return std::unique_ptr<QIODevice>();
            }
            auto device = std::make_unique<FailingFile>(std::move(file), failAfter);
            device->open(QIODevice::ReadOnly);
            return std::unique_ptr<QIODevice>(std::move(device));
        });
    }
    ~FailingSources() { setSourceDeviceOpener(nullptr); }
};

// A TCP listener on the loopback address that only counts who knocks.
class Listener {
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
            listen(m_fd, 16) == 0 && getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }
    // Connections made so far (each accepted and closed).
    int connections()
    {
        int n = 0;
        pollfd p{m_fd, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0)
                break;
            close(c);
            ++n;
        }
        return n;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class AudioInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_conv.OutputFormat(1);
        m_conv.SetWavFormat({44100, 2, 16});
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    cAudioConverter m_conv;
};

} // namespace

TEST_F(AudioInput, PlaylistsRenamedToMp3OpenNothingElse)
{
    // The neighbour is real audio: a demuxer that followed a list to it would convert it.
    const QString neighbour = makeTone(path("neighbour.wav"), 2.0);
    ASSERT_FALSE(neighbour.isEmpty());
    Listener server;
    ASSERT_GT(server.port(), 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const QString hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                        "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n%1\n#EXT-X-ENDLIST\n";
    const struct {
        const char* name;
        QString text;
    } lists[] = {
        {"concat-relative.mp3", "ffconcat version 1.0\nfile neighbour.wav\n"},
        {"concat-absolute.mp3", "ffconcat version 1.0\nfile '" + neighbour + "'\n"},
        {"concat-unsafe.mp3",
         "ffconcat version 1.0\nfile '../" + QDir(m_dir.path()).dirName() + "/neighbour.wav'\n"},
        {"hls-relative.mp3", hls.arg("neighbour.wav")},
        {"hls-absolute.mp3", hls.arg("file://" + neighbour)},
        {"hls-address.mp3", hls.arg(address + "segment.ts")},
        {"hls-variant.mp3",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\n" + address + "list.m3u8\n"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        const QString file = writeFile(path(list.name), list.text.toUtf8());
        EXPECT_FALSE(m_conv.OpenFile(file));
        EXPECT_EQ(m_conv.SourceLength(), 0);
        m_conv.ReadTags(file);
        m_conv.InputFile(file);
        m_conv.OutputFile(path("out.wav"));
        const Outcome o = convert(m_conv);
        EXPECT_EQ(o.end, End::Error) << o.text.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.wav")));
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(AudioInput, AReadErrorMidSourceEndsInErrorWithoutOutput)
{
    const QString wav = makeTone(path("tone.wav"), 6.0);
    const QString mp3 = makeTone(path("tone.mp3"), 6.0, 44100, 2, {"-c:a", "libmp3lame"});
    const QString ogg = makeTone(path("tone.ogg"), 6.0, 44100, 2, {"-c:a", "libvorbis"});
    const QString vox = writeFile(path("voice.vox"), QByteArray(48000, char(0x17)));
    const QString target = writeFile(path("old.wav"), "the old file");
    for (const QString& source : {wav, mp3, ogg, vox}) {
        SCOPED_TRACE(source.toStdString());
        ASSERT_FALSE(source.isEmpty());
        const qint64 half = QFileInfo(source).size() / 2;
        m_conv.InputFile(source);
        m_conv.OutputFile(target);
        Outcome o;
        {
            const FailingSources failing(half);
            o = convert(m_conv);
        }
        EXPECT_EQ(o.end, End::Error);
        EXPECT_EQ(o.ends, 1);
        EXPECT_EQ(o.code, ceInputFile);
        EXPECT_TRUE(o.text.contains("Input/output error")) << o.text.toStdString();
        EXPECT_EQ(readFile(target), "the old file");

        // The same device that never fails reads the whole file.
        {
            const FailingSources whole(-1);
            o = convert(m_conv);
        }
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        // VOX is raw ADPCM at 8 kHz, two samples a byte, which ffmpeg cannot tell by itself.
        const bool isVox = source == vox;
        const qint64 expected =
            isVox ? QFileInfo(vox).size() * 2 * 44100 / 8000
                  : decodedSamples(source) * 44100 / probe(source)["sample_rate"].toInt();
        EXPECT_NEAR(qint64(decodePcm(target).size()), expected, 44100 / 10);
        writeFile(target, "the old file");
    }
    EXPECT_TRUE(
        strayFiles(m_dir.path(), {"tone.wav", "tone.mp3", "tone.ogg", "voice.vox", "old.wav"})
            .isEmpty());
}

TEST_F(AudioInput, MeasuringReadsOnlyTheSourceDevice)
{
    // The device serves other bytes than the file at the path holds (a shorter tone): a length
    // walk that opened the path again would measure the wrong file. The device is no plain file.
    const QString shortTone = makeTone(path("short.wav"), 1.0);
    ASSERT_FALSE(shortTone.isEmpty());
    auto make = [&](const QString& name, double seconds, const QStringList& codec) {
        const QString target = path(name);
        run("ffmpeg",
            QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100", "-t", QString::number(seconds)} +
                codec + QStringList{target});
        return readFile(target);
    };
    // A constant-bitrate MP3 cut in the middle (its info frame claims more than is left) and
    // two chained Ogg streams (the demuxer alone gives the last one's length).
    const QByteArray mp3 = make("whole.mp3", 4.0, {"-c:a", "libmp3lame", "-b:a", "128k"});
    const QByteArray ogg =
        make("a.ogg", 2.0, {"-c:a", "libvorbis"}) + make("b.ogg", 3.0, {"-c:a", "libvorbis"});
    const struct {
        const char* name;
        QByteArray served;
        const char* shown; // what the path itself holds
    } cases[] = {
        {"cut.mp3", mp3.left(mp3.size() / 2), "short.mp3"},
        {"chained.ogg", ogg, "short.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.served.size(), 1000);
        const QString served = writeFile(path(c.name), c.served);
        const QString shown = path(c.shown);
        ASSERT_FALSE(run("ffmpeg", {"-v", "error", "-y", "-i", shortTone, shown}).isNull());
        const QByteArray bytes = c.served;
        setSourceDeviceOpener([bytes](const QString&, QString&) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(bytes);
            buffer->open(QIODevice::ReadOnly);
            return std::unique_ptr<QIODevice>(std::move(buffer));
        });
        const Result<> opened = m_conv.OpenFile(shown);
        setSourceDeviceOpener(nullptr);
        ASSERT_TRUE(opened);
        const int rate = m_conv.SourceSampleRate();
        ASSERT_GT(rate, 0);
        const double decodedMs = decodedSamples(served) * 1000.0 / rate;
        ASSERT_GT(decodedMs, 1500);
        EXPECT_NEAR(m_conv.SourceLength(), decodedMs, 50.0);
    }
}

TEST_F(AudioInput, ACodecCarriedAsPcmInAWavIsDecodedAsItself)
{
    // DTS written into the data chunk of a 16-bit PCM WAV, as on CDs that carry it: read as PCM
    // it would be loud noise. The plain tone beside it stays PCM.
    const QString dts = path("dts.dts");
    run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2",
                   "-c:a", "dca", "-strict", "-2", "-b:a", "1411k", "-f", "dts", dts});
    const QByteArray stream = readFile(dts);
    ASSERT_GT(stream.size(), 100000);
    QByteArray wav("RIFF");
    const auto le = [&wav](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.append(char((v >> (8 * i)) & 0xFF));
    };
    le(quint32(36 + stream.size()), 4);
    wav.append("WAVEfmt ");
    le(16, 4);
    le(1, 2);
    le(2, 2);
    le(44100, 4);
    le(44100 * 4, 4);
    le(4, 2);
    le(16, 2);
    wav.append("data");
    le(quint32(stream.size()), 4);
    wav.append(stream);
    const QString carried = writeFile(path("carried.wav"), wav);
    const QString plain = makeTone(path("plain.wav"), 1);

    const struct {
        QString path;
        int codec;
    } cases[] = {{carried, AV_CODEC_ID_DTS}, {plain, AV_CODEC_ID_PCM_S16LE}};
    for (const auto& c : cases) {
        AudioSource source;
        QString error;
        ASSERT_TRUE(source.open(c.path, error)) << error.toStdString();
        EXPECT_EQ(source.codecId(), c.codec) << c.path.toStdString();
    }
}
