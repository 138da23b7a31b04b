// The main window's lists: the tree of list files, a list read into the items grid, files added
// from the open dialog and by drops, and the row commands, each checked against the list file.

#include "ListsWindowFixture.h"
#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "audio_support.h"
#include "lists_support.h"
#include "mainwindow/MainWindowParts.h"

#include "DiskLimit.h"

#include "components/cGrid.h"
#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cTreeView.h"
#include "core/WindowModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "itemlists/frmDirProperties.h"
#include "itemlists/frmStat.h"
#include "mainwindow/frmMain.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QAccessible>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

using liststest::fileOf;
using liststest::record;
using mwtest::MainWindowTest;

namespace {

using mwtest::ListsWindowTest;

const QString kNoAudio = "no audio the program can read in it (a damaged file, or no audio file)";

// A list of three files and one whose file is gone reads into the grid in the list's order, each
// row measured again; the info grid and the summary describe it.
TEST_F(ListsWindowTest, ListReadsIntoTheGridInItsOrderWithMeasuredLengths)
{
    const QString a = tone("b first.wav", 3.2);
    const QString b = tone("a second.wav", 61.4);
    const QString c = tone("c third.wav", 1.0);
    liststest::writeAll(
        listFile(), fileOf({record("1", "First", a), record("0", "Gone", media + "gone.wav"),
                            record("0", "Second", b, "0", "5", "20"), record("1", "Third", c)}));
    openList();

    EXPECT_EQ(column(ciItemName), QStringList({"First", "Second", "Third"}));
    EXPECT_EQ(column(ciTime), QStringList({"00:00:03", "00:01:01", "00:00:01"}));
    EXPECT_EQ(column(ciRange), QStringList({"All", "00:00:05 - 00:00:25", "All"}));
    EXPECT_EQ(rows().image(1, ciInc), kImageMarked);
    EXPECT_EQ(rows().image(2, ciInc), kImageUnmarked);
    for (int r = 1; r <= 3; ++r) {
        const QString path = rows().text(r, ciFile);
        EXPECT_EQ(rows().text(r, ciBytesSize), QString::number(QFileInfo(path).size()));
        EXPECT_EQ(rows().text(r, ciTime).right(2).toInt() +
                      rows().text(r, ciTime).mid(3, 2).toInt() * 60,
                  liststest::ffprobeSeconds(path));
    }
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), "Songs");
    EXPECT_EQ(grid()->SelectedRow(), 1);
    auto* info = testwidgets::child<cGrid>(main, "cGridInfo");
    ASSERT_EQ(info->model()->rowCount(), 9);
    EXPECT_EQ(info->model()->index(0, 1).data().toString(), "First");
    EXPECT_EQ(info->model()->index(4, 1).data().toString(), "WAV");
    EXPECT_EQ(info->model()->index(7, 1).data().toString(), "MONO");
    EXPECT_EQ(info->model()->index(8, 1).data().toString(), "1");
    EXPECT_TRUE(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                    ->PanelText("Items List Properties")
                    .startsWith("3 Items, "));
    EXPECT_TRUE(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                    ->PanelText("Items List Properties")
                    .endsWith(", 00:00:24"))
        << testwidgets::child<cStatusBar>(main, "cStatusBar1")
               ->PanelText("Items List Properties")
               .toStdString();
    // Reading changes nothing in the file.
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({record("1", "First", a), record("0", "Gone", media + "gone.wav"),
                      record("0", "Second", b, "0", "5", "20"), record("1", "Third", c)}));
}

// An item whose file is gone is not shown and the status bar says so once; a mark change saves
// the list with that item still in its place, and the next start shows it again once its file is
// back.
TEST_F(ListsWindowTest, AnItemWhoseFileIsGoneIsKeptAndShownAgainWhenItIsBack)
{
    const QString a = tone("a.wav", 1.0), b = tone("b.wav", 1.0);
    const QString gone = media + "gone.wav";
    liststest::writeAll(
        listFile(), fileOf({record("1", "A", a), record("0", "Gone", gone), record("1", "B", b)}));
    openList();
    EXPECT_EQ(column(ciItemName), QStringList({"A", "B"}));
    EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main"),
              "1 not found");
    clickMark(2);
    const QByteArray saved =
        fileOf({record("1", "A", a), record("0", "Gone", gone), record("0", "B", b)});
    EXPECT_EQ(liststest::readAll(listFile()), saved);
    EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main"),
              "1 not found");

    tone("gone.wav", 2.0);
    openList();
    EXPECT_EQ(column(ciItemName), QStringList({"A", "Gone", "B"}));
    EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main"), "Ready.");
    EXPECT_EQ(liststest::readAll(listFile()), saved);
}

