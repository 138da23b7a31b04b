// The preview player of the main window on a private sound server: the panel's buttons, the
// status texts, the bold row and the node's playing mark, the time labels and the slider, the
// level graphs, and the move to the next marked row at the end of an item.

#include "ListsWindowFixture.h"
#include "Settle.h"
#include "SoundServer.h"
#include "Widgets.h"

#include "components/cPopupMenu.h"
#include "components/cSlider.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "components/media/cAudioGraph.h"
#include "components/media/cPlayer.h"
#include "mainwindow/PreviewPlayer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QUrl>

using liststest::fileOf;
using liststest::record;
using testsupport::SoundServer;

namespace {

// How long a wait on the sound output may take: the private server plays in real time only while
// the machine gives it time, and a busy machine (a second test run beside this one) does not.
constexpr int kPlayBudgetMs = 30000;

class PlayerWindowTest : public mwtest::ListsWindowTest {
protected:
    void SetUp() override
    {
        // Qt Multimedia meets its server once per process: the server comes first.
        if (needsServer())
            m_server = SoundServer::shared();
        ListsWindowTest::SetUp();
        m_savedPlayer = {appSettings().general.bGoToNextItem, appSettings().general.bDisplayPlayer,
                         appSettings().general.bDisplayAudioGraph};
        Settings::instance().edit([&](SettingsValues& s) { s.general.bGoToNextItem = true; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayPlayer = true; });
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayAudioGraph = true; });
        main->Form_Resize();
    }
    void TearDown() override
    {
        if (PreviewPlayer* player = main ? main->Preview() : nullptr)
            player->StopPlay();
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bGoToNextItem = m_savedPlayer[0]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayPlayer = m_savedPlayer[1]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayAudioGraph = m_savedPlayer[2]; });
        ListsWindowTest::TearDown();
    }
    virtual bool needsServer() const { return true; }

    // A list of `count` tones of that length, the rows in `marked` marked; opened.
    void listOf(int count, double seconds, const std::vector<int>& marked)
    {
        QStringList records;
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("t%1").arg(i);
            const bool mark = std::find(marked.begin(), marked.end(), i) != marked.end();
            records << record(mark ? "1" : "0", name, tone(name + ".wav", seconds));
        }
        liststest::writeAll(listFile(), fileOf(records));
        openList();
    }

    QString status() { return bar()->PanelText("Main"); }
    int statusIcon() { return bar()->PanelIcon("Main"); }
    cStatusBar* bar() { return testwidgets::child<cStatusBar>(main, "cStatusBar1"); }
    QString label(const char* name) { return testwidgets::child<QLabel>(main, name)->text(); }
    cSlider* slider() { return testwidgets::child<cSlider>(main, "cSlider1"); }
    cToolbar* buttons() { return testwidgets::child<cToolbar>(main, "tlbrPlayButtons"); }
    bool playing() { return testwidgets::child<cPlayer>(main, "cPlayer1")->IsPlaying(); }
    QTreeWidgetItem* node() { return tree()->NodeByKey(listFile()); }
    std::vector<bool> boldRows()
    {
        std::vector<bool> out;
        for (int r = 1; r <= rows().Rows(); ++r)
            out.push_back(rows().isBold(r));
        return out;
    }
    void press(const char* key) { click("tlbrPlayButtons", key); }
    bool waitReady(int timeoutMs = kPlayBudgetMs)
    {
        return QTest::qWaitFor([&] { return status() == "Ready." && !playing(); }, timeoutMs);
    }
    // The stopped look: every part of the panel and the list reset.
    void expectStoppedLook()
    {
        EXPECT_EQ(status(), "Ready.");
        EXPECT_EQ(statusIcon(), 47);
        EXPECT_EQ(label("lblCurrentPositionSec"), "0:00:00");
        EXPECT_EQ(slider()->Value(), 0);
        EXPECT_FALSE(cTreeView::PlayingMark(node()));
        for (bool b : boldRows())
            EXPECT_FALSE(b);
        for (const char* g : {"cAudioGraphAmp", "cAudioGraphFreq"})
            for (double v : testwidgets::child<cAudioGraph>(main, g)->Values())
                EXPECT_EQ(v, 0.0) << g;
        EXPECT_FALSE(testwidgets::child<QTimer>(main, "tmSlider")->isActive());
        EXPECT_FALSE(testwidgets::child<QTimer>(main, "tmrAudioData")->isActive());
    }

    SoundServer* m_server = nullptr;
    std::vector<bool> m_savedPlayer;
};

