// The CD-database window run from the main window's "FreeDB" command against the test CDDB server:
// the answer named into the track rows and the drive's node, the ways the window ends, and titles
// that must not become paths when the tracks are later named as files.

#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "cd_support.h"
#include "cddb_support.h"
#include "mainwindow/MainWindowParts.h"

#include "components/cGrid.h"
#include "components/cTreeView.h"
#include "components/cd/CdDrives.h"
#include "components/cd/cFreeDB.h"
#include "core/AppModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/frmFreeDB.h"
#include "mainwindow/frmMain.h"
#include "platform/PerUserSettings.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>
#include <memory>

using cdtest::CddbServer;

namespace {

const QString kLookupArtist = QStringLiteral("Группа Тест");
const QString kLookupAlbum = QStringLiteral("Альбом «Ёлка»");
const QString kNoConnection = QStringLiteral(
    "There is no internet connection.\r\n\r\nGetting the information about the Audio CD (using "
    "the 'FreeDB') has failed.");

class FreeDBWindowTest : public mwtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        g_lShowAudioCDRipper = 1;
        ASSERT_TRUE(m_dir.isValid());
        // The three tracks the test server's entry names.
        m_disc = cdtest::makeDisc(
            m_dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}});
        const int index = cddrives::addImage(m_disc.cue);
        const CdDrive drive = cddrives::list().value(index);
        ASSERT_FALSE(drive.letter.isEmpty());
        // The drive's node selected and its tracks shown, as loading the audio CD leaves them.
        node = mainparts::tree(main)->AddNode(nullptr, CDNodeKey(drive.name()), drive.letter, 0, 0);
        mainparts::tree(main)->Select(node);
        testwidgets::child<QLabel>(main, "lblListName")->setText(node->text(0));
        presenter().onModal = [this](QDialog* dialog) { return showUntilGone(dialog); };
    }
    void TearDown() override
    {
        presenter().onModal = nullptr;
        g_lShowAudioCDRipper = 0;
        cddrives::removeImage(m_disc.cue);
        MainWindowTest::TearDown();
    }

    // Track rows as the CD list holds them: track n in row n.
    void showTracks(int count)
    {
        QVector<ListItem> rows;
        for (int n = 1; n <= count; ++n) {
            ListItem row;
            row.setText(ciItemName, QStringLiteral("Track%1.cda").arg(n, 2, 10, QLatin1Char('0')));
            row.setText(ciTagArtist, QStringLiteral("Unknown"));
            row.setText(ciTagAlbum, QStringLiteral("Unknown"));
            row.setText(ciTagTitle, QStringLiteral("Track %1").arg(n));
            rows += row;
        }
        mainparts::rows(main).setListPath(QString());
        mainparts::rows(main).setRows(rows);
    }
    void useServer(int port)
    {
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerHost", "127.0.0.1");
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort", QString::number(port));
    }
    // The modal show: the window is shown and the events run until it hides or goes.
    int showUntilGone(QDialog* dialog)
    {
        const QPointer<QDialog> shown(dialog);
        dialog->show();
        if (whileShown)
            QTimer::singleShot(500, dialog, [this, dialog] { whileShown(dialog); });
        QElapsedTimer clock;
        clock.start();
        while (shown && shown->isVisible() && clock.elapsed() < 60000)
            QTest::qWait(20);
        modalMs = clock.elapsed();
        return 0;
    }
    static void waitGone(const QPointer<frmFreeDB>& window)
    {
        QElapsedTimer clock;
        clock.start();
        while (window && clock.elapsed() < 10000) {
            QTest::qWait(50);
        }
    }
    QString cell(int row, int column) const { return mainparts::rows(main).text(row, column); }
    QStringList itemNames() const
    {
        QStringList names;
        for (int row = 1; row <= mainparts::rows(main).Rows(); ++row)
            names << cell(row, ciItemName);
        return names;
    }
    frmFreeDB* loadedWindow() { return main->LoadFreeDBWindow(); }
    QString log(const char* mode) const { return m_dir.path() + "/" + mode + ".log"; }

    QTemporaryDir m_dir;
    cdtest::Disc m_disc;
    QTreeWidgetItem* node = nullptr;
    qint64 modalMs = 0;
    // What the user does half a second into the modal show.
    std::function<void(QDialog*)> whileShown;
};

