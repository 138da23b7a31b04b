// Reading ID3v2 tags: the search, the three versions, the frame lists, the properties, and the
// damaged or unusual tags that must end the parse cleanly.

#include "Id3TestUtil.h"

#include "id3/TagFile.h"
#include "id3/cMP3ID3v2.h"

#include <gtest/gtest.h>

using namespace id3test;

namespace {

// Builds a text frame body: encoding byte 0, then the string without its terminator.
QByteArray latin(const char* s)
{
    return QByteArray(1, '\0') + QByteArray(s);
}

// load writes the bytes and reads them into the same v2 each time, so tests can check that a new
// read replaces everything from the last one.
class Id3v2Read : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("t.mp3"));
    cMP3ID3v2 v2;

    void load(const QByteArray& bytes)
    {
        writeFile(file, bytes);
        const Result<> read = v2.setMP3File(file);
        ASSERT_TRUE(read) << whyNot(read);
    }
};

TEST_F(Id3v2Read, SearchFindsTheTagInTheFirstWindows)
{
    const QByteArray t = tag(3, frame23("TIT2", latin("Hello")), 20);
    // At the start.
    load(t + fakeAudio(3000));
    EXPECT_TRUE(v2.HasID3v2Tag());
    EXPECT_EQ(v2.Title(), QStringLiteral("Hello"));
    // Behind 5000 bytes without a frame sync: found in the second window.
    load(QByteArray(5000, 'x') + t + fakeAudio(3000));
    EXPECT_EQ(v2.Title(), QStringLiteral("Hello"));
    // Behind audio whose first window holds FF FB: not looked for.
    load(fakeAudio(5000) + t);
    EXPECT_FALSE(v2.HasID3v2Tag());
    // "ID3" by chance in the data, with a header that cannot be a tag.
    load(QByteArray("xxID3\x03\x00\x00\x7f\xff\x00\x00", 12) + QByteArray(100, 'y'));
    EXPECT_FALSE(v2.HasID3v2Tag());
    // No tag at all, and the version of an empty state.
    load(fakeAudio(100));
    EXPECT_FALSE(v2.HasID3v2Tag());
    // With a file read but no tag, FrameCount succeeds with 0, unlike the failure it gives before
    // any file is set.
    EXPECT_EQ(v2.ID3v2TagVersion(), 0);
    EXPECT_EQ(v2.FrameCount().value(), 0);
}

// FrameCount counts distinct IDs (2 here), while TagsInFrame counts the instances of one ID.
TEST_F(Id3v2Read, RepeatedFramesCommentsAndLists)
{
    load(tag(3,
             frame23("TIT2", latin("A")) + frame23("TIT2", latin("B")) +
                 frame23("COMM", QByteArray("\0\0nt\0a", 6)) +
                 frame23("COMM", QByteArray("\0\0nt\0b", 6)),
             10) +
         fakeAudio(500));
    EXPECT_EQ(v2.FrameCount().value(), 2);
    EXPECT_EQ(v2.Frame(1).value(), QStringLiteral("TIT2"));
    EXPECT_EQ(v2.Frame(2).value(), QStringLiteral("COMM"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("tit2")), 2);
    EXPECT_EQ(v2.FrameText(QStringLiteral("TIT2"), 1), QStringLiteral("A"));
    EXPECT_EQ(v2.FrameText(QStringLiteral("TIT2"), 2), QStringLiteral("B"));
    EXPECT_EQ(v2.FrameText(QStringLiteral("COMM"), 1), QStringLiteral("nta"));
    // Title takes the last of the two TIT2 instances.
    EXPECT_EQ(v2.Title(), QStringLiteral("B"));
    // Comment joins the texts of both COMM frames, putting a NUL and then CR LF between "a" and
    // "b".
    EXPECT_EQ(v2.Comment(), QStringLiteral("a") + QChar(0) + QStringLiteral("\r\nb"));
    EXPECT_EQ(v2.TagVersion(), 3);
}

