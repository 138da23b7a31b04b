// Row operations on a list: marks, moves, sorting, removal, copying to a tool, totals and the
// status texts, and what each operation leaves in the list file.

#include "itemlists/ItemsListFile.h"
#include "lists_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// A model of rows named "1" ... "n", marked as the string says ('1' marked).
ItemsListModel* listOf(const QString& marks, QObject* parent = nullptr)
{
    // The caller owns the model unless a parent is given. Row i gets file /f/i.mp3, title "title
    // i", and its mark from the i-th character.
    auto* model = new ItemsListModel(parent);
    QVector<ListItem> rows;
    for (int i = 0; i < marks.size(); ++i) {
        ListItem r = row(QString::number(i + 1), "/f/" + QString::number(i + 1) + ".mp3",
                         marks[i] == '1' ? 1 : 0);
        r.setText(ciTagTitle, "title " + QString::number(i + 1));
        rows += r;
    }
    model->setRows(rows);
    return model;
}

// Marked rows get a trailing '*', so a model built from "01" reads "1 2*".
QString names(const ItemsListModel& model)
{
    QStringList n;
    for (const ListItem& i : model.items())
        n += i.text(ciItemName) + (i.isMarked() ? "*" : "");
    return n.join(' ');
}

TEST(ListColumns, KeysOrderHeadersAndShownColumns)
{
    // Column keys are matched case-sensitively: "Range" is column 6, while "range" is not found.
    EXPECT_EQ(ListItemColumnIndex("COL_TAG_TRACK"), 18);
    EXPECT_EQ(ListItemColumnIndex("Range"), 6);
    EXPECT_EQ(ListItemColumnIndex("range"), -1);
    EXPECT_EQ(ListItemColumnHeader(ciTime), "Time-Length");
    EXPECT_EQ(ListItemColumnHeader(ciBytesSize), "COL_BYTES_SIZE");
    QStringList shown;
    for (int c = 0; c < kListItemColumnCount; ++c)
        if (ListItemColumnShownInMain(c))
            shown += ListItemColumnKeyText(c);
    EXPECT_EQ(shown, (QStringList{"Inc", "Type", "Item Name", "Range"}));
    // Type names are matched case-sensitively too, and unknown or empty types give 0.
    EXPECT_EQ(TypeToIcon("Audio"), 3);
    EXPECT_EQ(TypeToIcon("audio"), 0);
    EXPECT_EQ(TypeToIcon("Data"), 4);
    EXPECT_EQ(TypeToIcon(""), 0);
}

TEST(ListTimes, GridTimeAndRangeTexts)
{
    // RangeText shows start and start plus length, so 65 s and 60 s give 00:01:05 to 00:02:05.
    EXPECT_EQ(RangeText(65, 60), "00:01:05 - 00:02:05");
    EXPECT_EQ(RangeText(0, 3725), "00:00:00 - 01:02:05");
    // Hours do not wrap at a day: 90061 s is 25 h 1 min 1 s.
    EXPECT_EQ(GridTimeText(90061), "25:01:01");
    const struct {
        int64_t ms, seconds;
    } rounding[] = {{1500, 2}, {2500, 2}, {2501, 3}, {499, 0}, {61700, 62}};
    for (const auto& r : rounding)
        EXPECT_EQ(MillisecondsToSeconds(r.ms), r.seconds) << r.ms;
}