TEST_F(FreeDBWindowTest, AFullAnswerNamesEveryTrackAndTheDrive)
{
    CddbServer server("exact", log("exact"));
    ASSERT_GT(server.port(), 0);
    useServer(server.port());
    showTracks(3);
    main->FreeDBCommand();

    EXPECT_EQ(presenter().modalCount, 1);
    EXPECT_TRUE(presenter().messages.isEmpty()) << presenter().messages.value(0).text.toStdString();
    EXPECT_EQ(itemNames(), (QStringList{"Up/Down ../../etc.cda", "Zweite Spur.cda",
                                        QStringLiteral("第三の曲.cda")}));
    // A track without an artist of its own carries the disc's; every row the album, the disc's
    // year and genre, and its own title and number in the tags.
    const QStringList artists{kLookupArtist, QStringLiteral("Gäste"), kLookupArtist};
    const QStringList titles{"Up/Down ../../etc", "Zweite Spur", QStringLiteral("第三の曲")};
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, ciTagArtist), artists[row - 1]);
        EXPECT_EQ(cell(row, ciTagAlbum), kLookupAlbum);
        EXPECT_EQ(cell(row, ciTagTitle), titles[row - 1]);
        EXPECT_EQ(cell(row, ciTagTrack), QString::number(row));
        EXPECT_EQ(cell(row, ciTagYear), "2001");
        EXPECT_EQ(cell(row, ciTagGen), "Test");
    }
    EXPECT_EQ(node->text(0), kLookupArtist + " - " + kLookupAlbum);
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), node->text(0));
    EXPECT_EQ(mainparts::tree(main)->SelectedItem(), node);
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    EXPECT_NE(main->cursor().shape(), Qt::WaitCursor);

    // The greeting names our user and client; the lookup is for the disc in the node's drive.
    const QStringList got = server.received();
    const auto hello = std::find_if(got.begin(), got.end(), [](const QString& l) {
        return l.startsWith("cddb hello clsCDDB ");
    });
    ASSERT_NE(hello, got.end()) << got.join(" | ").toStdString();
    EXPECT_TRUE(hello->endsWith(" clsCDDB v0.5")) << hello->toStdString();
    EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                            [](const QString& l) { return l.startsWith("cddb query "); }));
}

// A title holding a folder separator or naming a folder stays in the item name as the database
// gave it, and the ripper's file name made from it stays inside the destination folder.
TEST_F(FreeDBWindowTest, TitlesNeverBecomePathsWhenTracksAreNamedAsFiles)
{
    showTracks(6);
    frmFreeDB* window = loadedWindow();
    const QString titles[] = {"Up/Down ../../etc", "..", ".", "", "/", QStringLiteral("a\\b/c")};
    for (int n = 1; n <= 5; ++n)
        window->cFreeDB1_TrackInfo(kLookupArtist, int16_t(n), titles[n - 1]);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(titles[n - 1].toStdString());
        EXPECT_EQ(cell(n, ciItemName), titles[n - 1] + ".cda");
        for (const char* pattern :
             {"[item_name]", "[item_name].[dest_extension]", "[123] [item_name]"}) {
            const QString name = RowFileName(mainparts::rows(main), n, pattern, "MP3 - Layer 3");
            EXPECT_TRUE(IsUsableOutputName(name)) << pattern << ": " << name.toStdString();
            EXPECT_FALSE(name.contains('/')) << name.toStdString();
        }
    }
    EXPECT_NE(main->FreeDBWindow(), nullptr);
}

