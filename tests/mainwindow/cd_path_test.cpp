// The CD path through the main window with the ripper offered: a disc image listed as a drive,
// opened by a click on its node with the CD-database lookup run by itself (against the test
// CDDB server), then "Audio CD Ripper" on that node ripping the marked tracks into files named
// after the database's titles. Also the drive node's rename and the ripper started off a drive.

#include "FormatFilters.h"
#include "ListsWindowFixture.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "Widgets.h"
#include "cd_support.h"
#include "cddb_support.h"
#include "mainwindow/MainWindowParts.h"

#include "components/audio/AudioTags.h"
#include "components/cd/CdDrives.h"
#include "core/FileFunctions.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ListNodes.h"
#include "itemlists/frmDirProperties.h"
#include "mainwindow/frmFreeDB.h"
#include "platform/PerUserSettings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmCDRipper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>

using mwtest::ListsWindowTest;

namespace {

const QString kArtist = QStringLiteral("Группа Тест");
const QString kAlbum = QStringLiteral("Альбом «Ёлка»");

class CDPathTest : public ListsWindowTest {
protected:
    // The ripper switch decides the menus and the tree the window builds when it loads.
    void beforeLoad() override { g_lShowAudioCDRipper = 1; }
    void SetUp() override
    {
        m_autoFreeDB = appSettings().general.bAutoFreeDB;
        ListsWindowTest::SetUp();
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = true; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 44100; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 1; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
        setEndOfJobActions(&actions);
        // MP3 files are tagged by our own ID3 writer, as the program sets it up at start-up.
        setMp3TagWriter(WriteId3Tags);
        m_tools.Register(kCDRipperTool);
        setToolDialogServices(&m_tools);
        // A disc in the first drive that is not the one looked at: whatever reads the first
        // drive instead of the node's reads the wrong disc.
        m_decoy = cdtest::makeDisc(m_dir.path(), "decoy", {{300, true, 200, 200}});
        m_disc = cdtest::makeDisc(
            m_dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}});
        cddrives::addImage(m_decoy.cue);
        m_drive = cddrives::addImage(m_disc.cue);
        ASSERT_GT(m_drive, 0);
        m_server = std::make_unique<cdtest::CddbServer>("exact", m_dir.path() + "/cddb.log");
        ASSERT_GT(m_server->port(), 0);
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerHost", "127.0.0.1");
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort",
                              QString::number(m_server->port()));
        presenter().onModal = [this](QDialog* d) { return modal(d); };
    }
    void TearDown() override
    {
        presenter().onModal = nullptr;
        setToolDialogServices(nullptr);
        setEndOfJobActions(nullptr);
        setMp3TagWriter(nullptr);
        cddrives::removeImage(m_disc.cue);
        cddrives::removeImage(m_decoy.cue);
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = m_autoFreeDB; });
        ListsWindowTest::TearDown();
    }

    // The modal shows of the path: the database window runs until it hides or goes; the ripper
    // is shown to the test's user, then closed with its Exit button.
    int modal(QDialog* d)
    {
        shownWindows << d->objectName();
        d->show();
        if (d->objectName() == QLatin1String("frmFreeDB")) {
            runUntilHidden(d);
            return 0;
        }
        if (auto* ripper = dynamic_cast<frmCDRipper*>(d); ripper && ripperUser)
            ripperUser(ripper);
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
        return d->result();
    }

    QString driveName() const { return cddrives::list().value(m_drive).name(); }
    QTreeWidgetItem* driveNode() { return tree()->NodeByKey(CDNodeKey(driveName())); }
    // The drive's node clicked as the user clicks it: the tracks load and the lookup runs.
    void openDisc()
    {
        main->setTree();
        clickNode(driveNode());
    }

    RecordingActions actions;
    ToolDialogLauncher m_tools;
    cdtest::Disc m_decoy;
    cdtest::Disc m_disc;
    int m_drive = -1;
    std::unique_ptr<cdtest::CddbServer> m_server;
    bool m_autoFreeDB = false;
    QStringList shownWindows;
    std::function<void(frmCDRipper*)> ripperUser;
    mwtest::SwitchScope m_switches;
};