// The one reader of a time text, and the play time every tool takes from a row: a whole file's
// length as "Time" shows it (past a day too, where the tools' readers used to fail), or the range.
TEST(ListTimes, TimeTextsAndPlaySeconds)
{
    // The reader accepts any number of hour digits with minutes and seconds below 60, and trims
    // surrounding spaces. It refuses negative values, two-part or four-part texts, and non-digits.
    const struct {
        const char* text;
        bool ok;
        int64_t seconds;
    } times[] = {
        {"00:03:25", true, 205},    {"0:03:25", true, 205},      {"25:01:01", true, 90061},
        {" 01:00:00 ", true, 3600}, {"100:00:00", true, 360000}, {"00:60:00", false, 0},
        {"00:00:60", false, 0},     {"3:25", false, 0},          {"", false, 0},
        {"a:b:c", false, 0},        {"-1:00:00", false, 0},      {"1:2:3:4", false, 0},
    };
    for (const auto& t : times) {
        int64_t seconds = 0;
        EXPECT_EQ(ReadGridTime(t.text, seconds), t.ok) << t.text;
        if (t.ok) {
            EXPECT_EQ(seconds, t.seconds) << t.text;
        }
    }

    ListItem r;
    EXPECT_EQ(r.playSeconds(), std::nullopt); // not measured
    // 90061.5 s rounds to the even 90062, which is shown as 25:01:02.
    r.lengthMs = 90061500;                    // halves go to the even second
    EXPECT_EQ(r.text(ciTime), "25:01:02");
    EXPECT_EQ(r.playSeconds(), 90062);
    // Writing the time text back sets the length from it, so the length becomes whole seconds.
    r.setText(ciTime, r.text(ciTime));
    EXPECT_EQ(r.lengthMs, 90062000);
    // A range makes the play time its length, 115 s, and the Range cell shows 65 s to 65 + 115 =
    // 180 s.
    r.setRange(65, 115);
    EXPECT_EQ(r.playSeconds(), 115);
    EXPECT_EQ(r.text(ciRange), "00:01:05 - 00:03:00");
    // setWholeFile puts the range cells back to RangeAll "1", no start and "All", and play time
    // returns to the whole length.
    r.setWholeFile();
    EXPECT_EQ(r.playSeconds(), 90062);
    EXPECT_EQ(QStringList({r.text(ciRangeAll), r.text(ciRangeStartTime), r.text(ciRange)}),
              QStringList({"1", "", "All"}));
}

TEST(ListMarks, CountAnyAndMarkAll)
{
    // The marks "01010" leave rows 2 and 4 marked.
    std::unique_ptr<ItemsListModel> m(listOf("01010"));
    EXPECT_EQ(m->CountMarkedRows(), 2);
    EXPECT_TRUE(m->AnyRowMarked());
    m->SetAllMarks(false);
    EXPECT_EQ(names(*m), "1 2 3 4 5");
    EXPECT_FALSE(m->AnyRowMarked());
    m->SetAllMarks(true);
    EXPECT_EQ(m->CountMarkedRows(), 5);
    std::unique_ptr<ItemsListModel> empty(listOf(""));
    EXPECT_EQ(empty->CountMarkedRows(), 0);
    EXPECT_FALSE(empty->AnyRowMarked());
}

