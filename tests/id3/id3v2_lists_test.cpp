// The frame lists and the property setters of the ID3v2 class.

#include "Id3TestUtil.h"

#include "id3/cMP3ID3v2.h"

#include <gtest/gtest.h>

using namespace id3test;

namespace {

// A QChar of code zero, used to build the expected texts of frames whose setter puts a separator
// between a fixed prefix and the value.
const QChar NUL(0);

// Every test starts from a v2.3 tag holding two TIT2 frames with a TALB between them, so a test
// can see whether a setter collapses the repeats and where it puts the result.
class Id3v2Lists : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir is declared before file, so it is constructed first and the path can be taken from it
    // during member initialisation.
    QString file = dir.filePath(QStringLiteral("t.mp3"));
    cMP3ID3v2 v2;

    void SetUp() override
    {
        // Each body is encoding byte 0 followed by Latin-1 text, so the tag holds three frames
        // under two IDs.
        writeFile(file, tag(3, frame23("TIT2", QByteArray("\0A", 2)) +
                                   frame23("TALB", QByteArray("\0Al", 3)) +
                                   frame23("TIT2", QByteArray("\0B", 2))) +
                            fakeAudio(300));
        ASSERT_TRUE(v2.setMP3File(file));
    }
    // Lists the frame IDs in the order Frame reports them, using indexes 1 to FrameCount; value()
    // assumes both calls succeed, which holds once a file is set.
    QStringList ids()
    {
        QStringList out;
        const int count = v2.FrameCount().value();
        for (int i = 1; i <= count; ++i)
            out << v2.Frame(i).value();
        return out;
    }
};

// With no file set, FrameCount, AddTag, setTitle and Update all fail with the same code 91, and
// the queries return zero or false instead of failing.
TEST(Id3v2NotSet, MembersBeforeTheFirstFile)
{
    cMP3ID3v2 v2;
    EXPECT_EQ(codeOf(v2.FrameCount()), 91);
    EXPECT_EQ(codeOf(v2.AddTag(QStringLiteral("TIT2"), QStringLiteral("x"))), 91);
    EXPECT_EQ(codeOf(v2.setTitle(QStringLiteral("t"))), 91);
    // setTitle reports a failure, yet the property holds the new value, so a failed setter does
    // not mean the property is unchanged.
    EXPECT_EQ(v2.Title(), QStringLiteral("t")); // the value is stored all the same
    EXPECT_FALSE(v2.RemoveFrame(QStringLiteral("TIT2")));
    EXPECT_FALSE(v2.RemoveTag(QStringLiteral("TIT2"), 1));
    EXPECT_EQ(codeOf(v2.Update()), 91);
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TIT2")), 0);
    EXPECT_EQ(v2.Genre(), 0);
    EXPECT_EQ(v2.ID3v2TagVersion(), 0);
    EXPECT_FALSE(v2.HasID3v2Tag());
}

// Before the set the list is TIT2, TALB; after it, TALB, TIT2, so the setter drops both old
// instances and adds one new frame at the end.
TEST_F(Id3v2Lists, SetterLeavesOneInstanceAtTheEnd)
{
    ASSERT_TRUE(v2.setTitle(QStringLiteral("New")));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TIT2")), 1);
    EXPECT_EQ(v2.FrameText(QStringLiteral("TIT2"), 1), QStringLiteral("New"));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("TALB"), QStringLiteral("TIT2")}));
}

// Each row pairs a setter with the frame it must write and the exact text of instance 1; the rows
// run in turn on the same object.
TEST_F(Id3v2Lists, FrameTextsOfTheSetters)
{
    const struct {
        std::function<Result<>(cMP3ID3v2&)> set;
        const char* id;
        QString text;
    } cases[] = {
        {[](cMP3ID3v2& v) { return v.setArtistURL(QStringLiteral("u")); }, "WOAR", "u"},
        {[](cMP3ID3v2& v) { return v.setBuyURL(QStringLiteral("u")); }, "WCOM", "u"},
        {[](cMP3ID3v2& v) { return v.setAudioURL(QStringLiteral("u")); }, "WOAF", "u"},
        {[](cMP3ID3v2& v) { return v.setCopyright(QStringLiteral("c")); }, "TCOP", "c"},
        {[](cMP3ID3v2& v) { return v.setComposer(QStringLiteral("c")); }, "TCOM", "c"},
        {[](cMP3ID3v2& v) { return v.setOriginalArtist(QStringLiteral("o")); }, "TOPE", "o"},
        {[](cMP3ID3v2& v) { return v.setLinkTo(QStringLiteral("l")); }, "WXXX",
         QString(NUL) + QStringLiteral("l")},
        {[](cMP3ID3v2& v) { return v.setPlayCounter(QStringLiteral("5")); }, "PCNT", "5"},
        {[](cMP3ID3v2& v) { return v.setEncodedBy(QStringLiteral("e")); }, "TENC", "e"},
        {[](cMP3ID3v2& v) { return v.setArtist(QStringLiteral("a")); }, "TPE1", "a"},
        {[](cMP3ID3v2& v) { return v.setAlbum(QStringLiteral("a")); }, "TALB", "a"},
        {[](cMP3ID3v2& v) { return v.setYear(QStringLiteral("1999")); }, "TYER", "1999"},
        {[](cMP3ID3v2& v) { return v.setTrack(QStringLiteral("4")); }, "TRCK", "4"},
        {[](cMP3ID3v2& v) { return v.setComment(QStringLiteral("c")); }, "COMM",
         QStringLiteral("eng") + NUL + QStringLiteral("c")},
        {[](cMP3ID3v2& v) { return v.setLyrics(QStringLiteral("l")); }, "USLT",
         QStringLiteral("eng") + NUL + QStringLiteral("l")},
    };
    // ASSERT stops at the first setter that fails, and the streamed ID names the row in the
    // message.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.set(v2)) << c.id;
        EXPECT_EQ(v2.TagsInFrame(QLatin1String(c.id)), 1) << c.id;
        EXPECT_EQ(v2.FrameText(QLatin1String(c.id), 1), c.text) << c.id;
    }
    // Comment returns only the text, without the language and separator that the frame text
    // carries.
    EXPECT_EQ(v2.Comment(), QStringLiteral("c"));
}

