// The main window as the user sees it: every toolbar button and the player's times in view at the
// sizes the window opens with, the grid's view following the current row after files are added,
// and a CD drive's letter opened as the folder of its disc.

#include "ListsWindowFixture.h"
#include "Widgets.h"

#include "components/cGrid.h"
#include "components/cToolbar.h"
#include "components/cd/CdDrives.h"
#include "mainwindow/DriveFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

using mwtest::ListsWindowTest;
using mwtest::MainWindowTest;
using testwidgets::child;

namespace {

// Inside `outer` (whole, in outer's coordinates).
bool wholeIn(const QWidget* w, const QWidget* outer)
{
    const QRect r(w->mapTo(outer, QPoint(0, 0)), w->size());
    return outer->rect().contains(r);
}

class WindowLookTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        m_saved = {appSettings().general.bDisplayPlayer, appSettings().general.bDisplayAudioGraph,
                   appSettings().general.bDisplayTitle};
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayPlayer = m_saved[0]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayAudioGraph = m_saved[1]; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayTitle = m_saved[2]; });
    }
    std::vector<bool> m_saved;
};

// At the size the window opens with and at a common small screen's size, with and without the
// player panel: no button hides behind its bar's arrow, every button lies whole within its bar's
// host and within the frame around that, and the two times show their whole text.
TEST_F(WindowLookTest, EveryButtonAndThePlayerTimesShowAtTheUsualSizes)
{
    const QSize opened = main->size();
    const struct {
        const char* name;
        QSize size;
        bool player;
    } cases[] = {
        {"default size", opened, false},
        {"default size with the player", opened, true},
        {"1024 x 700 with the player", QSize(1024, 700), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayPlayer = c.player; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayAudioGraph = c.player; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayTitle = c.player; });
        main->resize(c.size);
        main->Form_Resize();
        QCoreApplication::processEvents();
        std::vector<const char*> bars = {"tlbrTop", "tlbrList", "tlbrRecorder"};
        if (c.player)
            bars.push_back("tlbrPlayButtons");
        for (const char* name : bars) {
            SCOPED_TRACE(name);
            auto* bar = child<cToolbar>(main, name);
            // The host and the frame or panel it sits in both cut off what lies outside them.
            auto* host = bar->parentWidget();
            for (int i = 0; i < bar->ButtonCount(); ++i) {
                QToolButton* button = bar->Button(i);
                if (!button)
                    continue;
                SCOPED_TRACE(bar->ButtonKey(i).toStdString());
                EXPECT_TRUE(button->isVisible());
                EXPECT_TRUE(wholeIn(button, host));
                EXPECT_TRUE(wholeIn(button, host->parentWidget()));
            }
        }
        if (!c.player)
            continue;
        auto* strip = child<QWidget>(main, "picPlayTime");
        EXPECT_TRUE(wholeIn(strip, testwidgets::child<QFrame>(main, "picPlayer")));
        for (const char* name : {"lblCurrentPositionSec", "lbTotalLengthSec"}) {
            SCOPED_TRACE(name);
            auto* label = child<QLabel>(main, name);
            for (const char* text : {"0:00:00", "9:59:59"})
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text));
            EXPECT_GE(label->height(), label->fontMetrics().height());
            EXPECT_TRUE(wholeIn(label, strip));
        }
    }
}

// The items grid shows its columns at their set widths (Inc 26, Type 40, Range 120) and the names
// take the room left, at the opened size and at wider and narrower ones; below the names' own
// 200 the grid scrolls instead of squeezing them.
TEST_F(WindowLookTest, TheItemNamesTakeTheGridsSpareWidth)
{
    auto* grid = child<cGrid>(main, "cGrid1");
    const int name = grid->ColumnIndex("Item Name") - 1;
    const struct {
        const char* name;
        QSize size;
    } cases[] = {{"default size", main->size()},
                 {"1280 x 900", QSize(1280, 900)},
                 {"700 x 500", {700, 500}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main->resize(c.size);
        main->Form_Resize();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->columnWidth(grid->ColumnIndex("Inc") - 1), 26);
        EXPECT_EQ(grid->columnWidth(grid->ColumnIndex("Type") - 1), 40);
        EXPECT_EQ(grid->columnWidth(grid->ColumnIndex("Range") - 1), 120);
        const int spare = grid->viewport()->width() - 26 - 40 - 120;
        EXPECT_EQ(grid->columnWidth(name), std::max(200, spare));
    }
}

