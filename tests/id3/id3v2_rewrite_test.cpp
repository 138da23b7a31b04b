// Tags written by other programs, and damaged ones, rewritten without an edit: no frame and no
// byte of the old tag may be lost, and what cannot be kept is refused with the file untouched.
// Every tag here is built byte by byte; mutagen checks what we wrote.

#include "Id3TestUtil.h"

#include "id3/Id3v2Parser.h"
#include "id3/TagFile.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace id3test;

namespace {

// Same layout as a text body: encoding 0, then the string without its terminator.
QByteArray latinBytes(const char* s)
{
    return QByteArray(1, '\0') + QByteArray(s);
}

// A v2.4 frame whose size is a plain number, as some writers store it.
QByteArray framePlain(const char* id, const QByteArray& body)
{
    // Above 127 bytes a plain size and a syncsafe size differ: "\0Title" is 6 bytes either way,
    // but the 36014-byte picture frame only reads right as a plain number.
    return QByteArray(id, 4) + be32(uint32_t(body.size())) + QByteArray(2, '\0') + body;
}

// Every frame as mutagen reads it, one line each, sorted by key; the version first.
QString mutagenListing(const QString& path)
{
    // translate=False makes mutagen list the frames as the file holds them; APIC and GEOB print
    // encoding, description and data length, and text frames print their values joined by "/".
    return python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
print(t.version)
for k in sorted(t.keys()):
    f = t[k]
    if f.FrameID in ('APIC', 'GEOB'):
        print(f.FrameID, int(f.encoding), f.desc, len(f.data))
    elif hasattr(f, 'text'):
        print(f.FrameID, '/'.join(str(x) for x in f.text))
    else:
        print(f.FrameID)
)"),
                  {path});
}

class Id3v2Rewrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("r.mp3"));
};