#define REQUIRE_SOUND_SERVER()                                                                     \
    if (!m_server)                                                                                 \
        GTEST_SKIP() << SoundServer::unavailableReason().toStdString();

// Tests that never reach the sound output.
class PlayerWindowQuietTest : public PlayerWindowTest {
protected:
    bool needsServer() const override { return false; }
};

} // namespace

// Play shows the playing look; the labels and the slider follow the position; pause holds it;
// Stop brings back the stopped look and never moves the selection on. The item is long enough
// that it never ends within the waits below, however slowly the machine plays it.
TEST_F(PlayerWindowTest, PlayPauseAndStopFromThePanel)
{
    REQUIRE_SOUND_SERVER();
    listOf(3, 40.0, {1, 2, 3});
    selectRow(1);
    testsupport::MonitorCapture capture(*m_server);
    press("Play");
    ASSERT_TRUE(playing()) << status().toStdString();
    EXPECT_EQ(status(), "Playing");
    EXPECT_EQ(statusIcon(), 38);
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:40");
    EXPECT_EQ(slider()->Max(), 40);
    EXPECT_EQ(boldRows(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(cTreeView::PlayingMark(node()));
    EXPECT_TRUE(testwidgets::child<QTimer>(main, "tmSlider")->isActive());
    EXPECT_TRUE(testwidgets::child<QTimer>(main, "tmrAudioData")->isActive());

    cPlayer* player = testwidgets::child<cPlayer>(main, "cPlayer1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("lblCurrentPositionSec") == "0:00:01"; },
                                kPlayBudgetMs));
    EXPECT_EQ(slider()->Value(), 1);
    // The level graph is fed from the sound being played.
    auto* amp = testwidgets::child<cAudioGraph>(main, "cAudioGraphAmp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !amp->Values().empty() && amp->Values()[0] > 0; },
                                kPlayBudgetMs));

    press("Pause");
    EXPECT_TRUE(buttons()->ButtonChecked("Pause"));
    EXPECT_TRUE(player->IsPaused());
    // What the output had already taken still plays out: the position comes to rest first.
    ASSERT_TRUE(testsupport::waitSettled([&] { return player->Position(); }, 20, kPlayBudgetMs));
    const double held = player->Position();
    // Paused, the position stays: the wait would end early if it moved.
    EXPECT_FALSE(QTest::qWaitFor([&] { return std::abs(player->Position() - held) > 0.05; }, 1200));
    EXPECT_EQ(status(), "Playing");

    // Play while paused resumes the same item and releases "Pause".
    press("Play");
    EXPECT_FALSE(player->IsPaused());
    EXPECT_FALSE(buttons()->ButtonChecked("Pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->Position() > held + 0.3; }, kPlayBudgetMs))
        << "held at " << held << ", now at " << player->Position();

    press("Stop");
    EXPECT_FALSE(playing());
    ASSERT_TRUE(waitReady());
    expectStoppedLook();
    EXPECT_EQ(grid()->SelectedRow(), 1);
    EXPECT_GT(testsupport::MonitorCapture::rms(capture.stop()), 300.0);
}

// At the end of an item the selection moves to the next marked row, passing unmarked ones, and
// nothing starts (this build's tools toolbar has no "Play"); the last row stays where it is.
TEST_F(PlayerWindowTest, EndOfItemMovesToTheNextMarkedRow)
{
    REQUIRE_SOUND_SERVER();
    listOf(5, 1.0, {2, 5});
    selectRow(2);
    press("Play");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitReady());
    expectStoppedLook();
    EXPECT_EQ(grid()->SelectedRow(), 5);
    EXPECT_FALSE(QTest::qWaitFor([&] { return playing(); }, 400)); // nothing starts playing

    // The last row: no row after it.
    press("Play");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(grid()->SelectedRow(), 5);

    // With the setting off the selection stays.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bGoToNextItem = false; });
    selectRow(2);
    press("Play");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(grid()->SelectedRow(), 2);
}

// A file of at most half a second rounds to no length: the slider still gets a maximum of 1.
TEST_F(PlayerWindowTest, ShortFileGivesTheSliderAMaximumOfOne)
{
    REQUIRE_SOUND_SERVER();
    listOf(1, 0.4, {1});
    selectRow(1);
    press("Play");
    ASSERT_TRUE(playing());
    EXPECT_EQ(slider()->Max(), 1);
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:00");
    ASSERT_TRUE(waitReady());
    expectStoppedLook();
}

// An MP3 cut in the middle still has a header that counts the whole file: the player's length is
// the one the grid shows and a decode gives, before playing and while playing.
TEST_F(PlayerWindowTest, ACutMp3ShowsTheLengthItHolds)
{
    REQUIRE_SOUND_SERVER();
    const QString whole = audiotest::makeTone(media + "whole.mp3", 12.0, 44100, 1);
    ASSERT_FALSE(whole.isEmpty());
    const QByteArray bytes = audiotest::readFile(whole);
    const QString cut = audiotest::writeFile(media + "cut.mp3", bytes.left(bytes.size() / 2));
    ASSERT_FALSE(cut.isEmpty());
    // The header still counts 12 s; the frames present decode to 6.
    ASSERT_NEAR(audiotest::probe(cut)["duration"].toDouble(), 12.0, 0.2);
    ASSERT_NEAR(audiotest::decodedSamples(cut) / 44100.0, 6.0, 0.1);
    liststest::writeAll(listFile(), fileOf({record("1", "cut", cut)}));
    openList();
    selectRow(1);
    EXPECT_EQ(rows().text(1, ciTime), "00:00:06");

    clickMark(1);
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:06");
    press("Play");
    ASSERT_TRUE(playing()) << status().toStdString();
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:06");
    EXPECT_EQ(slider()->Max(), 6);
}

// A command stops the preview the way Stop does: the end that follows never moves the selection
// (a removal would otherwise take another row).
TEST_F(PlayerWindowTest, ACommandStopsThePreviewWithoutMovingOn)
{
    REQUIRE_SOUND_SERVER();
    listOf(3, 4.0, {1, 2, 3});
    selectRow(1);
    press("Play");
    ASSERT_TRUE(playing());
    clickPanel("Main");
    EXPECT_FALSE(playing());
    ASSERT_TRUE(waitReady());
    expectStoppedLook();
    EXPECT_EQ(grid()->SelectedRow(), 1);
}

// Play while an item plays stops it, and 200 ms later the row selected then plays from its start.
TEST_F(PlayerWindowTest, PlayWhilePlayingRestartsWithTheSelectedRow)
{
    REQUIRE_SOUND_SERVER();
    listOf(3, 4.0, {1, 2, 3});
    selectRow(1);
    press("Play");
    ASSERT_TRUE(playing());
    selectRow(3);
    press("Play");
    EXPECT_FALSE(playing());
    EXPECT_TRUE(testwidgets::child<QTimer>(main, "tmrPlayer")->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(); }, kPlayBudgetMs));
    EXPECT_FALSE(testwidgets::child<QTimer>(main, "tmrPlayer")->isActive());
    EXPECT_EQ(boldRows(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(status(), "Playing");
    EXPECT_LT(testwidgets::child<cPlayer>(main, "cPlayer1")->Position(), 1.0);
}

// Dragging the slider seeks while playing; while stopped the thumb stays where it was dropped.
TEST_F(PlayerWindowTest, SliderSeeksWhilePlaying)
{
    REQUIRE_SOUND_SERVER();
    listOf(1, 6.0, {1});
    selectRow(1);
    press("Play");
    ASSERT_TRUE(playing());
    press("Stop");
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(slider()->Max(), 6);
    slider()->Value(3);
    emit slider()->SlideEnd();
    EXPECT_EQ(slider()->Value(), 3);
    EXPECT_FALSE(playing());
    press("Play");
    ASSERT_TRUE(playing());
    emit slider()->SlideStart();
    EXPECT_FALSE(testwidgets::child<QTimer>(main, "tmSlider")->isActive());
    slider()->Value(4);
    emit slider()->SlideEnd();
    EXPECT_TRUE(testwidgets::child<QTimer>(main, "tmSlider")->isActive());
    EXPECT_GE(testwidgets::child<cPlayer>(main, "cPlayer1")->Position(), 4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("lblCurrentPositionSec") == "0:00:05"; },
                                kPlayBudgetMs));
}

