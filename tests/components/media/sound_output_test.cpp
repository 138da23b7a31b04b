// The end-sound decoding behind the sound test, checked against ffprobe's view of the same files.

#include "components/media/SoundOutput.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes a 440 Hz sine of the given rate, channel count and length with ffmpeg's lavfi source, in
// the format the file's extension picks. It is true only when ffmpeg exits with 0, so a missing
// ffmpeg also gives false.
bool makeTone(const QString& path, int rate, int channels, double seconds)
{
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                              QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                                  .arg(rate)
                                  .arg(seconds),
                              QStringLiteral("-ac"), QString::number(channels), path}) == 0;
}

double probedSeconds(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1:nk=1"), path});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toDouble();
}

TEST(SoundOutput, DecodesWavAndMp3ToWhatFfprobeMeasures)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        int rate;
        int channels;
        int expectedChannels;
    } files[] = {{"a.wav", 22050, 1, 1}, {"b.mp3", 44100, 2, 2}, {"c.wav", 8000, 3, 2}};
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        ASSERT_TRUE(makeTone(path, f.rate, f.channels, 1.5)) << f.name;
        QByteArray pcm;
        int rate = 0;
        int channels = 0;
        ASSERT_TRUE(DecodeForPlaying(path, pcm, rate, channels)) << f.name;
        EXPECT_EQ(rate, f.rate) << f.name;
        EXPECT_EQ(channels, f.expectedChannels) << f.name;
        // Bytes to seconds, taking two bytes per sample per channel. For example, 1.5 s of 22050
        // Hz mono decodes to 66150 bytes, and 66150 / (2 × 1 × 22050) = 1.5. At 44100 Hz the
        // allowed gap below is 2 × 1152 / 44100 ≈ 0.052 s plus 1 ms.
        const double seconds = double(pcm.size()) / (2.0 * channels * rate);
        // ffprobe counts an MP3's encoder delay and padding (up to two frames of 1152 samples)
        // that the decoder drops.
        EXPECT_NEAR(seconds, probedSeconds(path), 2 * 1152.0 / rate + 0.001) << f.name;
    }
}

// A .wav name over 2000 repeated filler bytes, and a path that does not exist, must both fail to
// decode.
TEST(SoundOutput, AFileWithNoSoundDoesNotDecode)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.wav"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2000, '\x5a'));
    f.close();
    QByteArray pcm;
    int rate = 0;
    int channels = 0;
    EXPECT_FALSE(DecodeForPlaying(junk, pcm, rate, channels));
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    EXPECT_FALSE(DecodeForPlaying(missing, pcm, rate, channels));
    // Both failed decodes leave the output buffer as empty as it began.
    EXPECT_TRUE(pcm.isEmpty());
}

} // namespace
