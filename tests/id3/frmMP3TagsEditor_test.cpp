// The MP3 tag editor driven through its controls, offscreen, with scripted dialogs.

#include "Id3TestUtil.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "core/AppModes.h"
#include "id3/Id3TagReader.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"
#include "id3/frmMP3TagsEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace id3test;
using testwidgets::child;

namespace {

// An ID3v1.1 tag: title, artist, album, year 1980, a comment, track 4 and genre 8 (Jazz).
QByteArray sampleV1Tag()
{
    // Builds the 128 bytes of an ID3v1.1 tag: 3 for "TAG", three 30-byte fields, 4 for the year
    // and a 28-byte comment, then a zero byte, the track and the genre (3+30+30+30+4+28+1+1+1 =
    // 128). The zero byte before a non-zero track is what marks the 1.1 form.
    QByteArray v1("TAG");
    v1 += QByteArray("V1 Title").leftJustified(30, ' ') +
          QByteArray("V1 Artist").leftJustified(30, ' ') +
          QByteArray("V1 Album").leftJustified(30, ' ') + "1980" +
          QByteArray("v1 comment").leftJustified(28, ' ') + '\0' + char(4) + char(8);
    return v1;
}

// Each test gets a fresh temporary directory and an editor opened in SetUp. The dialogs go through
// the scripted presenter, so a test queues answers before the clicks that ask for them and reads
// the messages afterwards.
class TagEditor : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("song.mp3"));
    // The presenter is a process-wide singleton. SetUp resets it so that answers and messages left
    // over from one test never reach the next.
    ScriptedPresenter& presenter = ScriptedPresenter::instance();
    // A QPointer turns null once the editor is destroyed, so TearDown and the tests can tell
    // whether it still exists.
    QPointer<frmMP3TagsEditor> w;

    void SetUp() override
    {
        // The app modes are set up before ShowMP3TagsEditor opens the editor.
        InitAppModes();
        presenter.reset();
        w = ShowMP3TagsEditor();
    }
    void TearDown() override
    {
        if (w)
            w->cmdClose_Click();
        // Delivers the pending deferred deletions here, so the closed editor is destroyed before
        // the next test opens one. ShowMP3TagsEditor hands back an editor that is still open
        // instead of making a new one (see the first test).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void choose(const QString& path)
    {
        // The answer has to be queued before the click, because the click asks the presenter for a
        // file at once and takes the first answer waiting, here the single path.
        presenter.fileAnswers.push_back({false, {path}, 0});
        QTest::mouseClick(child<QPushButton>(w, "cmdSelectFile"), Qt::LeftButton);
    }
    void apply()
    {
        // Clearing first means a test's ASSERT_EQ(messages.size(), 1) counts only what this apply
        // reported.
        presenter.messages.clear();
        QTest::mouseClick(child<QPushButton>(w, "cmdApply"), Qt::LeftButton);
    }
    QStringList tabs()
    {
        QStringList out;
        for (int i = 0; i < child<QTabBar>(w, "cTabControl1")->count(); ++i)
            out << child<QTabBar>(w, "cTabControl1")->tabText(i);
        return out;
    }
    // An ID3v2 header is 10 bytes and its syncsafe size at offset 6 counts the frames and padding
    // behind it. For a size of 256 this returns the first 266 bytes, the whole tag without the
    // audio or an ID3v1 tag.
    QByteArray v2Region(const QByteArray& f) { return f.left(10 + syncsafeAt(f, 6)); }
};

