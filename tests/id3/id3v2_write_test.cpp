// Writing ID3v2 tags: the room rule, what survives a write, agreement with other tools, and
// writes that fail without harming the file.

#include "DiskLimit.h"
#include "Id3TestUtil.h"

#include "id3/TagFile.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace id3test;

namespace {

// The bytes between the end of the ID3v2 tag and the ID3v1 tag.
QByteArray payload(const QByteArray& file)
{
    // Without an ID3v2 header the payload starts at byte 0; with one it starts after the 10-byte
    // header plus the syncsafe size field at bytes 6 to 9, so a size field of 2038 puts the start
    // at 2048.
    qsizetype start = 0;
    if (file.startsWith("ID3"))
        start = 10 + syncsafeAt(file, 6);
    qsizetype end = file.size();
    // A trailing 128-byte block that starts with "TAG" is taken as the ID3v1 tag and cut off; the
    // length check keeps a payload shorter than 128 bytes from being trimmed.
    if (end - start >= 128 && file.mid(end - 128, 3) == "TAG")
        end -= 128;
    return file.mid(start, end - start);
}

// Keeps one temporary folder, one file path inside it and one tag object, so each test reloads the
// same object with open() before it changes anything.
class Id3v2Write : public ::testing::Test {
protected:
    // Declared before file, because file's initializer asks this folder for a path and members are
    // built in declaration order.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("w.mp3"));
    cMP3ID3v2 v2;