// A drive letter names no folder here: a disc image's drive opens the folder of the image, and a
// letter that no drive carries (or a drive whose disc is not mounted) is said so, opening nothing.
TEST_F(WindowLookTest, OpenDestinationFolderOnADriveOpensTheFolderOfItsDisc)
{
    QTemporaryDir dir;
    const QString cue = dir.path() + "/disc.cue";
    ASSERT_TRUE(QFile(cue).open(QIODevice::WriteOnly));
    const int at = cddrives::addImage(cue);
    const QString letter = cddrives::list().at(at).letter;
    main->OpenDestFolder(letter);
    cddrives::removeImage(cue);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(QUrl(opened[0]).toLocalFile()).canonicalFilePath(),
              QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_TRUE(presenter().messages.empty());

    main->OpenDestFolder(letter + "/");
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              "The drive " + letter + " is not mounted: it has no folder to open.");
}

TEST(DriveFolder, ALetterStandsForTheFolderOfItsDisc)
{
    QTemporaryDir dir;
    // A drive named through a link, as /dev/cdrom names /dev/sr0.
    const QString device = dir.path() + "/sr0";
    ASSERT_TRUE(QFile(device).open(QIODevice::WriteOnly));
    const QString link = dir.path() + "/cdrom";
    ASSERT_TRUE(QFile::link(device, link));
    const QString canonicalDevice = QFileInfo(device).canonicalFilePath();

    const QVector<CdDrive> drives = {
        {"D:", "/dev/sr0", "VENDOR MODEL", false},
        {"E:", link, "OTHER", false},
        {"F:", "/dev/sr2", "THIRD", false},
        {"G:", "/home/u/images/disc.cue", "", true},
        // Past "Z:" the letters go on as "AA:", "AB:", ...
        {"AB:", "/home/u/more/disc.cue", "", true},
    };
    const QVector<MountedVolume> mounted = {
        {"/dev/sda1", "/"},
        {"/dev/sr0", "/media/u/DISC"},
        {canonicalDevice, "/media/u/OTHER"},
    };
    const struct {
        const char* letter;
        QString folder;
    } cases[] = {
        {"D:", "/media/u/DISC"},
        {"d:\\", "/media/u/DISC"},
        {"E:/", "/media/u/OTHER"},
        {"F:", ""},
        {"G:", "/home/u/images"},
        {"H:", ""},
        {"ab:/", "/home/u/more"},
        {"A:", ""},
        {"AA:", ""},
        {"BAB:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_TRUE(IsDriveLetter(c.letter));
        EXPECT_EQ(DriveFolder(c.letter, drives, mounted), c.folder);
    }
    for (const char* notALetter : {"", "D", "D:/music", "D1:", "/D:", "D:x", "1:", "A B:"})
        EXPECT_FALSE(IsDriveLetter(notALetter)) << notALetter;
}

// After files are added, the current row is in view, whether it is the last row or the first
// (the option that picks it), and also when the current row itself did not change.
TEST_F(ListsWindowTest, TheViewFollowsTheCurrentRowAfterFilesAreAdded)
{
    liststest::writeAll(listFile(), "\r\n");
    openList();
    const QString one = tone("one.wav", 0.2);
    auto add = [&](int count) {
        platform::FileDialogAnswer answer;
        answer.cancelled = false;
        answer.files = QStringList(count, one);
        presenter().fileAnswers.push_back(answer);
        run("Add Files");
        QCoreApplication::processEvents();
    };
    auto inView = [&](int row) {
        const QRect cell = grid()->visualRect(rows().index(row - 1, ciItemName));
        return cell.top() >= 0 && cell.bottom() < grid()->viewport()->height();
    };

    Settings::instance().edit([&](SettingsValues& s) { s.general.bSelectTheLastItem = true; });
    add(60);
    ASSERT_EQ(rows().Rows(), 60);
    EXPECT_EQ(grid()->SelectedRow(), 60);
    EXPECT_TRUE(inView(60));
    add(5);
    EXPECT_EQ(grid()->SelectedRow(), 65);
    EXPECT_TRUE(inView(65));

    Settings::instance().edit([&](SettingsValues& s) { s.general.bSelectTheLastItem = false; });
    grid()->SelectedRow(1);
    grid()->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_FALSE(inView(1));
    add(5);
    EXPECT_EQ(grid()->SelectedRow(), 1);
    EXPECT_TRUE(inView(1));
}

} // namespace