TEST(ListMoves, TheFourMovesExchangeRowsAndSayWhenToSave)
{
    using Move = ItemsListModel::Move;
    // Rows are numbered from 1, and current 0 means no current row: the order stays as it is, but
    // save is still reported. Up and ToFirst exchange the current row with the row above or with
    // the first row. Down and ToLast exchange it with the row below or with the last row. So
    // ToFirst from 5 swaps rows 5 and 1 rather than shifting the others down. Only the empty list
    // reports no save.
    const struct {
        const char* marks;
        Move move;
        int current;
        const char* order;
        int newCurrent;
        bool save;
    } cases[] = {
        {"10000", Move::Up, 3, "1 3 2 4 5", 2, true},
        {"10000", Move::Up, 1, "1 2 3 4 5", 1, true},
        {"10000", Move::Down, 5, "1 2 3 4 5", 5, true},
        {"10000", Move::Down, 2, "1 3 2 4 5", 3, true},
        {"00001000", Move::ToFirst, 5, "5 2 3 4 1 6 7 8", 1, true},
        {"10000", Move::ToFirst, 1, "1 2 3 4 5", 1, true},
        {"10000", Move::ToLast, 2, "1 5 3 4 2", 5, true},
        {"10000", Move::ToLast, 5, "1 2 3 4 5", 5, true},
        {"1", Move::ToLast, 1, "1", 1, true},
        {"10000", Move::ToFirst, 0, "1 2 3 4 5", 0, true},
        {"10000", Move::Down, 0, "1 2 3 4 5", 0, true},
        {"", Move::Up, 1, "", 1, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ItemsListModel> m(listOf(c.marks));
        const auto r = m->moveCurrentRow(c.move, c.current);
        QString order = names(*m);
        order.remove('*');
        EXPECT_EQ(order, c.order) << int(c.move) << " from " << c.current;
        EXPECT_EQ(r.current, c.newCurrent);
        EXPECT_EQ(r.save, c.save);
    }
}

TEST(ListMoves, EveryTextAndTheMarkTravelButTheTypeImageAndFontStay)
{
    std::unique_ptr<ItemsListModel> m(listOf("10"));
    // Row 1 gets extra cells and bold, and row 2 a data image, to see which of them travel with
    // the row.
    m->setText(1, ciRangeStartTime, "5");
    m->setText(1, ciBytesSize, "123");
    m->setImage(2, ciType, kImageData);
    m->SetRowBold(1, true);
    // ReplaceRow(1, 1) moves row 1 down by one and returns its new position, 2. Its texts and mark
    // image move with it, while row 2's type image and row 1's bold stay where they were.
    EXPECT_EQ(m->ReplaceRow(1, 1), 2);
    EXPECT_EQ(m->text(2, ciItemName), "1");
    EXPECT_EQ(m->text(2, ciRangeStartTime), "5");
    EXPECT_EQ(m->text(2, ciBytesSize), "123");
    EXPECT_EQ(m->text(2, ciTagTitle), "title 1");
    EXPECT_EQ(m->image(2, ciInc), 1);
    EXPECT_EQ(m->image(1, ciInc), 0);
    EXPECT_EQ(m->image(2, ciType), kImageData);
    EXPECT_TRUE(m->isBold(1));
    // A target past the last row returns 0.
    EXPECT_EQ(m->ReplaceRow(2, 5), 0);
}

TEST(ListMoves, MovesRewriteTheListFileInTheNewOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/L.flst";
    // Rows 2 and 3 are marked. Moving row 3 up gives the file order 1, 3, 2, with each Inc written
    // from the row's mark.
    std::unique_ptr<ItemsListModel> m(listOf("011"));
    const auto r = m->moveCurrentRow(ItemsListModel::Move::Up, 3);
    ASSERT_TRUE(r.save);
    ASSERT_TRUE(SaveItemsList(*m, path));
    // Each expected record is rebuilt with the title in the sixth tag slot, matching what listOf
    // puts in the rows.
    auto rec = [](int n, const char* inc) {
        return record(inc, QString::number(n), "/f/" + QString::number(n) + ".mp3", "1", "", "",
                      {"", "", "", "", "", "title " + QString::number(n)});
    };
    EXPECT_EQ(readAll(path), fileOf({rec(1, "0"), rec(3, "1"), rec(2, "1")}));
    // Once every mark is cleared, saving writes Inc 0 on every record.
    m->SetAllMarks(false);
    ASSERT_TRUE(SaveItemsList(*m, path));
    EXPECT_EQ(readAll(path), fileOf({rec(1, "0"), rec(3, "0"), rec(2, "0")}));
}

TEST(ListRemoval, SelectedRowsGoAndTheCurrentRowStaysSensible)
{
    // Selections are 1-based and may repeat or point past the end, as in {3, 3, 9}. The returned
    // current row ends up inside what is left, or is 0 when nothing is left.
    const struct {
        const char* rows;
        QVector<int> selected;
        int current;
        const char* left;
        int newCurrent;
    } cases[] = {
        {"000000", {2, 3, 5}, 3, "1 4 6", 3}, {"000000", {2, 3, 5}, 0, "1 4 6", 2},
        {"000000", {6}, 6, "1 2 3 4 5", 5},   {"000000", {1, 2, 3, 4, 5, 6}, 1, "", 0},
        {"000", {}, 2, "1 2 3", 2},           {"000", {3, 3, 9}, 3, "1 2", 2},
        {"000", {1}, -1, "2 3", 1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ItemsListModel> m(listOf(c.rows));
        EXPECT_EQ(m->RemoveSelectedRows(c.selected, c.current), c.newCurrent);
        EXPECT_EQ(names(*m), c.left);
    }
}

TEST(ListRemoval, RemovingAndClearingRewriteTheFileAndLeaveAudioFilesAlone)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/L.flst";
    const QString audioFile = dir.path() + "/keep.mp3";
    writeAll(audioFile, "x");
    std::unique_ptr<ItemsListModel> m(listOf("101"));
    // Row 1 points at a real file, so the test can show that removing the row leaves the file on
    // disk.
    m->setText(1, ciFile, audioFile);
    m->RemoveSelectedRows({1}, 1);
    ASSERT_TRUE(SaveItemsList(*m, path));
    // The saved bytes equal RenderItemsList of the remaining rows.
    EXPECT_EQ(readAll(path), RenderItemsList(m->items()));
    // Two rows of 1000 bytes and one minute each total 2000 / 1024 = 1.95 KB and 00:02:00.
    EXPECT_EQ(m->summaryText(), "2 Items, 1.95 KB, 00:02:00");
    EXPECT_TRUE(QFileInfo::exists(audioFile));
    m->Clear();
    ASSERT_TRUE(WriteEmptyItemsList(*m, path));
    // An emptied list is written as a bare CR LF.
    EXPECT_EQ(readAll(path), QByteArray("\r\n"));
    EXPECT_EQ(m->summaryText(), "0 Items, 0 KB, 00:00:00");
}

TEST(ListToTool, MarkedRowsWithoutImagesOrAllRowsWithTheirMarks)
{
    std::unique_ptr<ItemsListModel> source(listOf("0010001"));
    ItemsListModel marked, all;
    // Marked-only copying takes rows 3 and 7 and clears their images. The return is 1 for each
    // non-empty source and 0 for the empty one below.
    EXPECT_EQ(CopyRowsToToolGrid(*source, marked, true), 1);
    ASSERT_EQ(marked.Rows(), 2);
    EXPECT_EQ(marked.text(1, ciItemName), "3");
    EXPECT_EQ(marked.text(2, ciTagTitle), "title 7");
    EXPECT_EQ(marked.image(1, ciInc), kImageNone);
    EXPECT_EQ(marked.image(1, ciType), kImageNone);
    EXPECT_EQ(CopyRowsToToolGrid(*source, all, false), 1);
    ASSERT_EQ(all.Rows(), 7);
    EXPECT_EQ(all.image(3, ciInc), 1);
    EXPECT_EQ(all.image(4, ciInc), 0);
    // Read out, a copied marked row is marked though it shows no picture, and its mark cannot be
    // changed there; rows copied with their marks read as those marks.
    for (int row = 0; row < marked.Rows(); ++row) {
        const QModelIndex mark = marked.index(row, ciInc);
        EXPECT_EQ(mark.data(Qt::CheckStateRole), QVariant(int(Qt::Checked))) << row;
        EXPECT_EQ(mark.data(Qt::AccessibleTextRole).toString(), "Marked") << row;
        EXPECT_FALSE(marked.flags(mark) & Qt::ItemIsUserCheckable) << row;
    }
    // QModelIndex rows are 0-based, so index(2) is row 3, which is marked in "0010001", and
    // index(3) is the unmarked row 4.
    EXPECT_EQ(all.index(2, ciInc).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    EXPECT_EQ(all.index(3, ciInc).data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    EXPECT_EQ(all.index(3, ciInc).data(Qt::AccessibleTextRole).toString(), "Not marked");
    // A data track's mark is read with its state too, but cannot be changed.
    all.setImage(3, ciType, kImageData);
    // setImage takes 1-based rows, so the data track is index(2): its mark still reads Checked but
    // can no longer be changed.
    EXPECT_EQ(all.index(2, ciInc).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    EXPECT_FALSE(all.flags(all.index(2, ciInc)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(all.flags(all.index(3, ciInc)) & Qt::ItemIsUserCheckable);
    ItemsListModel none;
    std::unique_ptr<ItemsListModel> empty(listOf(""));
    EXPECT_EQ(CopyRowsToToolGrid(*empty, none, false), 0);
}

TEST(ListSort, SameColumnAlternatesOtherColumnStartsAscending)
{
    std::unique_ptr<ItemsListModel> m(listOf("000"));
    m->setText(1, ciTagArtist, "b");
    m->setText(2, ciTagArtist, "C");
    m->setText(3, ciTagArtist, "a");
    const auto artists = [&] {
        return m->text(1, ciTagArtist) + m->text(2, ciTagArtist) + m->text(3, ciTagArtist);
    };
    // Sorting ignores case, giving a, b, C. A second sort on the same column reverses the order. A
    // sort on another column resets this, so the next artist sort starts ascending again.
    m->SortGridByColumn(ciTagArtist);
    EXPECT_EQ(artists(), "abC");
    m->SortGridByColumn(ciTagArtist);
    EXPECT_EQ(artists(), "Cba");
    m->SortGridByColumn(ciTagArtist);
    EXPECT_EQ(artists(), "abC");
    m->SortGridByColumn(ciItemName);
    m->SortGridByColumn(ciTagArtist);
    EXPECT_EQ(artists(), "abC");
}

TEST(ListTotals, TimesRangesMarksAndSizesPastFourGigabytes)
{
    std::unique_ptr<ItemsListModel> m(listOf("110"));
    m->setText(1, ciTime, "00:01:00");
    m->setText(2, ciTime, "00:02:30");
    m->setText(3, ciTime, "01:00:00");
    // Totals are in seconds: 60 + 150 + 3600 = 3810 for all rows, and 60 + 150 = 210 for the
    // marked rows 1 and 2.
    EXPECT_EQ(m->GetTotalTime(false), "3810");
    EXPECT_EQ(m->GetTotalTime(true), "210");
    m->setText(2, ciRangeAll, "0");
    // A row that does not cover the whole file counts its range length instead, giving 60 + 10 =
    // 70.
    m->setText(2, ciRangeLengthTime, "10");
    EXPECT_EQ(m->GetTotalTime(true), "70");
    m->setText(3, ciTime, "25:01:01");
    // The range applies to the full total as well: 60 + 10 + 90061 = 90131.
    EXPECT_EQ(m->GetTotalTime(false), "90131");

    const struct {
        QStringList bytes;
        const char* size;
        const char* summaryStart;
    } sizes[] = {
        {{"3000000000", "3000000000", "5"}, "5.59 GB", "3 Items, 5.59 GB, "},
        {{"4294967296", "0", "0"}, "4.00 GB", "3 Items, 4.00 GB, "},
        {{"2147483647", "1", "0"}, "2.00 GB", "3 Items, 2.00 GB, "},
        {{"999", "0", "0"}, "999", "3 Items, 999, "},
        {{"5000000000000", "", "x"}, "4.55 TB", "3 Items, 4.55 TB, "},
    };
    // Sizes add in 64 bits and scale by 1024. So 6000000005 bytes show as 5.59 GB, totals past
    // 2^31 and 2^32 stay whole, and empty or non-numeric cells count as 0, as in the last case.
    for (const auto& s : sizes) {
        for (int r = 1; r <= 3; ++r)
            m->setText(r, ciBytesSize, s.bytes[r - 1]);
        EXPECT_EQ(m->GetTotalSize(false), s.size);
        EXPECT_TRUE(m->summaryText().startsWith(s.summaryStart)) << m->summaryText().toStdString();
    }
    // The last case left 5000000000000 bytes in row 1, which is marked, so the marked total is the
    // same.
    EXPECT_EQ(m->totalBytes(true), 5000000000000LL);
    // The summary time is the total from above, 90131 s, which is 25:02:11.
    EXPECT_TRUE(m->summaryText().endsWith(", 25:02:11"));
}

TEST(ListTotals, SecondsPastTheLimitAreLeftOut)
{
    // 2147483000 plus row 2's 1000 would pass the signed 32-bit maximum, so row 2's range is left
    // out and only row 3's 5 s is added.
    std::unique_ptr<ItemsListModel> m(listOf("111"));
    m->setText(1, ciRangeAll, "0");
    m->setText(1, ciRangeLengthTime, "2147483000");
    m->setText(2, ciRangeAll, "0");
    m->setText(2, ciRangeLengthTime, "1000");
    m->setText(3, ciTime, "00:00:05");
    EXPECT_EQ(m->GetTotalTime(false), "2147483005");
}

TEST(ListModel, ViewSeesRowsImagesAndBoldRows)
{
    std::unique_ptr<ItemsListModel> m(listOf("10"));
    QSignalSpy changed(m.get(), &QAbstractItemModel::dataChanged);
    // The view sees 19 columns and 0-based rows, while SetRowBold and isBold take 1-based rows.
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->columnCount(), 19);
    EXPECT_EQ(m->headerData(ciTime, Qt::Horizontal).toString(), "Time-Length");
    EXPECT_EQ(m->data(m->index(0, ciItemName)).toString(), "1");
    EXPECT_EQ(m->data(m->index(0, ciInc), ItemsListModel::ImageIndexRole).toInt(), 1);
    m->SetRowBold(2, true);
    EXPECT_TRUE(m->data(m->index(1, 0), ItemsListModel::BoldRole).toBool());
    // Rows out of range are ignored by SetRowBold. item() and text() on a missing row give an
    // empty row whose mark is kImageNone.
    m->SetRowBold(7, true);
    EXPECT_EQ(m->item(0).text(ciItemName), "");
    EXPECT_EQ(m->item(3).inc, kImageNone);
    EXPECT_EQ(m->text(0, ciFile), "");
    m->SetRowUnBold();
    EXPECT_FALSE(m->isBold(2));
    // Setting and clearing bold each emit dataChanged.
    EXPECT_GE(changed.count(), 2);
}

TEST(ListTotals, ARowOfAFilePastFourGigabytes)
{
    MeasuredFile big;
    big.opened = true;
    // 5 GiB plus 7 bytes does not fit in 32 bits, and the exact byte count must survive in the
    // text cell.
    big.bytes = 5368709120LL + 7;
    big.lengthMs = 90061500;
    big.sizeText = FormatBytes(double(big.bytes));
    ListItem r;
    SetMeasuredCells(r, "/m/long.wav", big);
    EXPECT_EQ(r.text(ciBytesSize), "5368709127");
    EXPECT_EQ(r.bytesSize(), 5368709127LL);
    EXPECT_EQ(r.text(ciSize), "5.00 GB");
    EXPECT_EQ(r.text(ciTime), "25:01:02");
    ItemsListModel m;
    r.setText(ciRangeAll, "1");
    m.appendRows({r, r});
    // Two such rows give 10.0 GB and 2 × 90062 s = 180124 s, which is shown as 50:02:04.
    EXPECT_EQ(m.summaryText(), "2 Items, 10.0 GB, 50:02:04");
}

} // namespace
