// The ID3v1 tag: layout, padding, the 128-byte boundary, errors, and agreement with other tools.

#include "DiskLimit.h"
#include "Id3TestUtil.h"

#include "id3/GenreTable.h"
#include "id3/TagFile.h"
#include "id3/cMP3ID3v1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace id3test;

namespace {

// The tag is padded with zero bytes instead of spaces, unlike what Update writes. A comment of
// more than 28 bytes fills bytes 125 and 126 (the ID3v1.0 form) and the track is ignored. A
// 29-byte comment gives its 29th byte and then a zero.
QByteArray v1Tag(const QByteArray& title, const QByteArray& comment30, char track, char genre)
{
    QByteArray t("TAG");
    t += title.leftJustified(30, '\0', true);
    t += QByteArray("Artist").leftJustified(30, '\0');
    t += QByteArray("Album").leftJustified(30, '\0');
    t += "1999";
    t += comment30.leftJustified(28, '\0', true);
    if (comment30.size() > 28) {
        t += comment30.mid(28, 2).leftJustified(2, '\0');
    } else {
        t += '\0';
        t += track;
    }
    t += genre;
    return t;
}

// Every test works on files in its own temporary directory, and path() names a.mp3 unless told
// otherwise.
class Id3v1 : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("a.mp3")) { return dir.filePath(name); }
};

TEST(GenreTable, NamesNumbersAndGaps)
{
    int named = 0;
    for (int n = 0; n < 256; ++n)
        named += GenreTableName(n).isEmpty() ? 0 : 1;
    // 147 of the 256 genre numbers have names: 0 to 122 and 124 to 147. Number 123 and everything
    // from 148 on are empty.
    EXPECT_EQ(named, 147);
    const struct {
        int n;
        const char* name;
    } cases[] = {{0, "Blues"},
                 {25, "Euro - Techno"},
                 {29, "Jazz - Funk"},
                 {53, "Pop / Folk"},
                 {71, "Lo - fi"},
                 {78, "Rock 'n'Roll"},
                 {85, "Bebob"},
                 {109, "Pr0n Groove"},
                 {122, "Drum Solo"},
                 {123, ""},
                 {124, "Euro - House"},
                 {146, "JPop"},
                 {147, "Synth Pop"},
                 {148, ""},
                 {255, ""}};
    cMP3ID3v1 v1;
    for (const auto& c : cases) {
        EXPECT_EQ(GenreTableName(c.n), QString::fromLatin1(c.name)) << c.n;
        // cMP3ID3v1::GenreName gives the same text as the table, spelling included.
        EXPECT_EQ(v1.GenreName(uint8_t(c.n)), QString::fromLatin1(c.name)) << c.n;
    }
}

TEST_F(Id3v1, NewObjectAndFileWithoutTag)
{
    cMP3ID3v1 v1;
    // A new object reports genre 0, but after reading a file without a tag it reports 255, no
    // genre.
    EXPECT_EQ(v1.Genre(), 0);
    EXPECT_FALSE(v1.HasID3v1Tag());
    writeFile(path(), fakeAudio(1000));
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_FALSE(v1.HasID3v1Tag());
    EXPECT_EQ(v1.Genre(), 255);
    EXPECT_EQ(v1.Track(), 0);
    EXPECT_EQ(v1.Title(), QString());
}

TEST_F(Id3v1, TheLast128BytesOnlyCountBehindAtLeastOneByte)
{
    // A file of exactly 128 bytes that form a valid tag is not taken as a tag: at least one byte
    // has to come before it.
    QByteArray t = v1Tag("Song", "c", 3, 17);
    writeFile(path(), t);
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_FALSE(v1.HasID3v1Tag());
    // On such a file Update writes nothing and still succeeds.
    ASSERT_TRUE(v1.Update());
    EXPECT_EQ(readFile(path()), t); // 1 to 128 bytes: nothing written, no error

    writeFile(path(), QByteArray(1, 'x') + t);
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_TRUE(v1.HasID3v1Tag());
    EXPECT_EQ(v1.Title(), QStringLiteral("Song"));
    EXPECT_EQ(v1.Artist(), QStringLiteral("Artist"));
    EXPECT_EQ(v1.Year(), QStringLiteral("1999"));
    EXPECT_EQ(v1.Track(), 3);
    EXPECT_EQ(v1.Genre(), 17);
}