// A TCON starting with "(n)", where n is a known genre, gives n, with the rest as the other name
// or the genre's own name when nothing follows; a non-number, 300, or text not starting with "("
// gives 255 with the whole text as the name.
TEST_F(Id3v2Read, GenreRule)
{
    const struct {
        const char* tcon;
        int genre;
        const char* other;
    } cases[] = {
        {"(17)", 17, "Rock"},     {"(17)Hard Rock", 17, "Hard Rock"},
        {"(17)x", 17, "x"},       {"Synthwave", 255, "Synthwave"},
        {"(abc)", 255, "(abc)"},  {"(300)x", 255, "(300)x"},
        {")17(", 255, ")17("},    {"(123)", 123, ""},
        {"(16.5)", 16, "Reggae"}, {"(17.5)", 18, "Techno"},
        {"()", 255, "()"},
    };
    // Each load holds a single TCON frame, so each row is read on its own.
    for (const auto& c : cases) {
        load(tag(3, frame23("TCON", latin(c.tcon))));
        EXPECT_EQ(v2.Genre(), c.genre) << c.tcon;
        EXPECT_EQ(v2.OtherGenreName(), QString::fromLatin1(c.other)) << c.tcon;
    }
}

TEST_F(Id3v2Read, EncodingsLanguagesAndUrls)
{
    // Builds UTF-16 text with the little-endian BOM FF FE, writing each code unit low byte first,
    // with no terminator.
    auto utf16 = [](const QString& s) {
        QByteArray b("\xff\xfe", 2);
        for (QChar c : s)
            b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
        return b;
    };
    const QString greek = QStringLiteral("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1");
    // The encoding bytes used are 1 (UTF-16 with BOM, ended here by two zero bytes), 3 (UTF-8) and
    // 2 (UTF-16BE without BOM, so 00 41 00 62 is "Ab").
    load(tag(3, frame23("TIT2", QByteArray(1, '\1') + utf16(greek) + QByteArray(2, '\0')) +
                    frame23("TPE1", QByteArray(1, '\3') + greek.toUtf8()) +
                    frame23("TALB", QByteArray(1, '\2') + QByteArray("\0A\0b", 4)) +
                    frame23("COMM", QByteArray("\0eng\0the comment", 16)) +
                    frame23("COMM", QByteArray("\0engiTunNORM\0 0000", 18)) +
                    frame23("USLT", QByteArray(1, '\1') + "eng" + utf16(QString()) +
                                        QByteArray(2, '\0') + utf16(QStringLiteral("la la"))) +
                    frame23("WXXX", QByteArray("\0desc\0http://a.example/", 23)) +
                    frame23("WOAR", QByteArray("http://b.example/")) +
                    frame23("PCNT", QByteArray("\0\0\1\0", 4)) + frame23("TYER", latin("1999"))));
    EXPECT_EQ(v2.Title(), greek);
    EXPECT_EQ(v2.Artist(), greek);
    EXPECT_EQ(v2.Album(), QStringLiteral("Ab"));
    EXPECT_EQ(v2.Comment(), QStringLiteral("the comment")); // the described one is not it
    EXPECT_EQ(v2.Lyrics(), QStringLiteral("la la"));
    EXPECT_EQ(v2.LinkTo(), QStringLiteral("http://a.example/"));
    EXPECT_EQ(v2.ArtistURL(), QStringLiteral("http://b.example/"));
    EXPECT_EQ(v2.PlayCounter(), QStringLiteral("256"));
    EXPECT_EQ(v2.Year(), QStringLiteral("1999"));
}