// A list none of whose files can be shown (two are away, one no longer holds audio) says which
// are which, in words its panel shows whole at the window's first size; "Clear the List" empties
// it after the question, and its records stay gone once the files are back after a restart.
TEST_F(ListsWindowTest, AListWhoseFilesAreAllAwayIsClearedAfterTheQuestion)
{
    const QString a = media + "a.wav", b = media + "b.wav", c = media + "c.wav";
    liststest::writeAll(b, "no audio in here");
    const QByteArray original =
        fileOf({record("1", "A", a), record("1", "B", b), record("0", "C", c)});
    liststest::writeAll(listFile(), original);
    openList();
    EXPECT_EQ(rows().Rows(), 0);
    auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
    const QString said = bar->PanelText("Main");
    EXPECT_EQ(said, "2 missing, 1 bad");
    const QSize first = frmMain::StoredWindowSize(QVariant(), QVariant());
    ASSERT_EQ(main->size(), QSize(TwipsToPixels(first.width()), TwipsToPixels(first.height())));
    QLabel* panel = bar->Panel(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && panel->width() > 1; }, 5000));
    EXPECT_EQ(panel->text(), said) << panel->width();

    presenter().messageAnswers.push_back(platform::vbNo);
    runDeferred("Clear the List");
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(
        presenter().messages[0].text,
        "This operation will erase all the items under the 'Songs' list.\r\n\r\nAre you sure?");
    EXPECT_EQ(liststest::readAll(listFile()), original);
    presenter().messageAnswers.push_back(platform::vbYes);
    runDeferred("Clear the List");
    waitLoaded();
    EXPECT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(liststest::readAll(listFile()), QByteArray("\r\n"));
    EXPECT_TRUE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());
    // The emptied list keeps no records: the counts are gone from the panel too.
    EXPECT_EQ(bar->PanelText("Main"), "Ready.");

    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        tone(name, 1.0);
    restartMain();
    openList();
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_EQ(liststest::readAll(listFile()), QByteArray("\r\n"));
}

// The status panel tells of the list shown only: an empty list, or the lists' root, shown after a
// list whose files are away says "Ready.", and the counts come back with their list.
TEST_F(ListsWindowTest, TheStatusPanelTellsOfTheListShownOnly)
{
    liststest::writeAll(listFile("Away.flst"), fileOf({record("1", "A", media + "a.wav"),
                                                       record("1", "B", media + "b.wav")}));
    liststest::writeAll(listFile("Empty.flst"), "\r\n");
    liststest::writeAll(listFile("Full.flst"), fileOf({record("1", "One", tone("one.wav", 1.0))}));
    auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
    main->setTree();
    const auto show = [&](const QString& name) {
        tree()->setCurrentItem(tree()->NodeByKey(listFile(name)));
        waitLoaded();
        return bar->PanelText("Main");
    };
    EXPECT_EQ(show("Away.flst"), "2 not found");
    EXPECT_EQ(show("Empty.flst"), "Ready.");
    EXPECT_EQ(show("Away.flst"), "2 not found");
    EXPECT_EQ(show("Full.flst"), "Ready.");
    EXPECT_EQ(show("Away.flst"), "2 not found");
    tree()->setCurrentItem(mainparts::itemsListsNode(main));
    EXPECT_EQ(bar->PanelText("Main"), "Ready.");

    // A list clicked says "Ready." at once, not only once its files are read.
    EXPECT_EQ(show("Away.flst"), "2 not found");
    holdReads();
    tree()->setCurrentItem(tree()->NodeByKey(listFile("Full.flst")));
    ASSERT_TRUE(main->IsLoadingList());
    EXPECT_EQ(bar->PanelText("Main"), "Ready.");
    releaseReads();
    waitLoaded();
    EXPECT_EQ(bar->PanelText("Main"), "Ready.");
}

// A list file damaged by stray bytes, a mark that is no number and a record cut in half shows
// every good record as it is; the panel says how many could not be read, in a word it shows whole
// with the sentence as its tooltip. A mark click writes the good records back as the same bytes,
// the original kept beside the list. A file without a single record is named as no Items List.
TEST_F(ListsWindowTest, ADamagedListShowsEveryGoodRecordAndSaysWhatWasNotRead)
{
    const QString name = QString::fromUtf8("t01 Grüße aus Köln.mp3");
    const QString koeln = tone(QString::fromUtf8("t01 Grüße aus Köln.wav"), 1.0);
    const QString b = tone("b.wav", 1.0);
    const QByteArray cut = record("1", "Cut", b).toUtf8().chopped(30);
    const QByteArray original =
        fileOf({record("1", name, koeln)}).chopped(2) + QByteArray("\x00\xFF\xFE", 3) +
        fileOf({record("xyz", "Bad", b), record("0", "B", b)}).chopped(2) + cut;
    liststest::writeAll(listFile(), original);
    liststest::writeAll(listFile("Junk.flst"),
                        QByteArray("\x00\xFF\xFE", 3) + " not a list at all");
    auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
    QLabel* panel = bar->Panel(1);
    ASSERT_NE(panel, nullptr);

    openList();
    EXPECT_EQ(column(ciItemName), QStringList({name, "B"}));
    EXPECT_EQ(column(ciFile), QStringList({koeln, b}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && panel->width() > 1; }, 5000));
    EXPECT_EQ(panel->text(), "3 not read") << panel->width();
    EXPECT_EQ(panel->toolTip(), "3 records of the Items List could not be read; the file as it "
                                "was is kept beside it before the list is next saved.");
    clickMark(2);
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({record("1", name, koeln), record("1", "B", b)}));
    EXPECT_EQ(liststest::readAll(lists + "Songs.bak"), original);

    openList("Junk.flst");
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_TRUE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());
    EXPECT_EQ(panel->text(), "No Items List") << panel->width();
    EXPECT_EQ(panel->toolTip(), "The file 'Junk.flst' is no Items List: it holds no record. A "
                                "copy of it is kept beside it before the list is next saved.");
}