TEST_F(TagEditor, OpensEmptyWithThreeTabsAndTheGenreList)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("MP3 Tags Editor"));
    EXPECT_EQ(child<QLabel>(w, "lblTitleMain")->text(), QStringLiteral("MP3 Tags Editor"));
    EXPECT_EQ(child<QComboBox>(w, "cboID3")->count(), 3);
    EXPECT_EQ(child<QComboBox>(w, "cboID3")->currentText(), QStringLiteral("ID3 v1+v2"));
    EXPECT_EQ(tabs(), (QStringList{"General", "Advanced", "Lyrics"}));
    EXPECT_TRUE(child<QWidget>(w, "froGeneral")->isVisible());
    EXPECT_FALSE(child<QWidget>(w, "froAdvanced")->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, "cmdApply")->isEnabled());
    EXPECT_TRUE(child<QPlainTextEdit>(w, "sSourceFile")->isReadOnly());
    EXPECT_EQ(ShowMP3TagsEditor(), w.data()); // one editor at a time

    // One blank entry plus 147 named genres. Entry 0 carries 255, the value for no genre. Entries
    // 1 to 123 carry genres 0 to 122 and entries 124 to 147 carry 124 to 147, so genre 123, the
    // gap in the table, never appears. For example, entry 123 is genre 122 and entry 124 is genre
    // 124.
    ASSERT_EQ(child<QComboBox>(w, "cboGenre")->count(), 148);
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->itemText(0), QString());
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->itemData(0).toInt(), 255);
    for (int p = 1; p < 148; ++p)
        EXPECT_EQ(child<QComboBox>(w, "cboGenre")->itemData(p).toInt(), p <= 123 ? p - 1 : p) << p;
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->itemText(1), QStringLiteral("Blues"));
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->itemText(147), QStringLiteral("Synth Pop"));

    child<QTabBar>(w, "cTabControl1")->setCurrentIndex(2);
    EXPECT_TRUE(child<QWidget>(w, "froLyric")->isVisible());
    EXPECT_FALSE(child<QWidget>(w, "froGeneral")->isVisible());
    // Index 0 leaves only the General tab and index 1 brings back all three, so the tab set
    // follows the tag kind.
    child<QComboBox>(w, "cboID3")->setCurrentIndex(0);
    EXPECT_EQ(tabs(), QStringList{"General"});
    EXPECT_TRUE(child<QWidget>(w, "froGeneral")->isVisible());
    child<QComboBox>(w, "cboID3")->setCurrentIndex(1);
    EXPECT_EQ(tabs(), (QStringList{"General", "Advanced", "Lyrics"}));
}

TEST_F(TagEditor, LoadShowsID3v2OverID3v1)
{
    const QByteArray v1 = sampleV1Tag();
    // The ID3v2 TIT2 holds only its encoding byte, so the title is empty and the loader falls back
    // to the ID3v1 title. Artist, track and genre come from ID3v2. The explicit lengths keep each
    // leading zero encoding byte inside the QByteArray.
    writeFile(file, tag(3,
                        frame23("TPE1", QByteArray("\0V2 Artist", 10)) +
                            frame23("TIT2", QByteArray("\0", 1)) +
                            frame23("TRCK", QByteArray("\0"
                                                       "9",
                                                       2)) +
                            frame23("TCON", QByteArray("\0Synthwave", 10)),
                        100) +
                        fakeAudio(2000) + v1);
    choose(file);
    EXPECT_EQ(presenter.fileRequests.last().title, QStringLiteral("Open MP3 audio file"));
    EXPECT_EQ(presenter.fileRequests.last().filters,
              QStringList{QStringLiteral("MP3 Audio Files (*.mp3)")});
    EXPECT_EQ(child<QPlainTextEdit>(w, "sSourceFile")->toPlainText(), file);
    EXPECT_TRUE(child<QPushButton>(w, "cmdApply")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "txtTitle")->text(),
              QStringLiteral("V1 Title")); // ID3v2's is empty
    EXPECT_EQ(child<QLineEdit>(w, "txtArtist")->text(),
              QStringLiteral("V2 Artist")); // ID3v2's wins
    EXPECT_EQ(child<QLineEdit>(w, "txtYear")->text(), QStringLiteral("1980"));
    EXPECT_EQ(child<QLineEdit>(w, "txtTrackNum")->text(), QStringLiteral("9"));
    // "Synthwave" is not in the genre list, yet it is shown as typed text in the editable box.
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->currentText(), QStringLiteral("Synthwave"));

    // Typed values are dropped when the tag kind changes: the file is read again.
    child<QLineEdit>(w, "txtArtist")->setText(QStringLiteral("typed"));
    // Changing the kind makes the editor read the file again, so the typed artist is lost and the
    // ID3v1 values appear, with genre 8 shown as Jazz.
    child<QComboBox>(w, "cboID3")->setCurrentIndex(0);
    EXPECT_EQ(child<QLineEdit>(w, "txtArtist")->text(), QStringLiteral("V1 Artist"));
    EXPECT_EQ(child<QLineEdit>(w, "txtTrackNum")->text(),
              QString()); // the ID3v1 track is never shown
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->currentText(), QStringLiteral("Jazz"));
}