// The genre number and the other genre name live in one TCON frame as "(n)name", and setting
// either part keeps the other: 17 then "Hard" gives "(17)Hard", and 3 then gives "(3)Hard".
TEST_F(Id3v2Lists, GenreAndOtherGenreNameShareTCON)
{
    ASSERT_TRUE(v2.setGenre(17));
    EXPECT_EQ(v2.FrameText(QStringLiteral("TCON"), 1), QStringLiteral("(17)"));
    ASSERT_TRUE(v2.setOtherGenreName(QStringLiteral("Hard")));
    EXPECT_EQ(v2.FrameText(QStringLiteral("TCON"), 1), QStringLiteral("(17)Hard"));
    ASSERT_TRUE(v2.setGenre(3));
    EXPECT_EQ(v2.FrameText(QStringLiteral("TCON"), 1), QStringLiteral("(3)Hard"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TCON")), 1);

    // A second reader of the same file sees no TCON, since the fixture tag has none and nothing
    // was written, so Genre is 255 and that number is written into the text as "(255)".
    cMP3ID3v2 other;
    ASSERT_TRUE(other.setMP3File(file));
    ASSERT_EQ(other.Genre(), 255);
    ASSERT_TRUE(other.setOtherGenreName(QStringLiteral("Word")));
    EXPECT_EQ(other.FrameText(QStringLiteral("TCON"), 1), QStringLiteral("(255)Word"));
}

// Instances of one ID are numbered from 1; removing instance 1 of A, B, C shifts B to 1 and C to
// 2.
TEST_F(Id3v2Lists, AddRemoveAndRenumber)
{
    const QString C = QStringLiteral("TXXX");
    ASSERT_TRUE(v2.AddTag(C, QStringLiteral("A")));
    ASSERT_TRUE(v2.AddTag(C, QStringLiteral("B")));
    ASSERT_TRUE(v2.AddTag(C, QStringLiteral("C")));
    EXPECT_EQ(v2.TagsInFrame(C), 3);
    ASSERT_TRUE(v2.RemoveTag(C, 1));
    EXPECT_EQ(v2.TagsInFrame(C), 2);
    EXPECT_EQ(v2.FrameText(C, 1), QStringLiteral("B"));
    EXPECT_EQ(v2.FrameText(C, 2), QStringLiteral("C"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TIT2")), 2); // others untouched

    // Only two TXXX instances remain, so index 3 fails with code 5; an unknown ID fails with the
    // same code, and the error's source ends in the class name.
    EXPECT_EQ(codeOf(v2.RemoveTag(C, 3)), 5);
    const Result<> removed = v2.RemoveFrame(QStringLiteral("ZZZZ"));
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.failure().code, 5);
    EXPECT_TRUE(removed.failure().source.endsWith(QStringLiteral(".cMP3ID3v2")));
    // Frame indexes are 1-based, so both 0 and FrameCount + 1 fail with code 9.
    EXPECT_EQ(codeOf(v2.Frame(0)), 9);
    EXPECT_EQ(codeOf(v2.Frame(v2.FrameCount().value() + 1)), 9);

    // The lookup ignores case, and removing the only instance takes the frame out of the list;
    // Album still returns the value read from the file.
    ASSERT_TRUE(v2.RemoveTag(QStringLiteral("talb"), 1)); // the only one: the frame goes
    EXPECT_FALSE(ids().contains(QStringLiteral("TALB")));
    EXPECT_EQ(v2.Album(), QStringLiteral("Al"));

    ASSERT_TRUE(v2.RemoveFrame(QStringLiteral("TIT2")));
    EXPECT_EQ(v2.Title(), QStringLiteral("B")); // the property is not the frame
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TIT2")), 0);
}

} // namespace
