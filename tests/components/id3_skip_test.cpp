// The one skip of the ID3v2 tags in front of the audio, and the readers that go through it:
// measuring an MP3 and the tag writers' check that a file holds MPEG audio agree with FFmpeg's
// decode on repeated tags, padding and footers.

#include "audio_support.h"

#include "components/audio/Id3v2Skip.h"
#include "components/audio/Mp3Length.h"
#include "id3/MpegAudio.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// A tag header: version, flags and the body size (syncsafe), then the body of zeros.
QByteArray tag(int version, int flags, int size, bool withBody = true)
{
    QByteArray t("ID3", 3);
    t += char(version);
    t += char(0);
    t += char(flags);
    for (int shift : {21, 14, 7, 0})
        t += char((size >> shift) & 0x7F);
    if (withBody)
        t += QByteArray(size, '\0');
    return t;
}

Id3v2Skip skipIn(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return skipId3v2Tags(buffer);
}

TEST(Id3v2Skip, RepeatedTagsPaddingFootersAndTruncatedTags)
{
    const QByteArray audio("\xFF\xFB\x90\x00", 4);
    const QByteArray footer = QByteArray("3DI\x04\x00\x10", 6) + QByteArray(4, '\0');
    const struct {
        const char* what;
        QByteArray bytes;
        int64_t audioStart;
        int tags;
        bool truncated;
    } cases[] = {
        {"no tag", audio, 0, 0, false},
        {"empty file", QByteArray(), 0, 0, false},
        {"one tag", tag(3, 0, 20) + audio, 30, 1, false},
        {"zero padding past the declared size", tag(3, 0, 20) + QByteArray(50, '\0') + audio, 80, 1,
         false},
        {"two tags", tag(4, 0, 5) + tag(3, 0, 7) + audio, 32, 2, false},
        {"padding between tags", tag(3, 0, 5) + QByteArray(9, '\0') + tag(2, 0, 1) + audio, 35, 2,
         false},
        {"v2.4 footer", tag(4, 0x10, 20) + footer + audio, 40, 1, false},
        {"the footer bit of v2.3 is no footer", tag(3, 0x10, 20) + audio, 30, 1, false},
        {"a second header of an unknown version is audio", tag(3, 0, 5) + tag(5, 0, 5) + audio, 15,
         1, false},
        {"a second header with undefined flags is audio", tag(3, 0, 5) + tag(3, 0x01, 5) + audio,
         15, 1, false},
        {"a size byte of 0x80 or more is no tag", QByteArray("ID3\x03\x00\x00\x80\x00\x00\x01", 10),
         0, 0, false},
        {"a tag that is the whole file", tag(3, 0, 20), 30, 1, false},
        {"truncated tag", tag(3, 0, 500, false) + audio, 14, 1, true},
        {"truncated second tag", tag(3, 0, 5) + tag(4, 0, 500, false), 25, 2, true},
        {"header cut short", QByteArray("ID3\x03\x00", 5), 0, 0, false},
    };
    for (const auto& c : cases) {
        const Id3v2Skip skip = skipIn(c.bytes);
        EXPECT_EQ(skip.audioStart, c.audioStart) << c.what;
        EXPECT_EQ(skip.tags, c.tags) << c.what;
        EXPECT_EQ(skip.truncated, c.truncated) << c.what;
    }
}

// Tags in front of a real stream: the measured length and the MPEG check follow the same skip,
// and the length is what FFmpeg decodes. (Measuring used to take the v2.3 flag for a footer and
// lose the first frame; the MPEG check used to find frames behind a truncated tag.)
TEST(Id3v2Skip, MeasuringAndTheMpegCheckAgreeWithFfmpeg)
{
    QTemporaryDir dir;
    const QString wav = makeTone(dir.filePath("tone.wav"), 1.0);
    const QString plain = dir.filePath("plain.mp3");
    // Without an info frame every frame is counted, as FFmpeg decodes them all.
    run("lame", {"--quiet", "-t", "-b", "128", wav, plain});
    const QByteArray stream = readFile(plain);
    ASSERT_FALSE(stream.isEmpty());
    const QByteArray footer = QByteArray("3DI\x04\x00\x10", 6) + QByteArray(4, '\0');
    const struct {
        const char* what;
        QByteArray front;
        bool audio;
    } cases[] = {
        {"no tag", QByteArray(), true},
        {"two tags", tag(3, 0, 300) + tag(4, 0, 40), true},
        {"padding after the tag", tag(3, 0, 100) + QByteArray(700, '\0'), true},
        {"v2.4 footer", tag(4, 0x10, 64) + footer, true},
        {"the footer bit of v2.3 is no footer", tag(3, 0x10, 20), true},
        {"truncated tag", tag(3, 0, 1 << 20, false), false},
    };
    for (const auto& c : cases) {
        const QString path = writeFile(dir.filePath("tagged.mp3"), c.front + stream);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Mp3Length length;
        EXPECT_EQ(measureMp3(file, length), c.audio) << c.what;
        id3::TagFile tagFile;
        ASSERT_EQ(failureCode(tagFile.openRead(path)), 0) << c.what;
        EXPECT_EQ(id3::isMpegAudio(tagFile), c.audio) << c.what;
        // FFmpeg finds no audio behind a tag that runs past the end either.
        EXPECT_EQ(c.audio ? length.samples : 0, decodedSamples(path)) << c.what;
    }
}

} // namespace
