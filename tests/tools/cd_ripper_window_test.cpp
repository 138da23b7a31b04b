// The CD ripper window on discs built by the test (BIN/CUE pairs listed as drives): the drive
// list and its status texts, and jobs that rip the marked tracks to WAV (checked sample for
// sample by ffmpeg's decoding) and MP3 (checked by ffprobe), their log, and abort.

#include "FormatFilters.h"
#include "audio_support.h"
#include "cd_support.h"

#include "NewUserFormats.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "components/cGrid.h"
#include "components/cd/CdDrives.h"
#include "components/cd/cAudioCDRipper.h"
#include "core/AppModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmCDRipper.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The number of tracks ripped ahead while one runs, for one test.
struct RipAheadLimit {
    explicit RipAheadLimit(int n) { cAudioCDRipper::SetDefaultAheadLimit(n); }
    ~RipAheadLimit() { cAudioCDRipper::SetDefaultAheadLimit(-1); }
    RipAheadLimit(const RipAheadLimit&) = delete;
    RipAheadLimit& operator=(const RipAheadLimit&) = delete;
};

// A track row as the main window's list of a disc holds it.
ListItem trackRow(int track, const QString& time, bool marked, int rangeStart = -1,
                  int rangeLength = 0)
{
    ListItem item;
    item.inc = marked ? kImageMarked : kImageUnmarked;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, QString("Track %1").arg(track));
    item.setText(ciTime, time);
    item.setText(ciFile, QString("D:\\Track%1.cda").arg(track, 2, 10, QChar('0')));
    item.setText(ciRangeAll, rangeStart < 0 ? "1" : "0");
    item.setText(ciRangeStartTime, QString::number(qMax(rangeStart, 0)));
    item.setText(ciRangeLengthTime, QString::number(rangeLength));
    item.setText(ciTagTitle, "Song [TRACK_NUM]");
    item.setText(ciTagTrack, "[TRACK_NUM]");
    return item;
}

// The log without the times of day that begin its lines, nor its empty lines.
QStringList transcriptWithoutBlanks(const QString& log)
{
    QStringList lines = transcript(log);
    lines.removeAll(QString());
    return lines;
}

class CdRipperWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        ASSERT_TRUE(dir.isValid());
        out = dir.path() + "/out/";
        QDir().mkpath(out);
        g_lShowAudioCDRipper = 1;
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 44100; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 1; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
        // Three tracks of distinct tones: 2 s, 113 sectors (1.51 s), 338 sectors (4.51 s).
        disc = cdtest::makeDisc(
            dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}});
        drive = cddrives::addImage(disc.cue);
        launcher.Register(kCDRipperTool);
    }
    void TearDown() override
    {
        for (const QString& cue : images)
            cddrives::removeImage(cue);
        cddrives::removeImage(disc.cue);
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        presenter().onModal = nullptr;
        g_lShowAudioCDRipper = 0;
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as the main window opens the ripper: every track row with its mark, the modal show.
    void launch(const QVector<ListItem>& rows, const std::function<void(frmCDRipper*)>& user)
    {
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog(BatchTool::CDRipper, nullptr);
        ASSERT_TRUE(tool);
        auto* ripper = dynamic_cast<frmCDRipper*>(tool->dialog());
        ASSERT_TRUE(ripper);
        tool->Rows().setRows(rows);
        tool->SetCurrentRow(1);
        presenter().onModal = [&](QDialog* d) {
            d->show();
            testwidgets::child<QComboBox>(d, "cboDevices")->setCurrentIndex(drive);
            user(ripper);
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            return d->result();
        };
        platform::presenter().execModal(tool->dialog());
    }
    static void setUpJob(QDialog* d, const QString& format, const QString& folder)
    {
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(format);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(folder);
        auto* patterns = testwidgets::child<QComboBox>(d, "cboFileName");
        patterns->addItem("Track [123].[dest_extension]");
        patterns->setCurrentIndex(patterns->count() - 1);
    }
    static QStringList runJob(QDialog* d)
    {
        auto* rip = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(rip, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rip->isEnabled(); }, 60000));
        return transcriptWithoutBlanks(
            testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    }
    QByteArray sectors(int track, int from, int count) const
    {
        return disc.trackBytes[size_t(track - 1)].mid(qsizetype(from) * cddrives::kBytesPerSector,
                                                      qsizetype(count) * cddrives::kBytesPerSector);
    }

    QTemporaryDir dir;
    QString out;
    cdtest::Disc disc;
    int drive = -1;
    QStringList images;
    RecordingActions actions;
    RecordingMainWindow main{RecordingMainWindow::Balloons::TextOnly};
    ToolDialogLauncher launcher;
};