    // Writes the bytes as the whole file and then loads them into v2, so each case starts from a
    // known file and a freshly read tag.
    void open(const QByteArray& bytes)
    {
        writeFile(file, bytes);
        const Result<> read = v2.setMP3File(file);
        ASSERT_TRUE(read) << whyNot(read);
    }
    void update()
    {
        const Result<> written = v2.Update();
        ASSERT_TRUE(written) << whyNot(written);
    }
    // Replaces every frame by one TIT2 whose image is `imageSize` bytes long.
    void imageOf(int imageSize)
    {
        // Frames are removed through index 1 until none are left, so afterwards the tag holds only
        // the title set below.
        while (v2.FrameCount().value() > 0)
            v2.RemoveFrame(v2.Frame(1).value());
        // The title has imageSize minus 25 characters, so an image of 2000 gives 1975 't'
        // characters; the zero check in RoomRule shows the image is counted from the file's first
        // byte.
        ASSERT_TRUE(v2.setTitle(QString(imageSize - 10 - 4 - 11, QLatin1Char('t'))));
    }
};

// A 3-byte title on a file with no tag gets a whole tag of 2048 bytes, header included, inserted
// before the 5000 audio bytes.
TEST_F(Id3v2Write, NewTagGetsRoomOf2048)
{
    const QByteArray audio = fakeAudio(5000);
    open(audio);
    ASSERT_TRUE(v2.setTitle(QStringLiteral("abc")));
    update();
    QByteArray f = readFile(file);
    ASSERT_EQ(f.size(), 2048 + 5000);
    // The last two header bytes, 0x0f and 0x76, are the syncsafe size 15 × 128 + 118 = 2038, which
    // with the 10-byte header makes 2048; the version bytes are 3 and 0 and the flags are clear.
    EXPECT_EQ(f.left(10), QByteArray("ID3\x03\0\0\0\0\x0f\x76", 10));
    // The frame size 4 is one text-encoding byte plus the three characters of "abc".
    EXPECT_EQ(f.mid(10, 11), QByteArray("TIT2\0\0\0\x04\0\0\0", 11));
    EXPECT_EQ(f.mid(21, 3), "abc");
    // Everything after the single frame up to byte 2048 is zero padding.
    EXPECT_EQ(f.mid(24, 2048 - 24), QByteArray(2048 - 24, '\0'));
    EXPECT_EQ(f.mid(2048), audio);
}

TEST_F(Id3v2Write, RoomRule)
{
    const QByteArray audio = fakeAudio(3000);
    // Each case gives the old tag's size field, or -1 for no tag, the image length of the new tag,
    // the expected growth of the file and the expected new size field.
    const struct {
        const char* what;
        int oldSize; // -1: no tag
        int image;
        int64_t grows;
        uint32_t sizeField;
    } cases[] = {
        {"fits: in place", 2038, 2000, 0, 2038},
        {"equal: not in place", 2000, 2000, 48, 2048},
        {"no tag, exact multiple", -1, 4096, 6144, 6134},
        {"no tag, one short", -1, 2047, 2048, 2038},
        {"grows past the old tag", 100, 3000, 4096 - 100, 4096},
    };
    // Traced: a 2000-byte image against an old field of 2038 is written in place; against an old
    // field of 2000 it is not, the field becomes 2048 and the file grows by 48; with no tag a 4096
    // image gets a whole tag of 6144 (field 6134) and 2047 gets 2048 (field 2038); an old field of
    // 100 with a 3000 image becomes 4096.
    for (const auto& c : cases) {
        // The old tag carries a TALB frame unlike the new title, so bytes left over from it would
        // show up in the zero check below.
        QByteArray start = c.oldSize < 0
                               ? QByteArray()
                               : tag(3, frame23("TALB", QByteArray("\0x", 2)), c.oldSize - 12);
        open(start + audio);
        imageOf(c.image);
        update();
        QByteArray f = readFile(file);
        // Growth is measured against the file before the write, so it is zero only where the new
        // tag fits the old room.
        EXPECT_EQ(f.size() - (start.size() + audio.size()), c.grows) << c.what;
        EXPECT_EQ(syncsafeAt(f, 6), c.sizeField) << c.what;
        EXPECT_TRUE(f.endsWith(audio)) << c.what;
        EXPECT_EQ(payload(f), audio) << c.what;
        // The old tag's leftovers are not left behind as stale frames.
        EXPECT_EQ(f.mid(c.image, int(c.sizeField) + 10 - c.image),
                  QByteArray(int(c.sizeField) + 10 - c.image, '\0'))
            << c.what;
    }
}

TEST_F(Id3v2Write, ATagBehindTheFirstStaysAsItWas)
{
    const QByteArray audio = fakeAudio(3000);
    const QByteArray first = tag(3, frame23("TALB", QByteArray("\0x", 2)), 500);
    const QByteArray behind = tag(4, frame24("TPE1", QByteArray("\0y", 2)), 20);
    // For both image sizes the second tag must stay directly after the rewritten first tag,
    // whether the first was rewritten in its own room or grown.
    for (const int image : {200, 3000}) { // fits in the first tag's room, grows past it
        open(first + behind + audio);
        imageOf(image);
        update();
        // payload() skips only the first tag, so the second tag's bytes must come first in what
        // follows it.
        EXPECT_EQ(payload(readFile(file)), behind + audio) << image;
    }
}

TEST_F(Id3v2Write, FrameIdsAndSizes)
{
    open(fakeAudio(500));
    // An ID longer than four characters is cut to its first four, as the check that the first
    // frame at byte 10 is TXXX shows.
    ASSERT_TRUE(v2.AddTag(QStringLiteral("TXXXLONG"), QStringLiteral("cut")));
    // This ID is not written at all: the check below finds no such bytes in the first 2048.
    ASSERT_TRUE(v2.AddTag(QStringLiteral("XID3"), QStringLiteral("skipped")));
    // The expected bytes show each COMM written as encoding byte 0 followed by the seven
    // characters passed, for a frame size of 8.
    const QString nt = QString(QChar(0)) + QStringLiteral("nt") + QChar(0);
    ASSERT_TRUE(v2.AddTag(QStringLiteral("COMM"), nt + QStringLiteral("one")));
    ASSERT_TRUE(v2.AddTag(QStringLiteral("COMM"), nt + QStringLiteral("two")));
    ASSERT_TRUE(v2.AddTag(QStringLiteral("TIT2"), QString(65536, QLatin1Char('a'))));
    update();
    QByteArray f = readFile(file);
    EXPECT_EQ(f.mid(10, 4), "TXXX");
    EXPECT_FALSE(f.left(2048).contains("XID3"));
    qsizetype c1 = f.indexOf(QByteArray("COMM\0\0\0\x08\0\0\0\0nt\0one", 18));
    qsizetype c2 = f.indexOf(QByteArray("COMM\0\0\0\x08\0\0\0\0nt\0two", 18));
    // Two COMM frames with the same leading text are both kept, in the order they were added.
    EXPECT_GT(c1, 0);
    EXPECT_GT(c2, c1);
    // The 65536-character title gives size bytes 00 01 00 01, read as a plain big-endian 65537:
    // one encoding byte plus the text, since v2.3 frame sizes are not syncsafe.
    EXPECT_GT(f.indexOf(QByteArray("TIT2\0\1\0\1\0\0\0", 11)), 0);

    // A setter given nothing writes no empty frame: readers stop at one and lose what follows.
    ASSERT_TRUE(v2.setArtistURL(QString()));
    ASSERT_TRUE(v2.setAlbum(QStringLiteral("after")));
    update();
    cMP3ID3v2 check;
    ASSERT_TRUE(check.setMP3File(file));
    EXPECT_EQ(check.Album(), QStringLiteral("after"));
    // A WOAR count of 0 shows no frame was written for the empty URL, and the album set after it
    // still reads back.
    EXPECT_EQ(check.TagsInFrame(QStringLiteral("WOAR")), 0);

    // An ID of fewer than four characters stops the write before the file is opened.
    const QByteArray before = readFile(file);
    // AddTag accepts the short ID; only Update refuses it, with code 5 and no change to the file's
    // bytes.
    ASSERT_TRUE(v2.AddTag(QStringLiteral("TT"), QStringLiteral("x")));
    EXPECT_EQ(codeOf(v2.Update()), 5);
    EXPECT_EQ(readFile(file), before);
}

TEST_F(Id3v2Write, UntouchedFramesSurviveByteForByte)
{
    // The file starts as audio followed by a 128-byte block beginning with "TAG", the ID3v1 form
    // that payload() cuts off.
    writeFile(file, fakeAudio(20000) + QByteArray("TAG") + QByteArray(125, ' '));
    python(QStringLiteral(R"(
import sys, random
from mutagen.id3 import ID3, TIT2, TPE1, APIC, TXXX, PRIV, PCNT, POPM, COMM, WOAR, UFID, USLT
r = random.Random(7)
t = ID3()
t.add(TIT2(encoding=1, text='\u00c9t\u00e9 \u4e2d'))
t.add(TPE1(encoding=0, text='Someone'))
t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='cover',
           data=bytes(r.getrandbits(8) for _ in range(30000))))
t.add(TXXX(encoding=1, desc='replaygain_track_gain', text='-6.5 dB'))
t.add(PRIV(owner='x.example', data=b'\x00\x01\x00\x02'))
t.add(PCNT(count=5))
t.add(POPM(email='a@b', rating=200, count=3))
t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000 0001'))
t.add(COMM(encoding=1, lang='fra', desc='', text='bonjour \u00e0 tous'))
t.add(WOAR(url='http://artist.example/'))
t.add(UFID(owner='http://id.example', data=b'\x00abc'))
t.add(USLT(encoding=1, lang='eng', desc='', text='la\nla'))
t.save(sys.argv[1], v2_version=3, v1=0)
)"),
           {file});
    // The assertion checks that mutagen's save left the generated audio between the tags.
    const QByteArray original = readFile(file);
    const QByteArray audio = payload(original);
    ASSERT_EQ(audio, fakeAudio(20000));

    // Read and write without a change: nothing moves.
    ASSERT_TRUE(v2.setMP3File(file));
    update();
    // Loading and writing with no change must give back the same bytes, so frames, padding and the
    // tag size all stay as read.
    EXPECT_EQ(readFile(file), original);

    // A change to one field: every other frame as mutagen wrote it.
    const QString dump = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