// The lists read an MP3 file's tags with ReadId3Tags: what the editor shows of it, and the ID3v1
// track number, which the editor never shows.
TEST_F(TagEditor, TheListsReadWhatTheEditorShows)
{
    const QByteArray v1 = sampleV1Tag();
    // UTF-16 little endian behind an FF FE byte order mark: each code unit is written low byte
    // first. For example, U+2603 becomes 03 26.
    auto utf16 = [](const QString& text) {
        QByteArray out("\xFF\xFE", 2);
        for (QChar c : text)
            out += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
        return out;
    };
    // A comment as LAME writes it: UTF-16, the empty description ended without a byte order mark.
    const QByteArray lameComment = frame23("COMM", QByteArray("\x01"
                                                              "eng\0\0",
                                                              6) +
                                                       utf16(QStringLiteral("\u2603 snow")));
    // The files cover both tags, ID3v1 alone, and ID3v2 alone with UTF-16 text. The track column
    // is what ReadId3Tags reports from the ID3v1 tag, which is empty for lame.mp3 because that
    // file has none.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* track; // the ID3v1 track number: the ID3v2 tags have none
    } files[] = {
        {"both.mp3",
         tag(3,
             frame23("TPE1", QByteArray("\0V2 Artist", 10)) + frame23("TIT2", QByteArray(1, '\0')) +
                 frame23("TCON", QByteArray("\0Synthwave", 10)) + lameComment,
             100) +
             fakeAudio(2000) + v1,
         "4"},
        {"v1.mp3", fakeAudio(2000) + v1, "4"},
        {"lame.mp3",
         tag(3, frame23("TIT2", QByteArray(1, '\x01') + utf16(QStringLiteral("T\u00eftle"))) +
                    lameComment) +
             fakeAudio(2000),
         ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        writeFile(path, f.bytes);
        choose(path);
        AudioTags read;
        // Each field read by ReadId3Tags must equal what the editor shows after choosing the same
        // file, while the track box stays empty even when ReadId3Tags finds an ID3v1 track.
        ASSERT_TRUE(ReadId3Tags(path, read));
        EXPECT_EQ(read.sTitle, child<QLineEdit>(w, "txtTitle")->text());
        EXPECT_EQ(read.sArtist, child<QLineEdit>(w, "txtArtist")->text());
        EXPECT_EQ(read.sAlbum, child<QLineEdit>(w, "txtAlbum")->text());
        EXPECT_EQ(read.sYear, child<QLineEdit>(w, "txtYear")->text());
        EXPECT_EQ(read.sComment, child<QPlainTextEdit>(w, "txtDescription")->toPlainText());
        EXPECT_EQ(read.sGenre, child<QComboBox>(w, "cboGenre")->currentText());
        EXPECT_EQ(child<QLineEdit>(w, "txtTrackNum")->text(), QString());
        EXPECT_EQ(read.sTrack, QString::fromLatin1(f.track));
    }
    // The files as the editor showed them.
    AudioTags both;
    ASSERT_TRUE(ReadId3Tags(dir.filePath("both.mp3"), both));
    EXPECT_EQ(both.sTitle, "V1 Title");
    EXPECT_EQ(both.sArtist, "V2 Artist");
    EXPECT_EQ(both.sComment, QStringLiteral("\u2603 snow"));
    EXPECT_EQ(both.sGenre, "Synthwave");
    AudioTags lame;
    ASSERT_TRUE(ReadId3Tags(dir.filePath("lame.mp3"), lame));
    EXPECT_EQ(lame.sTitle, QStringLiteral("T\u00eftle"));
    EXPECT_EQ(lame.sGenre, "");
    // A file that does not exist makes ReadId3Tags return false.
    EXPECT_FALSE(ReadId3Tags(dir.filePath("missing.mp3"), lame));
}

