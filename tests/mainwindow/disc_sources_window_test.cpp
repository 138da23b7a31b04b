// A disc's track rows as sources of every tool, through the main window as a user works it: the
// disc (an image listed as a drive) opened by a click on its node under "Audio CDs", then the
// Audio Converter, the MP3 CD Maker, the Audio CD Maker, the analyser and the preview player on
// its rows. The results are read back by ffmpeg, ffprobe, mutagen and xorriso.

#include "FormatFilters.h"
#include "ListsWindowFixture.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "SoundServer.h"
#include "Widgets.h"
#include "burn_support.h"
#include "cd_support.h"
#include "cddb_support.h"
#include "mainwindow/MainWindowParts.h"

#include "cdwriting/ToolDescriptors.h"
#include "components/audio/AudioTags.h"
#include "components/audio/DiscTrackSource.h"
#include "components/burn/OpticalDrives.h"
#include "components/cStatusBar.h"
#include "components/cd/CdDrives.h"
#include "components/cd/DiscTracks.h"
#include "components/cd/cAudioCDRipper.h"
#include "components/media/cPlayer.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/PreviewPlayer.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "recording/RecordingLauncher.h"
#include "recording/frmAudioEditor.h"
#include "recording/frmAudioEditorProc.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

using mwtest::ListsWindowTest;

namespace {

// The disc's tracks, in sectors of 1/75 s; each channel its own tone, so that swapped or mixed
// channels show.
const std::vector<cdtest::DiscTrack> kTracks = {
    {150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}};

QString trackName(int track)
{
    return QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0'));
}

class DiscSourcesWindowTest : public ListsWindowTest {
protected:
    // The "Audio CDs" root stands in the tree with the ripper's switch on.
    void beforeLoad() override { g_lShowAudioCDRipper = 1; }
    void SetUp() override
    {
        m_autoFreeDB = appSettings().general.bAutoFreeDB;
        ListsWindowTest::SetUp();
        Settings::instance().edit([&](SettingsValues& s) {
            s.general.bAutoFreeDB = false;
            // WAV files at CD quality, to be compared with the disc sample for sample.
            s.formats.lWavSampleRate = 44100;
            s.formats.lWavChannelsIndex = 1;
            s.formats.lWavBitsPerSample = 16;
        });
        cddrives::installTrackReader();
        setEndOfJobActions(&actions);
        setMp3TagWriter(WriteId3Tags);
        m_tools.Register(kAudioConverterTool);
        m_tools.Register(kDataCDMakerTool);
        m_tools.Register(kAudioCDMakerTool);
        setToolDialogServices(&m_tools);
        setRecordingServices(&m_recording);
        m_disc = cdtest::makeDisc(m_dir.path(), "disc", kTracks);
        m_drive = cddrives::addImage(m_disc.cue);
        ASSERT_GE(m_drive, 0);
        // No lookup reaches out unless a test starts its server.
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerHost", "127.0.0.1");
        platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort",
                              QString::number(cdtest::freePort()));
        presenter().onModal = [this](QDialog* d) { return modal(d); };
        out = m_dir.path() + "/out/";
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        presenter().onModal = nullptr;
        setRecordingServices(nullptr);
        setToolDialogServices(nullptr);
        setEndOfJobActions(nullptr);
        setMp3TagWriter(nullptr);
        cddrives::removeImage(m_disc.cue);
        if (!m_copyCue.isEmpty())
            cddrives::removeImage(m_copyCue);
        setDiscTrackReader({});
        Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = m_autoFreeDB; });
        ListsWindowTest::TearDown();
    }

    // The modal windows as the user meets them: the database window runs until it goes, the
    // analyser's preparation to its end; any other window is handed to `user`, then closed with
    // its Exit button.
    int modal(QDialog* d)
    {
        shownWindows << d->objectName();
        d->show();
        if (d->objectName() == QLatin1String("frmFreeDB")) {
            runUntilHidden(d);
            return 0;
        }
        if (auto* proc = qobject_cast<frmAudioEditorProc*>(d)) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !d->isVisible() || proc->lblCurrentTrack->text().endsWith(')'); },
                60000));
            preparation = proc->lblCurrentTrack->text();
            if (d->isVisible())
                d->close();
            return d->result();
        }
        if (user)
            user(d);
        if (auto* editor = qobject_cast<frmAudioEditor*>(d))
            QTest::mouseClick(editor->cmdExit, Qt::LeftButton);
        else if (d->isVisible())
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
        return d->result();
    }

    QString driveName() const { return cddrives::list().value(m_drive).name(); }
    QString letter() const { return cddrives::list().value(m_drive).letter; }
    QTreeWidgetItem* driveNode() { return tree()->NodeByKey(CDNodeKey(driveName())); }
    // The drive's node clicked as the user clicks it: its tracks become the rows.
    void openDisc()
    {
        main->setTree();
        clickNode(driveNode());
        ASSERT_EQ(rows().Rows(), int(kTracks.size()));
    }
    // In a tool window: the format, the destination and the name pattern chosen, the job run to
    // its end; the log's transcript.
    QStringList convertAll(QDialog* d, const QString& format, int pattern)
    {
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(format);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
        testwidgets::child<QComboBox>(d, "cboFileName")->setCurrentIndex(pattern);
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        auto* log = testwidgets::child<QPlainTextEdit>(d, "txtLog");
        log->clear();
        QTest::mouseClick(convert, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 120000));
        return transcript(log->toPlainText());
    }
    // The CD makers: the image drive (listed last) chosen, Burn clicked, the job run to its end.
    static QStringList burnToImageDrive(QDialog* d)
    {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        auto* exit = testwidgets::child<QPushButton>(d, "cmdExit");
        QTest::mouseClick(burn, Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return burn->isEnabled() && exit->isEnabled(); }, 120000));
        return transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    }
    // The end of every window: no message, no hourglass, the disc's rows still shown.
    void expectWindowAtRest()
    {
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
        QStringList files;
        for (int t = 1; t <= int(kTracks.size()); ++t)
            files << letter() + "/" + trackName(t);
        EXPECT_EQ(column(ciFile), files);
    }
    // An MP3 of a track decodes to the track's samples, and no more than the encoder adds: its
    // delay and the padding of the last frame, under two frames of 1152.
    static void expectMp3Length(const QString& mp3, int track)
    {
        const qint64 samples = kTracks[size_t(track - 1)].sectors * 588;
        const qint64 decoded = audiotest::decodedSamples(mp3);
        EXPECT_GE(decoded, samples) << mp3.toStdString();
        EXPECT_LT(decoded, samples + 2 * 1152) << mp3.toStdString();
    }

    RecordingActions actions;
    ToolDialogLauncher m_tools;
    RecordingLauncher m_recording;
    cdtest::Disc m_disc;
    int m_drive = -1;
    QString m_copyCue;
    QString out;
    bool m_autoFreeDB = false;
    QStringList shownWindows;
    QString preparation; // the analyser's preparation window's last word
    // What the user does in the window a command opens.
    std::function<void(QDialog*)> user;
    mwtest::SwitchScope m_switches;
};

} // namespace