// Each file is read, checked through our reader, then rewritten by Update with no edit; the audio
// must still end the file, and mutagen must list the frames given in the row.
TEST_F(Id3v2Rewrite, UntouchedUpdateKeepsEveryFrame)
{
    QByteArray picture(36000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) % 251);
    const QByteArray texts24 =
        framePlain("TIT2", latinBytes("Title")) + framePlain("TPE1", latinBytes("Artist")) +
        framePlain("TALB", latinBytes("Album")) + framePlain("TRCK", latinBytes("3")) +
        framePlain("TDRC", latinBytes("2001")) + framePlain("TCON", latinBytes("Rock"));
    const struct {
        const char* what;
        QByteArray tag;
        // The v2.2 row maps TCP and the five sort frames to TCMP, TSO2, TSOA, TSOC, TSOP and TSOT,
        // as its mutagen listing shows.
        int frames; // as our reader lists them
        const char* title;
        const char* artist;
        QString mutagenAfter;
        QByteArray keptBytes; // must still be in the rewritten tag
    } cases[] = {
        {"v2.3 frames of size 0 between others",
         tag(3,
             frame23("TIT2", "") + frame23("TPE1", latinBytes("Artist")) + frame23("TALB", "") +
                 frame23("COMM", QByteArray("\0eng\0Note", 9)),
             100),
         4, "", "Artist", QStringLiteral("COMM Note\nTPE1 Artist\n"), QByteArray()},
        {"v2.4 frames of size 0 between others",
         tag(4,
             frame24("TIT2", "") + frame24("TPE1", latinBytes("Artist")) + frame24("TALB", "") +
                 frame24("COMM", QByteArray("\0eng\0Note", 9)),
             100),
         4, "", "Artist", QStringLiteral("COMM Note\nTPE1 Artist\n"), QByteArray()},
        {"v2.4 sizes as plain numbers behind a large picture",
         tag(4, framePlain("APIC", QByteArray("\0image/jpeg\0\3\0", 14) + picture) + texts24, 64),
         7, "Title", "Artist",
         QStringLiteral("APIC 0  36000\nTALB Album\nTCON Rock\nTIT2 Title\nTPE1 Artist\n"
                        "TRCK 3\nTYER 2001\n"),
         QByteArray()},
        {"v2.4 extended-header flag without an extended header",
         tag(4, frame24("TIT2", latinBytes("Title")) + frame24("TPE1", latinBytes("Artist")), 50,
             0x40),
         2, "Title", "Artist", QStringLiteral("TIT2 Title\nTPE1 Artist\n"), QByteArray()},
        {"v2.2 compilation flag and sort orders",
         tag(2,
             frame22("TT2", latinBytes("Title")) + frame22("TCP", latinBytes("1")) +
                 frame22("TS2", latinBytes("a")) + frame22("TSA", latinBytes("b")) +
                 frame22("TSC", latinBytes("c")) + frame22("TSP", latinBytes("d")) +
                 frame22("TST", latinBytes("e")),
             20),
         7, "Title", "",
         QStringLiteral("TCMP 1\nTIT2 Title\nTSO2 a\nTSOA b\nTSOC c\nTSOP d\nTSOT e\n"),
         QByteArray()},
        {"bytes after the frames that are no frame",
         tag(3,
             frame23("TIT2", latinBytes("Title")) + frame23("TPE1", latinBytes("Artist")) +
                 QByteArray("\x01\x02junk\x03", 7),
             40),
         2, "Title", "Artist", QStringLiteral("TIT2 Title\nTPE1 Artist\n"),
         QByteArray("\x01\x02junk\x03", 7)},
    };
    const QByteArray audio = fakeAudio(5000);
    // In the expected listings, empty frames do not appear, and the v2.4 TDRC comes back as TYER.
    for (const auto& c : cases) {
        writeFile(file, c.tag + audio);
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file)) << c.what;
        EXPECT_EQ(v2.FrameCount().value(), c.frames) << c.what;
        EXPECT_EQ(v2.Title(), QString::fromLatin1(c.title)) << c.what;
        EXPECT_EQ(v2.Artist(), QString::fromLatin1(c.artist)) << c.what;
        const Result<> written = v2.Update();
        ASSERT_TRUE(written) << c.what << ": " << whyNot(written);
        const QByteArray after = readFile(file);
        EXPECT_TRUE(after.endsWith(audio)) << c.what;
        // Every row, from v2.2, v2.3 or v2.4, must come back as a v2.3 tag.
        EXPECT_EQ(mutagenListing(file), QStringLiteral("(2, 3, 0)\n") + c.mutagenAfter) << c.what;
        if (!c.keptBytes.isEmpty()) {
            // The header's 10 bytes plus its syncsafe size at offset 6 mark the rewritten tag, so
            // the kept bytes must lie inside it and not in the audio.
            EXPECT_TRUE(after.left(10 + syncsafeAt(after, 6)).contains(c.keptBytes)) << c.what;
        }
    }
}

// In v2.4 TCON, a leading number gives the genre and the other values, joined by "/", the name;
// "13" alone takes the genre's own name "Pop", and a leading non-number gives 255 with every value
// joined.
TEST_F(Id3v2Rewrite, GenreOfSeveralValuesInVersion24)
{
    const struct {
        QByteArray body;
        int genre;
        const char* other;
    } cases[] = {
        {QByteArray("\0"
                    "13\0Rock",
                    8),
         13, "Rock"},
        {QByteArray("\0"
                    "13",
                    3),
         13, "Pop"},
        {QByteArray("\3"
                    "17\0Indie\0Folk",
                    14),
         17, "Indie/Folk"},
        {QByteArray("\0Shoegaze\0"
                    "13",
                    12),
         255, "Shoegaze/13"},
    };
    for (const auto& c : cases) {
        writeFile(file, tag(4, frame24("TCON", c.body)) + fakeAudio(1000));
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file));
        EXPECT_EQ(v2.Genre(), c.genre) << c.other;
        EXPECT_EQ(v2.OtherGenreName(), QString::fromLatin1(c.other));
    }
}

