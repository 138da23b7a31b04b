// MP3 output tagged by the program's own ID3 classes through the tag-writer seam, checked with
// mutagen: an ID3v2.3 tag in front and an ID3v1 tag at the end, audio untouched. MP3 files' tags
// read through the tag-reader seam.

#include "audio_support.h"

#include "components/audio/AudioProbe.h"
#include "id3/Id3TagReader.h"
#include "id3/Id3TagWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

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
    EXPECT_TRUE(conv.OpenFile(dir.filePath("out.mp3")));
    EXPECT_NEAR(conv.SourceLength(), 2000, 50);
    EXPECT_TRUE(conv.ReadTags(dir.filePath("out.mp3")));
    EXPECT_EQ(conv.TagTitle(), QStringLiteral("Tïtle ✓"));
    EXPECT_EQ(conv.TagGenre(), "Rock");
    EXPECT_TRUE(strayFiles(dir.path(), {"in.wav", "out.mp3"}).isEmpty());
}

TEST(AudioId3, BlankFieldsGetNoEntryInAnyFormat)
{
    // A source with a title and an artist only: the other fields come blank, or as white space,
    // and a genre the ID3v1 table does not have.
    QTemporaryDir dir;
    const QString wav = makeTone(dir.filePath("in.wav"), 1.0, 44100, 2);
    setMp3TagWriter(WriteId3Tags);
    // Every entry a tag reader finds, by its own key, with its text.
    const QString reader = R"PY(
import sys, json, struct
p = sys.argv[1]
out = {}
if p.endswith('.mp3'):
    from mutagen.id3 import ID3
    t = ID3(p, translate=False)
    out = {k[:4]: str(v) for k, v in t.items()}
    d = open(p, 'rb').read()[-128:]
    out['v1track'] = str(d[126]); out['v1genre'] = str(d[127])
elif p.endswith('.ogg'):
    from mutagen.oggvorbis import OggVorbis
    out = {k.lower(): v[0] for k, v in OggVorbis(p).tags.items()}
elif p.endswith('.wma'):
    from mutagen.asf import ASF
    out = {k: str(v[0]) for k, v in ASF(p).tags.items()}
elif p.endswith('.ape'):
    from mutagen.apev2 import APEv2
    out = {k: str(v) for k, v in APEv2(p).items()}
elif p.endswith('.wav'):
    d = open(p, 'rb').read()
    i = 12
    while i + 8 <= len(d):
        cid, size = d[i:i+4], struct.unpack('<I', d[i+4:i+8])[0]
        if cid == b'LIST' and d[i+8:i+12] == b'INFO':
            j = i + 12
            while j + 8 <= i + 8 + size:
                sid, ss = d[j:j+4].decode(), struct.unpack('<I', d[j+4:j+8])[0]
                out[sid] = d[j+8:j+8+ss].rstrip(b'\0').decode('utf-8')
                j += 8 + ss + (ss & 1)
        i += 8 + size + (size & 1)
print(json.dumps(out))
)PY";
    const struct {
        int32_t format;
        const char* name;
        QJsonObject expected; // every entry, nothing else
    } targets[] = {
        {3,
         "out.mp3",
         {{"TIT2", "Song"},
          {"TPE1", "Band"},
          {"TCON", "Chip Tune"},
          {"TRCK", "3/12"},
          {"v1track", "3"},
          {"v1genre", "255"}}},
        {5,
         "out.ogg",
         {{"title", "Song"}, {"artist", "Band"}, {"genre", "Chip Tune"}, {"tracknumber", "3/12"}}},
        {4,
         "out.wma",
         {{"Title", "Song"},
          {"Author", "Band"},
          {"WM/Genre", "Chip Tune"},
          {"WM/TrackNumber", "3/12"}}},
        {6,
         "out.ape",
         {{"Title", "Song"}, {"Artist", "Band"}, {"Genre", "Chip Tune"}, {"Track", "3/12"}}},
        {1,
         "out.wav",
         {{"INAM", "Song"}, {"IART", "Band"}, {"IGNR", "Chip Tune"}, {"IPRT", "3/12"}}},
    };
    cAudioConverter conv;
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        conv.OutputFormat(t.format);
        conv.SetWavFormat({44100, 2, 16});
        conv.SetMp3Format(Mp3FormatSettings{});
        conv.SetWmaFormat({0, 0});
        conv.SetOggFormat({obQuality, 0, 30});
        conv.SetApeFormat(aclFast);
        conv.TagTitle("Song");
        conv.TagArtist("Band");
        conv.TagAlbum("");
        conv.TagYear("  ");
        conv.TagComment(" \t");
        conv.TagGenre("Chip Tune");
        conv.TagTrack("3/12");
        conv.InputFile(wav);
        conv.OutputFile(dir.filePath(t.name));
        const Outcome o = convert(conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        // Keys in lower case: FFmpeg's ASF writer repeats the title under a second spelling.
        QJsonObject found;
        const QJsonObject raw = python(reader, dir.filePath(t.name));
        for (auto it = raw.begin(); it != raw.end(); ++it)
            found.insert(it.key().toLower(), it.value());
        // The muxer's own name, which FFmpeg puts in every RIFF and ASF file it writes.
        found.remove("isft");
        found.remove("wm/encodingsettings");
        QJsonObject expected;
        for (auto it = t.expected.begin(); it != t.expected.end(); ++it)
            expected.insert(it.key().toLower(), it.value());
        EXPECT_EQ(found, expected)
            << QJsonDocument(found).toJson(QJsonDocument::Compact).toStdString();
    }
    // A genre of the table goes by its number and an empty one writes none.
    conv.OutputFormat(3);
    conv.TagGenre("rock");
    conv.TagTrack("");
    conv.OutputFile(dir.filePath("rock.mp3"));
    ASSERT_EQ(convert(conv).end, End::Done);
    QJsonObject found = python(reader, dir.filePath("rock.mp3"));
    EXPECT_EQ(found["TCON"].toString(), "(17)"); // read untranslated
    EXPECT_EQ(found["v1genre"].toString(), "17");
    EXPECT_FALSE(found.contains("TRCK"));
    EXPECT_EQ(found["v1track"].toString(), "0");
    conv.TagGenre("");
    conv.OutputFile(dir.filePath("none.mp3"));
    ASSERT_EQ(convert(conv).end, End::Done);
    found = python(reader, dir.filePath("none.mp3"));
    EXPECT_FALSE(found.contains("TCON"));
    EXPECT_EQ(found["v1genre"].toString(), "255");
    setMp3TagWriter(nullptr);
}

