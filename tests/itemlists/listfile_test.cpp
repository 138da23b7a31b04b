// The list file: its exact bytes, reading it back, and what happens to files the program did not
// write itself (damaged, cut short, garbage, huge lines, values holding angle brackets).

#include "DiskLimit.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ListNodes.h"
#include "lists_support.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace liststest;

namespace {

// Fixture for tests that touch the disk: each test gets its own temporary folder holding the list
// at Rock.flst. otherFiles lets a test check that a save left nothing else in that folder, such as
// a backup or a temporary.
struct ListFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString listPath() const { return dir.path() + "/Rock.flst"; }
    QStringList otherFiles() const
    {
        // Hidden and system entries are listed too, so a leftover temporary with such attributes
        // still makes the comparison with {"Rock.flst"} fail.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST(ListFileFormat, RowsAreWrittenAsOneLineOfRecordsAndCrLf)
{
    // The name holds "<", "&" and quotes, and the expected record below holds them as they are.
    // Neither "&" nor quotes are escaped in the file.
    ListItem range = row("Two <b> & \"q\"", "/m/b.mp3", 0);
    range.setText(ciRangeAll, "0");
    range.setText(ciRangeStartTime, "65");
    range.setText(ciRangeLengthTime, "60");
    range.setText(ciTagArtist, "Art");
    range.setText(ciTagTrack, "[TRACK_NUM]");
    ListItem data = row("Track01.cda", "D:/Track01.cda");
    data.type = kImageData;
    // The tag list follows the file's field order: album, artist, comment, genre, year, title,
    // track. So "Art" is second and "[TRACK_NUM]" is last. The data row is expected as a plain
    // record with no range fields, even though its type is kImageData.
    const QByteArray expected = fileOf({record("1", "One", "/x/a.mp3"),
                                        record("0", "Two <b> & \"q\"", "/m/b.mp3", "0", "65", "60",
                                               {"", "Art", "", "", "", "", "[TRACK_NUM]"}),
                                        record("1", "Track01.cda", "D:/Track01.cda")});
    EXPECT_EQ(RenderItemsList({row("One"), range, data}), expected);
    // An empty list still renders as one line: a bare CRLF with no record.
    EXPECT_EQ(RenderItemsList({}), QByteArray("\r\n"));
}

TEST(ListFileFormat, GetTagValueTakesTheFirstFieldAndGivesEmptyForBrokenOnes)
{
    // Each case pairs a text with the value GetTagValue must return for field "A". The value runs
    // from the first opening marker to the first closing marker after it. A nested "<A>" stays
    // inside the value ("a<A>b"). A closing marker before any opening one, a missing half, or
    // lower-case markers give "".
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"<A>x</A><A>y</A>", "x"},
        {"<A></A>", ""},
        {"</A><A>x", ""},
        {"<A>x", ""},
        {"x</A>", ""},
        {"<A>a<A>b</A>", "a<A>b"},
        {"<a>x</a>", ""},
        {"<A>1 < 2 > 0</A>", "1 < 2 > 0"},
    };
    // The case's text is streamed on failure, so the report shows which input broke.
    for (const auto& c : cases)
        EXPECT_EQ(GetTagValue("A", c.text), QString(c.value)) << c.text;
}

TEST_F(ListFileTest, ASavedListReadsBackAndIsWrittenAgainByteForByte)
{
    // The first record's comment holds a CRLF inside a value. It must come back as one value and
    // must not split the record, or the byte-for-byte comparison below fails.
    const QString wav = audio("tone.wav"), mp3 = audio("cbr.mp3"), ogg = audio("tone.ogg");
    const QByteArray original = fileOf(
        {record("1", "First <x>", wav, "1", "", "", {"Al", "Ar", "C\r\nD", "G", "Y", "T", "3"}),
         record("0", "Second", mp3, "0", "1", "2", {"", "", "", "", "", "[DATE]", ""}),
         record("1", "Third", ogg)});
    writeAll(listPath(), original);

    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    ASSERT_EQ(model.Rows(), 3);
    // No backup is due, because the bytes read are exactly what the writer would produce.
    EXPECT_FALSE(model.backupPending());
    EXPECT_EQ(model.text(1, ciTagComment), "C\r\nD");
    // Time and byte size are not stored in the file. They are measured from the audio files on
    // load, so they match the files and not any stored text.
    EXPECT_EQ(model.text(1, ciTime), "00:00:03");
    EXPECT_EQ(model.text(1, ciBytesSize), QString::number(QFileInfo(wav).size()));
    // The range column is start to start plus length: start 1 and length 2 show as "00:00:01 -
    // 00:00:03".
    EXPECT_EQ(model.text(2, ciRange), "00:00:01 - 00:00:03");
    EXPECT_EQ(model.text(2, ciTime), "00:00:04");
    // Rows are numbered from 1, so row 3 is the third record (the ogg file).
    EXPECT_EQ(model.image(3, ciType), kImageAudio);

    ASSERT_TRUE(SaveItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), original);
    // Only the list itself is in the folder: an exact save needs no backup and leaves no
    // temporary.
    EXPECT_EQ(otherFiles(), QStringList{"Rock.flst"});
}