TEST_F(Id3v2Rewrite, WritesThatWouldLoseBytesAreRefused)
{
    const QByteArray audio = fakeAudio(3000);
    const QByteArray title = frame23("TIT2", latinBytes("Title"));
    // A tag that says it is 4000 bytes long in a file of 1000 bytes.
    const QByteArray pastEnd = QByteArray("ID3\3\0\0\0\0\x1f\x20", 10) + title + fakeAudio(900);
    // A 44-byte RIFF WAVE header followed by 4096 data bytes of 0x11.
    const QByteArray wav = QByteArray("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0"
                                      "\x80\x3e\0\0\2\0\x10\0data\0\x10\0\0",
                                      44) +
                           QByteArray(4096, '\x11');
    const struct {
        const char* what;
        QByteArray bytes;
        int32_t number;
        const char* named; // a word the error must name
    } cases[] = {
        {"tag longer than the file", pastEnd, cMP3ID3v2::kTagNotWritten, "claims more bytes"},
        {"a frame cut by the tag's end",
         tag(3, title + frame23("TPE1", latinBytes("Artist")).left(15)) + audio,
         cMP3ID3v2::kTagNotWritten, "damaged frame"},
        {"v2.2 frames without a v2.3 form",
         tag(2, frame22("TT2", latinBytes("t")) + frame22("XYZ", "abc") + frame22("QQQ", "d")) +
             audio,
         cMP3ID3v2::kTagNotWritten, "XYZ, QQQ"},
        {"a WAV file", wav, cMP3ID3v2::kNotValidMP3, "not a valid MP3 file"},
        {"a WAV file behind a tag", tag(3, title) + wav, cMP3ID3v2::kNotValidMP3,
         "not a valid MP3 file"},
        {"a text file", QByteArray("just some words, no sound\n").repeated(20),
         cMP3ID3v2::kNotValidMP3, "not a valid MP3 file"},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        cMP3ID3v2 v2;
        // The result of the read is not asserted; each refusal is checked at Update.
        v2.setMP3File(file);
        ASSERT_TRUE(v2.setAlbum(QStringLiteral("edited")));
        const Result<> written = v2.Update();
        ASSERT_FALSE(written) << c.what;
        EXPECT_EQ(written.failure().code, c.number) << c.what;
        EXPECT_TRUE(written.failure().text.contains(QLatin1String(c.named)))
            << c.what << ": " << whyNot(written);
        // A refused write leaves the file identical, byte for byte.
        EXPECT_EQ(readFile(file), c.bytes) << c.what;
        // For files refused as not MP3, the ID3v1 writer refuses as well, with its own code, and
        // also leaves the file as it was.
        if (c.number == cMP3ID3v2::kNotValidMP3) {
            cMP3ID3v1 v1;
            ASSERT_TRUE(v1.setMP3File(file));
            v1.setTitle(QStringLiteral("edited"));
            EXPECT_EQ(codeOf(v1.Update()), cMP3ID3v1::kNotValidMP3) << c.what;
            EXPECT_EQ(readFile(file), c.bytes) << c.what;
        }
    }
    // Reading the tag that runs past the end stays as it was.
    writeFile(file, pastEnd);
    cMP3ID3v2 v2;
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.Title(), QStringLiteral("Title"));
}