// A click on the drive loads the tracks and, with the lookup on, the database names the rows and
// the node. "Rename Items List" then renames the drive's node in the properties window, touching
// no file.
TEST_F(CDPathTest, OpeningTheDriveNamesTracksAndNodeFromTheDatabase)
{
    openDisc();
    QTreeWidgetItem* node = driveNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(mainparts::tree(main)->SelectedItem(), node);
    EXPECT_EQ(shownWindows, QStringList{"frmFreeDB"});
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(column(ciItemName), (QStringList{"Up/Down ../../etc.cda", "Zweite Spur.cda",
                                               QStringLiteral("第三の曲.cda")}));
    EXPECT_EQ(column(ciTagArtist), (QStringList{kArtist, QStringLiteral("Gäste"), kArtist}));
    EXPECT_EQ(column(ciTagAlbum), QStringList(3, kAlbum));
    // The rows are still the tracks of the node's drive, all marked.
    const QString letter = driveName().left(2);
    EXPECT_EQ(column(ciFile), (QStringList{letter + "/Track01.cda", letter + "/Track02.cda",
                                           letter + "/Track03.cda"}));
    EXPECT_EQ(column(ciTime), (QStringList{"00:00:02", "00:00:02", "00:00:05"}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(rows().image(r, ciInc), kImageMarked) << r;
    const QString caption = kArtist + " - " + kAlbum;
    EXPECT_EQ(node->text(0), caption);
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), caption);
    EXPECT_EQ(main->FreeDBWindow(), nullptr);
    EXPECT_FALSE(testwidgets::child<QProgressBar>(main, "prgStatus")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(main->findChild<QTimer*>("tmrCDs")->isActive());
    // The lookup was for the three tracks of this disc, not the decoy's one.
    const QStringList got = m_server->received();
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const QString& l) {
        return l.contains(QRegularExpression("^cddb query [0-9a-f]{8} 3 "));
    })) << got.join(" | ").toStdString();

    const QStringList listFiles = QDir(lists).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    run("Rename Items List");
    frmDirProperties* dialog = frmDirProperties::current();
    ASSERT_NE(dialog, nullptr);
    auto* name = testwidgets::child<QLineEdit>(dialog, "txtFolderName");
    EXPECT_EQ(name->text(), caption);
    EXPECT_EQ(testwidgets::child<QPlainTextEdit>(dialog, "txtPath")->toPlainText(),
              CDNodeKey(driveName()));
    name->setText("Live Recording");
    QTest::mouseClick(testwidgets::child<QPushButton>(dialog, "cmdOk"), Qt::LeftButton);
    EXPECT_EQ(node->text(0), "Live Recording");
    EXPECT_EQ(testwidgets::child<QLabel>(main, "lblListName")->text(), "Live Recording");
    EXPECT_EQ(cTreeView::Key(node), CDNodeKey(driveName()));
    EXPECT_EQ(QDir(lists).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), listFiles);
    QTRY_COMPARE(frmDirProperties::current(), nullptr);
}