TEST_F(Id3v2Read, OlderAndNewerVersions)
{
    // v2.2: three-letter IDs mapped, unknown ones without a v2.3 form left out.
    load(tag(2, frame22("TT2", latin("T")) + frame22("TAL", latin("Al")) +
                    frame22("TP2", latin("Band")) + frame22("CRM", "xxxx") +
                    frame22("PIC", QByteArray("\0JPG\3\0\xff\xd8", 8))));
    EXPECT_EQ(v2.Title(), QStringLiteral("T"));
    EXPECT_EQ(v2.Album(), QStringLiteral("Al"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TIT2")), 1);
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TALB")), 1);
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TPE2")), 1);
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("APIC")), 1);
    EXPECT_EQ(v2.FrameCount().value(), 4);
    EXPECT_EQ(v2.ID3v2TagVersion(), 2);

    // v2.4: syncsafe frame sizes (200 bytes: 00 00 01 48), multiple values, the year in TDRC.
    QByteArray lyrics = QByteArray("\0eng\0", 5) + QByteArray(195, 'l');
    QByteArray f = frame24("USLT", lyrics);
    EXPECT_EQ(f.mid(4, 4), QByteArray("\0\0\1\x48", 4));
    // TPE1 in UTF-8 holds the values "A" and "B" split by NUL and is read as "A/B"; the TDRC date
    // gives the year "2011".
    load(tag(4, f + frame24("TPE1", QByteArray("\3A\0B", 4)) +
                    frame24("TDRC", QByteArray("\0"
                                               "2011-04-05",
                                               11))));
    EXPECT_EQ(v2.Lyrics(), QString(195, QLatin1Char('l')));
    EXPECT_EQ(v2.Artist(), QStringLiteral("A/B"));
    EXPECT_EQ(v2.Year(), QStringLiteral("2011"));

    // An unknown version at the start of the file: found, no frames.
    load(QByteArray("ID3\x05\x00\x00\x00\x00\x00\x10", 10) + frame23("TIT2", latin("x")));
    EXPECT_TRUE(v2.HasID3v2Tag());
    EXPECT_EQ(v2.ID3v2TagVersion(), 5);
    EXPECT_EQ(v2.FrameCount().value(), 0);
}

TEST_F(Id3v2Read, UnsynchronisationExtendedHeaderAndFooter)
{
    // v2.3, whole tag unsynchronised: FF 00 in a picture body is FF in the frame.
    QByteArray pic = QByteArray("\0image/jpeg\0\3\0", 14) + QByteArray("\xff\xd8\xff\xe0", 4);
    QByteArray frames = frame23("APIC", pic) + frame23("TIT2", latin("after"));
    QByteArray unsynced = frames;
    // Every FF in the frame bytes, headers included, gets a 00 after it; tag flag 0x80 marks the
    // whole tag as unsynchronised.
    unsynced.replace(QByteArray("\xff", 1), QByteArray("\xff\0", 2));
    load(tag(3, unsynced, 0, 0x80) + fakeAudio(100));
    EXPECT_EQ(v2.Title(), QStringLiteral("after"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("APIC")), 1);

    // Compressed frames: v2.3 (unpacked size, then zlib data) and v2.4 (data-length indicator).
    const QByteArray packed = qCompress(QByteArray("\0packed title", 13));
    load(tag(3, frame23("TIT2", packed, 0x0080)));
    EXPECT_EQ(v2.Title(), QStringLiteral("packed title"));
    load(tag(4, frame24("TALB", syncsafe(13) + packed.mid(4), 0x0009)));
    EXPECT_EQ(v2.Album(), QStringLiteral("packed title"));

    // v2.3 extended header (10 bytes, size 6).
    load(tag(3, QByteArray("\0\0\0\6\0\0\0\0\0\0", 10) + frame23("TIT2", latin("ext")), 0, 0x40));
    EXPECT_EQ(v2.Frame(1).value(), QStringLiteral("TIT2"));
    EXPECT_EQ(v2.Title(), QStringLiteral("ext"));

    // v2.4 extended header (syncsafe size counting itself), unsynchronised frame with a
    // data-length indicator, and a footer.
    QByteArray body = latin("x\xff");
    QByteArray f =
        frame24("TIT2", syncsafe(uint32_t(body.size())) + body + QByteArray(1, '\0'), 0x0003);
    // The v2.4 extended header counts itself in its size of 6, then has one flag byte and an empty
    // flag set; tag flags 0x50 mean extended header plus footer.
    QByteArray t = tag(4, QByteArray("\0\0\0\6\1\0", 6) + f, 0, 0x50);
    // The footer is "3DI", the same version and flags, and the header's four size bytes copied
    // from offset 6.
    t += QByteArray("3DI\4\0\x50", 6) + t.mid(6, 4);
    load(t + fakeAudio(100));
    EXPECT_EQ(v2.Title(), QStringLiteral("x\u00ff"));
}