// A row whose file is gone: the message names it, the list is read again, nothing plays.
TEST_F(PlayerWindowQuietTest, MissingFileIsReportedAndTheListReloaded)
{
    listOf(2, 0.5, {1, 2});
    const QString gone = rows().text(2, ciFile);
    ASSERT_TRUE(QFile::remove(gone));
    // The file on disk changed meanwhile: what the grid shows next comes from it.
    liststest::writeAll(listFile(),
                        fileOf({record("1", "t1", rows().text(1, ciFile)), record("1", "t2", gone),
                                record("0", "t3", tone("t3.wav", 0.5))}));
    selectRow(2);
    press("Play");
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, gone + " is not existed.");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    waitLoaded();
    // Read again from the file, which leaves out the row whose file is gone and says so.
    EXPECT_EQ(column(ciItemName), (QStringList{"t1", "t3"}));
    EXPECT_FALSE(playing());
    EXPECT_EQ(status(), "1 not found");
}

// "Pause" pressed while nothing plays springs back; Play on an empty list does nothing. A click
// at the left edge of a row shows the row's length without playing it.
TEST_F(PlayerWindowQuietTest, ButtonsWithNothingToPlay)
{
    listOf(2, 2.6, {1});
    press("Pause");
    EXPECT_FALSE(buttons()->ButtonChecked("Pause"));
    EXPECT_FALSE(playing());

    clickMark(2);
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:03");
    EXPECT_EQ(label("lblCurrentPositionSec"), "0:00:00");

    liststest::writeAll(listFile("Empty.flst"), QByteArray());
    openList("Empty.flst");
    press("Play");
    EXPECT_FALSE(playing());
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// The arrow beside Play opens the Player popup; its "System Player" hands the selected item's
// file to the desktop. With no rows it opens nothing.
TEST_F(PlayerWindowQuietTest, SystemPlayerOpensTheSelectedItemFromThePlayArrow)
{
    listOf(2, 0.5, {});
    selectRow(2);
    QToolButton* play = buttons()->Button(buttons()->ButtonIndex("Play"));
    ASSERT_NE(play, nullptr);
    QStyleOptionToolButton option;
    option.initFrom(play);
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    const QRect arrow = play->style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                      QStyle::SC_ToolButtonMenu, play);
    ASSERT_TRUE(arrow.isValid());
    QTest::mousePress(play, Qt::LeftButton, {}, arrow.center());
    QTest::mouseRelease(play, Qt::LeftButton, {}, arrow.center());
    QMenu* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    QAction* system = menu().Action(menu().IndexForKey("Open Default Player"));
    ASSERT_TRUE(popup->actions().contains(system));
    EXPECT_EQ(system->text().trimmed(), "System Player");
    popup->hide();
    EXPECT_FALSE(playing());
    system->trigger();
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(rows().text(2, ciFile)).toString()});

    liststest::writeAll(listFile("Empty.flst"), QByteArray());
    openList("Empty.flst");
    system->trigger();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// Without any sound server (its own CTest entry, PULSE_SERVER at a socket that does not exist):
// the player's report stands in the status text, nothing else changes, nothing hangs.
TEST_F(PlayerWindowQuietTest, WithoutServerPlayReportsTheError)
{
    const QByteArray address = qgetenv("PULSE_SERVER");
    if (!address.startsWith("unix:") || QFileInfo::exists(QString::fromLocal8Bit(address.mid(5))))
        GTEST_SKIP() << "runs as its own CTest entry, with PULSE_SERVER at a missing socket";
    listOf(2, 2.0, {1, 2});
    selectRow(1);
    QElapsedTimer clock;
    clock.start();
    press("Play");
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(playing());
    EXPECT_TRUE(status().startsWith("Cannot play: no sound output.")) << status().toStdString();
    EXPECT_EQ(boldRows(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(cTreeView::PlayingMark(node()));
    EXPECT_FALSE(testwidgets::child<QTimer>(main, "tmSlider")->isActive());
    EXPECT_TRUE(presenter().messages.isEmpty());
    // The report stays: the wait would end early if the status changed.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !status().startsWith("Cannot play"); }, 300));
    EXPECT_TRUE(status().startsWith("Cannot play"));
}