TEST_F(CdRipperWindowTest, TheDriveListAndItsStatusTexts)
{
    const cdtest::Disc data = cdtest::makeDisc(dir.path(), "data", {{200, false}});
    const cdtest::Disc gone = cdtest::makeDisc(dir.path(), "gone", {{150, true, 440, 440}});
    images << data.cue << gone.cue;
    const int dataDrive = cddrives::addImage(data.cue);
    const int goneDrive = cddrives::addImage(gone.cue);
    QFile::remove(gone.bin);
    QFile::remove(gone.cue);
    launch({}, [&](frmCDRipper* d) {
        EXPECT_EQ(d->windowTitle(), "Audio CD Ripper");
        EXPECT_EQ(testwidgets::child<QPushButton>(d, "cmdConvert")->text(), "Rip");
        auto* eject = testwidgets::child<QCheckBox>(d, "chkOpenCDdrive");
        EXPECT_EQ(eject->text(), "Eject the CD door");
        EXPECT_TRUE(eject->isChecked());
        EXPECT_TRUE(eject->font().bold());
        auto* devices = testwidgets::child<QComboBox>(d, "cboDevices");
        const QVector<CdDrive> drives = cddrives::list();
        ASSERT_EQ(devices->count(), drives.size());
        for (int i = 0; i < drives.size(); ++i)
            EXPECT_EQ(devices->itemText(i), drives[i].name());
        auto* status = testwidgets::child<QLabel>(d, "lblCDStatus");
        const struct {
            int index;
            QString text;
            QColor color;
        } cases[] = {
            {drive, "OK: 3 CDA tracks", Qt::black},
            {dataDrive, "'" + drives[dataDrive].letter + "\\' is not an Audio CD.", Qt::red},
            {goneDrive, "Cannot select '" + drives[goneDrive].letter + "\\' as an Audio CD.",
             Qt::red},
            {drive, "OK: 3 CDA tracks", Qt::black},
        };
        for (const auto& c : cases) {
            devices->setCurrentIndex(c.index);
            EXPECT_EQ(status->text(), c.text);
            EXPECT_EQ(status->palette().color(QPalette::WindowText), c.color)
                << c.text.toStdString();
        }
    });
}

// Opened on a drive, the ripper reads that drive's disc only, not the first one listed before it.
TEST_F(CdRipperWindowTest, OpenedOnADriveItReadsThatDiscOnly)
{
    const cdtest::Disc chosen =
        cdtest::makeDisc(dir.path(), "chosen", {{150, true, 440, 660}, {75, true, 550, 825}});
    images << chosen.cue;
    const int chosenDrive = cddrives::addImage(chosen.cue);
    ASSERT_EQ(drive, 0);
    ASSERT_GT(chosenDrive, drive);
    // The first listed disc changed since it was last read: reading it would count.
    for (const QString& file : {disc.cue, disc.bin}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                                  QFileDevice::FileModificationTime));
    }
    const int before = cddrives::tocReads();
    std::unique_ptr<ToolDialogLaunch> tool =
        launcher.CreateToolDialog(BatchTool::CDRipper, nullptr);
    ASSERT_TRUE(tool);
    auto* ripper = dynamic_cast<frmCDRipper*>(tool->dialog());
    ASSERT_TRUE(ripper);
    ripper->SelectDrive(cddrives::list().value(chosenDrive).name());
    ripper->show();
    EXPECT_EQ(testwidgets::child<QComboBox>(ripper, "cboDevices")->currentIndex(), chosenDrive);
    EXPECT_EQ(testwidgets::child<QLabel>(ripper, "lblCDStatus")->text(), "OK: 2 CDA tracks");
    EXPECT_EQ(cddrives::tocReads() - before, 1);
    ripper->hide();
}