TEST_F(Id3v2Rewrite, JunkBeforeTheFirstFrameIsPassedOverAsADecoderDoes)
{
    // A real MP3 stream, with junk before its first frame where a decoder skips it.
    const QString made = dir.filePath(QStringLiteral("made.mp3"));
    // ffmpeg encodes one second of a sine wave to MP3 with no ID3v2 tag and no Xing frame, so the
    // file starts at a frame sync byte, as the next asserts check.
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
         QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"),
         QStringLiteral("0"), QStringLiteral("-write_xing"), QStringLiteral("0"), made});
    const QByteArray mp3 = readFile(made);
    ASSERT_GT(mp3.size(), 4000);
    ASSERT_EQ(uchar(mp3[0]), 0xFF);
    const QByteArray junk = QByteArray("junk").repeated(1000);
    const QByteArray title = tag(3, frame23("TIT2", latinBytes("Title")));
    // One lone frame header in the junk is chance, not audio.
    const QByteArray stray = junk + mp3.left(4) + junk;
    const struct {
        const char* what;
        QByteArray bytes;
        bool taken;
    } cases[] = {
        {"junk, then frames", junk + mp3, true},
        {"a tag, junk, then frames", title + junk + mp3, true},
        {"a tag, zero bytes, junk, then frames", title + QByteArray(300, '\0') + junk + mp3, true},
        {"a lone frame header in junk", stray, false},
        {"frames further on than a decoder looks", QByteArray(70000, 'j') + mp3, false},
        {"an ID3v1 tag alone", QByteArray("TAG") + QByteArray(125, ' '), false},
        {"a text file", QByteArray("no sound here, only words\n").repeated(200), false},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file)) << c.what;
        ASSERT_TRUE(v2.setAlbum(QStringLiteral("edited")));
        const Result<> v2Written = v2.Update();
        // Each row either accepts both writes or refuses both, as taken says.
        EXPECT_EQ(v2Written.ok(), c.taken) << c.what;
        cMP3ID3v1 v1;
        ASSERT_TRUE(v1.setMP3File(file)) << c.what;
        v1.setAlbum(QStringLiteral("edited"));
        // (A file of no more than a tag's 128 bytes is passed over by the ID3v1 class itself.)
        if (c.bytes.size() > 128) {
            EXPECT_EQ(v1.Update().ok(), c.taken) << c.what;
        }
        const QByteArray after = readFile(file);
        if (!c.taken) {
            EXPECT_EQ(codeOf(v2Written), cMP3ID3v2::kNotValidMP3) << c.what;
            EXPECT_EQ(after, c.bytes) << c.what;
            continue;
        }
        // The audio stays where the decoder finds it, and other tools read both tags.
        EXPECT_TRUE(after.contains(junk + mp3)) << c.what;
        // The script reads the v2 tag's TALB without the v1 tag, then parses the last 128 bytes as
        // an ID3v1 tag.
        EXPECT_EQ(python(QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                        "from mutagen.id3 import ParseID3v1\n"
                                        "d = open(sys.argv[1], 'rb').read()[-128:]\n"
                                        "print(ID3(sys.argv[1], load_v1=False)['TALB'], "
                                        "ParseID3v1(d)['TALB'])"),
                         {file}),
                  QStringLiteral("edited edited\n"))
            << c.what;
    }
}

TEST_F(Id3v2Rewrite, SomethingOtherThanARegularFileIsNeverOpened)
{
    const QString fifo = dir.filePath(QStringLiteral("x.mp3"));
    // A FIFO, a device and a directory: reading fails, the setter still succeeds, and both writers
    // refuse with kNotValidMP3.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO would block the open until someone writes to it: these return at once.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        cMP3ID3v2 v2;
        EXPECT_FALSE(v2.setMP3File(path));
        EXPECT_FALSE(v2.HasID3v2Tag());
        ASSERT_TRUE(v2.setTitle(QStringLiteral("t")));
        EXPECT_EQ(codeOf(v2.Update()), cMP3ID3v2::kNotValidMP3) << path.toStdString();
        cMP3ID3v1 v1;
        EXPECT_FALSE(v1.setMP3File(path));
        EXPECT_EQ(codeOf(v1.Update()), cMP3ID3v1::kNotValidMP3) << path.toStdString();
    }
}

TEST_F(Id3v2Rewrite, TagsThatFitAreWrittenInPlace)
{
    // A hard link, a read-only folder: a tag that fits its room, and the ID3v1 tag, change only
    // their own bytes of the same file.
    const QByteArray audio = fakeAudio(20000);
    const QByteArray before = tag(3, frame23("TIT2", latinBytes("old title")), 1000) + audio;
    const QString link = dir.filePath(QStringLiteral("link.mp3"));
    writeFile(file, before);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    struct stat st0;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st0), 0);
    // The folder loses write permission, so no new file can be created beside the tagged one and
    // every update must write into the existing file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
    asUnprivileged([&] {
        cMP3ID3v1 v1;
        ASSERT_TRUE(v1.setMP3File(file));
        v1.setTitle(QStringLiteral("v1 title"));
        // The first v1 update adds 128 bytes at the end; the second overwrites those same bytes.
        Result<> written = v1.Update();
        EXPECT_TRUE(written) << whyNot(written); // added at the end
        v1.setArtist(QStringLiteral("v1 artist"));
        written = v1.Update();
        EXPECT_TRUE(written) << whyNot(written); // over itself
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file));
        ASSERT_TRUE(v2.setTitle(QStringLiteral("new title")));
        written = v2.Update();
        EXPECT_TRUE(written) << whyNot(written);
    });
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct stat st1;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st1), 0);
    // The same inode with two links means the file was changed in place, not replaced by a new
    // one.
    EXPECT_EQ(st1.st_ino, st0.st_ino);
    EXPECT_EQ(st1.st_nlink, 2u);
    const QByteArray after = readFile(link);
    // The file grew only by the 128-byte ID3v1 tag; the audio sits at the same offset, and the tag
    // header's size field is unchanged.
    ASSERT_EQ(after.size(), before.size() + 128);
    EXPECT_EQ(after.mid(before.size() - audio.size(), audio.size()), audio);
    EXPECT_EQ(syncsafeAt(after, 6), syncsafeAt(before, 6));
    EXPECT_EQ(python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(t['TIT2'].text[0])
)"),
                     {link}),
              QStringLiteral("new title\n"));
    cMP3ID3v1 check;
    ASSERT_TRUE(check.setMP3File(link));
    EXPECT_EQ(check.Title(), QStringLiteral("v1 title"));
    EXPECT_EQ(check.Artist(), QStringLiteral("v1 artist"));
}

