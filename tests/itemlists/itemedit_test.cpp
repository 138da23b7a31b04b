// The item dialog's checks and cell writes, its range rules and the information panel's rows.

#include "itemlists/ItemEdit.h"
#include "itemlists/ItemsListFile.h"
#include "lists_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Each case fills a dialog edit and checks three outputs. Result -1 refuses the name, 1 refuses
// the range and 0 accepts. A range is only judged when it is by time: 70 to 65 is refused with
// byTime true and accepted with byTime false. A name with a backslash is illegal, while "#1 100%
// $x -y" passes.
TEST(ItemEditChecks, NameAndRangeRefusalsWithTheirMessages)
{
    // The expected messages end in runs of spaces (42 after name refusals, 9 after the range one),
    // and they are compared exactly, spaces included.
    const QString pad(42, ' ');
    const QString rangeMessage =
        "'Start after' field is more or an equel to the 'Until' field." + QString(9, ' ');
    const struct {
        QString name;
        bool byTime;
        int start, end;
        int result;
        QString message;
        QString shownName;
    } cases[] = {
        {"", false, 0, 0, -1, "Empty Item Name." + pad, ""},
        {"   ", false, 0, 0, -1, "Empty Item Name." + pad, "   "},
        {" a?b ", false, 0, 0, -1, "Illegal Item Name." + pad, "a?b"},
        {"a\"b", false, 0, 0, -1, "Illegal Item Name." + pad, "a\"b"},
        {"  Song 1  ", true, 65, 65, 1, rangeMessage, "Song 1"},
        {"Song 1", true, 70, 65, 1, rangeMessage, "Song 1"},
        {"Song 1", false, 70, 65, 0, "", "Song 1"},
        {"  Song 1  ", true, 65, 180, 0, "", "Song 1"},
        {"#1 100% $x -y \\z", false, 0, 0, -1, "Illegal Item Name." + pad, "#1 100% $x -y \\z"},
        {"#1 100% $x -y", false, 0, 0, 0, "", "#1 100% $x -y"},
    };
    for (const auto& c : cases) {
        ItemEdit edit;
        edit.name = c.name;
        edit.range = {c.byTime, c.start, c.end};
        // trimmedName drops outer spaces (" a?b " gives "a?b"), but a name of blanks only comes
        // back unchanged as "   ".
        const ItemEditCheck check = CheckItemEdit(edit);
        EXPECT_EQ(check.result, c.result) << c.name.toStdString();
        EXPECT_EQ(check.message, c.message) << c.name.toStdString();
        EXPECT_EQ(check.trimmedName, c.shownName) << c.name.toStdString();
    }
}

TEST(ItemEditChecks, AnEditReachesTheRowAndTheListFile)
{
    ListItem r = row("Old");
    r.setText(ciTagComment, "keep?");
    ItemEdit edit;
    edit.name = "  Song 1  ";
    edit.range = {true, 65, 180};
    edit.tags.sTitle = "[TRACK_NUM]";
    edit.tags.sYear = "1999";
    // The name is trimmed, and the range 65 to 180 is stored as start 65 and length 115 (180 -
    // 65), shown as "00:01:05 - 00:03:00". The tag cells take the edit's tags as they are, so the
    // comment cell is emptied.
    ApplyItemEdit(r, edit);
    EXPECT_EQ(r.text(ciItemName), "Song 1");
    EXPECT_EQ(r.text(ciRangeAll), "0");
    EXPECT_EQ(r.text(ciRangeStartTime), "65");
    EXPECT_EQ(r.text(ciRangeLengthTime), "115");
    EXPECT_EQ(r.text(ciRange), "00:01:05 - 00:03:00");
    EXPECT_EQ(r.text(ciTagTitle), "[TRACK_NUM]");
    EXPECT_EQ(r.text(ciTagComment), "");

    QTemporaryDir dir;
    ItemsListModel model;
    model.appendRows({row("Other"), row("Old")});
    model.setItem(2, r);
    // The edited row is saved as the second record: its range cells "0", "65", "115" and its tag
    // fields, with "1999" and "[TRACK_NUM]" in their places.
    ASSERT_TRUE(SaveItemsList(model, dir.path() + "/L.flst"));
    EXPECT_EQ(readAll(dir.path() + "/L.flst"),
              fileOf({record("1", "Other", "/x/a.mp3"),
                      record("1", "Song 1", "/x/a.mp3", "0", "65", "115",
                             {"", "", "", "", "1999", "[TRACK_NUM]", ""})}));

    // With byTime off the range goes back to whole: all is "1", start and length are blank, and
    // the range text is "All".
    edit.range.byTime = false;
    ApplyItemEdit(r, edit);
    EXPECT_EQ(QStringList({r.text(ciRangeAll), r.text(ciRangeStartTime), r.text(ciRangeLengthTime),
                           r.text(ciRange)}),
              QStringList({"1", "", "", "All"}));
}