TEST_F(TagEditor, ApplyOnlyVersionOneAppendsATag)
{
    const QByteArray audio = fakeAudio(3000);
    writeFile(file, audio);
    choose(file);
    // Index 0 is the ID3v1-only kind: apply only appends a 128-byte tag behind the untouched
    // audio, 3000 + 128 = 3128 bytes.
    child<QComboBox>(w, "cboID3")->setCurrentIndex(0);
    child<QLineEdit>(w, "txtTitle")->setText(QStringLiteral("Only v1"));
    child<QLineEdit>(w, "txtTrackNum")->setText(QStringLiteral("5"));
    child<QComboBox>(w, "cboGenre")->setEditText(QStringLiteral("hard rock"));
    apply();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text, QStringLiteral("Done."));
    EXPECT_EQ(presenter.messages[0].title, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
    // The lower-case genre typed is matched to the list entry "Hard Rock", genre 79, and the box
    // is rewritten with the list's spelling.
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->currentText(), QStringLiteral("Hard Rock"));
    QByteArray f = readFile(file);
    ASSERT_EQ(f.size(), 3128);
    EXPECT_EQ(f.left(3000), audio);
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(file));
    EXPECT_EQ(v1.Title(), QStringLiteral("Only v1"));
    EXPECT_EQ(v1.Track(), 5);
    EXPECT_EQ(v1.Genre(), 79);
}

TEST_F(TagEditor, ApplyKeepsTheCommentsLanguageAndWritesTheTrackToVersionOne)
{
    // A comment too long for ID3v1.1's 28 bytes, a track, and no ID3v1 tag yet.
    const QString longComment = QStringLiteral("A comment longer than twenty-eight bytes");
    // The same round trip is done for two languages, so a comment language other than "eng" has to
    // survive as well.
    for (const char* language : {"eng", "deu"}) {
        SCOPED_TRACE(language);
        writeFile(file, fakeAudio(5000));
        // mutagen writes an ID3v2.3 tag with a title, track 5 and a Latin-1 comment whose language
        // is sys.argv[2].
        python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TRCK, COMM
t = ID3()
t.add(TIT2(encoding=0, text='Song'))
t.add(TRCK(encoding=0, text='5'))
t.add(COMM(encoding=0, lang=sys.argv[2], desc='', text='old'))
t.save(sys.argv[1], v2_version=3)
)"),
               {file, QLatin1String(language)});
        choose(file);
        EXPECT_EQ(child<QLineEdit>(w, "txtTrackNum")->text(), QStringLiteral("5"));
        child<QPlainTextEdit>(w, "txtDescription")->setPlainText(longComment);
        apply();
        ASSERT_EQ(presenter.messages.size(), 1);
        EXPECT_EQ(presenter.messages[0].text, QStringLiteral("Done."));
        // load_v1=False keeps mutagen to the ID3v2 comments. The ID3v1 check reads the last 128
        // bytes directly: byte 125 must be 0 and byte 126 the track. Bytes 97 to 124 hold the
        // comment cut to its first 28 of 40 characters.
        const QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False, load_v1=False)
print([(c.lang, c.desc, c.text[0]) for c in t.getall('COMM')])
v1 = open(sys.argv[1], 'rb').read()[-128:]
print(v1[:3], v1[125], v1[126], v1[97:125].decode('latin1'))
)"),
                                   {file});
        EXPECT_EQ(out, QStringLiteral("[('%1', '', '%2')]\nb'TAG' 0 5 %3\n")
                           .arg(QLatin1String(language), longComment, longComment.left(28)));
        // id3lib reads the language and the ID3v1.1 track alike.
        const QString listing = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), file});
        EXPECT_TRUE(listing.contains(QStringLiteral("COMM (Comments): ()[%1]: %2")
                                         .arg(QLatin1String(language), longComment)))
            << listing.toStdString();
        EXPECT_TRUE(listing.contains(QStringLiteral("Track: 5"))) << listing.toStdString();
    }
}

TEST_F(TagEditor, ApplyTakesAnMp3WithJunkBeforeItsFrames)
{
    const QString made = dir.filePath(QStringLiteral("made.mp3"));
    // ffmpeg makes one second of real MP3 audio with no ID3v2 tag, so the 2000 bytes of "junk" put
    // in front are the first bytes of the file.
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
         QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"),
         QStringLiteral("0"), made});
    const QByteArray stream = QByteArray("junk").repeated(500) + readFile(made);
    writeFile(file, stream);
    choose(file);
    child<QLineEdit>(w, "txtTitle")->setText(QStringLiteral("Played anyway"));
    apply();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text, QStringLiteral("Done."));
    // The whole junk-plus-audio stream is still in the file in one piece, and the new ID3v2 title
    // can be read back.
    EXPECT_TRUE(readFile(file).contains(stream));
    cMP3ID3v2 v2;
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.Title(), QStringLiteral("Played anyway"));
}