// The Audio Converter on the disc's node: every track to WAV is the track sample for sample, to
// MP3 decodes to the track's length; the files are named from the rows ("Track01.cda.wav" by the
// pattern the window opens with), the log names each track.
TEST_F(DiscSourcesWindowTest, TheConverterWritesEachTrackAsTheDiscHoldsIt)
{
    openDisc();
    QStringList wavLog;
    QStringList mp3Log;
    user = [&](QDialog* d) {
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(),
                  "3 items to convert.");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboFileName")->currentIndex(), 1);
        wavLog = convertAll(d, kWav, 1);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        mp3Log = convertAll(d, kMp3, 1);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    };
    run("Audio Converter");
    EXPECT_EQ(shownWindows, QStringList{"frmConverter"});
    expectWindowAtRest();
    for (const QString& format : {QString("WAV"), QString("MP3")}) {
        QStringList expected{"Preparing to convert: 3 tracks.", "Destination format: " + format};
        for (int t = 1; t <= 3; ++t)
            expected << "Start to convert: " + trackName(t) + "..."
                     << "Done.";
        EXPECT_EQ(format == "WAV" ? wavLog : mp3Log, expected);
    }
    QStringList names;
    for (int t = 1; t <= 3; ++t)
        names << trackName(t) + ".mp3" << trackName(t) + ".wav";
    names.sort();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), names);
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        const QString wav = out + trackName(t) + ".wav";
        const QJsonObject p = audiotest::probe(wav);
        EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
        EXPECT_EQ(p["sample_rate"].toInt(), 44100);
        EXPECT_EQ(p["channels"].toInt(), 2);
        EXPECT_TRUE(cdtest::decodedCdSamples(wav) == m_disc.trackBytes[size_t(t - 1)]);
        const QString mp3 = out + trackName(t) + ".mp3";
        EXPECT_EQ(audiotest::probe(mp3)["codec_name"].toString(), "mp3");
        expectMp3Length(mp3, t);
    }
}