// The tracks come with their marks: a screen reader hears each as checked or not. The ripper takes
// the marks as they came, so none offers to be changed here.
TEST_F(CdRipperWindowTest, EachTrackIsReadWithItsMark)
{
    launch({trackRow(1, "00:00:02", true), trackRow(2, "00:00:02", false)}, [&](frmCDRipper* d) {
        auto* grid = testwidgets::child<cGrid>(d, "cGrid1");
        QAccessibleTableInterface* cells =
            QAccessible::queryAccessibleInterface(grid)->tableInterface();
        ASSERT_NE(cells, nullptr);
        const int markColumn = int(grid->shownColumns().indexOf(ciInc));
        const struct {
            int row;
            bool checked;
            const char* name;
        } table[] = {{0, true, "Marked"}, {1, false, "Not marked"}};
        for (const auto& t : table) {
            SCOPED_TRACE(t.row);
            QAccessibleInterface* mark = cells->cellAt(t.row, markColumn);
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->role(), QAccessible::CheckBox);
            EXPECT_EQ(mark->text(QAccessible::Name), t.name);
            EXPECT_TRUE(mark->state().checkable);
            EXPECT_EQ(bool(mark->state().checked), t.checked);
            EXPECT_TRUE(mark->state().readOnly);
            ASSERT_NE(mark->actionInterface(), nullptr);
            EXPECT_TRUE(mark->actionInterface()->actionNames().isEmpty());
        }
    });
}

// Tracks 1 and 3 (a range of 3) marked, 2 not: WAV holds the disc's samples exactly, the log
// reads as the job's lines, the pattern numbers the files by track, and the job ends with the
// end-of-job actions.
TEST_F(CdRipperWindowTest, RipsTheMarkedTracksToWavExactly)
{
    const QVector<ListItem> rows = {trackRow(1, "00:00:02", true), trackRow(2, "00:00:02", false),
                                    trackRow(3, "00:00:05", true, 1, 2)};
    QStringList log;
    QStringList titles;
    launch(rows, [&](frmCDRipper* d) {
        setUpJob(d, kWav, out);
        for (const char* box :
             {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp", "chkTurnOffComputer"})
            testwidgets::child<QCheckBox>(d, box)->setChecked(true);
        QObject::connect(d, &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });
        log = runJob(d);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        EXPECT_EQ(d->windowTitle(), "Done.");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
        EXPECT_FALSE(d->ItemFailed());
    });
    EXPECT_EQ(log, QStringList({"Preparing to rip: 3 tracks.", "Destination format: WAV",
                                "Start to rip: Track01.cda...", "Done.",
                                "Start to rip: Track03.cda...", "Done."}));
    EXPECT_EQ(audiotest::strayFiles(out, {"Track 1.wav", "Track 3.wav"}), QStringList());
    const QByteArray one = cdtest::decodedCdSamples(out + "Track 1.wav");
    EXPECT_TRUE(one == sectors(1, 0, 150)) << one.size();
    const QByteArray three = cdtest::decodedCdSamples(out + "Track 3.wav");
    EXPECT_TRUE(three == sectors(3, 75, 150)) << three.size();
    // The caption carries both percentages; the total never counts row 2 as ripped.
    ASSERT_FALSE(titles.isEmpty());
    static const QRegularExpression caption(
        QStringLiteral("^Converting\\.\\.\\. \\[ (\\d+)% / ([0-9.]+)% \\]$"));
    int progressTitles = 0;
    for (const QString& t : titles) {
        const QRegularExpressionMatch m = caption.match(t);
        if (!m.hasMatch())
            continue;
        ++progressTitles;
        const double total = m.captured(2).toDouble();
        EXPECT_TRUE(total <= 100.0 / 3 + 1e-9 || total > 200.0 / 3) << t.toStdString();
    }
    EXPECT_GT(progressTitles, 0);
    EXPECT_EQ(main.balloons, QStringList({"Done."}));
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out,
                                          "run notify done", "countdown 30"}));
}

// A new user's WAV rip keeps the disc's two channels, whatever the settings held before the start.
TEST_F(CdRipperWindowTest, ANewUsersWavRipIsStereo)
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = kWavMono; });
    testenv::loadFormatsOfANewUser();
    launch({trackRow(1, "00:00:02", true)}, [&](frmCDRipper* d) {
        setUpJob(d, kWav, out);
        runJob(d);
    });
    const QJsonObject p = audiotest::probe(out + "Track 1.wav");
    EXPECT_EQ(p["channels"].toInt(), 2);
    EXPECT_EQ(p["sample_rate"].toInt(), 44100);
    const QByteArray one = cdtest::decodedCdSamples(out + "Track 1.wav");
    EXPECT_TRUE(one == sectors(1, 0, 150)) << one.size();
}

