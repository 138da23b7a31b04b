// The list the main window shows, without the window: which list the rows belong to while lists
// are read one after another, what is written where, and the adds, which always end in the list
// they began for, whatever is shown meanwhile.

#include "audio_support.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListSession.h"
#include "lists_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using liststest::fileOf;
using liststest::readAll;
using liststest::record;
using liststest::writeAll;

namespace {

// Each test gets its own temporary folder for list files and tones, and a fresh session.
struct ListSessionTest : ::testing::Test {
    QTemporaryDir dir;
    ListSession session;

    QString list(const QString& name) const { return dir.path() + "/" + name; }
    QString tone(const QString& name)
    {
        // Writes a short tone file and returns its path, which the records then name.
        return audiotest::makeTone(dir.path() + "/" + name, 0.5, 8000, 1);
    }
    // Shows the list and waits until its rows are in.
    void show(const QString& key)
    {
        // The spy is made before showList so that the finish of the read is caught; its first
        // argument says the read succeeded.
        QSignalSpy read(&session, &ListSession::readFinished);
        session.showList(key, false);
        ASSERT_TRUE(read.wait(30000));
        ASSERT_EQ(read.last().at(0).toBool(), true);
    }
    QStringList names() const
    {
        QStringList out;
        for (const ListItem& item : session.rows().items())
            out << item.text(ciItemName);
        return out;
    }
};

// Jazz is asked for and then Rock at once; only the last list shown is read and gives rows. The
// record whose file is gone is not shown, and one status text reports it with KeptRecordsText(1,
// 0).
TEST_F(ListSessionTest, TheListShownLastIsReadAndWhatWasNotFoundIsSaidAndKept)
{
    const QString a = tone("a.wav");
    const QString rock = list("Rock.flst"), jazz = list("Jazz.flst");
    const QByteArray rockFile =
        fileOf({record("1", "A", a), record("1", "Gone", dir.path() + "/gone.wav")});
    writeAll(rock, rockFile);
    writeAll(jazz, fileOf({record("1", "J", a)}));

    QSignalSpy words(&session, &ListSession::statusText);
    QSignalSpy read(&session, &ListSession::readFinished);
    session.showList(jazz, false);
    session.showList(rock, false);
    EXPECT_TRUE(session.isReading());
    EXPECT_FALSE(session.listRowsReady());
    // Nothing is written while a list is read.
    EXPECT_FALSE(session.save(rock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isReading(); }, 30000));
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(read.last().at(0).toBool(), true);
    EXPECT_EQ(names(), QStringList({"A"}));
    EXPECT_TRUE(session.listRowsReady());
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0][0].toString(), KeptRecordsText(1, 0));
    // The record whose file is gone goes back into the file with the rows.
    EXPECT_TRUE(session.save(rock));
    EXPECT_EQ(readAll(rock), rockFile);

    // A root or a drive: no rows, and nothing a save could reach.
    session.showNoList();
    EXPECT_EQ(session.rows().Rows(), 0);
    EXPECT_FALSE(session.listRowsReady());
    EXPECT_FALSE(session.save(rock));
    EXPECT_EQ(readAll(rock), rockFile);
}

// Removing the folder makes every write fail. Both save and emptyList return false, and each emits
// saveFailed with the list path and a non-empty reason, while the shown rows stay.
TEST_F(ListSessionTest, AFailedWriteIsSaidAndKeepsTheRows)
{
    const QString a = tone("a.wav");
    const QString folder = dir.path() + "/lists";
    QDir().mkpath(folder);
    const QString rock = folder + "/Rock.flst";
    writeAll(rock, fileOf({record("1", "A", a)}));
    show(rock);
    QSignalSpy failed(&session, &ListSession::saveFailed);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(session.save(rock));
    EXPECT_FALSE(session.emptyList(rock));
    ASSERT_EQ(failed.size(), 2);
    for (const QList<QVariant>& f : failed) {
        EXPECT_EQ(f[0].toString(), rock);
        EXPECT_FALSE(f[1].toString().isEmpty());
    }
    EXPECT_EQ(names(), QStringList({"A"}));
}