for k in sorted(t.keys()):
    if not k.startswith('TIT2'):
        print(k, repr(t[k]))
print(t.version)
)");
    const QString framesBefore = python(dump, {file});
    ASSERT_TRUE(v2.setTitle(QStringLiteral("\u65b0\u3057\u3044 title")));
    update();
    EXPECT_EQ(python(dump, {file}), framesBefore);
    EXPECT_EQ(payload(readFile(file)), audio);
    QString title = python(QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                          "print(ID3(sys.argv[1])['TIT2'].text[0])"),
                           {file});
    EXPECT_EQ(title, QStringLiteral("\u65b0\u3057\u3044 title\n"));

    // Writing the same values again gives the same file.
    const QByteArray once = readFile(file);
    ASSERT_TRUE(v2.setMP3File(file));
    update();
    EXPECT_EQ(readFile(file), once);
    update();
    EXPECT_EQ(readFile(file), once);
}

TEST_F(Id3v2Write, OtherToolsReadWhatWeWrite)
{
    writeFile(file, fakeAudio(8000));
    cMP3ID3v2 w;
    ASSERT_TRUE(w.setMP3File(file));
    const QString title = QStringLiteral("\u041f\u0435\u0441\u043d\u044f \u266b");
    ASSERT_TRUE(w.setTitle(title));
    ASSERT_TRUE(w.setArtist(QStringLiteral("Bj\u00f6rk")));
    ASSERT_TRUE(w.setAlbum(QStringLiteral("\u30a2\u30eb\u30d0\u30e0")));
    ASSERT_TRUE(w.setYear(QStringLiteral("1997")));
    ASSERT_TRUE(w.setTrack(QStringLiteral("7/10")));
    ASSERT_TRUE(w.setGenre(17));
    ASSERT_TRUE(w.setOtherGenreName(QStringLiteral("Rock")));
    ASSERT_TRUE(w.setComment(QStringLiteral("\u00fcber \u4e2d\u6587")));
    ASSERT_TRUE(w.setLyrics(QStringLiteral("line one\nline \u4e8c")));
    ASSERT_TRUE(w.setLinkTo(QStringLiteral("http://site.example/")));
    ASSERT_TRUE(w.setArtistURL(QStringLiteral("http://artist.example/")));
    ASSERT_TRUE(w.setBuyURL(QStringLiteral("http://shop.example/buy?id=1")));
    ASSERT_TRUE(w.setAudioURL(QStringLiteral("http://audio.example/a.mp3")));
    ASSERT_TRUE(w.setEncodedBy(QStringLiteral("enc")));
    ASSERT_TRUE(w.Update());

    // translate=False keeps mutagen from upgrading the frames on load, so TYER and the other v2.3
    // frames are read as written.
    QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
print(t.version)
for k in ('TIT2', 'TPE1', 'TALB', 'TYER', 'TRCK', 'TENC'):
    print(k, t[k].text[0])
print('TCON', t['TCON'].genres[0])
c = t.getall('COMM')[0]
print('COMM', repr(c.lang), repr(c.desc), c.text[0])
u = t.getall('USLT')[0]
print('USLT', repr(u.lang), repr(u.desc), repr(u.text))
print('WXXX', t.getall('WXXX')[0].url)
for k in ('WOAR', 'WCOM', 'WOAF'):
    print(k, repr(t.getall(k)[0].url))
)"),
                         {file});
    // (2, 3, 0) means the tag is written as ID3v2.3; the comment and lyrics frames carry language
    // 'eng' and an empty description, and genre 17 with the name "Rock" reads as TCON Rock.
    EXPECT_EQ(out, QStringLiteral("(2, 3, 0)\n"
                                  "TIT2 \u041f\u0435\u0441\u043d\u044f \u266b\n"
                                  "TPE1 Bj\u00f6rk\n"
                                  "TALB \u30a2\u30eb\u30d0\u30e0\n"
                                  "TYER 1997\nTRCK 7/10\nTENC enc\nTCON Rock\n"
                                  "COMM 'eng' '' \u00fcber \u4e2d\u6587\n"
                                  "USLT 'eng' '' 'line one\\nline \u4e8c'\n"
                                  "WXXX http://site.example/\n"
                                  "WOAR 'http://artist.example/'\n"
                                  "WCOM 'http://shop.example/buy?id=1'\n"
                                  "WOAF 'http://audio.example/a.mp3'\n"));

    int status = 0;
    // The separate id3v2 command-line tool must list the file with status 0 and show the year, the
    // track and the URL.
    QString listing = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), file}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(listing.contains(QStringLiteral("TYER (Year): 1997"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("TRCK (Track number/Position in set): 7/10")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("http://site.example/"))) << listing.toStdString();
    EXPECT_EQ(payload(readFile(file)), fakeAudio(8000));

    // Our own reader gives back what the setters were given; a Latin-1 comment as well.
    cMP3ID3v2 back;
    ASSERT_TRUE(back.setMP3File(file));
    EXPECT_EQ(back.Title(), title);
    EXPECT_EQ(back.Comment(), QStringLiteral("\u00fcber \u4e2d\u6587"));
    EXPECT_EQ(back.Lyrics(), QStringLiteral("line one\nline \u4e8c"));
    EXPECT_EQ(back.LinkTo(), QStringLiteral("http://site.example/"));
    EXPECT_EQ(back.BuyURL(), QStringLiteral("http://shop.example/buy?id=1"));
    // The comment is changed through w after back has read the file, and back is reloaded so it
    // sees the new value.
    ASSERT_TRUE(w.setComment(QStringLiteral("plain comment")));
    ASSERT_TRUE(w.Update());
    ASSERT_TRUE(back.setMP3File(file));
    EXPECT_EQ(back.Comment(), QStringLiteral("plain comment"));
}