// The row lasts 0:03:25, which is 205 seconds. A blank start and length give the whole 0 to 205,
// taking byTime from the fallback only when all is "0". Filled cells give start to start + length
// (65 + 115 = 180, 10 + 5 = 15) even when all is "1". The fallback's 1 and 2 seconds are never
// returned.
TEST(ItemRanges, WhatTheDialogShowsForARow)
{
    const struct {
        const char* all;
        const char* start;
        const char* length;
        bool fallbackByTime;
        bool byTime;
        int64_t startSecs, endSecs;
    } cases[] = {
        {"1", "", "", true, false, 0, 205},    {"0", "65", "115", false, true, 65, 180},
        {"0", "", "", false, false, 0, 205},   {"0", "", "", true, true, 0, 205},
        {"1", "10", "5", false, true, 10, 15},
    };
    for (const auto& c : cases) {
        ListItem r = row("a");
        r.setText(ciTime, "0:03:25");
        r.setText(ciRangeAll, c.all);
        r.setText(ciRangeStartTime, c.start);
        r.setText(ciRangeLengthTime, c.length);
        const ItemRange range = RangeOfItem(r, ItemRange{c.fallbackByTime, 1, 2});
        EXPECT_EQ(range.byTime, c.byTime) << c.start;
        EXPECT_EQ(range.startSeconds, c.startSecs) << c.start;
        EXPECT_EQ(range.endSeconds, c.endSecs) << c.start;
    }
    // A second count past the total is cut to the total; one at or below it is kept.
    EXPECT_EQ(ClampToTotal(600, 205), 205);
    EXPECT_EQ(ClampToTotal(205, 205), 205);
    EXPECT_EQ(ClampToTotal(3, 205), 3);
}

TEST(ItemInfo, NineRowsAndNothingInventedForAFileThatDidNotOpen)
{
    ListItem r = row("Song");
    r.setText(ciFile, "/m/Song.Mp3");
    r.setText(ciSize, "3.2 MB");
    AudioFileInfo info;
    info.sampleRate = 44100;
    info.bitsPerSample = 16;
    info.channels = 1;
    QStringList shown;
    // Nine rows in a fixed order; with info given, Samples shows sampleRate and Bitrate shows
    // bitsPerSample.
    for (const ItemInfoRow& i : ItemInfoRows(r, 4, &info))
        shown += i.name + "=" + i.value;
    // Format is the upper-cased file extension (".Mp3" gives "MP3"), and Item is the number passed
    // in.
    EXPECT_EQ(shown, (QStringList{"File Name=Song", "Total Time=00:01:00", "File Size=3.2 MB",
                                  "Created=", "Format=MP3", "Samples=44100", "Bitrate=16",
                                  "Channels=MONO", "Item=4"}));
    // Only a single channel reads MONO; six channels read STEREO.
    info.channels = 6;
    EXPECT_EQ(ItemInfoRows(r, 1, &info)[7].value, "STEREO");
    // Without file info, the Samples, Bitrate and Channels rows are empty rather than guessed.
    const auto closed = ItemInfoRows(r, 1, nullptr);
    EXPECT_EQ(closed[5].value + closed[6].value + closed[7].value, "");
    // The dot in the folder name "m.dir" is not taken for an extension, so Format stays empty.
    r.setText(ciFile, "/m.dir/noext");
    EXPECT_EQ(ItemInfoRows(r, 1, nullptr)[4].value, "");
}

} // namespace
