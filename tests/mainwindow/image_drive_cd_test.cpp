// The audio CDs the image drive wrote, read back through the main window on a machine without a
// CD drive: a BIN/CUE pair burned by the program's own audio CD burner into the images folder
// stands under "Audio CDs" as a disc, shows its tracks as a list, rips through the ripper window
// and is looked up (without a network, which fails with a word). With no disc, the commands say
// why.

#include "ListsWindowFixture.h"
#include "RecordingActions.h"
#include "Widgets.h"
#include "cd_support.h"
#include "cddb_support.h"
#include "mainwindow/MainWindowParts.h"

#include "cdwriting/ToolDescriptors.h"
#include "components/burn/cAudioBurner.h"
#include "components/cd/CdDrives.h"
#include "components/cd/cAudioCDRipper.h"
#include "core/AppModes.h"
#include "itemlists/ListNodes.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmCDRipper.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <functional>

using mwtest::ListsWindowTest;

namespace {

const QString kInsert = QStringLiteral("Insert an Audio CD to the CD drive.");
const QString kNoConnection = QStringLiteral(
    "There is no internet connection.\r\n\r\nGetting the information about the Audio CD (using "
    "the 'FreeDB') has failed.");

class ImageDriveCDTest : public ListsWindowTest {
protected:
    void beforeLoad() override { g_lShowAudioCDRipper = 1; }
    void SetUp() override
    {
        m_autoFreeDB = appSettings().general.bAutoFreeDB;
        ListsWindowTest::SetUp();
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = false; });
        // The ripper's WAV files at CD quality, to be compared with the image sample for sample.
        Settings::instance().edit([&](SettingsValues& s) {
            s.formats.lWavSampleRate = 44100;
            s.formats.lWavChannelsIndex = 1;
            s.formats.lWavBitsPerSample = 16;
        });
        m_tools.Register(kCDRipperTool);
        m_tools.Register(kAudioCDMakerTool);
        setToolDialogServices(&m_tools);
        setEndOfJobActions(&actions);
        presenter().onModal = [this](QDialog* d) {
            shownWindows << d->objectName();
            if (user)
                user(d);
            return 0;
        };
        // Nothing listens there: the lookup must fail at once, never reach out.
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerHost", "127.0.0.1");
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort",
                              QString::number(cdtest::freePort()));
    }
    void TearDown() override
    {
        presenter().onModal = nullptr;
        setEndOfJobActions(nullptr);
        setToolDialogServices(nullptr);
        if (!m_cue.isEmpty())
            cddrives::removeImage(m_cue);
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = m_autoFreeDB; });
        ListsWindowTest::TearDown();
    }

    // Burns the files to the image drive with the burner alone; the pair's .cue path.
    QString burnToImageDrive(const QString& cdName, const QStringList& files)
    {
        cAudioBurner burner;
        const QString imageDrive = burner.DriveName(burner.DriveCount()).left(1);
        for (const QString& file : files)
            EXPECT_TRUE(burner.AddFile(file)) << file.toStdString();
        burner.CdName(cdName);
        bool ended = false;
        QString error;
        QObject::connect(&burner, &cAudioBurner::Finished, [&] { ended = true; });
        QObject::connect(&burner, &cAudioBurner::Error, [&](int32_t, const QString& text) {
            ended = true;
            error = text;
        });
        burner.Burn(imageDrive, 65535);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        m_cue = burner.imageFile();
        return m_cue;
    }
    // The node of the drive that reads this image, if any.
    QTreeWidgetItem* imageNode(const QString& cue)
    {
        QTreeWidgetItem* root = mainparts::audioCDsNode(main);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")->DeviceAddress(i) ==
                cue)
                return root->child(i);
        return nullptr;
    }
    // The three commands that read a disc, each as the user starts it; the messages they gave.
    QStringList runDiscCommands()
    {
        presenter().reset();
        run("Audio CD Ripper");
        run("FreeDB");
        main->SetCommandLine("-addaudiocd");
        main->tmrCommandLine_Timer();
        return messageTexts();
    }
    // In the ripper's window: the drive it opened on and what it says of the disc, then every
    // marked track ripped to WAV into `out`, without a failure.
    static void ripToWav(QDialog* d, int device, const QString& status, const QString& out)
    {
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboDevices")->currentIndex(), device);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCDStatus")->text(), status);
        testwidgets::child<QComboBox>(d, "cboTargetFormat")
            ->setCurrentText("WAV - Waveform Audio Format (*.wav)");
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
        auto* rip = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(rip, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rip->isEnabled(); }, 60000));
        EXPECT_FALSE(static_cast<frmCDRipper*>(d)->ItemFailed());
    }
    bool insertPromptShown()
    {
        return testwidgets::child<QWidget>(main, "picEmptyMsg")->isVisible() &&
               testwidgets::child<QLabel>(main, "lblAddorDrag")->text() == kInsert;
    }

    RecordingActions actions;
    ToolDialogLauncher m_tools;
    QString m_cue;
    bool m_autoFreeDB = false;
    QStringList shownWindows;
    // What the user does in the window a command opens.
    std::function<void(QDialog*)> user;
    mwtest::SwitchScope m_switches;
};