TEST_F(Id3v1, AppendThenRewriteInPlace)
{
    const QByteArray audio = fakeAudio(1000);
    writeFile(path(), audio);
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    // The title is cut to 30 bytes, the empty year becomes four blanks, and the comment is padded
    // with spaces to 28 bytes, followed by a zero byte, the track and genre 147. The whole tag
    // lands at offset 1000, behind the audio.
    v1.setTitle(QStringLiteral("A title that is much longer than thirty chars"));
    v1.setArtist(QStringLiteral("Band"));
    v1.setYear(QString());
    v1.setComment(QStringLiteral("  spaced  "));
    v1.setTrack(7);
    v1.setGenre(147);
    ASSERT_TRUE(v1.Update());
    QByteArray f = readFile(path());
    ASSERT_EQ(f.size(), 1128);
    EXPECT_EQ(f.left(1000), audio);
    QByteArray t = f.mid(1000);
    EXPECT_EQ(t.left(3), "TAG");
    EXPECT_EQ(t.mid(3, 30), "A title that is much longer th");
    EXPECT_EQ(t.mid(33, 30), QByteArray("Band").leftJustified(30, ' '));
    EXPECT_EQ(t.mid(93, 4), "    ");
    EXPECT_EQ(t.mid(97, 28), QByteArray("  spaced  ").leftJustified(28, ' '));
    EXPECT_EQ(t[125], '\0');
    EXPECT_EQ(uchar(t[126]), 7);
    EXPECT_EQ(uchar(t[127]), 147);
    // Update writes the file but leaves the object's state alone, so HasID3v1Tag only turns true
    // after setMP3File reads it again.
    EXPECT_FALSE(v1.HasID3v1Tag()); // Update does not read again

    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_TRUE(v1.HasID3v1Tag());
    EXPECT_EQ(v1.Year(), QString());
    EXPECT_EQ(v1.Comment(), QStringLiteral("spaced"));
    // With a tag already in place, Update overwrites it instead of appending. The five-digit year
    // is cut to 4, so offset 1000 + 93 = 1093 holds "2024" and the file stays 1128 bytes.
    v1.setYear(QStringLiteral("20245"));
    ASSERT_TRUE(v1.Update());
    f = readFile(path());
    ASSERT_EQ(f.size(), 1128);
    EXPECT_EQ(f.left(1000), audio);
    EXPECT_EQ(f.mid(1093, 4), "2024");
}

TEST_F(Id3v1, LowerCaseIdentifierIsNoTag)
{
    QByteArray t = v1Tag("x", "", 0, 1);
    // Only the upper-case "TAG" counts, so Update appends a second tag: 500 + 128 + 128 bytes.
    t[0] = 't';
    t[1] = 'a';
    t[2] = 'g';
    writeFile(path(), fakeAudio(500) + t);
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_FALSE(v1.HasID3v1Tag());
    ASSERT_TRUE(v1.Update());
    EXPECT_EQ(readFile(path()).size(), 500 + 128 + 128);
}

TEST_F(Id3v1, ZeroBytesRemovedAndOnlyBlanksTrimmed)
{
    // Zero bytes inside a field are dropped and only blanks are trimmed: "AB\0CD\t x " reads as
    // "ABCD\t x", with the tab kept. The comment loses its blanks on both ends.
    QByteArray title = QByteArray("AB\0CD", 5) + QByteArray("\t x ", 4);
    writeFile(path(), fakeAudio(300) + v1Tag(title, "  word  ", 0, 0));
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_EQ(v1.Title(), QStringLiteral("ABCD\t x"));
    EXPECT_EQ(v1.Comment(), QStringLiteral("word"));
}

TEST_F(Id3v1, VersionOneZeroCommentKeepsItsEnd)
{
    // A 30-byte comment has no zero byte before the last one: it is no track number.
    const QByteArray comment = "This comment fills all thirty";
    ASSERT_EQ(comment.size(), 29);
    // With 30 bytes, v1Tag puts 'y' and '!' in bytes 125 and 126. A non-zero byte 125 means there
    // is no track, so all 30 bytes are comment and the track reads 0.
    QByteArray c30 = comment + "!";
    writeFile(path(), fakeAudio(300) + v1Tag("t", c30, 0, 2));
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_EQ(v1.Comment(), QString::fromLatin1(c30));
    EXPECT_EQ(v1.Track(), 0);
    v1.setTitle(QStringLiteral("changed"));
    // Rewriting without a track keeps the 30-byte comment.
    ASSERT_TRUE(v1.Update());
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_EQ(v1.Comment(), QString::fromLatin1(c30));
    EXPECT_EQ(v1.Title(), QStringLiteral("changed"));

    // With a track the 1.1 form wins and the comment is cut to 28.
    v1.setTrack(9);
    ASSERT_TRUE(v1.Update());
    ASSERT_TRUE(v1.setMP3File(path()));
    EXPECT_EQ(v1.Comment(), QString::fromLatin1(c30.left(28)));
    EXPECT_EQ(v1.Track(), 9);
}