// A click on another list while one is read: the list clicked last is shown, and the first one's
// rows never reach the second one's file.
TEST_F(ListsWindowTest, ClickOnAnotherListDuringALoadShowsTheLastOne)
{
    const QStringList records = writeSongs("Big.flst");
    const QString one = tone("one.wav", 1.0);
    liststest::writeAll(listFile("Small.flst"), fileOf({record("1", "One", one)}));
    main->setTree();
    holdReads();
    tree()->setCurrentItem(tree()->NodeByKey(listFile("Big.flst")));
    ASSERT_TRUE(main->IsLoadingList());
    tree()->setCurrentItem(tree()->NodeByKey(listFile("Small.flst")));
    releaseReads();
    waitLoaded();
    EXPECT_EQ(column(ciItemName), QStringList({"One"}));
    run("MarkUnmark All");
    EXPECT_EQ(liststest::readAll(listFile("Small.flst")), fileOf({record("0", "One", one)}));
    EXPECT_EQ(liststest::readAll(listFile("Big.flst")), fileOf(records));
}

// "Add Files": the open dialog's files enter in its order, a name holding quotes too; a text file
// named .mp3, a file of a type the program does not take and an empty file are named in one
// message with their reasons; the list file holds exactly the new rows.
TEST_F(ListsWindowTest, AddFilesFromTheDialogWritesTheRowsAndReportsWhatCannotBeAdded)
{
    liststest::writeAll(listFile(), "\r\n");
    openList();
    const QString odd = tone("-a #1 %$ 'q' \\.WAV", 2.0);
    const QString cjk = tone(QString::fromUtf8("日本 語.wav"), 1.0);
    const QString text = media + "notes.mp3";
    liststest::writeAll(text, "just some text, no audio\n");
    const QString empty = media + "empty.wav";
    liststest::writeAll(empty, "");
    const QString flac = media + "t3.flac";
    QFile::copy(liststest::audio("tone.flac"), flac);
    const QString quoted = tone("say \"hi\".wav", 1.0);
    // A folder typed among the names is named, even one that holds audio; so is a file without an
    // extension that holds no audio.
    const QString folder = media + "Album";
    ASSERT_TRUE(QDir().mkpath(folder));
    tone("Album/inside.wav", 1.0);
    const QString noType = media + "notes";
    liststest::writeAll(noType, "just some text, no audio\n");
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = {odd, text, flac, folder, empty, cjk, quoted, noType};
    presenter().fileAnswers.push_back(answer);

    run("Add Files");

    ASSERT_EQ(presenter().fileRequests.size(), 1);
    EXPECT_EQ(presenter().fileRequests[0].title, "Add audio files");
    EXPECT_EQ(messageTexts(),
              QStringList({"Cannot add " + text + ": " + kNoAudio + ".\nCannot add " + flac +
                           ": the program does not take .flac files.\nCannot add " + folder +
                           ": it is a folder.\nCannot add " + empty +
                           ": the file is empty.\nCannot add " + noType +
                           ": it has no file type the program takes."}));
    EXPECT_EQ(column(ciItemName),
              QStringList({"-a #1 %$ 'q' .WAV", QString::fromUtf8("日本 語.wav"), "say hi.wav"}));
    EXPECT_EQ(column(ciTime), QStringList({"00:00:02", "00:00:01", "00:00:01"}));
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({added(odd, "-a #1 %$ 'q' .WAV"), added(cjk, QString::fromUtf8("日本 語.wav")),
                      added(quoted, "say hi.wav")}));
    EXPECT_TRUE(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                    ->PanelText("Items List Properties")
                    .startsWith("3 Items, "));
    EXPECT_FALSE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());

    // Cancelling the dialog adds and saves nothing.
    const QByteArray before = liststest::readAll(listFile());
    presenter().fileAnswers.push_back(platform::FileDialogAnswer());
    run("Add Files");
    EXPECT_EQ(rows().Rows(), 3);
    EXPECT_EQ(liststest::readAll(listFile()), before);
}

// Drops on the empty-list notice and on the grid: a folder and a picture are left out silently,
// a text file named .mp3, one without an extension and an empty one are named, audio files are
// appended after the rows.
TEST_F(ListsWindowTest, DroppedFilesAndFoldersEnterTheListAsTheRulesSay)
{
    liststest::writeAll(listFile(), "\r\n");
    openList();
    auto* notice = testwidgets::child<QWidget>(main, "picEmptyMsg");
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblEmptylist")->text(), "Empty list.");
    const QString first = tone("first.wav", 1.0);
    QDir().mkpath(media + "folder.mp3");
    const QString empty = media + "empty.mp3";
    liststest::writeAll(empty, "");
    const QString text = media + "text.mp3";
    liststest::writeAll(text, "not audio");

    const QString cover = media + "cover.jpg";
    liststest::writeAll(cover, "\xFF\xD8\xFF\xE0");
    drop(notice, {media + "folder.mp3", cover, first});
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(column(ciItemName), QStringList({"first.wav"}));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({added(first, "first.wav")}));

    const QString second = tone("second.wav", 2.0);
    const QString noType = media + "notes";
    liststest::writeAll(noType, "not audio either");
    drop(grid()->viewport(), {text, second, noType, empty});
    EXPECT_EQ(messageTexts(),
              QStringList({"Cannot add " + text + ": " + kNoAudio + ".\nCannot add " + noType +
                           ": " + kNoAudio + ".\nCannot add " + empty + ": the file is empty."}));
    EXPECT_EQ(column(ciItemName), QStringList({"first.wav", "second.wav"}));
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({added(first, "first.wav"), added(second, "second.wav")}));

    // Only a folder and a picture: no row, and the file is written again all the same.
    QFile::remove(listFile());
    drop(grid()->viewport(), {media + "folder.mp3", cover});
    EXPECT_EQ(rows().Rows(), 2);
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({added(first, "first.wav"), added(second, "second.wav")}));

    // On the lists root nothing is added.
    tree()->setCurrentItem(mainparts::itemsListsNode(main));
    drop(grid()->viewport(), {second});
    EXPECT_EQ(rows().Rows(), 0);
}