TEST_F(Id3v2Write, PlayCounterIsWrittenAsANumberOrNotAtAll)
{
    writeFile(file, fakeAudio(3000));
    // mutagen stores a play counter of 5 beside a title, saved as v2.3.
    python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, PCNT, TIT2
t = ID3()
t.add(TIT2(encoding=0, text='t'))
t.add(PCNT(count=5))
t.save(sys.argv[1], v2_version=3, v1=0)
)"),
           {file});
    const QByteArray original = readFile(file);
    // Each case gives a text for setPlayCounter and the count expected back, or -1 when the text
    // is refused.
    const struct {
        const char* text;
        int64_t count; // -1: refused, the file's count stays
    } cases[] = {
        {"abc", -1},  {"", -1},   {"-3", -1}, {"7x", -1},
        {" 12 ", 12}, {"2.5", 2}, {"3.5", 4}, {"4294967296", 4294967296LL},
    };
    QStringList files;
    QStringList expected;
    // Traced: spaces around the number are dropped (" 12 " gives 12), fractions round with halves
    // going to the even neighbour (2.5 gives 2, 3.5 gives 4), and 4294967296, one past the largest
    // 32-bit value, is kept whole; empty, negative and trailing-letter texts are refused.
    for (const auto& c : cases) {
        // Each case starts from mutagen's file, so a refused text must leave both the counter and
        // the single PCNT frame as they were.
        open(original);
        ASSERT_EQ(v2.PlayCounter(), QStringLiteral("5"));
        const Result<> set = v2.setPlayCounter(QString::fromLatin1(c.text));
        const bool taken = set.ok();
        EXPECT_EQ(taken, c.count >= 0) << c.text;
        if (!taken) {
            EXPECT_EQ(set.failure().code, 5) << c.text;
            EXPECT_EQ(v2.PlayCounter(), QStringLiteral("5")) << c.text;
            EXPECT_EQ(v2.TagsInFrame(QStringLiteral("PCNT")), 1) << c.text;
        }
        // Update runs for refused texts too, and the file must then be byte for byte as mutagen
        // saved it.
        update();
        if (!taken) {
            EXPECT_EQ(readFile(file), original) << c.text;
        }
        // Each result is copied as c0.mp3, c1.mp3 and so on, so one mutagen run reads all the
        // counts; a refused case expects the 5 already stored.
        const QString copy = dir.filePath(QStringLiteral("c%1.mp3").arg(files.size()));
        QFile::copy(file, copy);
        files << copy;
        expected << QString::number(c.count < 0 ? 5 : c.count);
    }
    QString counts = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