// A pair the burner wrote is a disc under "Audio CDs": its tracks are the rows, the ripper writes
// each track sample for sample as the image holds it, and the lookup without a server says so.
TEST_F(ImageDriveCDTest, AnAudioCDBurnedToTheImageDriveIsReadAsADisc)
{
    // The Audio CD Maker burns a list of two items to the image drive, the last of its drives.
    const QStringList sources{tone("one.wav", 1.5), tone("two.wav", 0.7)};
    liststest::writeAll(listFile(),
                        liststest::fileOf({added(sources[0], "One"), added(sources[1], "Two")}));
    openList();
    user = [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(burn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return burn->isEnabled(); }, 60000));
    };
    run("Audio CD Maker");
    const QStringList cues =
        QDir(platform::ImagesFolder()).entryList({"*.cue"}, QDir::Files, QDir::Name);
    ASSERT_EQ(cues.size(), 1) << messageTexts().join(" | ").toStdString();
    m_cue = platform::ImagesFolder() + "/" + cues[0];
    const QByteArray bin = audiotest::readFile(m_cue.left(m_cue.size() - 4) + ".bin");
    ASSERT_FALSE(bin.isEmpty());

    // The disc stands after the drives once the maker has closed, as a drive of its own.
    QTreeWidgetItem* node = imageNode(m_cue);
    ASSERT_NE(node, nullptr);
    const int device = mainparts::audioCDsNode(main)->indexOfChild(node);
    EXPECT_EQ(device, mainparts::audioCDsNode(main)->childCount() - 1)
        << "the image drive comes last";
    const QString letter =
        testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")->DeviceName(device).left(2);
    EXPECT_EQ(node->text(0), letter);
    // Started again, the window finds it in the same place.
    main->setTree();
    node = imageNode(m_cue);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(mainparts::audioCDsNode(main)->indexOfChild(node), device);

    clickNode(node);
    EXPECT_EQ(column(ciItemName), (QStringList{"Track01.cda", "Track02.cda"}));
    EXPECT_EQ(column(ciFile), (QStringList{letter + "/Track01.cda", letter + "/Track02.cda"}));
    // 1.5 s and 0.7 s, each padded to whole sectors.
    EXPECT_EQ(column(ciTime), (QStringList{"00:00:02", "00:00:01"}));
    EXPECT_FALSE(insertPromptShown());

    const QString out = m_dir.path() + "/out/";
    QDir().mkpath(out);
    shownWindows.clear();
    user = [&](QDialog* d) { ripToWav(d, device, "OK: 2 CDA tracks", out); };
    run("Audio CD Ripper");
    EXPECT_EQ(shownWindows, QStringList{"frmCDRipper"});
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();

    QStringList ripped;
    QDirIterator files(out, {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        ripped << files.next();
    ripped.sort();
    ASSERT_EQ(ripped.size(), 2) << ripped.join(" | ").toStdString();
    qsizetype at = 0;
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(ripped[t].toStdString());
        const QJsonObject got = audiotest::probe(ripped[t]);
        // Within the sector of padding the disc adds to its source.
        EXPECT_NEAR(got["duration"].toDouble(), audiotest::probe(sources[t])["duration"].toDouble(),
                    1.0 / 75 + 0.002);
        const QString raw = ripped[t] + ".raw";
        audiotest::run("ffmpeg", {"-v", "error", "-y", "-i", ripped[t], "-f", "s16le", "-ar",
                                  "44100", "-ac", "2", raw});
        const QByteArray samples = audiotest::readFile(raw);
        EXPECT_EQ(samples.size() % 2352, 0);
        EXPECT_TRUE(samples == bin.mid(at, samples.size())) << "the track as the image holds it";
        at += samples.size();
    }
    EXPECT_EQ(at, bin.size()) << "the tracks together are the whole image";

    // The lookup through the window, with no server to reach.
    run("FreeDB");
    EXPECT_EQ(messageTexts(), QStringList{kNoConnection});
    EXPECT_EQ(shownWindows, QStringList{"frmCDRipper"});
    EXPECT_EQ(column(ciItemName), (QStringList{"Track01.cda", "Track02.cda"}));
}