// good is 13 bytes (a 10-byte header plus "\0ok"); every row must still report a tag and keep the
// frames read before the damage.
TEST_F(Id3v2Read, DamagedTagsEndTheParseWithWhatWasRead)
{
    const QByteArray good = frame23("TIT2", latin("ok"));
    const struct {
        const char* what;
        QByteArray bytes;
        int frames;
    } cases[] = {
        {"frame past the tag", tag(3, good + frame23("TALB", latin("xyzw")).left(13)), 1},
        {"size past the file", tag(3, good + frame23("TALB", latin("xyz"))).left(35), 1},
        {"zero-size frame: an empty frame",
         tag(3, good + frame23("TALB", QByteArray()) + frame23("TPE1", latin("a"))), 3},
        {"garbage ID", tag(3, good + QByteArray("\x01\x02\x03\x04\0\0\0\1\0\0x", 11)), 1},
        {"padding then a frame", tag(3, good + QByteArray(10, '\0') + frame23("TALB", latin("x"))),
         1},
        {"top bit of a v2.3 size", tag(3, good + QByteArray("TALB\x80\0\0\1\0\0", 10)), 1},
        {"declared size far past the file",
         QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + good, 1},
        {"tag header only", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10), 0},
        {"bad extended header", tag(3, QByteArray("\x7f\0\0\0", 4) + good, 0, 0x40), 0},
    };
    for (const auto& c : cases) {
        load(c.bytes);
        EXPECT_TRUE(v2.HasID3v2Tag()) << c.what;
        EXPECT_EQ(v2.FrameCount().value(), c.frames) << c.what;
        // Title is checked only for rows where the TIT2 frame was kept.
        if (c.frames) {
            EXPECT_EQ(v2.Title(), QStringLiteral("ok")) << c.what;
        }
    }
}

TEST_F(Id3v2Read, EachReadStartsFromNothing)
{
    load(tag(3, frame23("USLT", QByteArray("\0eng\0words", 10)) + frame23("TIT2", latin("one")) +
                    frame23("TCON", latin("(3)"))));
    EXPECT_EQ(v2.Lyrics(), QStringLiteral("words"));
    EXPECT_EQ(v2.Genre(), 3);
    load(tag(3, frame23("TALB", latin("two"))));
    // The second tag has no USLT, TIT2 or TCON, so the values from the first read are gone and
    // Genre falls back to 255.
    EXPECT_EQ(v2.Lyrics(), QString());
    EXPECT_EQ(v2.Title(), QString());
    EXPECT_EQ(v2.Genre(), 255);
    EXPECT_EQ(v2.FrameCount().value(), 1);

    // A file that cannot be opened: the open's error, the state emptied.
    const Result<> read = v2.setMP3File(dir.filePath(QStringLiteral("none.mp3")));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().code, ENOENT);
    EXPECT_TRUE(read.failure().source.endsWith(QStringLiteral(".cMP3ID3v2")));
    EXPECT_EQ(v2.Album(), QString());
    EXPECT_EQ(v2.FrameCount().value(), 0);

    // An empty file: invalid argument.
    writeFile(file, QByteArray());
    EXPECT_EQ(codeOf(v2.setMP3File(file)), 5);
}