print(' '.join(str(ID3(f)['PCNT'].count) for f in sys.argv[1:]))
)"),
                            files);
    EXPECT_EQ(counts, expected.join(QLatin1Char(' ')) + QLatin1Char('\n'));

    // A counter instance added as words stops the write rather than becoming a count of 0.
    open(original);
    ASSERT_TRUE(v2.AddTag(QStringLiteral("PCNT"), QStringLiteral("many")));
    // The refused write reports code 5 and leaves the file's bytes unchanged.
    EXPECT_EQ(codeOf(v2.Update()), 5);
    EXPECT_EQ(readFile(file), original);
}

TEST_F(Id3v2Write, Version24TagBecomesAValid23Tag)
{
    writeFile(file, fakeAudio(3000));
    // mutagen writes a v2.4 tag with UTF-8 text, two artist values, a full recording time in TDRC,
    // a TXXX with an accented key and a picture holding FF 00 bytes.
    python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TDRC, TPE1, TXXX, APIC
t = ID3()
t.add(TIT2(encoding=3, text='\u00e0 la carte'))
t.add(TPE1(encoding=3, text=['one', 'two']))
t.add(TDRC(encoding=3, text='2015-06-07T08:09'))
t.add(TXXX(encoding=3, desc='k\u00e9y', text='v\u00e0lue'))
t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=b'\x89PNG\xff\x00\xff'))
t.save(sys.argv[1], v2_version=4)
)"),
           {file});
    ASSERT_TRUE(v2.setMP3File(file));
    ASSERT_EQ(v2.ID3v2TagVersion(), 4);
    ASSERT_TRUE(v2.setAlbum(QStringLiteral("new")));
    update();
    QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