// Thirty audio CDs in the images folder: each is named by a drive letter no other has, past "Z:"
// too, and showing, ripping and looking up a disc reads that disc and no other. Disc k holds
// 1 + (k - 1) % 8 tracks of 30 + k sectors, so every disc past "Z:" differs from the others.
TEST_F(ImageDriveCDTest, ThirtyImagesEachNamedAndReadAsItself)
{
    cdtest::CddbServer server("nomatch", m_dir.path() + "/cddb.log");
    ASSERT_GT(server.port(), 0);
    platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort", QString::number(server.port()));
    QDir().mkpath(platform::ImagesFolder());
    const auto trackCount = [](int k) { return 1 + (k - 1) % 8; };
    QStringList cues;
    for (int k = 1; k <= 30; ++k) {
        const cdtest::DiscTrack track{30 + k, true, 440, 660};
        cues << cdtest::makeDisc(platform::ImagesFolder(),
                                 QStringLiteral("disc%1").arg(k, 2, 10, QLatin1Char('0')),
                                 std::vector<cdtest::DiscTrack>(size_t(trackCount(k)), track))
                    .cue;
    }
    QFile(listFile()).open(QIODevice::WriteOnly);
    main->setTree();

    QTreeWidgetItem* root = mainparts::audioCDsNode(main);
    ASSERT_NE(root, nullptr);
    QStringList captions;
    QStringList drives;
    for (int i = 0; i < root->childCount(); ++i) {
        captions << root->child(i)->text(0);
        drives << GetCDNameNode(cTreeView::Key(root->child(i)));
    }
    EXPECT_EQ(captions, drives);
    EXPECT_EQ(QStringList(captions).removeDuplicates(), 0) << captions.join(' ').toStdString();
    for (const QString& cue : cues)
        EXPECT_NE(imageNode(QFileInfo(cue).absoluteFilePath()), nullptr) << cue.toStdString();

    for (const int k : {30, 27, 24}) {
        SCOPED_TRACE(k);
        QTreeWidgetItem* node = imageNode(QFileInfo(cues[k - 1]).absoluteFilePath());
        ASSERT_NE(node, nullptr);
        const int device = root->indexOfChild(node);
        const QString letter = node->text(0);
        const int tracks = trackCount(k);

        // Shown as a list: its own tracks, under its own letter.
        clickNode(node);
        EXPECT_EQ(rows().Rows(), tracks);
        EXPECT_EQ(column(ciFile).value(0), letter + "/Track01.cda");

        // Ripped: the ripper reads the node's drive, and each file is as long as its track.
        const QString out = m_dir.path() + QStringLiteral("/out%1/").arg(k);
        QDir().mkpath(out);
        user = [&](QDialog* d) {
            ripToWav(d, device, QStringLiteral("OK: %1 CDA tracks").arg(tracks), out);
        };
        run("Audio CD Ripper");
        QStringList ripped;
        QDirIterator files(out, {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            ripped << files.next();
        EXPECT_EQ(ripped.size(), tracks) << ripped.join(" | ").toStdString();
        for (const QString& file : ripped)
            EXPECT_NEAR(audiotest::probe(file)["duration"].toDouble(), (30 + k) / 75.0, 0.001)
                << file.toStdString();

        // Looked up: the disc the database is asked about has this disc's tracks.
        const auto queries = [&server] { return server.received().filter("cddb query "); };
        const qsizetype asked = queries().size();
        user = [&](QDialog*) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return queries().size() > asked; }, 30000));
        };
        run("FreeDB");
        ASSERT_GT(queries().size(), asked);
        // "cddb query <id> <tracks> <offset> ... <seconds>": the offsets of this disc's tracks.
        QStringList expected{QString::number(tracks)};
        for (int t = 0; t < tracks; ++t)
            expected << QString::number(150 + t * (30 + k));
        EXPECT_EQ(queries().last().split(' ').mid(3, tracks + 1), expected)
            << queries().last().toStdString();
    }
}

// Each command that reads a disc says why there is none: without a drive or an image, where the
// images are read from; with a drive whose disc was taken out, to insert one.
TEST_F(ImageDriveCDTest, WithNoDiscEachCommandSaysWhy)
{
    QFile(listFile()).open(QIODevice::WriteOnly);
    main->setTree();
    if (testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1")->DeviceCount() > 0)
        GTEST_SKIP() << "this machine has a CD drive";
    ASSERT_EQ(mainparts::audioCDsNode(main)->childCount(), 0);
    const QString noDisc = "There is no CD drive, and no audio CD image in \"" +
                           platform::ImagesFolder() +
                           "\".\r\n\r\nAn audio CD that the Audio CD Maker burns to the image "
                           "drive is read from there.";
    for (const QString& key : {AudioCDsRootKey(), listFile()}) {
        SCOPED_TRACE(key.toStdString());
        clickNode(tree()->NodeByKey(key));
        waitLoaded();
        EXPECT_EQ(runDiscCommands(), QStringList(3, noDisc));
        EXPECT_EQ(main->SelectedNodeKey(), key);
        EXPECT_TRUE(shownWindows.isEmpty());
    }

    // A drive whose disc was taken away is empty, and says so.
    const QString cue = burnToImageDrive("Gone", {tone("one.wav", 0.5)});
    ASSERT_FALSE(cue.isEmpty());
    main->setTree();
    QTreeWidgetItem* node = imageNode(cue);
    ASSERT_NE(node, nullptr);
    QFile::remove(cue);
    clickNode(node);
    EXPECT_TRUE(insertPromptShown());
    EXPECT_EQ(runDiscCommands(), QStringList(3, kInsert));
    EXPECT_TRUE(shownWindows.isEmpty());
}

} // namespace