TEST_F(TagEditor, ApplyWithoutEditsLeavesTheID3v2TagAlone)
{
    writeFile(file, fakeAudio(5000));
    // The tag has frames the editor does not show: a picture, a user text frame, two comments with
    // the same language and description, UTF-16 lyrics with CRLF, and a genre written as "(17)Hard
    // Rock".
    python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, APIC, TXXX, COMM, TCON, USLT
t = ID3()
t.add(TIT2(encoding=1, text='\u0422\u0438\u0442\u0443\u043b'))
t.add(TPE1(encoding=0, text='Artist'))
t.add(TCON(encoding=0, text='(17)Hard Rock'))
t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=b'\x89PNG\x00\x00\xff' * 300))
t.add(TXXX(encoding=0, desc='key', text='value'))
t.add(COMM(encoding=0, lang='eng', desc='', text='one'))
t.add(COMM(encoding=0, lang='eng', desc='', text='two'))
t.add(USLT(encoding=1, lang='eng', desc='', text='words\r\nmore'))
t.save(sys.argv[1], v2_version=3)
)"),
           {file});
    const QByteArray before = readFile(file);
    choose(file);
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->currentText(), QStringLiteral("Hard Rock"));
    apply();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text, QStringLiteral("Done."));
    const QByteArray after = readFile(file);
    // Byte equality of the ID3v2 region shows that an apply without edits rewrites no frame and
    // changes neither their order nor the padding.
    EXPECT_EQ(v2Region(after), v2Region(before)); // frames and their order untouched
    // The file had no ID3v1 tag, so the apply adds exactly one of 128 bytes.
    EXPECT_EQ(after.size(), before.size() + 128); // only the ID3v1 tag was added

    // An edit of one field changes that frame only.
    child<QLineEdit>(w, "txtAlbum")->setText(QStringLiteral("\u00c0lbum"));
    apply();
    // translate=False shows the raw genre frame. The untouched frames must come back with their
    // values: "(17)Hard Rock", 2 comments, 2100 bytes of picture (7 bytes × 300) and the user
    // text.
    QString out = python(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
print(t['TALB'].text[0], t['TIT2'].text[0], t['TCON'].text[0], len(t.getall('COMM')),
      len(t.getall('APIC')[0].data), t.getall('TXXX')[0].text[0])
)"),
                         {file});
    EXPECT_EQ(out, QStringLiteral("\u00c0lbum \u0422\u0438\u0442\u0443\u043b (17)Hard Rock 2 2100 "
                                  "value\n"));
}

TEST_F(TagEditor, GenreTextsAndEmptiedFields)
{
    writeFile(file, fakeAudio(3000));
    choose(file);
    child<QLineEdit>(w, "txtTitle")->setText(QStringLiteral("\u6b4c"));
    child<QLineEdit>(w, "txtURL")->setText(QStringLiteral("http://u.example/"));
    child<QPlainTextEdit>(w, "txtLyric")->setPlainText(QStringLiteral("la"));
    // "Vaporwave" is in no genre list: ID3v2 keeps it as the other genre name with genre number
    // 255, and ID3v1 gets 255, meaning no genre.
    child<QComboBox>(w, "cboGenre")->setEditText(QStringLiteral("Vaporwave"));
    apply();
    cMP3ID3v2 v2;
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.Title(), QStringLiteral("\u6b4c"));
    EXPECT_EQ(v2.OtherGenreName(), QStringLiteral("Vaporwave"));
    EXPECT_EQ(v2.Genre(), 255);
    EXPECT_EQ(v2.LinkTo(), QStringLiteral("http://u.example/"));
    EXPECT_EQ(v2.Lyrics(), QStringLiteral("la"));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TOPE")), 0); // no empty frames for empty boxes
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(file));
    EXPECT_EQ(v1.Genre(), 255);

    // A name from the list is written to TCON as the number in parentheses followed by the name,
    // so "Rock" becomes "(17)Rock".
    child<QComboBox>(w, "cboGenre")->setEditText(QStringLiteral("Rock"));
    apply();
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.FrameText(QStringLiteral("TCON"), 1), QStringLiteral("(17)Rock"));

    // Emptied boxes remove their frames.
    child<QComboBox>(w, "cboGenre")->setEditText(QString());
    child<QLineEdit>(w, "txtURL")->clear();
    apply();
    ASSERT_TRUE(v2.setMP3File(file));
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("TCON")), 0);
    EXPECT_EQ(v2.TagsInFrame(QStringLiteral("WXXX")), 0);
    EXPECT_EQ(v2.Title(), QStringLiteral("\u6b4c"));
}