TEST_F(Id3v1, Errors)
{
    cMP3ID3v1 v1;
    // An empty file cannot take a tag.
    writeFile(path(), QByteArray());
    ASSERT_TRUE(v1.setMP3File(path()));
    // Update on an empty file fails with the not-valid-MP3 code and text, names cMP3ID3v1 as its
    // source, and leaves the file at 0 bytes.
    Result<> written = v1.Update();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().code, -2147217407);
    EXPECT_EQ(written.failure().text, path() + QStringLiteral(" is not a valid MP3 file."));
    EXPECT_TRUE(written.failure().source.endsWith(QStringLiteral(".cMP3ID3v1")));
    EXPECT_EQ(QFileInfo(path()).size(), 0);

    // A missing file: the open's error, and no empty file left behind.
    const QString gone = path(QStringLiteral("gone.mp3"));
    // A failed read resets the tag state (no tag, genre 255) but keeps the path. The later Update
    // then fails with the same ENOENT and creates no file.
    const Result<> read = v1.setMP3File(gone);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().code, ENOENT);
    EXPECT_FALSE(v1.HasID3v1Tag());
    EXPECT_EQ(v1.Genre(), 255);
    EXPECT_EQ(v1.MP3File(), gone);
    written = v1.Update();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().code, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(Id3v1, FailedWritesLeaveTheFileAsItWas)
{
    // Others get read and search but not write permission on the directory, so the unprivileged
    // user can reach and read the file but cannot create anything beside it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QByteArray before = fakeAudio(2000) + v1Tag("old", "c", 1, 2);
    writeFile(path(), before);
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    v1.setTitle(QStringLiteral("new"));

    // A read-only file.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    Result<> written;
    // Run as root, the write would ignore the permissions, so it is run as the unprivileged user.
    asUnprivileged([&] { written = v1.Update(); });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().code, EACCES);
    EXPECT_EQ(readFile(path()), before);

    // A disk that fails part way through the write of the tag, at several points.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The disk limit holds only inside the inner braces. Each of the four limits makes the write
    // fail with EFBIG, and the file keeps its bytes each time.
    for (int64_t n : {0, 1, 1000, 2100}) {
        {
            testsupport::DiskLimit full(n);
            written = v1.Update();
        }
        ASSERT_FALSE(written) << n;
        EXPECT_EQ(written.failure().code, EFBIG);
        EXPECT_EQ(readFile(path()), before) << n;
    }
    // After the failed writes the directory still holds only the one file, hidden entries
    // included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ASSERT_TRUE(v1.Update());
    // Without a limit the same Update succeeds, and the new title starts right after "TAG" at 2000
    // + 3.
    EXPECT_EQ(readFile(path()).mid(2003, 3), "new");
}

TEST_F(Id3v1, OtherToolsReadOurTagAndWeReadTheirs)
{
    writeFile(path(), fakeAudio(4000));
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(path()));
    v1.setTitle(QStringLiteral("Caf\u00e9 Song"));
    v1.setArtist(QStringLiteral("The Band"));
    v1.setAlbum(QStringLiteral("Album X"));
    v1.setYear(QStringLiteral("2001"));
    v1.setComment(QStringLiteral("nice"));
    v1.setTrack(5);
    v1.setGenre(17);
    ASSERT_TRUE(v1.Update());

    // mutagen parses the last 128 bytes as ID3v1: é is read as Latin-1, genre 17 as Rock and the
    // track comes from the 1.1 form.
    QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ParseID3v1
data = open(sys.argv[1], 'rb').read()[-128:]
f = ParseID3v1(data)
for k in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'TRCK'):
    print(k, str(f[k]))
print('TCON', f['TCON'].genres[0])
print('COMM', [v for k, v in f.items() if k.startswith('COMM')][0].text[0])
)"),
                         {path()});
    EXPECT_EQ(out, QStringLiteral("TIT2 Caf\u00e9 Song\nTPE1 The Band\nTALB Album X\nTDRC 2001\n"
                                  "TRCK 5\nTCON Rock\nCOMM nice\n"));

    // And the other way round: id3v2 (id3lib) writes a v1.1 tag.
    const QString other = path(QStringLiteral("b.mp3"));
    writeFile(other, fakeAudio(3000, 2));
    int status = 0;
    // id3v2 -1 writes only an ID3v1 tag, and a zero exit status is required before its fields are
    // checked.
    run(QStringLiteral("id3v2"),
        {QStringLiteral("-1"), QStringLiteral("-t"), QStringLiteral("Their Title"),
         QStringLiteral("-a"), QStringLiteral("Their Artist"), QStringLiteral("-A"),
         QStringLiteral("Their Album"), QStringLiteral("-y"), QStringLiteral("1987"),
         QStringLiteral("-T"), QStringLiteral("12"), QStringLiteral("-g"), QStringLiteral("8"),
         QStringLiteral("-c"), QStringLiteral("a comment"), other},
        &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(v1.setMP3File(other));
    EXPECT_TRUE(v1.HasID3v1Tag());
    EXPECT_EQ(v1.Title(), QStringLiteral("Their Title"));
    EXPECT_EQ(v1.Artist(), QStringLiteral("Their Artist"));
    EXPECT_EQ(v1.Album(), QStringLiteral("Their Album"));
    EXPECT_EQ(v1.Year(), QStringLiteral("1987"));
    EXPECT_EQ(v1.Comment(), QStringLiteral("a comment"));
    EXPECT_EQ(v1.Track(), 12);
    EXPECT_EQ(v1.Genre(), 8);
    // The other tool's tag left the audio at the start of the file unchanged.
    EXPECT_EQ(readFile(other).left(3000), fakeAudio(3000, 2));
}

} // namespace