// "Audio CD Ripper" on the named drive: the window rips the node's disc, every track listed with
// its mark, and writes the marked ones under the disc's name in files named after the titles
// (by "[item_name]" and by the opening pattern's "[file_name]"), tagged with what the database
// gave; a title holding "/" makes no folder.
TEST_F(CDPathTest, TheRipperWritesTheMarkedTracksNamedAfterTheDatabase)
{
    openDisc();
    ASSERT_EQ(rows().Rows(), 3);
    clickMark(2);
    ASSERT_EQ(rows().image(2, ciInc), kImageUnmarked);
    const QString caption = driveNode()->text(0);
    ASSERT_EQ(caption, kArtist + " - " + kAlbum);
    const QString out = m_dir.path() + "/out/";
    QDir().mkpath(out);

    // The main grid, found before the ripper's own grid stands among the window's children.
    const ItemsListModel& mainRows = rows();
    QStringList log;
    QString folder;
    ripperUser = [&](frmCDRipper* d) {
        auto* devices = testwidgets::child<QComboBox>(d, "cboDevices");
        EXPECT_EQ(devices->currentIndex(), m_drive);
        EXPECT_EQ(devices->currentText(), driveName());
        EXPECT_FALSE(devices->isEnabled());
        EXPECT_FALSE(testwidgets::child<QPushButton>(d, "cmdOpenCD")->isEnabled());
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCDStatus")->text(), "OK: 3 CDA tracks");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(),
                  "2 items to convert.");
        ItemsListModel& ripRows = d->Rows();
        ASSERT_EQ(ripRows.Rows(), 3);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(ripRows.text(r, ciItemName), mainRows.text(r, ciItemName)) << r;
            EXPECT_EQ(ripRows.image(r, ciInc), mainRows.image(r, ciInc)) << r;
        }
        folder = testwidgets::child<QLineEdit>(d, "txtUndeForlder")->text();
        EXPECT_EQ(folder, MakeSafeFileName(caption));
        testwidgets::child<QCheckBox>(d, "chkCreateSubFolder")->setChecked(true);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
        auto* patterns = testwidgets::child<QComboBox>(d, "cboFileName");
        patterns->addItem("[123] [item_name].[dest_extension]");
        patterns->setCurrentIndex(patterns->count() - 1);
        auto* rip = testwidgets::child<QPushButton>(d, "cmdConvert");
        // A lossless job, then an MP3 job in the same window with the pattern the window opens
        // with ("[file_name].[source_extension].[dest_extension]").
        const int custom = patterns->currentIndex();
        for (const QString& format : {kWav, kMp3}) {
            testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(format);
            patterns->setCurrentIndex(format == kWav ? custom : 1);
            QTest::mouseClick(rip, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return rip->isEnabled(); }, 60000));
            EXPECT_FALSE(d->ItemFailed());
        }
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
        log.removeAll(QString());
    };
    run("Audio CD Ripper");

    EXPECT_EQ(shownWindows, (QStringList{"frmFreeDB", "frmCDRipper"}));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    const QStringList job{"Preparing to rip: 3 tracks.",  "Destination format: WAV",
                          "Start to rip: Track01.cda...", "Done.",
                          "Start to rip: Track03.cda...", "Done."};
    QStringList mp3Job = job;
    mp3Job[1] = "Destination format: MP3";
    EXPECT_EQ(log, job + mp3Job);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.contains('/'));
    // Only the disc's folder in the destination, and in it only the two files: the title's
    // slashes became dashes.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{folder});
    const QString discFolder = out + folder + "/";
    const QString first = QStringLiteral("1 Up-Down ..-..-etc.cda.wav");
    const QString third = QStringLiteral("3 第三の曲.cda.wav");
    // The MP3 files are named by "[file_name]", which for a track is its title.
    const QString thirdMp3 = QStringLiteral("第三の曲.cda.mp3");
    QStringList files =
        QDir(discFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(files.size(), 4) << files.join(" | ").toStdString();
    EXPECT_TRUE(files.removeOne(first));
    EXPECT_TRUE(files.removeOne(third));
    EXPECT_TRUE(files.removeOne(thirdMp3));
    ASSERT_EQ(files.size(), 1);
    const QString firstMp3 = files[0];
    EXPECT_TRUE(firstMp3.startsWith("Up-Down ") && firstMp3.endsWith("-etc.cda.mp3"))
        << firstMp3.toStdString();
    const struct {
        QString file;
        int track;
        double seconds;
    } ripped[] = {{first, 1, 150 / 75.0}, {third, 3, 338 / 75.0}};
    for (const auto& r : ripped) {
        SCOPED_TRACE(r.file.toStdString());
        const QJsonObject p = audiotest::probe(discFolder + r.file);
        EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
        EXPECT_EQ(p["sample_rate"].toInt(), 44100);
        EXPECT_EQ(p["channels"].toInt(), 2);
        EXPECT_NEAR(p["duration"].toDouble(), r.seconds, 0.01);
        const QByteArray samples = cdtest::decodedCdSamples(discFolder + r.file);
        EXPECT_TRUE(samples == m_disc.trackBytes[size_t(r.track - 1)]) << samples.size();
    }
    // The MP3 files carry what the database gave the rows: artist, album, title, track number,
    // year and genre.
    const struct {
        QString file;
        double seconds;
        QString track;
        QString title;
    } encoded[] = {{firstMp3, 150 / 75.0, "1", "Up/Down ../../etc"},
                   {thirdMp3, 338 / 75.0, "3", QStringLiteral("第三の曲")}};
    for (const auto& e : encoded) {
        SCOPED_TRACE(e.file.toStdString());
        const QJsonObject p = audiotest::probe(discFolder + e.file);
        EXPECT_EQ(p["codec_name"].toString(), "mp3");
        EXPECT_NEAR(p["duration"].toDouble(), e.seconds, 0.1);
        const QJsonObject tags = p["tags"].toObject();
        EXPECT_EQ(tags["artist"].toString(), kArtist);
        EXPECT_EQ(tags["album"].toString(), kAlbum);
        EXPECT_EQ(tags["track"].toString(), e.track);
        EXPECT_EQ(tags["title"].toString(), e.title);
        EXPECT_EQ(tags["date"].toString(), "2001");
        EXPECT_EQ(tags["genre"].toString(), "Test");
    }
}

// Started on a list, the ripper asks for a drive and opens the first one; no window opens.
TEST_F(CDPathTest, TheRipperOffADriveOpensTheFirstDrive)
{
    Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = false; });
    QFile(listFile()).open(QIODevice::WriteOnly);
    openList();
    mainparts::audioCDsNode(main)->setExpanded(false);
    run("Audio CD Ripper");
    EXPECT_EQ(messageTexts(),
              QStringList{"Select the the Audio CD device to rip from." + QString(40, ' ')});
    EXPECT_TRUE(shownWindows.isEmpty());
    EXPECT_TRUE(mainparts::audioCDsNode(main)->isExpanded());
    ASSERT_GT(mainparts::audioCDsNode(main)->childCount(), 0);
    EXPECT_EQ(mainparts::tree(main)->SelectedItem(), mainparts::audioCDsNode(main)->child(0));
    EXPECT_EQ(column(ciItemName), QStringList{"Track01.cda"});
}

} // namespace