TEST(AudioId3, ConvertedMp3KeepsTheSourcesCommentAndPictures)
{
    // A source tagged by mutagen: a comment in German, a front cover (PNG) and a back cover
    // (JPEG), and an ID3v1 tag as well. Its tags go to the output as the program copies them.
    QTemporaryDir dir;
    const QString src = dir.filePath("src.mp3");
    ASSERT_FALSE(run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-c:a",
                                "libmp3lame", src})
                     .isNull());
    for (const char* image : {"front.png", "back.jpg"})
        ASSERT_FALSE(run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=48x32:d=1",
                                    "-frames:v", "1", dir.filePath(image)})
                         .isNull());
    const QJsonObject made = python(R"PY(
import sys, os, json
from mutagen.id3 import ID3, TIT2, COMM, APIC
d = os.path.dirname(sys.argv[1])
t = ID3()
t.add(TIT2(encoding=3, text="Song"))
t.add(COMM(encoding=3, lang="deu", desc="", text="Ein Kommentar"))
t.add(APIC(encoding=3, mime="image/png", type=3, desc="Vorne",
           data=open(os.path.join(d, "front.png"), "rb").read()))
t.add(APIC(encoding=3, mime="image/jpeg", type=4, desc="Hinten ✓",
           data=open(os.path.join(d, "back.jpg"), "rb").read()))
t.save(sys.argv[1], v1=2, v2_version=3)
print(json.dumps({"ok": True}))
)PY",
                                    src);
    ASSERT_TRUE(made["ok"].toBool());

    setMp3TagWriter(WriteId3Tags);
    cAudioConverter conv;
    conv.OutputFormat(3);
    conv.SetMp3Format(Mp3FormatSettings{});
    ASSERT_TRUE(conv.ReadTags(src));
    ASSERT_EQ(conv.TagComment(), "Ein Kommentar");
    conv.InputFile(src);
    const QString out = dir.filePath("out.mp3");
    conv.OutputFile(out);
    const Outcome o = convert(conv);
    setMp3TagWriter(nullptr);
    ASSERT_EQ(o.end, End::Done) << o.text.toStdString();

    // The frames the file holds (mutagen's default view would add the ID3v1 tag's comment as a
    // frame of its own: not part of the ID3v2 tag), and the ID3v1 comment beside them.
    const QJsonObject t = python(R"PY(
import sys, os, json
from mutagen.id3 import ID3
d = os.path.dirname(sys.argv[1])
t = ID3(sys.argv[1], translate=False, load_v1=False)
comms = [[c.lang, c.desc, str(c)] for c in t.getall("COMM")]
pics = [[p.mime, p.type, p.desc, p.data == open(os.path.join(d, n), "rb").read()]
        for p, n in zip(t.getall("APIC"), ["front.png", "back.jpg"])]
v1 = open(sys.argv[1], "rb").read()[-128:]
print(json.dumps({"ids": sorted(k[:4] for k in t.keys()), "comms": comms, "pics": pics,
                  "v1comment": v1[97:125].rstrip(b"\0 ").decode("latin1")}))
)PY",
                                 out);
    auto json = [&](const char* key) {
        return QJsonDocument(t[key].toArray()).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(json("ids"), R"(["APIC","APIC","COMM","TIT2"])");
    EXPECT_EQ(json("comms"), R"([["eng","","Ein Kommentar"]])");
    EXPECT_EQ(json("pics"), QStringLiteral(R"([["image/png",3,"Vorne",true],)"
                                           R"(["image/jpeg",4,"Hinten ✓",true]])")
                                .toUtf8());
    EXPECT_EQ(t["v1comment"].toString(), "Ein Kommentar");

    // id3lib reads the same: a comment in English, both pictures.
    const QString listing = run("id3v2", {"-l", out});
    EXPECT_TRUE(listing.contains("COMM (Comments): ()[eng]: Ein Kommentar"))
        << listing.toStdString();
    EXPECT_EQ(listing.count("APIC (Attached picture)"), 2) << listing.toStdString();
    EXPECT_FALSE(listing.contains("ID3v1 Comment")) << listing.toStdString();
}

