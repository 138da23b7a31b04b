// The CD drives under "Audio CDs" in the main window: disc images listed as drives, opened by a
// click in the tree as the user would, the poll following discs taken out and put back, and
// "-addaudiocd".

#include "ListsWindowFixture.h"
#include "Widgets.h"
#include "cd_support.h"
#include "mainwindow/MainWindowParts.h"

#include "components/cStatusBar.h"
#include "components/cd/CdDrives.h"
#include "components/cd/DiscPoll.h"
#include "components/cd/cAudioCDRipper.h"
#include "itemlists/ListNodes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>

using namespace mwtest;

namespace {
const char kInsert[] = "Insert an Audio CD to the CD drive.";

class AudioCDListTest : public ListsWindowTest {
protected:
    void SetUp() override
    {
        ListsWindowTest::SetUp();
        m_autoFreeDB = appSettings().general.bAutoFreeDB;
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = false; });
        g_lShowAudioCDRipper = 1;
        // An Items List beside the drives, for leaving a drive as the user would.
        QFile(listFile()).open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        for (const QString& cue : m_images)
            cddrives::removeImage(cue);
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = m_autoFreeDB; });
        ListsWindowTest::TearDown();
    }

    // A disc image listed as a drive; the position of that drive.
    int addDisc(const QString& name, const std::vector<cdtest::DiscTrack>& tracks)
    {
        const cdtest::Disc disc = cdtest::makeDisc(m_dir.path(), name, tracks);
        m_images << disc.cue;
        return cddrives::addImage(disc.cue);
    }
    // Listed, but its files are not there: a drive that cannot be read.
    int addMissing(const QString& name)
    {
        const QString cue = m_dir.path() + "/" + name + ".cue";
        m_images << cue;
        return cddrives::addImage(cue);
    }
    QString deviceName(int device)
    {
        return testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")->DeviceName(device);
    }
    QTreeWidgetItem* driveNode(int device)
    {
        return tree()->NodeByKey(CDNodeKey(deviceName(device)));
    }
    void openDrive(int device)
    {
        main->setTree();
        clickNode(driveNode(device));
    }
    QVector<int> images(int column)
    {
        QVector<int> out;
        for (int r = 1; r <= rows().Rows(); ++r)
            out << rows().image(r, column);
        return out;
    }
    bool insertPromptShown()
    {
        return testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible() &&
               testwidgets::child<QLabel>(main, "lblAddorDrag")->text() == kInsert;
    }
    QTimer* poll() { return main->findChild<QTimer*>("tmrCDs"); }
    // One tick of the poll, to its end: the discs are read on a worker, and what was found is
    // applied when it comes back.
    void pollOnce()
    {
        auto* reading = main->findChild<DiscPoll*>("discPoll");
        ASSERT_NE(reading, nullptr);
        QSignalSpy ended(reading, &DiscPoll::polled);
        main->tmrCDs_Timer();
        ASSERT_TRUE(ended.wait(30000)) << "the poll never ended";
    }

    // Three tracks: 2 s, 113 sectors (1.51 s, read as 2 s), 750 sectors (10 s).
    const std::vector<cdtest::DiscTrack> m_three{
        {150, true, 440, 660}, {113, true, 550, 825}, {750, true, 1000, 300}};
    QStringList m_images;
    bool m_autoFreeDB = false;
    SwitchScope m_switches;
};