TEST_F(Id3v2Read, TagsWrittenByOtherTools)
{
    for (int version : {3, 4}) {
        // UTF-16 texts in v2.3, UTF-8 in v2.4, as taggers write them.
        writeFile(file, fakeAudio(2000));
        // The script tags the file with mutagen as v2.3 (UTF-16 texts, TYER) or v2.4 (UTF-8 texts,
        // TDRC), depending on the version passed as its second argument.
        python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TCON, COMM, USLT, WXXX, TYER, TDRC
v = int(sys.argv[2])
e = 1 if v == 3 else 3
t = ID3()
t.add(TIT2(encoding=e, text='Ti\u00dfle \u4e2d\u6587'))
t.add(TPE1(encoding=e, text='\u0410\u0440\u0442\u0438\u0441\u0442'))
t.add(TALB(encoding=0, text='Album'))
t.add(TRCK(encoding=0, text='3/12'))
t.add(TCON(encoding=0, text='(17)Rock'))
t.add(COMM(encoding=e, lang='eng', desc='', text='\u00e9t\u00e9 comment'))
t.add(USLT(encoding=e, lang='deu', desc='', text='Lied \u266b'))
t.add(WXXX(encoding=0, desc='', url='http://x.example/'))
if v == 3:
    t.add(TYER(encoding=0, text='2003'))
else:
    t.add(TDRC(encoding=3, text='2004-01-02'))
t.save(sys.argv[1], v2_version=v)
)"),
               {file, QString::number(version)});
        ASSERT_TRUE(v2.setMP3File(file));
        EXPECT_EQ(v2.ID3v2TagVersion(), version);
        EXPECT_EQ(v2.Title(), QStringLiteral("Ti\u00dfle \u4e2d\u6587"));
        EXPECT_EQ(v2.Artist(), QStringLiteral("\u0410\u0440\u0442\u0438\u0441\u0442"));
        EXPECT_EQ(v2.Album(), QStringLiteral("Album"));
        EXPECT_EQ(v2.Track(), QStringLiteral("3/12"));
        EXPECT_EQ(v2.Genre(), 17);
        EXPECT_EQ(v2.OtherGenreName(), QStringLiteral("Rock"));
        EXPECT_EQ(v2.Comment(), QStringLiteral("\u00e9t\u00e9 comment"));
        EXPECT_EQ(v2.Lyrics(), QStringLiteral("Lied \u266b"));
        EXPECT_EQ(v2.LinkTo(), QStringLiteral("http://x.example/"));
        // A v2.4 TDRC of "2004-01-02" reads back as the year "2004".
        EXPECT_EQ(v2.Year(), version == 3 ? QStringLiteral("2003") : QStringLiteral("2004"));
    }

    // id3lib's v2.3 tags.
    writeFile(file, fakeAudio(2000));
    int status = 0;
    // The external id3v2 tool writes the tag; its exit status must be 0 before the tag is read.
    run(QStringLiteral("id3v2"),
        {QStringLiteral("-2"), QStringLiteral("-t"), QStringLiteral("Song"), QStringLiteral("-a"),
         QStringLiteral("Singer"), QStringLiteral("-c"), QStringLiteral("hello"),
         QStringLiteral("-g"), QStringLiteral("13"), QStringLiteral("-y"), QStringLiteral("1990"),
         file},
        &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.Title(), QStringLiteral("Song"));
    EXPECT_EQ(v2.Artist(), QStringLiteral("Singer"));
    EXPECT_EQ(v2.Comment(), QStringLiteral("hello"));
    EXPECT_EQ(v2.Genre(), 13);
    EXPECT_EQ(v2.Year(), QStringLiteral("1990"));
}

// readFromSource parses a tag held in memory, with no file involved.
TEST(Id3v2Memory, ReadFromBytes)
{
    QByteArray t = tag(3, frame23("TIT2", latin("mem")));
    id3::MemorySource src(reinterpret_cast<const uint8_t*>(t.constData()), size_t(t.size()));
    cMP3ID3v2 v2;
    v2.readFromSource(src);
    EXPECT_EQ(v2.Title(), QStringLiteral("mem"));
}

} // namespace