// The MP3 CD Maker on the disc's node burns the tracks to the image drive: the ISO holds one MP3
// a track, named from its row, each as long as its track.
TEST_F(DiscSourcesWindowTest, TheMp3CdMakersImageHoldsTheTracks)
{
    openDisc();
    const QString images = optical::imageFolder();
    QStringList log;
    user = [&](QDialog* d) {
        presenter().messageAnswers = {platform::vbOK};
        log = burnToImageDrive(d);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    };
    run("MP3 CD Maker");
    EXPECT_EQ(shownWindows, QStringList{"frmDataBurner3"});
    // The one question of the burn.
    ASSERT_EQ(messageTexts(), QStringList{"Burn CD?" + QString(46, ' ')});
    presenter().reset();
    expectWindowAtRest();
    for (int t = 1; t <= 3; ++t)
        EXPECT_TRUE(log.contains("Start to convert: " + trackName(t) + "..."))
            << log.join(" | ").toStdString();
    const QStringList isos = QDir(images).entryList({"*.iso"}, QDir::Files);
    ASSERT_EQ(isos.size(), 1) << log.join(" | ").toStdString();
    const QMap<QString, QByteArray> files = burntest::imageFiles(images + "/" + isos[0], false);
    EXPECT_EQ(files.keys(), (QStringList{"Track01.mp3", "Track02.mp3", "Track03.mp3"}));
    for (int t = 1; t <= 3; ++t) {
        const QString name = QStringLiteral("Track%1.mp3").arg(t, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(name.toStdString());
        const QString copy = audiotest::writeFile(m_dir.path() + "/read-" + name, files[name]);
        const QJsonObject p = audiotest::probe(copy);
        EXPECT_EQ(p["codec_name"].toString(), "mp3");
        EXPECT_EQ(p["sample_rate"].toInt(), 44100);
        EXPECT_EQ(p["channels"].toInt(), 2);
        expectMp3Length(copy, t);
    }
}

// The Audio CD Maker on the disc's node copies it to the image drive: the copy's image holds the
// same samples, and it stands under "Audio CDs" with the same tracks.
TEST_F(DiscSourcesWindowTest, TheAudioCdMakersCopyHoldsTheSameSamples)
{
    openDisc();
    user = [&](QDialog* d) {
        const QStringList log = burnToImageDrive(d);
        EXPECT_FALSE(log.filter("Cannot add").size()) << log.join(" | ").toStdString();
    };
    run("Audio CD Maker");
    EXPECT_EQ(shownWindows, QStringList{"frmCDBurner"});
    const QStringList cues =
        QDir(platform::ImagesFolder()).entryList({"*.cue"}, QDir::Files, QDir::Name);
    ASSERT_EQ(cues.size(), 1) << messageTexts().join(" | ").toStdString();
    m_copyCue = platform::ImagesFolder() + "/" + cues[0];
    const QByteArray copy = audiotest::readFile(m_copyCue.left(m_copyCue.size() - 4) + ".bin");
    EXPECT_TRUE(copy == audiotest::readFile(m_disc.bin))
        << copy.size() << " bytes against " << m_disc.totalSectors * 2352;

    // Read back as a disc of its own under "Audio CDs", its tracks as long as the original's.
    QTreeWidgetItem* root = mainparts::audioCDsNode(main);
    QTreeWidgetItem* node = nullptr;
    auto* ripper = testwidgets::child<cAudioCDRipper>(main, "cAudioCDRipper1");
    for (int i = 0; root && i < root->childCount(); ++i)
        if (ripper->DeviceAddress(i) == QFileInfo(m_copyCue).absoluteFilePath())
            node = root->child(i);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node, driveNode());
    const QStringList times = column(ciTime);
    clickNode(node);
    ASSERT_EQ(rows().Rows(), 3);
    EXPECT_EQ(column(ciTime), times);
    EXPECT_EQ(column(ciFile).value(0), node->text(0) + "/Track01.cda");
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The analyser on a track row: prepared from the track, it reads 44100 Hz, 16 bits, 2 channels,
// and the file it reads is the track sample for sample.
TEST_F(DiscSourcesWindowTest, TheAnalyserOfATrackRowReadsTheTrack)
{
    openDisc();
    selectRow(2);
    QStringList info;
    QString loaded;
    user = [&](QDialog* d) {
        auto* editor = qobject_cast<frmAudioEditor*>(d);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(d->windowTitle(), "Track02.cda");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return editor->lblInfoSamples->text() != "Info Samples"; }, 30000));
        info = QStringList{editor->lblInfoSamples->text(), editor->lblInfoBits->text(),
                           editor->lblInfoChannels->text()};
        loaded = editor->txtWavFile->text();
    };
    run("Audio Analyser");
    EXPECT_EQ(shownWindows, (QStringList{"frmAudioEditorProc", "frmAudioEditor"}));
    EXPECT_EQ(preparation, "Done.");
    EXPECT_EQ(info, (QStringList{"44100", "16", "2"}));
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_TRUE(cdtest::decodedCdSamples(loaded) == m_disc.trackBytes[1]);
    expectWindowAtRest();
}