TEST_F(TagEditor, FailuresShowTheErrorAndStop)
{
    // An empty file is chosen and applied with the default kind. The message is the failure text
    // followed by its code in parentheses.
    writeFile(file, QByteArray());
    choose(file);
    apply();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text,
              file + QStringLiteral(" is not a valid MP3 file.(-2147217407)"));
    EXPECT_EQ(presenter.messages[0].title, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(presenter.messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(QFile(file).size(), 0); // the failed ID3v1 write stopped the ID3v2 write

    // A file too short for an ID3v1 tag is not reported as done; with both kinds its ID3v2 tag
    // is still written.
    const QByteArray tiny = fakeAudio(100);
    // A 100-byte file under kinds 0 and 2: the error is reported each time. Under kind 2 the ID3v2
    // tag is still put in front, so the audio stays as the file's end, while under kind 0 the file
    // keeps its bytes exactly.
    for (int kind : {0, 2}) {
        writeFile(file, tiny);
        child<QComboBox>(w, "cboID3")->setCurrentIndex(kind);
        child<QLineEdit>(w, "txtTitle")->setText(QStringLiteral("short"));
        apply();
        ASSERT_EQ(presenter.messages.size(), 1) << kind;
        EXPECT_EQ(presenter.messages[0].text,
                  file + QStringLiteral(" is not a valid MP3 file.(-2147217407)"));
        const QByteArray after = readFile(file);
        EXPECT_TRUE(after.endsWith(tiny)) << kind;
        cMP3ID3v2 v2;
        ASSERT_TRUE(v2.setMP3File(file));
        EXPECT_EQ(v2.Title(), kind == 2 ? QStringLiteral("short") : QString()) << kind;
        if (kind == 0) {
            EXPECT_EQ(after, tiny);
        }
    }

    // A file that has gone away is not created again.
    QFile::remove(file);
    child<QComboBox>(w, "cboID3")->setCurrentIndex(1);
    apply();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].text,
              QStringLiteral("No such file or directory(%1)").arg(ENOENT));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(TagEditor, FilesThatAreNoMP3AreLeftAlone)
{
    // A 44-byte RIFF/WAVE header followed by 4096 bytes of data, a text file, and a FIFO together
    // make the inputs that are not MP3.
    const QByteArray wav = QByteArray("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0"
                                      "\x80\x3e\0\0\2\0\x10\0data\0\x10\0\0",
                                      44) +
                           QByteArray(4096, '\x11');
    const QByteArray text = QByteArray("a text file, not a song\n").repeated(10);
    const QString fifo = dir.filePath(QStringLiteral("x.mp3"));
    // The FIFO is made in the test directory. The empty byte array in the list below stands for
    // it, since it has no content to write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QByteArray& bytes : {wav, text, QByteArray()}) {
        const bool isFifo = bytes.isEmpty();
        const QString path = isFifo ? fifo : file;
        if (!isFifo)
            writeFile(file, bytes);
        // Opening a FIFO for reading waits for a writer, so the load has to avoid a plain blocking
        // open or this call would hang.
        choose(path); // a FIFO must not block the load
        for (int kind : {0, 1, 2}) {
            child<QComboBox>(w, "cboID3")->setCurrentIndex(kind);
            child<QLineEdit>(w, "txtTitle")->setText(QStringLiteral("new"));
            apply();
            ASSERT_EQ(presenter.messages.size(), 1) << kind;
            EXPECT_EQ(presenter.messages[0].text,
                      path + QStringLiteral(" is not a valid MP3 file.(-2147217407)"))
                << kind;
            // A FIFO has no contents to compare, so only the regular files are checked byte for
            // byte.
            if (!isFifo) {
                EXPECT_EQ(readFile(file), bytes) << kind;
            }
        }
    }
}