TEST_F(FreeDBWindowTest, AShortAnswerRenamesNothingAndTheHiddenWindowServesTheNextLookup)
{
    CddbServer server("exact", log("exact"));
    useServer(server.port());
    showTracks(4);
    const QString caption = node->text(0);
    main->FreeDBCommand();

    EXPECT_EQ(presenter().modalCount, 1);
    EXPECT_EQ(cell(3, ciItemName), QStringLiteral("第三の曲.cda"));
    EXPECT_EQ(cell(4, ciItemName), "Track04.cda");
    EXPECT_EQ(cell(4, ciTagAlbum), "Unknown");
    EXPECT_EQ(node->text(0), caption);
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), caption);
    // Hidden at the query's end, still loaded, its labels holding the disc.
    const QPointer<frmFreeDB> window = main->FreeDBWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->lblArtist->text(), kLookupArtist);
    EXPECT_EQ(window->lblAlbumName->text(), kLookupAlbum);
    EXPECT_TRUE(window->lblCurrentTrack->text().startsWith("FreeDB State:"))
        << window->lblCurrentTrack->text().toStdString();

    showTracks(3);
    main->FreeDBCommand();
    EXPECT_EQ(presenter().modalCount, 2);
    EXPECT_EQ(node->text(0), kLookupArtist + " - " + kLookupAlbum);
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), node->text(0));
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    // Unloaded, the window goes once its component has wound the lookup up.
    waitGone(window);
    EXPECT_TRUE(window.isNull());
}

// The component's errors: shown in the status label and a warning box; a failure ends the
// window, "no match" leaves it to the query's end.
TEST_F(FreeDBWindowTest, ErrorsAreShownAndOnlyAFailureEndsTheWindow)
{
    const struct {
        const char* mode;
        int code;
        bool loadedAfter;
    } cases[] = {{"nomatch", fdbNoMatch, true}, {"garbage", fdbFailed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        presenter().reset();
        presenter().onModal = [this](QDialog* dialog) { return showUntilGone(dialog); };
        delete main->FreeDBWindow();
        CddbServer server(c.mode, log(c.mode));
        useServer(server.port());
        showTracks(3);
        main->FreeDBCommand();

        EXPECT_EQ(presenter().modalCount, 1);
        ASSERT_EQ(presenter().messages.size(), 1);
        const QString text = presenter().messages[0].text;
        EXPECT_TRUE(text.endsWith(QStringLiteral("(%1)").arg(c.code))) << text.toStdString();
        EXPECT_FALSE(text.endsWith(QStringLiteral(" (%1)").arg(c.code))) << text.toStdString();
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbExclamation);
        EXPECT_EQ(presenter().messages[0].title, platform::applicationTitle());
        EXPECT_EQ(main->FreeDBWindow() == nullptr, !c.loadedAfter);
        if (c.loadedAfter) {
            EXPECT_FALSE(main->FreeDBWindow()->isVisible());
            EXPECT_EQ(main->FreeDBWindow()->lblCurrentTrack->text(), text);
        }
        EXPECT_EQ(itemNames(), (QStringList{"Track01.cda", "Track02.cda", "Track03.cda"}));
        EXPECT_FALSE(node->text(0).contains(" - "));
    }
}

// A server that cannot be reached is said before anything is shown; one that never answers ends
// the lookup within the time-out.
TEST_F(FreeDBWindowTest, AnUnreachableOrSilentServerEndsWithinTheTimeOut)
{
    showTracks(3);
    useServer(cdtest::freePort());
    QElapsedTimer clock;
    clock.start();
    main->FreeDBCommand();
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(presenter().modalCount, 0);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, kNoConnection);
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    EXPECT_NE(main->cursor().shape(), Qt::WaitCursor);

    presenter().reset();
    presenter().onModal = [this](QDialog* dialog) { return showUntilGone(dialog); };
    CddbServer server("silent", log("silent"));
    useServer(server.port());
    // The greeting is the one wait: the time-out (2 s here, 20 s as shipped) and a little.
    ASSERT_EQ(frmFreeDB::LookupTimeout(), 20);
    frmFreeDB::SetLookupTimeout(2);
    main->FreeDBCommand();
    frmFreeDB::SetLookupTimeout(20);
    EXPECT_EQ(presenter().modalCount, 1);
    EXPECT_GE(modalMs, 1000);
    EXPECT_LT(modalMs, 7000);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages[0].text.contains("127.0.0.1"))
        << presenter().messages[0].text.toStdString();
    EXPECT_TRUE(presenter().messages[0].text.endsWith("(2)"));
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    EXPECT_EQ(itemNames(), (QStringList{"Track01.cda", "Track02.cda", "Track03.cda"}));
}