// The disc taken out after its node was shown: the converter fails each row with its reason,
// naming the drive and the track, goes on to the end, and says so; nothing is left in the
// destination, and with the disc back the same window converts every row.
TEST_F(DiscSourcesWindowTest, ADiscGoneFailsItsRowsWithTheReason)
{
    openDisc();
    const QByteArray bin = audiotest::readFile(m_disc.bin);
    const QByteArray cue = audiotest::readFile(m_disc.cue);
    ASSERT_TRUE(QFile::remove(m_disc.bin));
    ASSERT_TRUE(QFile::remove(m_disc.cue));
    QStringList gone;
    QStringList back;
    QString goneEnd;
    user = [&](QDialog* d) {
        gone = convertAll(d, kWav, 1);
        goneEnd = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
        audiotest::writeFile(m_disc.bin, bin);
        audiotest::writeFile(m_disc.cue, cue);
        back = convertAll(d, kWav, 1);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    };
    run("Audio Converter");
    EXPECT_EQ(goneEnd, "Done. 3 of 3 items failed.");
    ASSERT_EQ(gone.size(), 8) << gone.join(" | ").toStdString();
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(gone[2 * t], "Start to convert: " + trackName(t) + "...");
        EXPECT_EQ(gone[2 * t + 1], QStringLiteral("Error: Track %1 of the disc in %2 cannot be "
                                                  "read. The disc image does not exist: %3(1)")
                                       .arg(t)
                                       .arg(letter(), QFileInfo(m_disc.cue).absoluteFilePath()));
    }
    EXPECT_EQ(back.size(), 8);
    EXPECT_EQ(back.count("Done."), 3) << back.join(" | ").toStdString();
    for (int t = 1; t <= 3; ++t)
        EXPECT_TRUE(cdtest::decodedCdSamples(out + trackName(t) + ".wav") ==
                    m_disc.trackBytes[size_t(t - 1)])
            << t;
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// After a lookup the rows carry the database's titles: the converter's MP3 files are named after
// them and tagged with what the database gave.
TEST_F(DiscSourcesWindowTest, NamesAndTagsAfterALookupComeFromTheDatabase)
{
    cdtest::CddbServer server("exact", m_dir.path() + "/cddb.log");
    ASSERT_GT(server.port(), 0);
    platform::SaveSetting(g_sProductName, "FreeDB", "ServerPort", QString::number(server.port()));
    Settings::instance().edit([&](SettingsValues& s) { s.general.bAutoFreeDB = true; });
    openDisc();
    ASSERT_EQ(column(ciItemName).value(1), "Zweite Spur.cda");
    QStringList log;
    user = [&](QDialog* d) { log = convertAll(d, kMp3, 1); };
    shownWindows.clear();
    run("Audio Converter");
    EXPECT_EQ(log.count("Done."), 3) << log.join(" | ").toStdString();
    // By the pattern the window opens with, "[file_name].[source_extension].[dest_extension]":
    // a track's file name is its title, its "/" no folder.
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Up-Down ..-..-etc.cda.mp3", "Zweite Spur.cda.mp3",
                                  QStringLiteral("第三の曲.cda.mp3")}));
    const QString second = out + "Zweite Spur.cda.mp3";
    ASSERT_TRUE(QFileInfo(second).isFile()) << files.join(" | ").toStdString();
    const QJsonObject tags = audiotest::python(R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
get = lambda k: str(t.getall(k)[0].text[0]) if t.getall(k) else ""
print(json.dumps({k: get(k) for k in ["TIT2", "TPE1", "TALB", "TRCK"]}))
)PY",
                                               second);
    EXPECT_EQ(tags["TIT2"].toString(), "Zweite Spur");
    EXPECT_EQ(tags["TPE1"].toString(), QStringLiteral("Gäste"));
    EXPECT_EQ(tags["TALB"].toString(), QStringLiteral("Альбом «Ёлка»"));
    EXPECT_EQ(tags["TRCK"].toString(), "2");
}