TEST_F(AudioCDListTest, DriveNodesStandUnderAudioCDsInDeviceOrder)
{
    const int first = addDisc("one", m_three);
    const int second = addMissing("two");
    main->setTree();
    QTreeWidgetItem* root = tree()->NodeByKey(AudioCDsRootKey());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Audio CDs");
    EXPECT_EQ(root, mainparts::audioCDsNode(main));
    ASSERT_EQ(root->childCount(),
              testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")->DeviceCount());
    for (int device : {first, second}) {
        EXPECT_EQ(cTreeView::Key(root->child(device)), "##CD" + deviceName(device));
        EXPECT_EQ(root->child(device)->text(0), deviceName(device).left(2));
    }
    EXPECT_FALSE(poll()->isActive()) << "no drive is shown yet";

    g_lShowAudioCDRipper = 0;
    main->setTree();
    EXPECT_EQ(tree()->NodeByKey(AudioCDsRootKey()), nullptr);
    EXPECT_EQ(mainparts::audioCDsNode(main), nullptr);
}

TEST_F(AudioCDListTest, ClickOnADriveShowsOneRowPerTrack)
{
    const int device = addDisc("three", m_three);
    const QDateTime before = QDateTime::currentDateTime();
    openDrive(device);
    const QDateTime after = QDateTime::currentDateTime();
    const QString drive = deviceName(device).left(2);

    EXPECT_EQ(column(ciItemName), QStringList({"Track01.cda", "Track02.cda", "Track03.cda"}));
    EXPECT_EQ(column(ciTime), QStringList({"00:00:02", "00:00:02", "00:00:10"}));
    // 176400 bytes a second: 352800 bytes (344.53 KB) and 1764000 bytes (1722.66 KB).
    EXPECT_EQ(column(ciSize), QStringList({"345 KB", "345 KB", "1.68 MB"}));
    EXPECT_EQ(column(ciBytesSize), QStringList({"352800", "352800", "1764000"}));
    EXPECT_EQ(column(ciFile), QStringList({drive + "/Track01.cda", drive + "/Track02.cda",
                                           drive + "/Track03.cda"}));
    EXPECT_EQ(column(ciRange), QStringList(3, "All"));
    EXPECT_EQ(column(ciRangeAll), QStringList(3, "1"));
    EXPECT_EQ(column(ciRangeStartTime), QStringList(3, ""));
    EXPECT_EQ(column(ciRangeLengthTime), QStringList(3, ""));
    EXPECT_EQ(images(ciInc), QVector<int>(3, kImageMarked));
    EXPECT_EQ(images(ciType), QVector<int>(3, kImageAudio));
    // The default tags as the settings hold them, tokens and all.
    const QStringList tags{"Alb", "[PROG_NAME]", "Com", "Gen", "[DATE]", "Tit", "[TRACK_NUM]"};
    for (int r = 1; r <= 3; ++r) {
        QStringList cells;
        for (int c = ciTagAlbum; c <= ciTagTrack; ++c)
            cells << rows().text(r, c);
        EXPECT_EQ(cells, tags) << r;
    }
    // No track file exists here: each track was "created" as it was read.
    QStringList moments;
    for (QDateTime t = before.addSecs(-1); t <= after.addSecs(1); t = t.addSecs(1))
        moments << CreatedText(DateTimeToDate(t));
    for (const QString& created : column(ciCreated))
        EXPECT_TRUE(moments.contains(created)) << created.toStdString();

    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), drive);
    EXPECT_EQ(grid()->SelectedRow(), 1);
    EXPECT_FALSE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());
    EXPECT_FALSE(testwidgets::child<QWidget>(main, "prgStatus")->isVisible());
    EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main"), "Ready.");
    EXPECT_TRUE(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                    ->PanelText("Items List Properties")
                    .startsWith("3 Items, "));
    EXPECT_EQ(poll()->interval(), 5000);
    EXPECT_TRUE(poll()->isActive());
    EXPECT_TRUE(testwidgets::child<cGrid>(main, "cGrid1")->updatesEnabled() &&
                testwidgets::child<cGrid>(main, "cGrid1")->viewport()->updatesEnabled());

    // The last row is current when the setting says so.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bSelectTheLastItem = true; });
    main->cTreeView1_NodeClick(driveNode(device));
    EXPECT_EQ(grid()->SelectedRow(), 3);

    // A drive letter that no device has reads the first device.
    QTreeWidgetItem* stray =
        tree()->AddNode(mainparts::audioCDsNode(main), CDNodeKey("Z: /dev/none"), "Z:", 25, 25);
    main->cTreeView1_NodeClick(stray);
    cAudioCDRipper first;
    ASSERT_TRUE(first.SelectDevice(0));
    EXPECT_EQ(rows().Rows(), first.IsAudioCD() ? first.TrackCount() : 0);
    EXPECT_EQ(main->FindCDDriveIndex(), 0);
    main->cTreeView1_NodeClick(driveNode(device));
    EXPECT_EQ(main->FindCDDriveIndex(), device);

    // Leaving the drive for a list stops the poll; a root too.
    clickNode(tree()->NodeByKey(listFile()));
    waitLoaded();
    EXPECT_FALSE(poll()->isActive());
    clickNode(driveNode(device));
    EXPECT_TRUE(poll()->isActive());
    clickNode(mainparts::audioCDsNode(main));
    EXPECT_FALSE(poll()->isActive());
    EXPECT_EQ(rows().Rows(), 0);
}