// Files dropped, handed over by a tool and chosen with "Add Files" while the list is still read
// wait for it and then enter after its rows, in the order they came; nothing is lost.
TEST_F(ListsWindowTest, FilesThatArriveWhileTheListIsReadAreAddedOnceItIsShown)
{
    const QStringList records = writeSongs("Songs.flst");
    const QString dropped = tone("dropped.wav", 1.0);
    const QString recorded = tone("recorded.wav", 1.0);
    const QString chosen = tone("chosen.wav", 1.0);
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = {chosen};
    presenter().fileAnswers.push_back(answer);
    main->setTree();
    holdReads();
    tree()->setCurrentItem(tree()->NodeByKey(listFile()));
    ASSERT_TRUE(main->IsLoadingList());

    drop(grid()->viewport(), {dropped});
    run("Add Files");
    main->cGrid1_OLEDragDrop({recorded});
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_TRUE(presenter().fileRequests.isEmpty());
    releaseReads();
    waitLoaded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().Rows() == 6; }, 30000)) << rows().Rows();
    EXPECT_EQ(column(ciItemName).mid(2),
              QStringList({"Song 2", "dropped.wav", "chosen.wav", "recorded.wav"}));
    EXPECT_EQ(presenter().fileRequests.size(), 1);
    EXPECT_TRUE(messageTexts().isEmpty());
    QStringList saved = records;
    saved << added(dropped, "dropped.wav") << added(chosen, "chosen.wav")
          << added(recorded, "recorded.wav");
    EXPECT_EQ(liststest::readAll(listFile()), fileOf(saved));
}

// Files that come while a list is read belong to that list: once another node is selected (a
// root, or another list) they are dropped with a word, never added to the list shown next.
TEST_F(ListsWindowTest, FilesThatCameForAListBeingReadNeverGoToAnother)
{
    const QStringList records = writeSongs("Big.flst");
    const QString one = tone("one.wav", 1.0);
    liststest::writeAll(listFile("Small.flst"), fileOf({record("1", "One", one)}));
    const QString dropped = tone("dropped.wav", 1.0);
    const QString word = "1 not added";
    const QString sentence =
        "1 file was not added: the Items List it came for is no longer selected.";
    auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
    for (const bool viaRoot : {true, false}) {
        SCOPED_TRACE(viaRoot ? "through the root" : "to another list");
        main->setTree();
        holdReads();
        tree()->setCurrentItem(tree()->NodeByKey(listFile("Big.flst")));
        ASSERT_TRUE(main->IsLoadingList());
        drop(grid()->viewport(), {dropped});
        if (viaRoot) {
            tree()->setCurrentItem(mainparts::itemsListsNode(main));
            EXPECT_EQ(bar->PanelText("Main"), word);
            // The word shows whole in its panel; the sentence is its tooltip and what a screen
            // reader reads.
            QLabel* panel = bar->Panel(1);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return panel->isVisible() && panel->width() > 1; }, 5000));
            EXPECT_EQ(panel->text(), word) << panel->width();
            EXPECT_EQ(panel->toolTip(), sentence);
            EXPECT_EQ(panel->accessibleName(), sentence);
        }
        tree()->setCurrentItem(tree()->NodeByKey(listFile("Small.flst")));
        releaseReads();
        waitLoaded();
        if (!viaRoot) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main") ==
                           word;
                },
                5000));
        }
        // What the list's end queued on the event loop has run.
        QCoreApplication::processEvents();
        waitForAdds();
        EXPECT_EQ(column(ciItemName), QStringList({"One"}));
        EXPECT_EQ(liststest::readAll(listFile("Small.flst")), fileOf({record("1", "One", one)}));
        EXPECT_EQ(liststest::readAll(listFile("Big.flst")), fileOf(records));
    }
}

// Files dropped while an add is still running wait for it: one add-files window at a time, and the
// rows enter in the order the files came.
TEST_F(ListsWindowTest, FilesDroppedDuringAnAddFollowItsFiles)
{
    liststest::writeAll(listFile(), "\r\n");
    openList();
    QStringList first;
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        first << tone(QString("f%1.wav").arg(i), 0.5);
        names << QString("f%1.wav").arg(i);
    }
    const QString later = tone("later.wav", 0.5);
    int mostShown = 0;
    const auto countShown = [&] {
        int shown = 0;
        for (QWidget* w : main->findChildren<frmStat*>())
            shown += w->isVisible();
        mostShown = std::max(mostShown, shown);
    };
    // The second drop comes while the first add has its first row and goes on.
    bool dropped = false;
    QObject::connect(&rows(), &QAbstractItemModel::rowsInserted, main, [&] {
        countShown();
        if (!std::exchange(dropped, true))
            main->cGrid1_OLEDragDrop({later});
        countShown();
    });
    main->cGrid1_OLEDragDrop(first);
    waitForAdds();
    ASSERT_TRUE(dropped);
    EXPECT_EQ(mostShown, 1);
    EXPECT_EQ(column(ciItemName), names + QStringList{"later.wav"});
    QStringList saved;
    for (int i = 0; i < 12; ++i)
        saved << added(first[i], names[i]);
    saved << added(later, "later.wav");
    EXPECT_EQ(liststest::readAll(listFile()), fileOf(saved));
    EXPECT_TRUE(messageTexts().isEmpty());
}