namespace {

// The preview player on a disc's rows, on the tests' private sound server (or, for the
// *WithoutServer* tests, with none at all).
class DiscPlayerWindowTest : public DiscSourcesWindowTest {
protected:
    void SetUp() override
    {
        // Qt Multimedia meets its server once per process: the server comes first.
        if (needsServer())
            m_server = testsupport::SoundServer::shared();
        DiscSourcesWindowTest::SetUp();
        m_displayPlayer = appSettings().general.bDisplayPlayer;
        Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayPlayer = true; });
        main->Form_Resize();
    }
    void TearDown() override
    {
        if (PreviewPlayer* player = main ? main->Preview() : nullptr)
            player->StopPlay();
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bDisplayPlayer = m_displayPlayer; });
        DiscSourcesWindowTest::TearDown();
    }
    virtual bool needsServer() const { return true; }
    QString status()
    {
        return testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText("Main");
    }
    QString label(const char* name) { return testwidgets::child<QLabel>(main, name)->text(); }
    bool playing() { return testwidgets::child<cPlayer>(main, "cPlayer1")->IsPlaying(); }

    testsupport::SoundServer* m_server = nullptr;
    bool m_displayPlayer = false;
};

class DiscPlayerQuietTest : public DiscPlayerWindowTest {
protected:
    bool needsServer() const override { return false; }
};

} // namespace

// Play on a track row plays the track: the panel shows its length, the sound comes out.
TEST_F(DiscPlayerWindowTest, PlayStartsOnATrackRow)
{
    if (!m_server)
        GTEST_SKIP() << testsupport::SoundServer::unavailableReason().toStdString();
    openDisc();
    // A click on the row's mark shows its length without playing it (and a second marks it
    // again).
    clickMark(3);
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:05");
    clickMark(3);
    ASSERT_EQ(rows().image(3, ciInc), kImageMarked);
    ASSERT_EQ(grid()->SelectedRow(), 3);
    testsupport::MonitorCapture capture(*m_server);
    click("tlbrPlayButtons", "Play");
    ASSERT_TRUE(playing()) << status().toStdString();
    EXPECT_EQ(status(), "Playing");
    EXPECT_EQ(label("lbTotalLengthSec"), "0:00:05");
    EXPECT_TRUE(rows().isBold(3));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return testwidgets::child<cPlayer>(main, "cPlayer1")->Position() > 0.5; }, 30000));
    click("tlbrPlayButtons", "Stop");
    EXPECT_FALSE(playing());
    EXPECT_GT(testsupport::MonitorCapture::rms(capture.stop()), 300.0);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
}

// The disc taken out after its node was shown: Play says which drive and track cannot be read,
// and nothing plays.
TEST_F(DiscPlayerQuietTest, PlayOnARowOfADiscGoneNamesTheDriveAndTrack)
{
    openDisc();
    selectRow(2);
    ASSERT_TRUE(QFile::remove(m_disc.bin));
    ASSERT_TRUE(QFile::remove(m_disc.cue));
    click("tlbrPlayButtons", "Play");
    EXPECT_FALSE(playing());
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "Track 2 of the disc in " + letter() +
                                                " cannot be read. The disc image does not exist: " +
                                                QFileInfo(m_disc.cue).absoluteFilePath());
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Without any sound server: Play on a track row reports it in the status text, as for a file.
TEST_F(DiscPlayerQuietTest, WithoutServerPlayOnATrackRowReportsTheError)
{
    const QByteArray address = qgetenv("PULSE_SERVER");
    if (!address.startsWith("unix:") || QFileInfo::exists(QString::fromLocal8Bit(address.mid(5))))
        GTEST_SKIP() << "runs as its own CTest entry, with PULSE_SERVER at a missing socket";
    openDisc();
    selectRow(1);
    click("tlbrPlayButtons", "Play");
    EXPECT_FALSE(playing());
    EXPECT_TRUE(status().startsWith("Cannot play: no sound output.")) << status().toStdString();
    EXPECT_TRUE(presenter().messages.isEmpty());
}
