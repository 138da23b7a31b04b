// MP3 output tagged by the program's own ID3 classes through the tag-writer seam, checked with
// mutagen: an ID3v2.3 tag in front and an ID3v1 tag at the end, audio untouched.

#include "audio_support.h"

#include "id3/Id3TagWriter.h"

#include <gtest/gtest.h>

using namespace audiotest;

TEST(AudioId3, Mp3OutputGetsId3v23AndId3v1)
{
    QTemporaryDir dir;
    const QString wav = makeTone(dir.filePath("in.wav"), 2.0, 44100, 2);
    setMp3TagWriter(WriteId3Tags); // as the program does at start-up
    cAudioConverter conv;
    Mp3FormatSettings s;
    s.lBitrate = 128;
    s.lSampleRate = 44100;
    s.lEncodeQuality = 5;
    s.lChannelMode = JOINT_STEREO_MODE;
    s.bWriteVbrTag = kRecordTrue;
    conv.OutputFormat(3);
    conv.SetMp3Format(s);
    conv.TagTitle(QStringLiteral("Tïtle ✓"));
    conv.TagArtist("Artist");
    conv.TagAlbum("Album");
    conv.TagYear("2024");
    conv.TagComment("A comment");
    conv.TagGenre("Rock");
    conv.TagTrack("7");
    conv.InputFile(wav);
    conv.OutputFile(dir.filePath("out.mp3"));
    const Outcome o = convert(conv);
    setMp3TagWriter(nullptr);
    ASSERT_EQ(o.end, End::Done) << o.text.toStdString();

    const QJsonObject t = python(R"PY(
import sys, json
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
v2 = ID3(sys.argv[1], translate=False)
d = open(sys.argv[1], 'rb').read()[-128:]
info = MP3(sys.argv[1]).info
print(json.dumps({
    "version": v2.version[1],
    "title": str(v2["TIT2"]), "artist": str(v2["TPE1"]), "album": str(v2["TALB"]),
    "year": str(v2["TYER"]), "comment": str(v2.getall("COMM")[0]), "genre": v2["TCON"].genres[0],
    "track": str(v2["TRCK"]),
    "v1": d[:3].decode('latin1'), "v1title": d[3:33].rstrip(b'\0 ').decode('latin1'),
    "v1track": d[126], "v1genre": d[127],
    "length": info.length, "mode": str(info.bitrate_mode)}))
)PY",
                                 dir.filePath("out.mp3"));
    EXPECT_EQ(t["version"].toInt(), 3);
    EXPECT_EQ(t["title"].toString(), QStringLiteral("Tïtle ✓"));
    EXPECT_EQ(t["artist"].toString(), "Artist");
    EXPECT_EQ(t["album"].toString(), "Album");
    EXPECT_EQ(t["year"].toString(), "2024");
    EXPECT_EQ(t["comment"].toString(), "A comment");
    EXPECT_EQ(t["genre"].toString(), "Rock");
    EXPECT_EQ(t["track"].toString(), "7");
    EXPECT_EQ(t["v1"].toString(), "TAG");
    EXPECT_TRUE(t["v1title"].toString().startsWith(QStringLiteral("Tïtle")));
    EXPECT_EQ(t["v1track"].toInt(), 7);
    EXPECT_EQ(t["v1genre"].toInt(), 17);
    // The info frame still gives the exact length behind the new tag.
    EXPECT_NEAR(t["length"].toDouble(), 2.0, 1152.0 / 44100);
    EXPECT_NEAR(decodedSamples(dir.filePath("out.mp3")), 2 * 44100, 1152);

    // Our own measuring skips the tag as well.
    EXPECT_EQ(conv.OpenFile(dir.filePath("out.mp3")), 0);
    EXPECT_NEAR(conv.SourceLength(), 2000, 50);
    EXPECT_EQ(conv.ReadTags(dir.filePath("out.mp3")), 0);
    EXPECT_EQ(conv.TagTitle(), QStringLiteral("Tïtle ✓"));
    EXPECT_EQ(conv.TagGenre(), "Rock");
    EXPECT_TRUE(strayFiles(dir.path(), {"in.wav", "out.mp3"}).isEmpty());
}