// Every change of the rows is in the list file at once; marks follow "one marked unmarks all".
TEST_F(ListSessionTest, RowChangesAreWrittenAtOnce)
{
    // Every case starts from the same file: A marked, the hidden Gone marked, B and C unmarked.
    // Shown rows count from 1, so A is 1, B is 2 and C is 3, and Gone keeps its place after A in
    // each write.
    const QString a = tone("a.wav"), b = tone("b.wav"), c = tone("c.wav");
    const QString rock = list("Rock.flst");
    const QString gone = dir.path() + "/gone.wav";
    const QString ra = record("1", "A", a), rb = record("0", "B", b), rc = record("0", "C", c);
    const QString unmarked = record("0", "A", a), marked = record("1", "B", b),
                  markedC = record("1", "C", c);
    const QString rg = record("1", "Gone", gone);
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList file;
        QStringList shown;
    } cases[] = {
        {"toggling rows with one marked unmarks them",
         [&] {
             // Row 9 does not exist and is skipped. Since row 1 is marked, the toggle unmarks both
             // A and B; the hidden Gone keeps its mark.
             EXPECT_TRUE(session.toggleMarks(rock, {1, 2, 9}));
         },
         {unmarked, rg, rb, rc},
         {"A", "B", "C"}},
        {"toggling unmarked rows marks them",
         [&] {
             EXPECT_TRUE(session.toggleMarks(rock, {2, 3}));
         },
         {ra, rg, marked, markedC},
         {"A", "B", "C"}},
        {"nothing to toggle writes nothing",
         [&] {
             // Rows 0 and 4 are out of range, so nothing changes, false comes back and the file
             // keeps its bytes.
             EXPECT_FALSE(session.toggleMarks(rock, {0, 4}));
         },
         {},
         {"A", "B", "C"}},
        {"all marked",
         [&] { session.setAllMarks(rock, true); },
         {ra, rg, marked, markedC},
         {"A", "B", "C"}},
        {"the first exchanged with the last",
         [&] { EXPECT_EQ(session.moveCurrentRow(rock, 3, 1), 3); },
         {rc, rg, rb, ra},
         {"C", "B", "A"}},
        {"removed, the record not found stays after the row before it",
         [&] { EXPECT_EQ(session.removeRows(rock, {2}, 2), std::optional<int>(2)); },
         {ra, rg, rc},
         {"A", "C"}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QByteArray before = fileOf({ra, rg, rb, rc});
        writeAll(rock, before);
        show(rock);
        t.change();
        // An empty expected record list means the file must be unchanged.
        EXPECT_EQ(readAll(rock), t.file.isEmpty() ? before : fileOf(t.file));
        EXPECT_EQ(names(), t.shown);
    }
}

// A removal the list file cannot take is undone. nullopt comes back, saveFailed fires once, B
// returns and the hidden records are the same as before.
TEST_F(ListSessionTest, RowsRemovedFromAListThatCannotBeWrittenComeBack)
{
    const QString a = tone("a.wav"), b = tone("b.wav");
    const QString folder = dir.path() + "/lists";
    QDir().mkpath(folder);
    const QString rock = folder + "/Rock.flst";
    writeAll(rock, fileOf({record("1", "A", a), record("1", "Gone", dir.path() + "/gone.wav"),
                           record("1", "B", b)}));
    show(rock);
    const QVector<ItemsListModel::HiddenRecord> hidden = session.rows().hiddenRecords();
    ASSERT_EQ(hidden.size(), 1);
    QSignalSpy failed(&session, &ListSession::saveFailed);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(session.removeRows(rock, {1}, 1), std::nullopt);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(names(), QStringList({"A", "B"}));
    EXPECT_EQ(session.rows().hiddenRecords(), hidden);
}