// An add still running when the user selects another node goes on into the list it began for:
// every file reaches that list's file, and the node selected meanwhile shows and keeps only its
// own rows. Back on the first list before the add ends, it shows every added file once read.
TEST_F(ListsWindowTest, AnAddRunningWhenAnotherNodeIsSelectedFinishesIntoItsOwnList)
{
    QStringList first;
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        first << tone(QString("f%1.wav").arg(i), 0.5);
        names << QString("f%1.wav").arg(i);
    }
    QStringList saved;
    for (int i = 0; i < 12; ++i)
        saved << added(first[i], names[i]);
    const QString one = tone("one.wav", 1.0);
    const QByteArray other = fileOf({record("1", "One", one)});
    enum class Switch { ToAnotherList, ToTheRoot, AwayAndBack };
    const struct {
        const char* name;
        Switch how;
        QStringList shown;
    } cases[] = {
        {"to another list", Switch::ToAnotherList, {"One"}},
        {"to the root", Switch::ToTheRoot, {}},
        {"away and back", Switch::AwayAndBack, names},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        liststest::writeAll(listFile(), "\r\n");
        liststest::writeAll(listFile("Other.flst"), other);
        openList();
        // The first row of the add is in when the user clicks elsewhere.
        bool switched = false;
        const QMetaObject::Connection once =
            QObject::connect(&rows(), &QAbstractItemModel::rowsInserted, main, [&] {
                if (std::exchange(switched, true))
                    return;
                if (c.how == Switch::ToTheRoot)
                    tree()->setCurrentItem(mainparts::itemsListsNode(main));
                else
                    tree()->setCurrentItem(tree()->NodeByKey(listFile("Other.flst")));
                if (c.how == Switch::AwayAndBack)
                    tree()->setCurrentItem(tree()->NodeByKey(listFile()));
            });
        main->cGrid1_OLEDragDrop(first);
        waitForAdds();
        QObject::disconnect(once);
        ASSERT_TRUE(switched);
        waitLoaded();
        EXPECT_EQ(liststest::readAll(listFile()), fileOf(saved));
        EXPECT_EQ(liststest::readAll(listFile("Other.flst")), other);
        EXPECT_EQ(column(ciItemName), c.shown);
        EXPECT_TRUE(messageTexts().isEmpty());
    }
}

// A lists folder with files but no list, at start-up or chosen in Options: a new, empty list is
// made and shown, so that files can be added at once.
TEST_F(ListsWindowTest, AListsFolderWithoutAListGetsANewOne)
{
    liststest::writeAll(lists + "notes.txt", "not a list\n");
    main->setTree();
    main->ShowFirstList();
    waitLoaded();
    const QString made = listFile("New Items List 1.flst");
    ASSERT_TRUE(QFileInfo::exists(made));
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), made);
    const QString a = tone("a.wav", 1.0);
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = {a};
    presenter().fileAnswers.push_back(answer);
    run("Add Files");
    EXPECT_EQ(column(ciItemName), QStringList({"a.wav"}));
    EXPECT_EQ(liststest::readAll(made), fileOf({added(a, "a.wav")}));
}

// Marks, moves, removal and clearing, each followed by the file's bytes.
TEST_F(ListsWindowTest, RowCommandsRewriteTheListFile)
{
    const QString a = tone("a.wav", 1.0);
    const QString b = tone("b.wav", 1.0);
    const QString c = tone("c.wav", 1.0);
    const QString d = tone("d.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a), record("1", "B", b),
                                            record("0", "C", c), record("1", "D", d)}));
    openList();

    // The mark strip toggles the mark of the row clicked and saves.
    clickMark(2);
    EXPECT_EQ(grid()->SelectedRow(), 2);
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({record("1", "A", a), record("0", "B", b),
                                                      record("0", "C", c), record("1", "D", d)}));
    clickMark(2);
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({record("1", "A", a), record("1", "B", b),
                                                      record("0", "C", c), record("1", "D", d)}));
    // A click beside the strip leaves the mark alone.
    selectRow(3);
    EXPECT_EQ(rows().image(3, ciInc), kImageUnmarked);

    // The grid's popup holds "MarkUnmark All": some rows marked, so all are unmarked.
    const QRect cell = grid()->visualRect(rows().index(0, ciItemName));
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cell.center());
    QMenu* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->actions().contains(menu().Action(menu().IndexForKey("MarkUnmark All"))));
    popup->hide();
    menu().Action(menu().IndexForKey("MarkUnmark All"))->trigger();
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({record("0", "A", a), record("0", "B", b),
                                                      record("0", "C", c), record("0", "D", d)}));
    run("MarkUnmark All");
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({record("1", "A", a), record("1", "B", b),
                                                      record("1", "C", c), record("1", "D", d)}));

    // Moves: row 3 up, then the current row to the last place (an exchange).
    selectRow(3);
    run("Move Up");
    EXPECT_EQ(grid()->SelectedRow(), 2);
    EXPECT_EQ(column(ciItemName), QStringList({"A", "C", "B", "D"}));
    run("Move To Last");
    EXPECT_EQ(grid()->SelectedRow(), 4);
    EXPECT_EQ(column(ciItemName), QStringList({"A", "D", "B", "C"}));
    EXPECT_EQ(liststest::readAll(listFile()), fileOf({record("1", "A", a), record("1", "D", d),
                                                      record("1", "B", b), record("1", "C", c)}));

    // The Delete key removes the current row after the question; the rows left keep their data.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenErase = true; });
    selectRow(2);
    presenter().messageAnswers.push_back(platform::vbNo);
    QTest::keyClick(grid(), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter().messages.size() == 1; }, 5000));
    EXPECT_EQ(rows().Rows(), 4);
    presenter().messageAnswers.push_back(platform::vbYes);
    runDeferred("Remove Item");
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(presenter().messages[1].text,
              "This operation will erase the D under the 'Songs'.\r\n\r\nContinue?");
    EXPECT_EQ(column(ciItemName), QStringList({"A", "B", "C"}));
    EXPECT_EQ(grid()->SelectedRow(), 2);
    EXPECT_EQ(column(ciFile), QStringList({a, b, c}));
    EXPECT_TRUE(QFileInfo::exists(d));
    EXPECT_EQ(liststest::readAll(listFile()),
              fileOf({record("1", "A", a), record("1", "B", b), record("1", "C", c)}));
    EXPECT_TRUE(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                    ->PanelText("Items List Properties")
                    .startsWith("3 Items, "));

    // Removing the last row as the current one keeps the others and a current row among them.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenErase = false; });
    selectRow(3);
    runDeferred("Remove Item");
    EXPECT_EQ(column(ciItemName), QStringList({"A", "B"}));
    EXPECT_EQ(grid()->SelectedRow(), 2);
    EXPECT_EQ(column(ciFile), QStringList({a, b}));

    // Clearing: No keeps everything, Yes leaves CR LF and the empty-list notice.
    presenter().messageAnswers.push_back(platform::vbNo);
    runDeferred("Clear the List");
    EXPECT_EQ(rows().Rows(), 2);
    presenter().messageAnswers.push_back(platform::vbYes);
    runDeferred("Clear the List");
    waitLoaded();
    EXPECT_EQ(
        presenter().messages.back().text,
        "This operation will erase all the items under the 'Songs' list.\r\n\r\nAre you sure?");
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_EQ(liststest::readAll(listFile()), QByteArray("\r\n"));
    EXPECT_TRUE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());
    EXPECT_EQ(
        testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Items List Properties"),
        "0 Items, 0 KB, 00:00:00");
}