TEST_F(TagEditor, UnknownGenreUnderVersionOneShowsWhatWasWritten)
{
    writeFile(file, fakeAudio(3000));
    choose(file);
    child<QComboBox>(w, "cboID3")->setCurrentIndex(0);
    // "Rokc" matches no genre, so ID3v1 stores 255 and, after the apply, the box shows the blank
    // entry that stands for 255.
    child<QComboBox>(w, "cboGenre")->setEditText(QStringLiteral("Rokc"));
    apply();
    EXPECT_EQ(presenter.messages.value(0).text, QStringLiteral("Done."));
    EXPECT_EQ(child<QComboBox>(w, "cboGenre")->currentText(), QString());
    cMP3ID3v1 v1;
    ASSERT_TRUE(v1.setMP3File(file));
    EXPECT_EQ(v1.Genre(), 255);
}

TEST_F(TagEditor, KeyboardLeavesTheMultiLineBoxes)
{
    writeFile(file, fakeAudio(3000));
    choose(file);
    // The editor is made the active window so that setFocus and the key click take effect
    // offscreen.
    QApplication::setActiveWindow(w.data());
    const struct {
        int tab;
        QPlainTextEdit* box;
    } cases[] = {{0, child<QPlainTextEdit>(w, "txtDescription")},
                 {2, child<QPlainTextEdit>(w, "txtLyric")}};
    for (const auto& c : cases) {
        child<QTabBar>(w, "cTabControl1")->setCurrentIndex(c.tab);
        c.box->setFocus();
        ASSERT_TRUE(c.box->hasFocus());
        // Tab has to move the focus out of a multi-line box instead of typing a tab character into
        // it, on the General and the Lyrics tabs alike.
        QTest::keyClick(c.box, Qt::Key_Tab);
        EXPECT_FALSE(c.box->hasFocus()) << c.tab;
        EXPECT_FALSE(c.box->toPlainText().contains(QLatin1Char('\t'))) << c.tab;
    }
}

TEST_F(TagEditor, OpensOverTheWindowThatAskedWithAnIcon)
{
    // The editor from SetUp is closed and destroyed first. While it is open, ShowMP3TagsEditor
    // would return it instead of opening one over the given window.
    w->cmdClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget main;
    const QRect screen = main.screen()->availableGeometry();
    // The parent window fills the available screen less a 10-pixel margin, so an editor centred on
    // it lies within the screen.
    main.setGeometry(screen.adjusted(10, 10, -10, -10));
    main.show();
    w = ShowMP3TagsEditor(&main);
    const QPoint d = w->geometry().center() - main.geometry().center();
    // The centres may differ by up to 4 pixels in total to allow for rounding and window frames.
    // The message reports the offset and the sizes when the check fails.
    EXPECT_LE(d.manhattanLength(), 4)
        << d.x() << "," << d.y() << " " << w->width() << "x" << w->height() << " in "
        << screen.width() << "x" << screen.height();
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_FALSE(w->windowIcon().pixmap(16).isNull());
}

TEST_F(TagEditor, EveryInputHasANameAndTheEditorIsAWindow)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("MP3 Tags Editor"));
    int inputs = 0;
    // Line edits, text boxes, combo boxes, buttons and tab bars count as inputs, and each of them
    // needs a non-blank accessible name.
    for (QWidget* input : w->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QPlainTextEdit*>(input) &&
            !qobject_cast<QComboBox*>(input) && !qobject_cast<QAbstractButton*>(input) &&
            !qobject_cast<QTabBar*>(input))
            continue;
        // The line edit inside the editable genre box belongs to the box.
        if (qobject_cast<QComboBox*>(input->parentWidget()))
            continue;
        ++inputs;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(input);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << input->objectName().toStdString();
    }
    // At least 18 such inputs are expected, so the loop cannot pass by finding almost none.
    EXPECT_GE(inputs, 18);
    // The texts shown stay as they were.
    QStringList captions;
    for (QLabel* l : child<QWidget>(w, "froGeneral")->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(captions, (QStringList{"Title", "Artist", "Album", "Year", "Track Number", "Genre",
                                     "Comment"}));
    // The track box's accessible name equals the caption of its label.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QLineEdit>(w, "txtTrackNum"))
                  ->text(QAccessible::Name),
              QStringLiteral("Track Number"));
}

} // namespace