// A list file as the program has always written it, spelled out byte for byte: its records come
// in as typed rows and go out again unchanged.
TEST_F(ListFileTest, AListFileOfTodaysFormatLoadsIntoTypedRowsUnchanged)
{
    const QString wav = audio("tone.wav"), mp3 = audio("cbr.mp3");
    // Fields stand in a fixed order inside each ITEM: Inc, Type, Item Name, COL_FILE, the three
    // range fields, then the seven tags. Records follow each other on one line that ends in a
    // single CRLF.
    const QByteArray original =
        "<ITEM><Inc>1</Inc><Type>Audio</Type><Item Name>tone.wav</Item Name><COL_FILE>" +
        wav.toUtf8() +
        "</COL_FILE><COL_RANGE_ALL>1</COL_RANGE_ALL><COL_RANGE_START_TIME></COL_RANGE_START_TIME>"
        "<COL_RANGE_LENGTH_TIME></COL_RANGE_LENGTH_TIME><COL_TAG_ALBUM>Al</COL_TAG_ALBUM>"
        "<COL_TAG_ARTIST>Ar</COL_TAG_ARTIST><COL_TAG_COMMENT></COL_TAG_COMMENT><COL_TAG_GEN>"
        "</COL_TAG_GEN><COL_TAG_YEAR>1999</COL_TAG_YEAR><COL_TAG_TITLE>[TRACK_NUM]</COL_TAG_TITLE>"
        "<COL_TAG_TRACK>3</COL_TAG_TRACK></ITEM><ITEM><Inc>0</Inc><Type>Audio</Type><Item Name>"
        "Song \xc3\xa9</Item Name><COL_FILE>" +
        mp3.toUtf8() +
        "</COL_FILE><COL_RANGE_ALL>0</COL_RANGE_ALL><COL_RANGE_START_TIME>1</COL_RANGE_START_TIME>"
        "<COL_RANGE_LENGTH_TIME>2</COL_RANGE_LENGTH_TIME><COL_TAG_ALBUM></COL_TAG_ALBUM>"
        "<COL_TAG_ARTIST></COL_TAG_ARTIST><COL_TAG_COMMENT></COL_TAG_COMMENT><COL_TAG_GEN>"
        "</COL_TAG_GEN><COL_TAG_YEAR></COL_TAG_YEAR><COL_TAG_TITLE></COL_TAG_TITLE><COL_TAG_TRACK>"
        "</COL_TAG_TRACK></ITEM>\r\n";
    writeAll(listPath(), original);

    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    ASSERT_EQ(model.Rows(), 2);
    EXPECT_FALSE(model.backupPending());
    const ListItem& whole = model.item(1);
    EXPECT_EQ(whole.path, wav);
    EXPECT_TRUE(whole.isMarked());
    EXPECT_TRUE(whole.isWholeFile());
    // A whole-file record stores an empty range start, and it loads as no value rather than zero.
    EXPECT_FALSE(whole.rangeStart.has_value());
    EXPECT_NEAR(double(whole.lengthMs), 3200, 50); // measured again: the tone is 3.2 s
    EXPECT_EQ(whole.bytes, QFileInfo(wav).size());
    EXPECT_EQ(whole.tags.sYear, "1999");
    EXPECT_EQ(whole.tags.sTitle, "[TRACK_NUM]");
    const ListItem& range = model.item(2);
    EXPECT_EQ(range.name, QString::fromUtf8("Song \xc3\xa9"));
    EXPECT_FALSE(range.isWholeFile());
    EXPECT_EQ(range.rangeStart, 1);
    EXPECT_EQ(range.rangeLength, 2);
    // For a ranged item the play time is the range length, 2 s, not the file's length.
    EXPECT_EQ(range.playSeconds(), 2);
    // The grid's texts of the typed cells.
    EXPECT_EQ(model.text(1, ciTime), "00:00:03");
    // A whole-file item shows "All" in the range column instead of times.
    EXPECT_EQ(model.text(1, ciRange), "All");
    EXPECT_EQ(model.text(2, ciRange), "00:00:01 - 00:00:03");
    EXPECT_EQ(model.text(2, ciRangeStartTime), "1");

    ASSERT_TRUE(SaveItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), original);
    EXPECT_EQ(otherFiles(), QStringList{"Rock.flst"});
}

TEST_F(ListFileTest, RecordsNormalisedAsDocumentedAndTagsFromFilesWhenAsked)
{
    const QString mp3 = audio("cbr.mp3");
    // Record A is a whole-file item ("1") whose stored range fields are not empty. Its range-all
    // value "2" is also not a plain 0 or 1.
    writeAll(listPath(), fileOf({record("1", "A", mp3, "2", "5", "6", {"old album"}),
                                 record("0", "B", mp3, "0", "10", "20", {"old album"})}));
    ItemsListModel model;
    // The second argument true asks for tags read from the audio files. So the stored "old album"
    // is replaced by the file's tags on both rows.
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), true));
    ASSERT_EQ(model.Rows(), 2);
    // Normalised: "2" becomes "1", and a whole-file item drops its stored start. The ranged row B
    // keeps 10 and 20 and shows 10 to 30 s.
    EXPECT_EQ(model.text(1, ciRange), "All");
    EXPECT_EQ(model.text(1, ciRangeAll), "1");
    EXPECT_EQ(model.text(1, ciRangeStartTime), "");
    EXPECT_EQ(model.text(2, ciRange), "00:00:10 - 00:00:30");
    for (int r : {1, 2}) {
        EXPECT_EQ(model.text(r, ciTagTitle), "Song <A>");
        EXPECT_EQ(model.text(r, ciTagAlbum), "Album");
        EXPECT_EQ(model.text(r, ciTagTrack), "7");
    }
    // "2" and the stored range of a whole-file item do not come back; the original is kept.
    EXPECT_TRUE(model.backupPending());
}