// A list file that cannot be written: the user is told, and neither the file nor the grid loses a
// row.
TEST_F(ListsWindowTest, AFailedWriteIsReportedAndLosesNothing)
{
    const QString a = tone("a.wav", 1.0);
    const QString b = tone("b.wav", 1.0);
    const QByteArray original = fileOf({record("1", "A", a), record("1", "B", b)});
    liststest::writeAll(listFile(), original);
    openList();
    selectRow(1);
    {
        testsupport::DiskLimit full(40);
        runDeferred("Remove Item");
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_TRUE(presenter().messages[0].text.startsWith(
            "The Items List 'Songs.flst' could not be saved"))
            << presenter().messages[0].text.toStdString();
        EXPECT_EQ(column(ciItemName), QStringList({"A", "B"}));
    }
    {
        // Even the two bytes of an emptied list do not fit.
        testsupport::DiskLimit full(1);
        presenter().messageAnswers.push_back(platform::vbYes);
        runDeferred("Clear the List");
        ASSERT_EQ(presenter().messages.size(), 3);
        EXPECT_TRUE(presenter().messages[2].text.startsWith(
            "The Items List 'Songs.flst' could not be saved"));
        EXPECT_EQ(column(ciItemName), QStringList({"A", "B"}));
    }
    EXPECT_EQ(liststest::readAll(listFile()), original);
}

// A double-click on a row opens the item dialog on that row; its save reaches the row and the
// file. The list properties dialog renames the list it was opened for, file and node alike.
TEST_F(ListsWindowTest, TheRowAndListDialogsOpenFromTheWindow)
{
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a), record("0", "B", a)}));
    openList();
    QStringList opened;
    presenter().onModal = [&](QDialog* d) {
        opened << d->objectName();
        testwidgets::child<QLineEdit>(d, "txtItemName")->setText("Renamed B");
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        return 0;
    };
    const QRect cell = grid()->visualRect(rows().index(1, ciItemName));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(opened, QStringList{"frmItem"});
    EXPECT_EQ(column(ciItemName), QStringList({"A", "Renamed B"}));
    EXPECT_TRUE(liststest::readAll(listFile()).contains("Renamed B"));

    run("Items List Properties");
    frmDirProperties* dialog = frmDirProperties::current();
    ASSERT_NE(dialog, nullptr);
    testwidgets::child<QLineEdit>(dialog, "txtFolderName")->setText("Moved");
    QTest::mouseClick(testwidgets::child<QPushButton>(dialog, "cmdOk"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    ASSERT_TRUE(QFileInfo::exists(listFile("Moved.flst")));
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), listFile("Moved.flst"));
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), "Moved");
    // The rows now belong to the renamed file: the next change is saved there.
    run("MarkUnmark All");
    EXPECT_TRUE(liststest::readAll(listFile("Moved.flst")).contains("Renamed B"));
}