TEST_F(Id3v2Rewrite, Version23FramesUseOnlyItsEncodings)
{
    // UTF-8 (3) and UTF-16BE (2) exist in v2.4 only; a v2.3 writer must turn them into UTF-16.
    const QString desc = QStringLiteral("caf\u00e9 \u266b");
    QByteArray png(300, '\x42');
    // APIC body: encoding 3, MIME type ended by NUL, picture type 3, a UTF-8 description ended by
    // NUL, then 300 bytes of data.
    const QByteArray apic = QByteArray("\3image/png\0\3", 12) + desc.toUtf8() + '\0' + png;
    // GEOB body: encoding 3, MIME type, file name "f.bin" and a UTF-8 description, each ended by
    // NUL, then 100 bytes of data.
    const QByteArray geob = QByteArray("\3application/x-test\0", 20) + QByteArray("f.bin\0", 6) +
                            desc.toUtf8() + '\0' + QByteArray(100, '\x07');
    // TIT2 body: encoding 2, then each UTF-16 code unit high byte first, with no terminator.
    QByteArray utf16be(1, '\2');
    for (QChar ch : desc) {
        utf16be += char(ch.unicode() >> 8);
        utf16be += char(ch.unicode() & 0xFF);
    }
    // The same three frames in a v2.4 tag and in a v2.3 tag, whose encodings 2 and 3 are out of
    // place there.
    const QByteArray tags[] = {
        tag(4, frame24("APIC", apic) + frame24("GEOB", geob) + frame24("TIT2", utf16be)),
        tag(3, frame23("APIC", apic) + frame23("GEOB", geob) + frame23("TIT2", utf16be)),
    };
    for (const QByteArray& t : tags) {
        writeFile(file, t + fakeAudio(3000));
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file));
        const Result<> written = v2.Update();
        ASSERT_TRUE(written) << whyNot(written);
        const QByteArray after = readFile(file);
        id3::MemorySource src(reinterpret_cast<const uint8_t*>(after.constData()),
                              size_t(after.size()));
        id3::Id3v2Header h;
        // The rewritten file is parsed with the library's own header and frame readers, which must
        // find a v2.3 tag with three frames.
        ASSERT_TRUE(id3::readId3v2Header(src, 0, h));
        ASSERT_EQ(h.version, 3);
        const QList<id3::Id3v2Frame> frames = id3::ParseID3v2Frames(src, h);
        ASSERT_EQ(frames.size(), 3);
        for (const id3::Id3v2Frame& f : frames)
            EXPECT_LE(uchar(f.body[0]), 1) << f.id.toStdString(); // each starts with it
        // mutagen must read encoding 1 for the picture and the object, the same description and
        // data lengths, and the title unchanged.
        EXPECT_EQ(mutagenListing(file),
                  QStringLiteral("(2, 3, 0)\nAPIC 1 %1 300\nGEOB 1 %1 100\nTIT2 %1\n").arg(desc));
        int status = 0;
        // The id3v2 tool must list the picture with its description, type 3, MIME type and 300
        // bytes.
        const QString listing = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), file}, &status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(listing.contains(QStringLiteral("(%1)[, 3]: image/png, 300 bytes").arg(desc)))
            << listing.toStdString();
    }
}

} // namespace