// Items whose audio file is missing (a drive not mounted, a folder renamed) are not shown, but
// every save keeps their records in their places, so that they are shown again once their files
// are back.
TEST_F(ListFileTest, RecordsWhoseFileIsGoneAreKeptInTheirPlacesUntilTheFileIsBack)
{
    // Three kinds of record: one with a usable file, one whose folder does not exist yet, and
    // gone2, whose path is the list file itself. That file exists but holds no audio.
    const QString wav = audio("tone.wav");
    // On a drive that is not mounted at first.
    const QString gone = dir.path() + "/drive/gone.mp3";
    const QString gone2 = record("1", "Not audio", listPath());
    writeAll(listPath(), fileOf({record("1", "A", wav), record("0", "Gone", gone, "0", "1", "2"),
                                 gone2, record("0", "B", wav, "0", "0", "1")}));
    ItemsListModel model;
    const ItemsListLoadResult loaded = LoadItemsList(listPath(), false);
    ShowLoadedList(model, listPath(), loaded);
    EXPECT_EQ(model.Rows(), 2);
    // dropped counts every record not shown. undecodable is the part of it whose file exists but
    // could not be decoded, so the not-found count is dropped minus undecodable: 2 - 1 = 1.
    EXPECT_EQ(loaded.dropped, 2);
    // One is not there, the other is there but holds no audio.
    EXPECT_EQ(loaded.undecodable, 1);
    EXPECT_EQ(KeptRecordsText(loaded.dropped - loaded.undecodable, loaded.undecodable),
              "1 missing, 1 bad");
    // Records that are not shown are written back as they were read, so no backup is due.
    EXPECT_FALSE(model.backupPending());

    // A mark change and a save: the records of the missing files stay between A and B.
    model.setImage(2, ciInc, kImageMarked);
    ASSERT_TRUE(SaveItemsList(model, listPath()));
    const QByteArray saved =
        fileOf({record("1", "A", wav), record("0", "Gone", gone, "0", "1", "2"), gone2,
                record("1", "B", wav, "0", "0", "1")});
    EXPECT_EQ(readAll(listPath()), saved);
    // A second save gives the same bytes, so kept records neither move nor get duplicated from
    // save to save.
    ASSERT_TRUE(SaveItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), saved);

    // The next start finds the file again: the item is shown at its place, with its range.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/drive"));
    ASSERT_TRUE(QFile::copy(audio("cbr.mp3"), gone));
    ItemsListModel restarted;
    ShowLoadedList(restarted, listPath(), LoadItemsList(listPath(), false));
    // Gone is shown again now that its file exists; gone2 still holds no audio and stays hidden.
    ASSERT_EQ(restarted.Rows(), 3);
    EXPECT_EQ(restarted.text(2, ciItemName), "Gone");
    EXPECT_EQ(restarted.text(2, ciRange), "00:00:01 - 00:00:03");
    // B is now the third row, and it still carries the mark saved before the restart.
    EXPECT_EQ(restarted.image(3, ciInc), kImageMarked);
    ASSERT_TRUE(SaveItemsList(restarted, listPath()));
    EXPECT_EQ(readAll(listPath()), saved);
    EXPECT_EQ(otherFiles(), QStringList{"Rock.flst"});
}

// Rows removed around a record not found leave it after the row that stood before it; clearing
// the list removes it with the rest, and another list's rows never carry it.
TEST_F(ListFileTest, RecordsNotFoundFollowRemovalsAndGoWithAClearedList)
{
    const QString wav = audio("tone.wav");
    // x and y name files that were never created, so they load as records not found. a, b and c
    // load as rows 1 to 3.
    const QString x = record("1", "X", dir.path() + "/x.mp3");
    const QString y = record("1", "Y", dir.path() + "/y.mp3");
    const QString a = record("1", "A", wav), b = record("1", "B", wav), c = record("1", "C", wav);
    const struct {
        const char* name;
        QVector<int> removed;
        QStringList left;
    } cases[] = {
        {"nothing removed", {}, {a, x, b, c, y}}, {"the row before it", {1}, {x, b, c, y}},
        {"the row after it", {2}, {a, x, c, y}},  {"the last row", {3}, {a, x, b, y}},
        {"every row", {1, 2, 3}, {x, y}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case starts from the same file and a fresh model, so the cases do not affect each
        // other.
        writeAll(listPath(), fileOf({a, x, b, c, y}));
        ItemsListModel model;
        ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
        ASSERT_EQ(model.Rows(), 3);
        model.RemoveSelectedRows(t.removed, 1);
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        EXPECT_EQ(readAll(listPath()), fileOf(t.left));
        // New rows come after everything the file held.
        model.appendRows({row("new", wav)});
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        EXPECT_EQ(readAll(listPath()), fileOf(t.left + QStringList{record("1", "new", wav)}));
    }

    writeAll(listPath(), fileOf({a, x}));
    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    const QString other = dir.path() + "/Other.flst";
    // The model now belongs to another list, and the saved file holds only its shown row: record x
    // stays with Rock.flst.
    model.setListPath(other);
    ASSERT_TRUE(SaveItemsList(model, other));
    EXPECT_EQ(readAll(other), fileOf({a}));

    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    // Writing the empty list and clearing the model drop the kept record x. The next save holds
    // only the new row.
    ASSERT_TRUE(WriteEmptyItemsList(model, listPath()));
    model.Clear();
    model.appendRows({row("new", wav)});
    ASSERT_TRUE(SaveItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), RenderItemsList({row("new", wav)}));
}