// MP3 through the same window: ffprobe reads MP3 at CD rate, of the track's length.
TEST_F(CdRipperWindowTest, RipsATrackToMp3)
{
    QStringList log;
    launch({trackRow(1, "00:00:02", true), trackRow(2, "00:00:02", true)}, [&](frmCDRipper* d) {
        setUpJob(d, kMp3, out);
        log = runJob(d);
    });
    EXPECT_EQ(log.size(), 6);
    for (const QString name : {"Track 1.mp3", "Track 2.mp3"}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject p = audiotest::probe(out + name);
        EXPECT_EQ(p["codec_name"].toString(), "mp3");
        EXPECT_EQ(p["channels"].toInt(), 2);
        EXPECT_NEAR(p["duration"].toDouble(), name.startsWith("Track 1") ? 2.0 : 1.51, 0.1);
    }
}

// An abort answered Yes stops the running track: "Aborted.", no file, no end-of-job action.
// A track the disc lacks fails its row, the end says so and keeps the computer on.
TEST_F(CdRipperWindowTest, AbortLeavesNoFileAndAFailedTrackIsLogged)
{
    const cdtest::Disc longDisc =
        cdtest::makeDisc(dir.path(), "long", {{75 * 200, true, 440, 660}});
    images << longDisc.cue;
    const int longDrive = cddrives::addImage(longDisc.cue);
    QStringList log;
    launch({trackRow(1, "00:03:20", true)}, [&](frmCDRipper* d) {
        testwidgets::child<QComboBox>(d, "cboDevices")->setCurrentIndex(longDrive);
        setUpJob(d, kMp3, out);
        auto* rip = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(rip, Qt::LeftButton);
        ASSERT_FALSE(rip->isEnabled());
        presenter().messageAnswers = {platform::vbYes};
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rip->isEnabled(); }, 60000));
        EXPECT_EQ(d->windowTitle(), "Aborted.");
        log =
            transcriptWithoutBlanks(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "Abort operation?" + QString(38, ' '));
    EXPECT_EQ(log, QStringList({"Preparing to rip: 1 tracks.", "Destination format: MP3",
                                "Start to rip: Track01.cda...", "Aborted."}));
    EXPECT_EQ(main.balloons, QStringList({"Aborted."}));
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());

    main.balloons.clear();
    launch({trackRow(1, "00:00:02", false), trackRow(2, "00:00:02", false),
            trackRow(3, "00:00:05", false), trackRow(4, "00:00:01", true)},
           [&](frmCDRipper* d) {
               setUpJob(d, kWav, out);
               testwidgets::child<QCheckBox>(d, "chkTurnOffComputer")->setChecked(true);
               log = runJob(d);
               EXPECT_TRUE(d->ItemFailed());
               // Only the marked track is the job's.
               EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(),
                         "Done. 1 of 1 items failed.");
           });
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[3].startsWith("Error: ")) << log[3].toStdString();
    EXPECT_EQ(main.balloons, QStringList({"Done. 1 of 1 items failed."}));
    EXPECT_FALSE(actions.calls.contains("countdown 30"));
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());
}