// Abort while the server keeps the lookup waiting: the window goes at once and nothing waits for
// the dropped lookup on the way; the window itself goes once that lookup has ended.
TEST_F(FreeDBWindowTest, AbortDuringAWaitEndsTheWindowAtOnce)
{
    showTracks(3);
    QPointer<frmFreeDB> window;
    {
        CddbServer server("silent", log("silent"));
        useServer(server.port());
        whileShown = [&window](QDialog* dialog) {
            window = static_cast<frmFreeDB*>(dialog);
            window->cmdAbort->click();
        };
        main->FreeDBCommand();
        EXPECT_LT(modalMs, 3000);
        EXPECT_EQ(main->FreeDBWindow(), nullptr);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_LT(clock.elapsed(), 3000);
    }
    // The server gone, the dropped lookup fails at once and nothing of it is shown.
    waitGone(window);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(itemNames(), (QStringList{"Track01.cda", "Track02.cda", "Track03.cda"}));
}

// Events the window gets without a lookup of its own: a track for an empty grid or past the
// rows changes nothing; the state has its prefix; Abort ends the window.
TEST_F(FreeDBWindowTest, EventsOutsideTheRowsChangeNothing)
{
    frmFreeDB* window = loadedWindow();
    EXPECT_EQ(window->lblArtist->text(), "Album Name");
    EXPECT_EQ(window->lblAlbumName->text(), "Album Name");
    EXPECT_EQ(window->lblCurrentTrack->text(), "Ready.");
    EXPECT_EQ(window->cmdAbort->text(), "Abort");
    EXPECT_EQ(window->lblTitle->text(), "FreeDB");
    EXPECT_EQ(window->windowTitle(), "FreeDB");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(QColorToVbColor(window->picTitle->palette().color(QPalette::Window)),
              appSettings().general.lAppColor);
    EXPECT_EQ(QColorToVbColor(window->lblTitle->palette().color(QPalette::WindowText)),
              appSettings().general.lTextColor);
    EXPECT_EQ(QColorToVbColor(window->prgCurrnet->palette().color(QPalette::Highlight)),
              appSettings().general.lAppColor);
    const QString caption = node->text(0);

    mainparts::rows(main).Clear();
    window->cFreeDB1_TrackInfo(kLookupArtist, 0, "Nothing");
    window->cFreeDB1_TrackInfo(kLookupArtist, 1, "Nothing");
    EXPECT_EQ(mainparts::rows(main).Rows(), 0);
    showTracks(2);
    window->cFreeDB1_TrackInfo(kLookupArtist, 7, "Nothing");
    window->cFreeDB1_TrackInfo(kLookupArtist, -1, "Nothing");
    EXPECT_EQ(itemNames(), (QStringList{"Track01.cda", "Track02.cda"}));
    EXPECT_EQ(node->text(0), caption);
    // Before the disc's title came, the album is the label as it stands.
    window->cFreeDB1_TrackInfo(kLookupArtist, 1, "First");
    EXPECT_EQ(cell(1, ciTagAlbum), "Album Name");
    EXPECT_NE(main->FreeDBWindow(), nullptr);

    window->cFreeDB1_State("Reading");
    EXPECT_EQ(window->lblCurrentTrack->text(), "FreeDB State:Reading");
    window->cmdAbort->click();
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    EXPECT_TRUE(presenter().messages.isEmpty());
}

} // namespace