print(t.version)
print(int(t['TIT2'].encoding), t['TIT2'].text[0])
print(t['TPE1'].text)
print(t['TYER'].text[0], t['TDAT'].text[0], t['TIME'].text[0], 'TDRC' in t)
x = t.getall('TXXX')[0]
print(x.desc, x.text[0])
print(t.getall('APIC')[0].data == b'\x89PNG\xff\x00\xff')
print(t['TALB'].text[0])
)"),
                         {file});
    // Expected: encoding 1, as v2.3 has no UTF-8; both artists kept; TDRC '2015-06-07T08:09' split
    // into TYER 2015, TDAT 0706 (day then month) and TIME 0809 with no TDRC left; the TXXX and
    // picture unchanged; and the new album.
    EXPECT_EQ(out,
              QStringLiteral("(2, 3, 0)\n1 \u00e0 la carte\n['one', 'two']\n2015 0706 0809 False\n"
                             "k\u00e9y v\u00e0lue\nTrue\nnew\n"));
    EXPECT_EQ(payload(readFile(file)), fakeAudio(3000));
}

TEST_F(Id3v2Write, UnsynchronisedTagsAndFootersAreRewrittenCleanly)
{
    // v2.3, unsynchronised as a whole: the picture keeps its FF 00 bytes after our write.
    const QByteArray jpeg("\xff\xd8\xff\x00\xff\xe0\x00\x10", 8);
    QByteArray frames = frame23("APIC", QByteArray("\0image/jpeg\0\3\0", 14) + jpeg) +
                        frame23("TIT2", QByteArray("\0title", 6));
    // Every FF in the frames gets a 00 after it, the unsynchronised form of the bytes, and flag
    // 0x80 on the header marks the tag as unsynchronised.
    frames.replace(QByteArray("\xff", 1), QByteArray("\xff\0", 2));
    const QByteArray audio = fakeAudio(4000);
    open(tag(3, frames, 64, 0x80) + audio);
    ASSERT_TRUE(v2.setAlbum(QStringLiteral("a")));
    update();
    QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(t.getall('APIC')[0].data.hex(), t['TIT2'].text[0], t['TALB'].text[0])
)"),
                         {file});
    // The picture must come back as the eight bytes given, FF 00 pair included, after our write
    // and mutagen's read.
    EXPECT_EQ(out, QString::fromLatin1(jpeg.toHex()) + QStringLiteral(" title a\n"));
    EXPECT_EQ(payload(readFile(file)), audio);

    // v2.4 with a footer, rewritten in place: the footer becomes padding, not junk before the
    // audio, and the file keeps its length.
    QByteArray t = tag(4, frame24("TIT2", QByteArray("\0old", 4)), 300, 0x10);
    t += QByteArray("3DI\4\0\x10", 6) + t.mid(6, 4);
    open(t + audio);
    ASSERT_TRUE(v2.setTitle(QStringLiteral("new")));
    update();
    QByteArray f = readFile(file);
    // The file keeps its length and the new size field is the old tag's whole length minus the
    // header, so the footer's 10 bytes end up as padding inside the rewritten tag.
    EXPECT_EQ(f.size(), t.size() + audio.size());
    EXPECT_EQ(syncsafeAt(f, 6), uint32_t(t.size() - 10));
    EXPECT_EQ(f.mid(t.size()), audio);
    EXPECT_FALSE(f.left(t.size()).contains("3DI"));
    cMP3ID3v2 check;
    ASSERT_TRUE(check.setMP3File(file));
    EXPECT_EQ(check.Title(), QStringLiteral("new"));
    EXPECT_EQ(check.ID3v2TagVersion(), 3);
}

TEST_F(Id3v2Write, ChanceLettersInTheAudioAreNotATag)
{
    // MPEG-2 audio (no FF FB anywhere) with a plausible header deep inside it.
    QByteArray audio = fakeAudio(9000);
    // FF FB pairs become FF F3, and ten bytes at offset 6000 take the form of an ID3v2.3 header,
    // so only a search through the audio would find a tag there.
    audio.replace(QByteArray("\xff\xfb", 2), QByteArray("\xff\xf3", 2));
    audio.replace(6000, 10, QByteArray("ID3\x03\x00\x00\x00\x00\x10\x00", 10));
    open(audio);
    ASSERT_TRUE(v2.setTitle(QStringLiteral("t")));
    update();
    QByteArray f = readFile(file);
    // A new 2048-byte tag goes before the audio, and the fake header stays unchanged where it was
    // inside it.
    EXPECT_EQ(f.size(), 2048 + audio.size());
    EXPECT_EQ(f.mid(2048), audio);
}