TEST_F(AudioCDListTest, DiscsOfEveryKind)
{
    struct Case {
        const char* name;
        std::vector<cdtest::DiscTrack> tracks; // none: the image files are missing
        QVector<int> marks;
        QVector<int> types;
    };
    const std::vector<Case> cases{
        {"mixed",
         {{150, true, 440, 660}, {300, false, 0, 0}, {150, true, 550, 825}},
         {kImageMarked, kImageUnmarked, kImageMarked},
         {kImageAudio, kImageData, kImageAudio}},
        {"data only", {{300, false, 0, 0}}, {}, {}},
        {"unreadable", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).remove(' ');
        const int device = c.tracks.empty() ? addMissing(name) : addDisc(name, c.tracks);
        // What the panel said of the list shown before is not said of a disc, nor of no disc.
        auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
        bar->PanelText("Main", "2 not found");
        openDrive(device);
        EXPECT_EQ(bar->PanelText("Main"), "Ready.");
        EXPECT_EQ(images(ciInc), c.marks);
        EXPECT_EQ(images(ciType), c.types);
        EXPECT_EQ(insertPromptShown(), c.marks.isEmpty());
        EXPECT_FALSE(testwidgets::child<QWidget>(main, "prgStatus")->isVisible());
        EXPECT_TRUE(poll()->isActive());
    }
    auto* bar = testwidgets::child<cStatusBar>(main, "cStatusBar1");
    bar->PanelText("Main", "2 not found");
    clickNode(mainparts::audioCDsNode(main));
    EXPECT_EQ(bar->PanelText("Main"), "Ready.");
}

TEST_F(AudioCDListTest, PollFollowsTheDiscOfTheDriveShown)
{
    const int device = addDisc("three", m_three);
    const int other = addDisc("other", m_three);
    openDrive(device);
    ASSERT_EQ(rows().Rows(), 3);
    // Names the CD database would have given.
    driveNode(device)->setText(0, "Shown Album");
    driveNode(other)->setText(0, "Other Album");
    testwidgets::child<QLabel>(main, "lblListName")->setText("Shown Album");

    // A disc in place changes nothing; marks stay as the user set them.
    rows().setImage(2, ciInc, kImageUnmarked);
    pollOnce();
    EXPECT_EQ(images(ciInc), QVector<int>({kImageMarked, kImageUnmarked, kImageMarked}));
    EXPECT_EQ(driveNode(device)->text(0), "Shown Album");

    // Both discs taken out: the grid empties, and every drive gets its letter back.
    for (const QString& cue : m_images) {
        QFile::remove(cue);
        QFile::remove(QString(cue).replace(".cue", ".bin"));
    }
    pollOnce();
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_TRUE(insertPromptShown());
    EXPECT_EQ(driveNode(device)->text(0), deviceName(device).left(2));
    EXPECT_EQ(driveNode(other)->text(0), deviceName(other).left(2));
    EXPECT_TRUE(poll()->isActive());

    // The disc back in: its tracks are read again.
    cdtest::makeDisc(m_dir.path(), "three", m_three);
    pollOnce();
    EXPECT_EQ(column(ciItemName), QStringList({"Track01.cda", "Track02.cda", "Track03.cda"}));
    EXPECT_FALSE(testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible());

    // Nothing is read for a drive that is not shown.
    clickNode(tree()->NodeByKey(listFile()));
    waitLoaded();
    pollOnce();
    EXPECT_EQ(main->SelectedNodeKey(), listFile());
}

// The poll reads no disc again while nothing changed, however many images are listed; an image
// written anew (burned again under its name) is read again, and one taken away leaves the drive.
TEST_F(AudioCDListTest, PollReadsAgainOnlyTheDiscsThatChanged)
{
    for (int i = 0; i < 6; ++i)
        addDisc(QStringLiteral("other%1").arg(i), m_three);
    const int device = addDisc("shown", m_three);
    const QString cue = m_images.last();
    openDrive(device);
    ASSERT_EQ(rows().Rows(), 3);
    pollOnce();
    const int reads = cddrives::tocReads();
    pollOnce();
    pollOnce();
    EXPECT_EQ(cddrives::tocReads(), reads) << "nothing changed, yet discs were read again";
    EXPECT_EQ(rows().Rows(), 3);

    // Taken away: the drive is empty.
    QFile::remove(cue);
    QFile::remove(QString(cue).replace(".cue", ".bin"));
    pollOnce();
    EXPECT_EQ(rows().Rows(), 0);
    EXPECT_TRUE(insertPromptShown());

    // Burned again under the same name, with other tracks: those are what the drive shows.
    cdtest::makeDisc(m_dir.path(), "shown", {{150, true, 440, 660}, {300, true, 550, 825}});
    pollOnce();
    EXPECT_EQ(column(ciItemName), QStringList({"Track01.cda", "Track02.cda"}));
    EXPECT_EQ(column(ciTime), QStringList({"00:00:02", "00:00:04"}));

    // Written over in place with a third track: read again at the next look.
    cdtest::makeDisc(m_dir.path(), "shown",
                     {{150, true, 440, 660}, {300, true, 550, 825}, {75, true, 330, 220}});
    main->cTreeView1_NodeClick(driveNode(device));
    EXPECT_EQ(column(ciTime), QStringList({"00:00:02", "00:00:04", "00:00:01"}));
    const int settled = cddrives::tocReads();
    pollOnce();
    EXPECT_EQ(cddrives::tocReads(), settled);
}