// New list, in-place rename (a refused name keeps the node selected), and removing a list.
TEST_F(ListsWindowTest, NewRenameAndRemoveLists)
{
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a)}));
    openList();
    run("New Items List");
    waitLoaded();
    ASSERT_TRUE(QFileInfo::exists(listFile("New Items List 1.flst")));
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), listFile("New Items List 1.flst"));
    EXPECT_EQ(rows().Rows(), 0);
    QApplication::processEvents();

    QTreeWidgetItem* node = tree()->SelectedItem();
    bool cancel = false;
    main->cTreeView1_AfterLabelEdit(node, "Songs", cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(messageTexts(), QStringList({"The Items List 'Songs' already exists. Please select "
                                           "a different name."}));
    EXPECT_EQ(tree()->SelectedItem(), node);
    cancel = false;
    main->cTreeView1_AfterLabelEdit(node, "a/b", cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(tree()->SelectedItem(), node);

    // "Rename Items List" renames in the list's properties window.
    run("Rename Items List");
    frmDirProperties* dialog = frmDirProperties::current();
    ASSERT_NE(dialog, nullptr);
    auto* folderName = testwidgets::child<QLineEdit>(dialog, "txtFolderName");
    EXPECT_EQ(folderName->text(), "New Items List 1");
    folderName->setText("Rock");
    QTest::mouseClick(testwidgets::child<QPushButton>(dialog, "cmdOk"), Qt::LeftButton);
    waitLoaded();
    QTRY_COMPARE(frmDirProperties::current(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(listFile("Rock.flst")));
    EXPECT_FALSE(QFileInfo::exists(listFile("New Items List 1.flst")));
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), listFile("Rock.flst"));
    EXPECT_EQ(tree()->SelectedItem()->text(0), "Rock");
    // The renamed list takes the next change.
    const QString b = tone("b.wav", 1.0);
    drop(grid()->viewport(), {b});
    EXPECT_EQ(liststest::readAll(listFile("Rock.flst")), fileOf({added(b, "b.wav")}));

    // Removing a list with items asks; the last list left is shown.
    presenter().messageAnswers.push_back(platform::vbYes);
    run("Remove Items List");
    waitLoaded();
    EXPECT_EQ(presenter().messages.back().text,
              "This operation will erase all the items under the 'Rock.flst', are you sure?");
    EXPECT_FALSE(QFileInfo::exists(listFile("Rock.flst")));
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), listFile("Songs.flst"));
    EXPECT_EQ(column(ciItemName), QStringList({"A"}));
    // The only list left is not removed.
    run("Remove Items List");
    EXPECT_TRUE(QFileInfo::exists(listFile("Songs.flst")));

    // Typed into the tree's own editor: the file and the node take the name.
    QTreeWidgetItem* songs = tree()->SelectedItem();
    tree()->editItem(songs, 0);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tree()->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible())
            editor = e;
    }
    ASSERT_NE(editor, nullptr);
    editor->setText("My.Songs");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key's event has been handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(listFile("My.Songs.flst")); }));
    waitLoaded();
    EXPECT_EQ(songs->text(0), "My.Songs");
    EXPECT_EQ(cTreeView::Key(tree()->SelectedItem()), listFile("My.Songs.flst"));
    EXPECT_EQ(column(ciItemName), QStringList({"A"}));
}

// Every control of the lists area has a name for assistive technology.
// With the lists tree hidden, as this build has it, a click on the list name over the grid is
// the way to the list's properties; the rename made there reaches the file and the caption. A
// root node selected opens nothing.
TEST_F(ListsWindowTest, ListNameClickOpensTheListProperties)
{
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a)}));
    openList();
    g_lShowListsTree = 0;
    main->Form_Resize();
    auto* name = testwidgets::child<QLabel>(main, "lblListName");
    ASSERT_TRUE(name->isVisible());
    ASSERT_FALSE(tree()->isVisible());

    QTest::mouseClick(name, Qt::LeftButton);
    frmDirProperties* dialog = frmDirProperties::current();
    ASSERT_NE(dialog, nullptr);
    testwidgets::child<QLineEdit>(dialog, "txtFolderName")->setText("Renamed");
    QTest::mouseClick(testwidgets::child<QPushButton>(dialog, "cmdOk"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    EXPECT_TRUE(QFileInfo::exists(listFile("Renamed.flst")));
    EXPECT_EQ(name->text(), "Renamed");
    QTRY_COMPARE(frmDirProperties::current(), nullptr);

    tree()->setCurrentItem(tree()->topLevelItem(0));
    ASSERT_TRUE(IsMainNode(main->SelectedNodeKey()));
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(frmDirProperties::current(), nullptr);
}

// "Save As" copies the current row's audio file to the place the user picks, through the file
// copy window; a cancelled dialog copies nothing. The list itself is left as it was.
TEST_F(ListsWindowTest, SaveAsCopiesTheRowsAudioFile)
{
    const QString a = tone("a.wav", 1.0);
    const QString b = tone("b.wav", 0.5);
    const QByteArray list = fileOf({record("1", "Song A.wav", a), record("1", "Song B.wav", b)});
    liststest::writeAll(listFile(), list);
    openList();
    selectRow(2);
    QStringList windows;
    presenter().onModal = [&](QDialog* d) {
        windows << d->objectName();
        QSignalSpy finished(d, &QDialog::finished);
        d->show();
        EXPECT_TRUE(finished.wait(10000));
        return d->result();
    };

    const QString dest = m_dir.path() + "/copy of b.wav";
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = {dest};
    presenter().fileAnswers.push_back(answer);
    run("Save As");
    ASSERT_EQ(presenter().fileRequests.size(), 1);
    const platform::FileDialogRequest& asked = presenter().fileRequests.front();
    EXPECT_EQ(asked.kind, platform::FileDialogRequest::Save);
    EXPECT_EQ(asked.title, "Save As");
    EXPECT_EQ(asked.fileName, "Song B.wav");
    EXPECT_EQ(asked.filters, QStringList{"Audio Files (*.wav)"});
    EXPECT_EQ(windows, QStringList{"frmFileCopy"});
    QFile source(b), copy(dest);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(liststest::readAll(listFile()), list);

    // Cancelled: no copy window, no file.
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    const QString other = m_dir.path() + "/never.wav";
    run("Save As");
    EXPECT_EQ(presenter().fileRequests.size(), 2);
    EXPECT_EQ(windows.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(other));
}

// Without a mouse: Space changes the marks of the selected rows and saves, as "Mark/Unmark All"
// does for the list (one marked row among them unmarks them all). A screen reader reads a mark
// cell as a check box with its state, and its toggle action changes the mark, not the selection.
TEST_F(ListsWindowTest, MarksChangeFromTheKeyboardAndThroughAccessibility)
{
    const QString a = tone("a.wav", 1.0);
    const QString b = tone("b.wav", 1.0);
    const QString c = tone("c.wav", 1.0);
    auto list = [&](const char* ma, const char* mb, const char* mc) {
        return fileOf({record(ma, "A", a), record(mb, "B", b), record(mc, "C", c)});
    };
    liststest::writeAll(listFile(), list("1", "0", "0"));
    openList();

    selectRow(2);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(liststest::readAll(listFile()), list("1", "1", "0"));
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(liststest::readAll(listFile()), list("1", "0", "0"));

    selectRow(1);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid()->visualRect(rows().index(1, ciItemName)).center());
    ASSERT_EQ(grid()->SelectedRows(), (QVector<int>{1, 2}));
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(liststest::readAll(listFile()), list("0", "0", "0"));
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(liststest::readAll(listFile()), list("1", "1", "0"));
    EXPECT_EQ(grid()->SelectedRows(), (QVector<int>{1, 2}));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    const int markColumn = int(grid()->shownColumns().indexOf(ciInc));
    ASSERT_GE(markColumn, 0);
    QAccessibleInterface* mark = cells->cellAt(2, markColumn);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->role(), QAccessible::CheckBox);
    EXPECT_EQ(mark->text(QAccessible::Name), "Not marked");
    EXPECT_TRUE(mark->state().checkable);
    EXPECT_FALSE(mark->state().checked);
    EXPECT_TRUE(cells->cellAt(0, markColumn)->state().checked);
    ASSERT_NE(mark->actionInterface(), nullptr);
    EXPECT_EQ(mark->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::toggleAction()});
    mark->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(liststest::readAll(listFile()), list("1", "1", "1"));
    EXPECT_TRUE(cells->cellAt(2, markColumn)->state().checked);
    EXPECT_EQ(grid()->SelectedRows(), (QVector<int>{1, 2}));
    // Any other cell is no check box.
    QAccessibleInterface* name = cells->cellAt(2, int(grid()->shownColumns().indexOf(ciItemName)));
    EXPECT_EQ(name->role(), QAccessible::Cell);
    EXPECT_FALSE(name->state().checkable);
}