TEST(ListFileFormat, TheStatusBarSaysHowManyItemsWereNotFoundAndHowManyUnreadable)
{
    // With one kind of count the word says "not found" or "unreadable". With both it uses the
    // shorter "missing" and "bad", as in "2 missing, 3 bad". With none it is empty.
    const struct {
        int notFound;
        int unreadable;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {1, 0, "1 not found"},
        {15, 0, "15 not found"},
        {0, 1, "1 unreadable"},
        {2, 3, "2 missing, 3 bad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptRecordsText(c.notFound, c.unreadable), c.text);
}

TEST_F(ListFileTest, DamagedFilesLoadWhatTheyCanAndKeepTheOriginalBeforeTheFirstWrite)
{
    const QString wav = audio("tone.wav");
    const QString good1 = record("1", "Good 1", wav), good2 = record("0", "Good 2", wav);
    // The fixed seed makes the garbage bytes the same on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    QByteArray garbage(4096, '\0');
    for (char& c : garbage)
        c = char(rng());
    const QByteArray whole = fileOf({good1, good2});
    const QByteArray hugeLine = QByteArray(10 * 1024 * 1024, 'x');

    const struct {
        const char* name;
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"mark not a number", fileOf({good1, record("x", "Bad", wav), good2}), 2},
        {"empty mark", fileOf({good1, record("", "Bad", wav), good2}), 2},
        {"range start not a number", fileOf({good1, record("1", "Bad", wav, "0", "a", "3")}), 1},
        {"negative range length", fileOf({record("1", "Bad", wav, "0", "1", "-3"), good2}), 1},
        {"cut short", whole.left(whole.size() - 40), 1},
        {"cut inside the first record", whole.left(60), 0},
        {"binary garbage", garbage, 0},
        {"garbage between records", fileOf({good1}).chopped(2) + garbage + fileOf({good2}), 2},
        {"text before the first record", "hello" + fileOf({good1, good2}), 2},
        {"a 10 MB line of no records", hugeLine, 0},
        {"a 10 MB line after records", whole.chopped(2) + hugeLine, 2},
        {"value holding a closing tag", fileOf({record("1", "a</Item Name>b", wav), good2}), 2},
        {"value holding <ITEM>", fileOf({good1, record("1", "a<ITEM>b", wav)}), 1},
        {"records on lines of their own", good1.toUtf8() + "\n" + fileOf({good2}), 2},
        {"not UTF-8", fileOf({good1, record("1", "cafX", wav)}).replace("cafX", "caf\xe9"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(listPath(), c.bytes);
        ItemsListModel model;
        ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
        EXPECT_EQ(model.Rows(), c.rows);
        // Every case here is damaged or not in the writer's exact form, so a backup is due before
        // the first write.
        EXPECT_TRUE(model.backupPending());

        // Setting all marks changes the rows, so the save below has something to write.
        model.SetAllMarks(true);
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        EXPECT_EQ(readAll(listPath()), RenderItemsList(model.items()));
        const QString backup = dir.path() + "/Rock.bak";
        EXPECT_EQ(readAll(backup), c.bytes);
        // The backup's .bak name is not listed as an Items List.
        EXPECT_EQ(ItemsListFileNames(dir.path()), QStringList{"Rock.flst"});
        // Later writes leave the backup alone.
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        // The backup is taken once: after the first save no backup is due, and the second save
        // leaves Rock.bak untouched.
        EXPECT_FALSE(model.backupPending());
        EXPECT_EQ(readAll(backup), c.bytes);
        // Removed so the next case's backup gets the plain name Rock.bak and not "Rock (2).bak".
        QFile::remove(backup);
    }
}

// One damaged spot harms at most its own record: every other record is read as the UTF-8 it is,
// shown, and written back as the same bytes; only a record that is no UTF-8 is read in the 8-bit
// code page. What could not be read is counted, and the original is kept before the first write.
TEST_F(ListFileTest, DamageHarmsOnlyItsOwnRecordAndIsCounted)
{
    const QString koeln = dir.path() + QString::fromUtf8("/t01 Grüße aus Köln.wav");
    ASSERT_TRUE(QFile::copy(audio("tone.wav"), koeln));
    const QString name = QString::fromUtf8("t01 Grüße aus Köln.mp3");
    const QString first = record("1", name, koeln);
    const QString last = record("0", QString::fromUtf8("Ça va"), koeln, "0", "1", "2");
    // head is the first record without its CRLF, so junk or other records can be put right after
    // it on the same line. tail is the last record with the line end.
    const QByteArray head = fileOf({first}).chopped(2);
    const QByteArray tail = fileOf({last});
    // The third record cut inside its "ü": no record end, and no UTF-8 either.
    const QByteArray third = record("1", name, koeln).toUtf8();
    // Keeps the third record only up to the first byte of its two-byte "ü". The file then ends
    // mid-character with no record end.
    const QByteArray cut = third.left(third.indexOf("\xC3\xBC") + 1);
    std::mt19937 rng(3);
    QByteArray garbage(2048, '\0');
    for (char& c : garbage)
        c = char(rng());

    const struct {
        const char* name;
        QByteArray bytes;
        QStringList shown;
        const char* word;
    } cases[] = {
        {"junk bytes between records",
         head + QByteArray("\x00\xFF\xFE", 3) + tail,
         {name, "Ça va"},
         "1 not read"},
        {"a record cut in half", head + tail.chopped(2) + cut, {name, "Ça va"}, "1 not read"},
        {"a mark xyz",
         head + fileOf({record("xyz", "Bad", koeln), last}),
         {name, "Ça va"},
         "1 not read"},
        {"a range start abc",
         head + fileOf({record("1", "Bad", koeln, "0", "abc", "3"), last}),
         {name, "Ça va"},
         "1 not read"},
        {"two of them",
         head + QByteArray("\xFF", 1) + fileOf({record("xyz", "Bad", koeln), last}),
         {name, "Ça va"},
         "2 not read"},
        {"a record in the 8-bit code page",
         head + fileOf({record("1", "cafX", audio("tone.wav")), last}).replace("cafX", "caf\xe9"),
         {name, "café", "Ça va"},
         ""},
        {"pure garbage", garbage, {}, "No Items List"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so each case's backup is written to Rock.bak and can be read back from
        // that name.
        QFile::remove(dir.path() + "/Rock.bak");
        writeAll(listPath(), c.bytes);
        const ItemsListLoadResult loaded = LoadItemsList(listPath(), false);
        ItemsListModel model;
        ShowLoadedList(model, listPath(), loaded);
        QStringList shown;
        for (const ListItem& item : model.items())
            shown << item.text(ciItemName);
        EXPECT_EQ(shown, QStringList(c.shown));
        EXPECT_EQ(ListReadWord(listPath(), loaded).word, QString::fromUtf8(c.word));
        EXPECT_TRUE(model.backupPending());

        // A mark click on the first row, or a write of the empty list.
        if (model.Rows() > 0)
            model.setImage(1, ciInc, kImageUnmarked);
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        const QByteArray saved = readAll(listPath());
        EXPECT_EQ(saved, RenderItemsList(model.items()));
        if (model.Rows() > 0) {
            // The unmarked first row is written with Inc "0". The last record keeps its exact
            // bytes, which shows good records go out as they came in.
            EXPECT_TRUE(saved.startsWith(fileOf({record("0", name, koeln)}).chopped(2)));
            EXPECT_TRUE(saved.endsWith(tail));
        }
        EXPECT_EQ(readAll(dir.path() + "/Rock.bak"), c.bytes);
    }
}

// The status panel's word fits its 120 pixels; the sentence, its tooltip, says what each count
// means. A file with no record at all is named.
TEST(ListFileFormat, TheListReadSaysWhatWasNotReadAndWhatIsNotShown)
{
    const QString notRead1 = "1 record of the Items List could not be read; the file as it was is "
                             "kept beside it before the list is next saved.";
    const QString notFound2 = "2 items are not shown: their files are not found; the list keeps "
                              "them.";
    const QString bad1 = "1 item is not shown: its file holds no audio the program can read; the "
                         "list keeps it.";
    const struct {
        // dropped includes undecodable, as in the earlier test: 3 dropped with 1 undecodable means
        // 2 not found and 1 bad.
        int dropped, undecodable, unreadable;
        bool noRecord;
        QString word, sentence;
    } cases[] = {
        {0, 0, 0, false, "", ""},
        {1, 0, 0, false, "1 not found",
         "1 item is not shown: its file is not found; the list keeps it."},
        {3, 1, 0, false, "2 missing, 1 bad", notFound2 + " " + bad1},
        {0, 0, 1, false, "1 not read", notRead1},
        {0, 0, 3, false, "3 not read",
         "3 records of the Items List could not be read; the file as it was is kept beside it "
         "before the list is next saved."},
        {3, 1, 1, false, "4 not shown", notRead1 + " " + notFound2 + " " + bad1},
        {0, 0, 0, true, "No Items List",
         "The file 'Rock.flst' is no Items List: it holds no record. A copy of it is kept beside "
         "it before the list is next saved."},
    };
    for (const auto& c : cases) {
        ItemsListLoadResult read;
        // Copies the case's four counts into the load result in one assignment.
        std::tie(read.dropped, read.undecodable, read.unreadable, read.noRecord) =
            std::tie(c.dropped, c.undecodable, c.unreadable, c.noRecord);
        EXPECT_EQ(ListReadWord("/l/Rock.flst", read), StatusWord({c.word, c.sentence}))
            << c.word.toStdString();
    }
}

// Texts holding the file's own markers, from the item dialog, a file's tags, the CD database or
// the tag editor: rendered and read again, each comes back in its own field, only the "<" of a
// marker the reader would misplace written full-width; every other field is untouched.
TEST(ListFileFormat, TextsHoldingMarkersComeBackInTheirOwnFieldsOnly)
{
    ListItem base = row("Name", "/m/a.mp3", 0);
    base.setRange(5, 20);
    base.tags = {"Ti", "Ar", "Al", "1999", "Co", "Ge", "7"};
    // The full-width "<" that replaces a marker's "<" when the reader would take it for real.
    const QString fw = QString(QChar(0xFF1C));
    const struct {
        int column;
        QString text;
        QString readBack;
    } cases[] = {
        {ciItemName, "a</Item Name>b", "a" + fw + "/Item Name>b"},
        {ciItemName, "x<COL_FILE>/evil.mp3", "x" + fw + "COL_FILE>/evil.mp3"},
        {ciItemName, "one<ITEM>two", "one" + fw + "ITEM>two"},
        {ciItemName, "<COL_RANGE_ALL>0</COL_RANGE_ALL>",
         fw + "COL_RANGE_ALL>0" + fw + "/COL_RANGE_ALL>"},
        {ciFile, "/m/<COL_TAG_ALBUM>x.mp3", "/m/" + fw + "COL_TAG_ALBUM>x.mp3"},
        {ciTagAlbum, "<COL_TAG_TRACK>9</COL_TAG_TRACK>",
         fw + "COL_TAG_TRACK>9" + fw + "/COL_TAG_TRACK>"},
        {ciTagTitle, "t</COL_TAG_TITLE>u", "t" + fw + "/COL_TAG_TITLE>u"},
        {ciTagGen, "<<</COL_TAG_TRACK>>", "<<" + fw + "/COL_TAG_TRACK>>"},
        {ciTagTrack, "</ITEM><ITEM>", "</ITEM>" + fw + "ITEM>"},
        // Markers the reader finds in their right places first are plain text.
        {ciItemName, "<Inc>2</Inc> <Item Name>", "<Inc>2</Inc> <Item Name>"},
        {ciTagComment, "<COL_RANGE_ALL>0</COL_FILE>", "<COL_RANGE_ALL>0</COL_FILE>"},
        {ciTagYear, "<COL_TAG_YEAR></ITEM>", "<COL_TAG_YEAR></ITEM>"},
        {ciTagArtist, "a < b > c <COL_TAG_", "a < b > c <COL_TAG_"},
    };
    // The twelve columns the file stores. Each is checked so that a change to one field cannot
    // leak into another.
    const int stored[] = {ciItemName,        ciFile,     ciRangeAll,  ciRangeStartTime,
                          ciRangeLengthTime, ciTagAlbum, ciTagArtist, ciTagComment,
                          ciTagGen,          ciTagYear,  ciTagTitle,  ciTagTrack};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ListItem written = base;
        written.setText(c.column, c.text);
        // RowSurvivesListFile reports whether the text comes back unchanged: true only for the
        // cases whose readBack equals their text.
        EXPECT_EQ(RowSurvivesListFile(written), c.text == c.readBack);
        const QByteArray bytes = RenderItemsList({written});
        const ParsedItemsList parsed = ParseItemsList(bytes);
        ASSERT_EQ(parsed.records.size(), 1);
        EXPECT_EQ(parsed.unreadable, 0);
        // The written bytes are in the writer's own form, so the reader reports nothing lost and
        // no backup would be due.
        EXPECT_TRUE(parsed.lossless);
        const ListItem& read = parsed.records[0];
        // base was made with mark 0 and the record keeps it, even when a value holds
        // "<Inc>2</Inc>".
        EXPECT_EQ(read.inc, 0);
        for (int column : stored)
            EXPECT_EQ(read.text(column), column == c.column ? c.readBack : base.text(column))
                << ListItemColumnKeyText(column).toStdString();
        // ListFileSafeRow gives the same replaced text the file gets, so the row can match the
        // file before it is written.
        EXPECT_EQ(ListFileSafeRow(written).text(c.column), c.readBack);
        // Written again, the text read back stays as it is.
        EXPECT_EQ(RenderItemsList(parsed.records), bytes);
    }
}

TEST_F(ListFileTest, LongValuesAndAngleBracketsRoundTripWithoutABackup)
{
    const QString wav = audio("tone.wav");
    // A 10 MB value holding nothing but "c" checks that long values are neither cut nor refused.
    const QString comment(10 * 1024 * 1024, QChar('c'));
    const QByteArray original =
        fileOf({record("1", "<Inc>2</Inc> a<b>c > <", wav, "1", "", "", {"<", ">", comment}),
                record("0", "x", wav, "0", "0", "2", {"", "<COL_TAG_ARTIST>"})});
    writeAll(listPath(), original);
    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    ASSERT_EQ(model.Rows(), 2);
    EXPECT_EQ(model.text(1, ciItemName), "<Inc>2</Inc> a<b>c > <");
    EXPECT_EQ(model.image(1, ciInc), 1);
    EXPECT_EQ(model.text(1, ciTagComment), comment);
    // Angle brackets the reader places right need no rewriting, so the file is exact and no backup
    // is due.
    EXPECT_FALSE(model.backupPending());
    ASSERT_TRUE(SaveItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), original);
}

TEST_F(ListFileTest, EmptyListsReadAsNoItemsAndClearingWritesCrLf)
{
    // An empty file, a bare CRLF and a bare LF all mean an empty list. None of them asks for a
    // backup, because none holds a record that could be lost.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\r\n"), QByteArray("\n")}) {
        writeAll(listPath(), bytes);
        ItemsListModel model;
        ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
        EXPECT_EQ(model.Rows(), 0);
        EXPECT_FALSE(model.backupPending());
    }
    ItemsListModel missing;
    // A list file that does not exist loads as an empty list.
    ShowLoadedList(missing, dir.path() + "/none.flst",
                   LoadItemsList(dir.path() + "/none.flst", false));
    EXPECT_EQ(missing.Rows(), 0);

    // Clearing a damaged list keeps its original too.
    const QByteArray damaged = fileOf({record("?", "a", "/b")});
    writeAll(listPath(), damaged);
    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    // WriteEmptyItemsList also takes the backup first, so the damaged bytes are kept even though
    // the list is cleared.
    ASSERT_TRUE(WriteEmptyItemsList(model, listPath()));
    EXPECT_EQ(readAll(listPath()), QByteArray("\r\n"));
    EXPECT_EQ(readAll(dir.path() + "/Rock.bak"), damaged);
}

TEST_F(ListFileTest, NothingIsWrittenForRootsOrDrives)
{
    ItemsListModel model;
    model.appendRows({row("a")});
    const QString cwd = QDir::currentPath();
    // Any key that resolved to a relative path would land in the temporary folder, where
    // otherFiles would catch it.
    QDir::setCurrent(dir.path());
    for (const QString& key :
         {ItemsListsRootKey(dir.path() + "/"), AudioCDsRootKey(), CDNodeKey("D:"), QString()}) {
        EXPECT_FALSE(SaveItemsList(model, key)) << key.toStdString();
        EXPECT_FALSE(WriteEmptyItemsList(model, key)) << key.toStdString();
    }
    // The working folder is restored before the check so later tests run in their usual folder.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(otherFiles().isEmpty());
}

TEST_F(ListFileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = fileOf({record("1", "old", "/x")});
    writeAll(listPath(), old);
    ItemsListModel model;
    model.appendRows({row("new")});
    const QStringList entries = testsupport::folderEntries(dir.path());
    Result<> saved;
    {
        // The disk limit is in force only inside this block, so the reads below run without it.
        testsupport::DiskLimit full(10);
        saved = SaveItemsList(model, listPath());
        EXPECT_FALSE(saved);
    }
    ASSERT_FALSE(saved);
    // A failed save carries a message that can be shown to the user.
    EXPECT_FALSE(saved.failure().text.isEmpty());
    EXPECT_EQ(readAll(listPath()), old);
    EXPECT_EQ(testsupport::folderEntries(dir.path()), entries); // no temporary left behind
}

TEST_F(ListFileTest, BackupNamesNeverLookLikeLists)
{
    // Rock.bak already exists, so the backup for Rock.flst must take the next free name.
    writeAll(dir.path() + "/Rock.bak", "taken");
    const struct {
        const char* list;
        const char* backup;
    } cases[] = {
        {"Rock.flst", "Rock (2).bak"},
        {"a.flst.flst", "a_flst.bak"},
        {"Jazz.flst", "Jazz.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupPathFor(dir.path() + "/" + c.list), dir.path() + "/" + c.backup);
}

TEST_F(ListFileTest, TheBackgroundLoadGivesTheRowsInTheListsOrder)
{
    QStringList records;
    const QStringList files = {"tone.wav", "cbr.mp3", "tone.ogg", "vbr.mp3", "tone.wma"};
    // 40 records cycle over the five audio files, i % 5, so each file appears eight times.
    for (int i = 0; i < 40; ++i)
        records += record("1", QString::number(i), audio(files[i % files.size()]));
    writeAll(listPath(), fileOf(records));
    ItemsListLoad load;
    int finished = 0, lastProgress = -1;
    // Counting finished signals shows the load reports completion once and not once per row.
    QObject::connect(&load, &ItemsListLoad::finished, [&] { ++finished; });
    QObject::connect(&load, &ItemsListLoad::progress, [&](int v, int) { lastProgress = v; });
    load.start(listPath(), false);
    // Waits for the load to finish, for up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished != 0; }, 30000));
    ASSERT_EQ(finished, 1);
    EXPECT_GT(lastProgress, 0);
    ASSERT_EQ(load.result().rows.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(load.result().rows[i].text(ciItemName), QString::number(i));
    EXPECT_EQ(load.result().rows[3].text(ciTime), "00:01:02");
}

TEST_F(ListFileTest, ARenamedDamagedListStillKeepsItsOriginal)
{
    // "junk" after the good record makes the file damaged, so a backup is due.
    const QByteArray damaged = fileOf({record("1", "a", audio("tone.wav")), "junk"});
    writeAll(listPath(), damaged);
    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    ASSERT_EQ(model.Rows(), 1);
    const ListRename renamed = RenameListInPlace(listPath(), "Rock", "Blues");
    ASSERT_EQ(renamed.outcome, ListRename::Renamed);
    // The model is told of the new key so the backup due follows the list to its new name.
    model.listRenamed(listPath(), renamed.newKey);
    ASSERT_TRUE(SaveItemsList(model, renamed.newKey));
    // The backup takes the list's new name, Blues.bak.
    EXPECT_EQ(readAll(dir.path() + "/Blues.bak"), damaged);
    EXPECT_EQ(readAll(renamed.newKey), RenderItemsList(model.items()));
}

TEST(ListFileFormat, WhatReadsAsLosslessIsWrittenBackExactly)
{
    // Mutated lists: whenever the reader says nothing would be lost, writing its records back
    // gives the same bytes; otherwise the caller keeps a backup.
    const QByteArray seed =
        fileOf({record("1", "a <b>", "/m/a.mp3", "1", "", "", {"x", "y"}),
                record("0", "c", "/m/c.mp3", "0", "3", "4"), record("1", "d", "/m/d.mp3")});
    // Pieces likely to confuse the reader: markers, a digit, both line ends, an invalid byte, a
    // bare "<" and a BOM.
    const QByteArray pieces[] = {"<ITEM>", "</ITEM>", "<Inc>", "</Inc>", "0",
                                 "\r\n",   "\n",      "\xff",  "<",      "\xef\xbb\xbf"};
    std::mt19937 rng(11);
    int lossless = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = seed;
        // Each round applies 1 to 4 random mutations to a fresh copy of the seed. For example, n =
        // 1 + rng() % 4 gives 1 when rng() % 4 is 0.
        for (int m = 0, n = 1 + int(rng() % 4); m < n; ++m) {
            // at can equal the size, so an insert at the very end is possible.
            const qsizetype at = qsizetype(rng() % quint32(bytes.size() + 1));
            switch (rng() % 4) {
            case 0:
                bytes.remove(at, 1 + rng() % 12);
                break;
            case 1:
                bytes.insert(at, pieces[rng() % std::size(pieces)]);
                break;
            case 2:
                bytes.truncate(at);
                break;
            default:
                // An overwrite needs a byte that exists, and at may equal the size.
                if (at < bytes.size())
                    bytes[at] = char(rng());
            }
        }
        const ParsedItemsList parsed = ParseItemsList(bytes);
        // Damaged inputs are skipped here; only what the reader calls lossless must round-trip.
        if (!parsed.lossless)
            continue;
        ++lossless;
        // The percent-encoded bytes in the message let a failing input be read and repeated.
        ASSERT_EQ(RenderItemsList(parsed.records), bytes) << bytes.toPercentEncoding().constData();
    }
    // At least one round must reach the check, or the loop would pass without testing anything.
    EXPECT_GT(lossless, 0);
}

// What the writer never gives back byte for byte: the list is read as it stands, and its
// original is kept beside it before the first save.
TEST_F(ListFileTest, ABomOrAnotherLineEndIsKeptInTheBackup)
{
    const QString wav = audio("tone.wav");
    const QByteArray records = fileOf({record("1", "a", wav), record("0", "b", wav)});
    // Three forms the writer never produces: a leading BOM, an LF line end, and no line end at
    // all.
    const QByteArray cases[] = {
        "\xef\xbb\xbf" + records,
        records.chopped(2) + "\n",
        records.chopped(2),
    };
    for (const QByteArray& original : cases) {
        // The last four bytes, percent-encoded, tell the three cases apart in a failure report.
        SCOPED_TRACE(original.right(4).toPercentEncoding().constData());
        QFile::remove(dir.path() + "/Rock.bak");
        writeAll(listPath(), original);
        EXPECT_FALSE(ParseItemsList(original).lossless);
        ItemsListModel model;
        ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
        ASSERT_EQ(model.Rows(), 2);
        EXPECT_EQ(model.text(1, ciItemName), "a");
        EXPECT_TRUE(model.backupPending());
        ASSERT_TRUE(SaveItemsList(model, listPath()));
        EXPECT_EQ(readAll(dir.path() + "/Rock.bak"), original);
        // The save writes the records in the writer's own form: no BOM, ending in CRLF.
        EXPECT_EQ(readAll(listPath()), records);
    }
}

TEST_F(ListFileTest, RowsOfOneListNeverGoIntoAnother)
{
    const QString other = dir.path() + "/Other.flst";
    const QByteArray otherBytes = fileOf({record("1", "mine", "/x")});
    writeAll(other, otherBytes);
    writeAll(listPath(), fileOf({record("1", "a", audio("tone.wav"))}));
    ItemsListModel model;
    ShowLoadedList(model, listPath(), LoadItemsList(listPath(), false));
    // The model belongs to Rock.flst, so saving it into another list's file is refused with a
    // message.
    const Result<> intoOther = SaveItemsList(model, other);
    ASSERT_FALSE(intoOther);
    EXPECT_FALSE(intoOther.failure().text.isEmpty());
    // The other list's bytes are untouched after the refused save.
    EXPECT_EQ(readAll(other), otherBytes);
    EXPECT_TRUE(SaveItemsList(model, listPath()));
}

} // namespace