// The add-files window appends to the rows beginAdd gives; what it appends reaches the list the
// add began for, with that list's records not found in their places.
TEST_F(ListSessionTest, AnAddEndsInTheListItBeganForWhateverIsShownMeanwhile)
{
    const QString a = tone("a.wav"), b = tone("b.wav");
    QStringList added;
    for (int i = 0; i < 3; ++i)
        added << tone(QString("f%1.wav").arg(i));
    const QString gone = dir.path() + "/gone.wav";
    const QStringList rockRecords = {record("1", "A", a), record("1", "Gone", gone)};
    const QByteArray jazzFile = fileOf({record("1", "B", b)});
    QStringList expected = rockRecords;
    for (int i = 0; i < 3; ++i)
        expected << record("1", QString("f%1").arg(i), added[i]);

    enum class Then { OtherList, NoList, AwayAndBack, Renamed, Removed };
    const struct {
        const char* name;
        Then then;
        QStringList shownAfter;
    } cases[] = {
        {"another list shown", Then::OtherList, {"B"}},
        {"a root shown", Then::NoList, {}},
        {"shown again before the end", Then::AwayAndBack, {"A", "f0", "f1", "f2"}},
        {"renamed, then another list shown", Then::Renamed, {"B"}},
        {"deleted, then another list shown", Then::Removed, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rock = list("Rock.flst"), jazz = list("Jazz.flst"), pop = list("Pop.flst");
        QFile::remove(pop);
        writeAll(rock, fileOf(rockRecords));
        writeAll(jazz, jazzFile);
        show(rock);

        // Rows appended to the model beginAdd gives show at once while the list is shown, as f0
        // does here.
        ItemsListModel& adding = session.beginAdd();
        EXPECT_TRUE(session.isAdding());
        adding.appendRows({liststest::row("f0", added[0])});
        EXPECT_EQ(names(), QStringList({"A", "f0"}));
        QString owner = rock;
        switch (c.then) {
        case Then::OtherList:
            session.showList(jazz, false);
            break;
        case Then::NoList:
            session.showNoList();
            break;
        case Then::AwayAndBack:
            session.showList(jazz, false);
            session.showList(rock, false);
            break;
        case Then::Renamed:
            ASSERT_TRUE(QFile::rename(rock, pop));
            // listRenamed moves the add's target with the file, so the add ends in Pop.flst and
            // Rock.flst no longer exists.
            session.listRenamed(rock, pop);
            owner = pop;
            session.showList(jazz, false);
            break;
        case Then::Removed:
            // Once the list is removed the add has no file to write, and Rock.flst is not made
            // again.
            session.removeList(rock);
            owner.clear();
            session.showList(jazz, false);
            break;
        }
        adding.appendRows({liststest::row("f1", added[1]), liststest::row("f2", added[2])});
        // The list shown again is read only once the add has written it.
        EXPECT_EQ(session.isReading(), c.then != Then::NoList);

        QSignalSpy read(&session, &ListSession::readFinished);
        // endAdd is false in all five cases, since in each one another list or no list was shown
        // during the add.
        EXPECT_FALSE(session.endAdd());
        EXPECT_FALSE(session.isAdding());
        if (c.then != Then::NoList) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isReading(); }, 30000));
        }
        EXPECT_EQ(names(), c.shownAfter);
        if (!owner.isEmpty()) {
            // The list the add began for holds its own records first, with Gone in its place, and
            // then f0, f1 and f2 in order.
            EXPECT_EQ(readAll(owner), fileOf(expected));
        }
        if (owner != rock) {
            EXPECT_FALSE(QFile::exists(rock));
        }
        // Jazz was only shown, never written.
        EXPECT_EQ(readAll(jazz), jazzFile);

        // An add with its list shown to the end leaves the rows and the writing to the window.
        if (c.then == Then::NoList)
            continue;
        session.showList(jazz, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isReading(); }, 30000));
        session.beginAdd().appendRows({liststest::row("late", added[0])});
        // Jazz stays shown from begin to end, so endAdd is true and the row shows, but the file
        // stays as it was.
        EXPECT_TRUE(session.endAdd());
        EXPECT_EQ(names(), QStringList({"B", "late"}));
        EXPECT_EQ(readAll(jazz), jazzFile);
    }
}

TEST_F(ListSessionTest, AddsWaitForTheReadAndForTheAddBeforeThemAndOnlyForTheirList)
{
    const QString a = tone("a.wav");
    const QString rock = list("Rock.flst"), jazz = list("Jazz.flst");
    writeAll(rock, fileOf({record("1", "A", a)}));
    writeAll(jazz, fileOf({record("1", "J", a)}));
    QStringList next;

    // Nothing waits for a list that is shown and free.
    show(rock);
    // With the list read and no add running, nothing is held.
    EXPECT_FALSE(session.holdUntilRead({"/x.wav"}));
    EXPECT_FALSE(session.holdUntilAddEnds({"/x.wav"}));
    EXPECT_FALSE(session.hasWaitingAdds());

    session.showList(rock, false);
    // Showing the list again starts a read, so adds are held, even one with no paths.
    EXPECT_TRUE(session.holdUntilRead({"/a.wav"}));
    EXPECT_TRUE(session.holdUntilRead({}));
    EXPECT_FALSE(session.takeNextAdd(next));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isReading(); }, 30000));
    // Once the read ends, the held adds come out one per call in the order they were held.
    ASSERT_TRUE(session.takeNextAdd(next));
    EXPECT_EQ(next, QStringList({"/a.wav"}));

    session.beginAdd();
    // An add in progress holds new ones, and takeNextAdd gives nothing until endAdd.
    EXPECT_TRUE(session.holdUntilAddEnds({"/b.wav"}));
    EXPECT_FALSE(session.takeNextAdd(next));
    EXPECT_TRUE(session.endAdd());
    for (const QStringList& expected : {QStringList(), QStringList({"/b.wav"})}) {
        ASSERT_TRUE(session.takeNextAdd(next));
        EXPECT_EQ(next, expected);
    }
    EXPECT_FALSE(session.takeNextAdd(next));

    // What came for a list no longer shown is dropped with a word.
    session.showList(rock, false);
    session.holdUntilRead({"/c.wav"});
    session.showList(jazz, false);
    QSignalSpy words(&session, &ListSession::statusText);
    // The add held for Rock while Jazz is shown is dropped, with one status text.
    session.dropAddsForOtherLists();
    ASSERT_EQ(words.size(), 1);
    EXPECT_FALSE(words[0][0].toString().isEmpty());
    EXPECT_FALSE(session.hasWaitingAdds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isReading(); }, 30000));
    EXPECT_FALSE(session.takeNextAdd(next));
}

} // namespace