TEST_F(AudioCDListTest, AddAudioCDOpensTheFirstDriveHoldingADisc)
{
    const int empty = addMissing("empty");
    const int data = addDisc("data", {{300, false, 0, 0}});
    addDisc("audio", m_three);
    main->setTree();
    main->SetCommandLine("-AddAudioCD");
    main->tmrCommandLine_Timer();
    // Tracks are all it asks for: the data disc is opened, and says so.
    EXPECT_EQ(main->SelectedNodeKey(), CDNodeKey(deviceName(data)));
    EXPECT_TRUE(insertPromptShown());
    EXPECT_TRUE(poll()->isActive());

    // With no disc anywhere nothing is selected.
    for (const QString& cue : m_images)
        QFile::remove(cue);
    main->setTree();
    main->tmrCommandLine_Timer();
    EXPECT_FALSE(IsCDNode(main->SelectedNodeKey()));
    EXPECT_EQ(rows().Rows(), 0);
    (void)empty;
}

TEST_F(AudioCDListTest, ListCommandsOnADrive)
{
    const int device = addDisc(
        "mixed",
        {{150, true, 440, 660}, {300, false, 0, 0}, {150, true, 550, 825}, {150, true, 660, 990}});
    openDrive(device);
    const QStringList before = QDir(lists).entryList(QDir::Files);

    // The marks are the user's to set, track by track or all at once; a data track has none.
    clickMark(1);
    clickMark(2);
    EXPECT_EQ(images(ciInc),
              QVector<int>({kImageUnmarked, kImageUnmarked, kImageMarked, kImageMarked}));
    run("MarkUnmark All");
    EXPECT_EQ(images(ciInc), QVector<int>(4, kImageUnmarked));
    run("MarkUnmark All");
    EXPECT_EQ(images(ciInc), QVector<int>(4, kImageMarked));
    selectRow(3);
    run("Move Down");
    EXPECT_EQ(column(ciItemName),
              QStringList({"Track01.cda", "Track02.cda", "Track04.cda", "Track03.cda"}));
    EXPECT_EQ(grid()->SelectedRow(), 4);

    struct Refusal {
        const char* key;
        QString message; // "" when the command ends silently
    };
    const Refusal refusals[] = {
        {"Add Files", "Adding new items to the Audio CD List is not possible." + QString(20, ' ')},
        {"Remove Item", "Cannot remove items from Audio CD." + QString(20, ' ')},
        {"Save As", "Nothing to save." + QString(20, ' ')},
        {"New Items List", ""},
        {"Remove Items List", ""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.key);
        presenter().messages.clear();
        run(r.key);
        QApplication::processEvents();
        EXPECT_EQ(messageTexts(), r.message.isEmpty() ? QStringList() : QStringList{r.message});
        EXPECT_EQ(rows().Rows(), 4);
        EXPECT_EQ(main->SelectedNodeKey(), CDNodeKey(deviceName(device)));
    }
    // No list file was written or made for the drive.
    EXPECT_EQ(QDir(lists).entryList(QDir::Files), before);
    EXPECT_EQ(QFileInfo(listFile()).size(), 0);
}

TEST_F(AudioCDListTest, RipperErrorShowsItsTextAndCode)
{
    emit testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")
        ->Error(reRead, "The disc could not be read");
    ASSERT_EQ(presenter().messages.size(), 1u);
    EXPECT_EQ(presenter().messages[0].text, "The disc could not be read (23)");
    EXPECT_EQ(presenter().messages[0].icon(), 0);
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
}

} // namespace