// A screen reader meets the shown columns only, by their headers; the hidden ones stay unheard.
TEST_F(ListsWindowTest, HiddenColumnsAreNotExposed)
{
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a)}));
    openList();
    QAccessibleTableInterface* cells =
        QAccessible::queryAccessibleInterface(grid())->tableInterface();
    ASSERT_NE(cells, nullptr);
    QStringList shown;
    for (int c = 0; c < rows().columnCount(); ++c) {
        if (!grid()->isColumnHidden(c))
            shown << rows().headerData(c, Qt::Horizontal).toString();
    }
    ASSERT_LT(shown.size(), rows().columnCount());
    QStringList heard;
    for (int c = 0; c < cells->columnCount(); ++c)
        heard << cells->columnDescription(c);
    EXPECT_EQ(heard, shown);
    for (const QString& h : heard)
        EXPECT_FALSE(h.startsWith("COL_")) << h.toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid())->childCount(),
              (rows().Rows() + 1) * int(shown.size()));
}

// The row being previewed is drawn bold: the same name takes more ink in that row than in another,
// and the same again once it is no longer bold.
TEST_F(ListsWindowTest, TheBoldRowIsDrawnBold)
{
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(),
                        fileOf({record("0", "Same Name", a), record("0", "Same Name", a)}));
    openList();
    grid()->clearSelection();
    grid()->selectionModel()->clearCurrentIndex();
    auto ink = [&](int row) {
        const QImage shot = grid()->viewport()->grab().toImage();
        const QRect cell = grid()->visualRect(rows().index(row - 1, ciItemName));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    ASSERT_GT(ink(1), 0);
    EXPECT_EQ(ink(1), ink(2));
    rows().SetRowBold(2, true);
    EXPECT_GT(ink(2), ink(1) + ink(1) / 10);
    EXPECT_TRUE(grid()->cellFont(rows().index(1, ciItemName)).bold());
    EXPECT_FALSE(grid()->cellFont(rows().index(0, ciItemName)).bold());
    rows().SetRowUnBold();
    EXPECT_EQ(ink(1), ink(2));
}

TEST_F(ListsWindowTest, ListControlsAreNamed)
{
    for (const char* name : {"cTreeView1", "cGrid1", "cGridInfo", "picEmptyMsg", "prgStatus"})
        EXPECT_FALSE(testwidgets::child<QWidget>(main, name)->accessibleName().isEmpty()) << name;
    // The picture cells are read out by what they show.
    const QString a = tone("a.wav", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "A", a), record("0", "B", a)}));
    openList();
    EXPECT_EQ(rows().index(0, ciInc).data(Qt::AccessibleTextRole).toString(), "Marked");
    EXPECT_EQ(rows().index(1, ciInc).data(Qt::AccessibleTextRole).toString(), "Not marked");
    EXPECT_EQ(rows().index(1, ciType).data(Qt::AccessibleTextRole).toString(), "Audio");
    EXPECT_EQ(rows().index(1, ciItemName).data(Qt::AccessibleTextRole).toString(), "B");
}

} // namespace