// A comment as LAME writes it (UTF-16, its empty description without a byte order mark), which
// FFmpeg's reader passes over: with our own reader installed, as at start-up, every read of the
// file's tags has it; another format's tags are not asked of it.
TEST(AudioId3, Mp3TagsAreReadByOurOwnId3Reader)
{
    QTemporaryDir dir;
    const QString comment = QStringLiteral("Gr\u00fc\u00dfe \u2603 from the encoder");
    const QString title = QStringLiteral("Song \u2713");
    for (const bool textBom : {true, false}) {
        SCOPED_TRACE(textBom ? "text with its byte order mark" : "text without one");
        const QString mp3 = makeLameCommentMp3(dir.filePath(textBom ? "bom.mp3" : "nobom.mp3"),
                                               title, comment, textBom);
        ASSERT_FALSE(mp3.isNull());
        const QJsonObject frame = python(R"PY(
import sys, json
from mutagen.id3 import ID3
c = ID3(sys.argv[1]).getall("COMM")
print(json.dumps({"count": len(c), "encoding": int(c[0].encoding), "lang": c[0].lang,
                  "desc": c[0].desc, "text": c[0].text[0]}))
)PY",
                                         mp3);
        EXPECT_EQ(frame["count"].toInt(), 1);
        EXPECT_EQ(frame["encoding"].toInt(), 1);
        EXPECT_EQ(frame["lang"].toString(), "eng");
        EXPECT_EQ(frame["desc"].toString(), "");
        EXPECT_EQ(frame["text"].toString(), comment);

        setMp3TagReader(ReadId3Tags);
        AudioFileInfo info;
        AudioTags probed;
        const bool measured = probeAudioFile(mp3, info, &probed);
        AudioTags read;
        const bool readBack = readAudioTags(mp3, read);
        cAudioConverter conv;
        const bool converterRead = bool(conv.ReadTags(mp3));
        setMp3TagReader(nullptr);
        ASSERT_TRUE(measured && readBack && converterRead);
        for (const AudioTags& t : {probed, read}) {
            EXPECT_EQ(t.sComment, comment);
            EXPECT_EQ(t.sTitle, title);
        }
        EXPECT_EQ(conv.TagComment(), comment);
        EXPECT_NEAR(info.lengthMs, 1000, 60);
    }

    const QString ogg = makeTone(dir.filePath("tagged.ogg"), 1.0, 44100, 2,
                                 {"-c:a", "libvorbis", "-metadata", "comment=Ogg comment"});
    QStringList asked;
    setMp3TagReader([&asked](const QString& path, AudioTags&) {
        asked << path;
        return false;
    });
    AudioTags oggTags;
    const bool oggRead = readAudioTags(ogg, oggTags);
    setMp3TagReader(nullptr);
    EXPECT_TRUE(oggRead);
    EXPECT_EQ(oggTags.sComment, "Ogg comment");
    EXPECT_TRUE(asked.isEmpty());
}