// The tracks of a disc image rip ahead on other cores while one runs. However many rip ahead,
// the window logs, shows on both bars at each log line, asks and ends the same: an unmarked row
// is passed over, an existing file answered "No" is kept, a track the disc lacks fails when it is
// reached; the files written are the tracks asked for.
TEST_F(CdRipperWindowTest, RippingAheadLogsShowsAndAsksTheSame)
{
    const cdtest::Disc five = cdtest::makeDisc(dir.path(), "five",
                                               {{150, true, 440, 660},
                                                {113, true, 550, 825},
                                                {338, true, 1000, 300},
                                                {225, true, 330, 495},
                                                {150, true, 770, 385}});
    images << five.cue;
    const int fiveDrive = cddrives::addImage(five.cue);
    const QVector<ListItem> rows = {
        trackRow(1, "00:00:02", true),       trackRow(2, "00:00:02", false),
        trackRow(3, "00:00:05", true, 1, 2), trackRow(4, "00:00:03", true),
        trackRow(5, "00:00:02", true),       trackRow(6, "00:00:01", true)};
    struct Job {
        QStringList log;
        QStringList bars; // "current total" as each log line was written
        QStringList questions;
        QString end;
    };
    std::vector<Job> jobs;
    for (const int ahead : {0, 1, 4}) {
        SCOPED_TRACE(ahead);
        const RipAheadLimit limit(ahead);
        const QString folder = dir.path() + QString("/ahead%1/").arg(ahead);
        QDir().mkpath(folder);
        audiotest::writeFile(folder + "Track 4.mp3", "kept");
        presenter().messages.clear();
        presenter().messageAnswers = {platform::vbNo};
        Job job;
        launch(rows, [&](frmCDRipper* d) {
            testwidgets::child<QComboBox>(d, "cboDevices")->setCurrentIndex(fiveDrive);
            setUpJob(d, kMp3, folder);
            testwidgets::child<QCheckBox>(d, "chkOverWrite")->setChecked(false);
            recordBarsAtLogLines(d, job.bars);
            job.log = runJob(d);
            job.end = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
        });
        for (const auto& shown : presenter().messages)
            job.questions << QString(shown.text).replace(folder, "<out>/");
        EXPECT_EQ(audiotest::readFile(folder + "Track 4.mp3"), "kept");
        EXPECT_EQ(audiotest::strayFiles(
                      folder, {"Track 1.mp3", "Track 3.mp3", "Track 4.mp3", "Track 5.mp3"}),
                  QStringList());
        for (const auto& [name, seconds] :
             {std::pair{"Track 1.mp3", 2.0}, {"Track 3.mp3", 2.0}, {"Track 5.mp3", 2.0}}) {
            SCOPED_TRACE(name);
            const QJsonObject p = audiotest::probe(folder + name);
            EXPECT_EQ(p["codec_name"].toString(), "mp3");
            EXPECT_NEAR(p["duration"].toDouble(), seconds, 0.1);
        }
        jobs.push_back(job);
    }
    ASSERT_EQ(jobs.size(), 3U);
    EXPECT_EQ(jobs[0].end, "Done. 1 of 5 items failed.");
    EXPECT_EQ(jobs[0].questions.size(), 1);
    ASSERT_EQ(jobs[0].log.size(), 12) << jobs[0].log.join('\n').toStdString();
    EXPECT_TRUE(jobs[0].log[11].startsWith("Error: ")) << jobs[0].log[11].toStdString();
    for (size_t i = 1; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].log, jobs[0].log);
        EXPECT_EQ(jobs[i].bars, jobs[0].bars);
        EXPECT_EQ(jobs[i].questions, jobs[0].questions);
        EXPECT_EQ(jobs[i].end, jobs[0].end);
    }
}

// An abort answered Yes while the next tracks rip ahead stops them all: "Aborted.", and neither
// a temporary nor a partial file is left.
TEST_F(CdRipperWindowTest, AbortWhileTracksRipAheadLeavesNoFile)
{
    const RipAheadLimit limit(3);
    const cdtest::Disc longer = cdtest::makeDisc(
        dir.path(), "longer",
        {{75 * 60, true, 440, 660}, {75 * 60, true, 550, 825}, {75 * 60, true, 330, 495}});
    images << longer.cue;
    const int longerDrive = cddrives::addImage(longer.cue);
    QStringList log;
    launch({trackRow(1, "00:01:00", true), trackRow(2, "00:01:00", true),
            trackRow(3, "00:01:00", true)},
           [&](frmCDRipper* d) {
               testwidgets::child<QComboBox>(d, "cboDevices")->setCurrentIndex(longerDrive);
               setUpJob(d, kMp3, out);
               auto* rip = testwidgets::child<QPushButton>(d, "cmdConvert");
               QTest::mouseClick(rip, Qt::LeftButton);
               // The running track and the ones ahead each write a temporary file.
               EXPECT_TRUE(QTest::qWaitFor(
                   [&] { return audiotest::strayFiles(out, {}).size() >= 2; }, 60000));
               presenter().messageAnswers = {platform::vbYes};
               QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
               EXPECT_TRUE(QTest::qWaitFor([&] { return rip->isEnabled(); }, 60000));
               log = transcriptWithoutBlanks(
                   testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
           });
    EXPECT_EQ(log, QStringList({"Preparing to rip: 3 tracks.", "Destination format: MP3",
                                "Start to rip: Track01.cda...", "Aborted."}));
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());
}

} // namespace