TEST_F(Id3v2Write, FailedWritesLeaveTheFileAsItWas)
{
    const QByteArray small = tag(3, frame23("TIT2", QByteArray("\0old", 4)), 500) + fakeAudio(6000);
    const QByteArray none = fakeAudio(6000);
    // The owner gets full rights on the folder and others may read and enter it, which the
    // unprivileged writes below need to reach the file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    for (const QByteArray& before : {small, none}) {
        // In place (fits) and with room inserted (a long title does not fit the old tag).
        for (int titleLength : {10, 3000}) {
            open(before);
            ASSERT_TRUE(v2.setTitle(QString(titleLength, QLatin1Char('n'))));
            // last is the offset of the file's final byte, so one limit allows all but one byte of
            // the file.
            const int64_t last = before.size() - 1;
            // A tag that fits is written where it is: only its own bytes are written.
            const bool inPlace = before.startsWith("ID3") && titleLength == 10;
            // In place the write touches only the header and the old tag body, 10 + size field;
            // otherwise the bound is the whole old file, since the new tag goes ahead of all of
            // it.
            const int64_t writes = inPlace ? 10 + syncsafeAt(before, 6) : before.size();
            for (int64_t n : {int64_t(0), int64_t(100), int64_t(500), int64_t(2500), last}) {
                // A limit at or beyond the bytes written would not make the write fail, so those
                // limits are skipped.
                if (n >= writes)
                    continue;
                Result<> written;
                {
                    // The limit holds only inside this block and is gone before the file is read
                    // back.
                    testsupport::DiskLimit full(n);
                    written = v2.Update();
                }
                EXPECT_EQ(codeOf(written), EFBIG) << n;
                EXPECT_EQ(readFile(file), before) << n;
            }
            // The file is made read-only for everyone and the write runs without privileges, so
            // opening it for writing must fail with EACCES and change nothing.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther);
            Result<> written;
            asUnprivileged([&] { written = v2.Update(); });
            EXPECT_EQ(codeOf(written), EACCES);
            EXPECT_EQ(readFile(file), before);
            // Owner write is restored so the next round's open() can rewrite the file.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // A writable file in a folder that is not: no copy can be made beside it.
    open(none);
    ASSERT_TRUE(v2.setTitle(QStringLiteral("x")));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
    // The folder loses its write right for everyone while the file stays writable.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    Result<> written;
    asUnprivileged([&] { written = v2.Update(); });
    EXPECT_EQ(codeOf(written), EACCES);
    // The folder's write right comes back before the checks, and the single entry shows no copy
    // was left.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(file), none);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A file that has gone: the error, and nothing created.
    QFile::remove(file);
    // The object still holds the removed path; the write must fail with ENOENT and not create the
    // file.
    EXPECT_EQ(codeOf(v2.Update()), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(file));
    // An empty file.
    writeFile(file, QByteArray());
    // An empty file is refused with code 5 and stays empty.
    EXPECT_EQ(codeOf(v2.Update()), 5);
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST_F(Id3v2Write, ReplacedFileKeepsModeAndLinks)
{
    const QString real = dir.filePath(QStringLiteral("real.mp3"));
    writeFile(real, fakeAudio(4000));
    // The real file has mode 0640 and is reached only through a symbolic link at file.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, file));
    ASSERT_TRUE(v2.setMP3File(file));
    ASSERT_TRUE(v2.setTitle(QStringLiteral("via link")));
    update();
    // After the write the path is still a link, and the file it points at keeps mode 0640 and
    // carries the new title.
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    cMP3ID3v2 check;
    ASSERT_TRUE(check.setMP3File(real));
    EXPECT_EQ(check.Title(), QStringLiteral("via link"));
}

TEST_F(Id3v2Write, GrownTagOnALongNameIsWritten)
{
    // 250 bytes: no room on the name for a suffix, so the copy must be named otherwise.
    const QString name = QString(246, QLatin1Char('n')) + QStringLiteral(".mp3");
    // 246 'n' characters and ".mp3" make 250 encoded bytes.
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    file = dir.filePath(name);
    const QByteArray audio = fakeAudio(6000);
    // One start has a small tag and one has none; in both the 3000-character title needs more room
    // than there is.
    for (const QByteArray& before :
         {tag(3, frame23("TIT2", QByteArray("\0old", 4)), 100) + audio, audio}) {
        open(before);
        const QString title(3000, QLatin1Char('g')); // more than the old tag's room
        ASSERT_TRUE(v2.setTitle(title));
        update();
        EXPECT_EQ(payload(readFile(file)), audio);
        EXPECT_EQ(python(QStringLiteral("import sys, mutagen.id3\n"
                                        "print(mutagen.id3.ID3(sys.argv[1])['TIT2'].text[0])"),
                         {file})
                      .trimmed(),
                  title);
        // Only the file itself is left in the folder, so no copy remains under another name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
}

TEST_F(Id3v2Write, BothTagsAroundTheSameAudio)
{
    const QByteArray audio = fakeAudio(7000);
    open(audio);
    cMP3ID3v1 v1;
    // Each round writes the ID3v1 tag first and then a v2 title of 1, 1501 and 3001 characters;
    // the audio between the tags must stay intact every time.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(v1.setMP3File(file));
        v1.setTitle(QStringLiteral("v1 %1").arg(round));
        ASSERT_TRUE(v1.Update());
        ASSERT_TRUE(v2.setMP3File(file));
        ASSERT_TRUE(v2.setTitle(QString(round * 1500 + 1, QLatin1Char('x'))));
        update();
        EXPECT_EQ(payload(readFile(file)), audio) << round;
    }
}

TEST_F(Id3v2Write, OutputStillBeingMadeIsRewrittenInPlaceToTheSameBytes)
{
    // An output under its maker's temporary name gets the bytes any other file gets, in the same
    // file (no copy beside it); audio longer than the copy's block moves block by block.
    const QString temporary = dir.filePath(QStringLiteral(".kvtmpAbC123"));
    // The name must be one AtomicFile treats as temporary for the in-place path to apply.
    ASSERT_TRUE(platform::AtomicFile::isTemporaryName(QFileInfo(temporary).fileName()));
    const QByteArray oldTag = tag(3, frame23("TIT2", QByteArray("\0old", 4)), 100);
    const struct {
        const char* what;
        QByteArray before;
        int titleLength;
    } cases[] = {
        {"no tag", fakeAudio(5000), 3},
        {"no tag, audio of several blocks", fakeAudio(200007), 3},
        {"a tag that grows", oldTag + fakeAudio(9000), 3000},
        {"a tag that grows, audio of several blocks", oldTag + fakeAudio(150001), 5000},
    };
    for (const auto& c : cases) {
        QByteArray expected;
        // The normal path runs first and its result becomes expected; the temporary path must then
        // give the same bytes.
        for (const QString& path : {file, temporary}) {
            writeFile(path, c.before);
            struct stat before {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
            cMP3ID3v2 tags;
            ASSERT_TRUE(tags.setMP3File(path)) << c.what;
            ASSERT_TRUE(tags.setTitle(QString(c.titleLength, QLatin1Char('t'))));
            const Result<> written = tags.Update();
            ASSERT_TRUE(written) << c.what << whyNot(written);
            struct stat after {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
            if (path == file) {
                expected = readFile(path);
                continue;
            }
            EXPECT_EQ(readFile(path), expected) << c.what;
            // The same inode before and after shows the temporary file was rewritten in place, not
            // replaced.
            EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
            // Two entries, the normal file and the temporary one, show no copy was left beside
            // them.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << c.what;
        }
    }
}

TEST_F(Id3v2Write, TemporaryContentReplacedInPlaceOrByACopy)
{
    // The content may also shrink; a file open only for reading is copied, as any other.
    const QString temporary = dir.filePath(QStringLiteral(".kvtmpXyZ789"));
    const QByteArray old = fakeAudio(140000);
    // The new content is "ab", three zero bytes and the old file's bytes from offset 70000 to its
    // end, 70005 bytes in all against 140000 before.
    const QList<id3::FilePiece> pieces = {id3::FilePiece::data("ab"), id3::FilePiece::zeros(3),
                                          id3::FilePiece::range(70000, old.size() - 70000)};
    const QByteArray expected = QByteArray("ab") + QByteArray(3, '\0') + old.mid(70000);
    for (const bool writable : {true, false}) {
        writeFile(temporary, old);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(temporary).constData(), &before), 0);
        id3::TagFile f;
        // The same content is written through a read-write handle and then through a read-only
        // one.
        ASSERT_EQ(failureCode(writable ? f.openReadWrite(temporary) : f.openRead(temporary)), 0);
        EXPECT_EQ(failureCode(id3::replaceFileContent(temporary, f, pieces)), 0) << writable;
        f.close();
        EXPECT_EQ(readFile(temporary), expected) << writable;
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(temporary).constData(), &after), 0);
        // A writable handle rewrites in place and keeps the inode; with a read-only handle the
        // file is replaced by a copy, so the inode changes.
        EXPECT_EQ(after.st_ino == before.st_ino, writable);
    }
}

} // namespace
