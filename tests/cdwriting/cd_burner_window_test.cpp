// The audio CD maker window, opened as the main window's launcher opens it, burning its rows to
// the image drive through the real audio burner.

#include "../tooldialogs/RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"

#include "cdwriting/ToolDescriptors.h"
#include "cdwriting/frmCDBurner.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioBurner.h"
#include "core/AppModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/PerUserSettings.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/frmToolDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a list row that names only its type, its name and its file; the name is the path's
// complete base name, so "/x/first.wav" shows as "first" and "/x/a.b.flac" as "a.b".
ListItem row(const QString& path)
{
    ListItem item;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, QFileInfo(path).completeBaseName());
    item.setText(ciFile, path);
    return item;
}

// Each test starts from fresh user folders and a reset scripted presenter, with recording
// end-of-job actions and a recording main window installed as the services the window reports to.
// The launcher registers the audio CD maker as the application does.
class CdBurnerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        // An ASSERT here stops the test before any launch, so no test runs without its temporary
        // folder for generated sources.
        ASSERT_TRUE(dir.isValid());
        launcher.Register(kAudioCDMakerTool);
    }
    // Services are removed in the reverse order of SetUp.
    void TearDown() override
    {
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        // The modal hook captures launch's locals by reference, so it is cleared before they and
        // this fixture are gone.
        presenter().onModal = nullptr;
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as the main window's launcher opens it, the list's name handed as the CD's.
    void launch(const QStringList& files, const std::function<void(QDialog*)>& user)
    {
        // ASSERT_TRUE returns from launch, not from the test, so the caller's checks after launch
        // still run against an unopened window.
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog(BatchTool::AudioCDMaker, nullptr);
        ASSERT_TRUE(tool);
        // For example, three files give "3 items to burn."; an empty list gives "0 items to burn."
        tool->SetCountLine(QString::number(files.size()) + " items to burn.");
        // This name becomes the image's: the burn tests expect "Road-Trip.cue", then "Road-Trip
        // (2).cue" once that name is taken.
        tool->SetFolderName("Road-Trip");
        QVector<ListItem> rows;
        for (const QString& f : files)
            rows << row(f);
        tool->Rows().setRows(rows);
        // execModal hands the dialog to this hook instead of running a modal loop: it shows the
        // window, runs the test's steps and then clicks Exit, so every launch closes the window
        // before returning.
        presenter().onModal = [&](QDialog* d) {
            d->show();
            user(d);
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            return d->result();
        };
        platform::presenter().execModal(tool->dialog());
    }
    // Generates a 0.6 second 440 Hz tone in the given codec with ffmpeg. It returns an empty
    // string when ffmpeg exits non-zero, which the callers assert against.
    QString tone(const QString& name, const QString& codec)
    {
        const QString path = dir.filePath(name);
        QProcess p;
        p.start("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=0.6", "-c:a", codec, path});
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? path : QString();
    }

    // Holds the generated sources and lives as long as the fixture; the images are written to
    // optical::imageFolder() instead.
    QTemporaryDir dir;
    RecordingActions actions;
    RecordingMainWindow main;
    ToolDialogLauncher launcher;
};

} // namespace

// The capacities table shows ties rounding to the even minute: 0.5 gives 0, 1.5 and 2.5 both give
// 2, and 79.99 gives 80.
TEST(CdBurnerArithmetic, CapacityMinutesAndSpeedTexts)
{
    const struct {
        double minutes;
        int shown;
    } capacities[] = {{1, 1}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {79.99, 80}};
    for (const auto& c : capacities)
        EXPECT_EQ(frmCDBurner::CapacityMinutes(int32_t(c.minutes * 60 * 153535)), c.shown)
            << c.minutes;
    // The multiple is the rate divided by 176 and truncated: 351/176 is 1.99 and shows 1x,
    // 7056/176 is 40.09 and shows 40x, and 100 shows 0x.
    EXPECT_EQ(frmCDBurner::SpeedText(100), "100 KB/s (0x)");
    EXPECT_EQ(frmCDBurner::SpeedText(176), "176 KB/s (1x)");
    EXPECT_EQ(frmCDBurner::SpeedText(351), "351 KB/s (1x)");
    EXPECT_EQ(frmCDBurner::SpeedText(7056), "7056 KB/s (40x)");
    EXPECT_EQ(frmCDBurner::SpeedText(2822), "2822 KB/s (16x)");
}

TEST_F(CdBurnerWindow, OpensOnTheDrivesAndKeepsTheEjectOption)
{
    launch({}, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Audio CD Burner");
        // Nothing the window shows runs past its edges at the size it opens with: not the
        // shared strip, bars and tabs, not "Exit", not the settings panel's controls.
        QCoreApplication::processEvents();
        // Events are processed first so layouts have settled. Then each visible child, mapped into
        // the dialog's coordinates, must lie inside the dialog's rectangle.
        for (QWidget* w : d->findChildren<QWidget*>()) {
            // Child windows, such as popups, are placed apart from the dialog and are left out.
            if (!w->isVisibleTo(d) || w->isWindow())
                continue;
            const QRect shown(w->mapTo(d, QPoint(0, 0)), w->size());
            EXPECT_TRUE(d->rect().contains(shown))
                << w->objectName().toStdString() << " " << w->metaObject()->className() << " at "
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << " in " << d->width() << "x" << d->height();
        }
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Ready.");
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        ASSERT_GE(drives->count(), 1);
        EXPECT_EQ(drives->currentIndex(), 0);
        // The image drive is always listed last, after any real drives.
        EXPECT_TRUE(drives->itemText(drives->count() - 1).endsWith(" BIN/CUE image file"));
        // Choosing the image drive refreshes the speed, size and capacity labels checked below.
        drives->setCurrentIndex(drives->count() - 1);
        // The image drive reports no speeds: "Max." alone.
        auto* speeds = testwidgets::child<QComboBox>(d, "cboSpeed");
        EXPECT_EQ(speeds->count(), 1);
        EXPECT_EQ(speeds->currentText(), "Max.");
        EXPECT_EQ(speeds->currentData().toInt(), 65535);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblDiskSize")->text(), "360000");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblDiskCapacity")->text(), "80 Min");
        auto* state = testwidgets::child<QLabel>(d, "lblState");
        EXPECT_EQ(state->text(), "OK - Ready to be burn.");
        EXPECT_EQ(state->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        EXPECT_FALSE(state->font().bold());
        auto* eject = testwidgets::child<QCheckBox>(d, "chkOpenCDdrive");
        EXPECT_TRUE(eject->isChecked());
        // Unchecking is saved at once: the stored setting reads "0" after the window closes, and
        // the next launch opens unchecked.
        eject->setChecked(false);
        // No burn runs: Abort asks nothing.
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        EXPECT_TRUE(presenter().messages.isEmpty());
    });
    EXPECT_EQ(platform::GetSetting(g_sProductName, "General", "chkOpenCDdrive"), "0");
    launch({}, [&](QDialog* d) {
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkOpenCDdrive")->isChecked());
    });
}

// A row the burner refuses is not on the disc: the end says one of the three items failed, and
// the computer stays on. The image is named after the CD and its path logged; a second burn of
// the good row alone ends with the plain "Finished." and a pair of its own.
TEST_F(CdBurnerWindow, BurnsTheRowsToAnImageAndLogsTheRefusedOne)
{
    const QString wav = tone("first.wav", "pcm_s16le");
    const QString flac = tone("second.flac", "flac");
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(flac.isEmpty());
    // A file with text in place of audio, which the burner refuses while it lists the files.
    QFile junk(dir.filePath("notes.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio");
    junk.close();
    QStringList log;
    launch({wav, junk.fileName(), flac}, [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        // All five boxes are on, yet only sound, folder and notify are recorded: with an item
        // failed the computer is not turned off, and the eject is not an end-of-job action.
        for (const char* box : {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp",
                                "chkTurnOffComputer", "chkOpenCDdrive"})
            testwidgets::child<QCheckBox>(d, box)->setChecked(true);
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(burn, Qt::LeftButton);
        // Burn is disabled for the whole burn; waiting until it is enabled again, for up to 60
        // seconds, waits for the job's end.
        EXPECT_FALSE(burn->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return burn->isEnabled(); }, 60000));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(),
                  "Finished. 1 of 3 items failed.");
        auto* total = testwidgets::child<QProgressBar>(d, "prgTotal");
        // The total bar counts only the two rows the burner took, while the count label still
        // shows them against all three.
        EXPECT_EQ(total->maximum(), 2);
        EXPECT_EQ(total->value(), 2);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 2/3");
        // The log is read inside the hook, because the window has closed once launch returns.
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    EXPECT_EQ(log, QStringList({"Preparing to burn: 3 tracks.", "List the files to burn...",
                                "Cannot add notes.mp3", "Writing track...", "Closing track...",
                                "Writing track...", "Closing track...", "Closing session...",
                                "Image file: " + optical::imageFolder() + "/Road-Trip.cue",
                                "Finished. 1 of 3 items failed."}));
    // Exactly the bin and cue pair is left in the image folder, and the bin holds whole 2352-byte
    // sectors.
    const QStringList images = QDir(optical::imageFolder()).entryList(QDir::Files);
    EXPECT_EQ(images, QStringList({"Road-Trip.bin", "Road-Trip.cue"}));
    EXPECT_EQ(QFileInfo(optical::imageFolder() + "/Road-Trip.bin").size() % 2352, 0);
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd,
                                          "open " + optical::imageFolder(), "run notify done"}));
    EXPECT_TRUE(main.balloons.isEmpty());

    // Recorded calls are cleared so the second burn's actions are checked alone. Its image takes
    // the next free name, "(2)", because the first pair still exists.
    actions.calls.clear();
    launch({wav}, [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        testwidgets::child<QCheckBox>(d, "chkTurnOffComputer")->setChecked(true);
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(burn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return burn->isEnabled(); }, 60000));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Finished.");
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    EXPECT_EQ(
        log.mid(log.size() - 2),
        QStringList({"Image file: " + optical::imageFolder() + "/Road-Trip (2).cue", "Finished."}));
    // With nothing failed and only the turn-off box checked, the single action is the 30 second
    // countdown.
    EXPECT_EQ(actions.calls, QStringList({"countdown 30"}));
}

TEST_F(CdBurnerWindow, NothingToBurnAndAFailedBurnKeepBurnEnabled)
{
    QFile junk(dir.filePath("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF nonsense");
    junk.close();
    launch({junk.fileName()}, [&](QDialog* d) {
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(burn, Qt::LeftButton);
        // When every row is refused there is exactly one message, and Burn is enabled again once
        // the click returns.
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "Nothing to burn.");
        EXPECT_TRUE(burn->isEnabled());
        const QStringList log =
            transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
        EXPECT_EQ(log, QStringList({"Preparing to burn: 1 tracks.", "List the files to burn...",
                                    "Cannot add junk.wav"}));
    });
}

// A confirmed abort stops the burn and ends the job as aborted: the stage and the log say so,
// the tray too, and nothing of the image stays.
TEST_F(CdBurnerWindow, AConfirmedAbortEndsTheBurnAsAborted)
{
    // A 900 second source at 22050 Hz keeps the burn writing long enough to abort it mid-track;
    // ffmpeg is given up to 120 seconds to make it.
    const QString path = dir.filePath("long.flac");
    QProcess p;
    p.start("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=300:duration=900:sample_rate=22050", "-c:a", "flac", path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0);
    QStringList log;
    launch({path}, [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        auto* stage = testwidgets::child<QLabel>(d, "lblCurrentTrack");
        QTest::mouseClick(burn, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stage->text() == "Writing track..."; }, 60000));
        // Answered No, the burn goes on.
        presenter().messageAnswers.push_back(platform::vbNo);
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        EXPECT_FALSE(burn->isEnabled());
        presenter().messageAnswers.push_back(platform::vbYes);
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        EXPECT_TRUE(burn->isEnabled());
        ASSERT_EQ(presenter().messages.size(), 2);
        // Two questions were asked, and the second text is padded with 38 spaces.
        EXPECT_EQ(presenter().messages[1].text, "Abort operation?" + QString(38, ' '));
        EXPECT_EQ(stage->text(), "Aborted.");
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    EXPECT_EQ(log, QStringList({"Preparing to burn: 1 tracks.", "List the files to burn...",
                                "Writing track...", "Aborted."}));
    ASSERT_EQ(main.balloons.size(), 1);
    // An aborted job shows one tray balloon and runs no end-of-job actions, although the sound box
    // is checked.
    EXPECT_TRUE(main.balloons[0].startsWith("Aborted.|"));
    EXPECT_TRUE(actions.calls.isEmpty());
    // Hidden entries are listed too, so a partial or temporary image file would also fail the
    // check.
    EXPECT_TRUE(QDir(optical::imageFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// An abort confirmed as the session closes, when the image may already be in place: the job still
// ends "Aborted.", not at "Closing session...", no "Finished." follows, and no image stays.
TEST_F(CdBurnerWindow, AnAbortWhileTheSessionClosesEndsAborted)
{
    const QString wav = tone("first.wav", "pcm_s16le");
    ASSERT_FALSE(wav.isEmpty());
    QStringList log;
    launch({wav, wav}, [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
        // The burner is found by its object name; the test ends here if it is absent.
        auto* burner = d->findChild<cAudioBurner*>("cAudioBurner1");
        ASSERT_TRUE(burner);
        // The Yes answer is queued as the session starts closing and Abort is clicked then, so the
        // abort lands at that stage.
        QObject::connect(burner, &cAudioBurner::ClosingSession, d, [&] {
            presenter().messageAnswers.push_back(platform::vbYes);
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        });
        auto* burn = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(burn, Qt::LeftButton);
        auto* stage = testwidgets::child<QLabel>(d, "lblCurrentTrack");
        ASSERT_TRUE(QTest::qWaitFor([&] { return burn->isEnabled(); }, 60000));
        // Nothing of the stopped burn arrives later: once its job no longer runs, whatever it
        // raised is queued, and runs here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !burner->isBurning(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(stage->text(), "Aborted.");
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    ASSERT_FALSE(log.isEmpty());
    // The log's last two lines show the burn reached the closing stage before the abort.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"Closing session...", "Aborted."}));
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_TRUE(QDir(optical::imageFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// "Browse with explorer" opens the folder that shows the selected drive's files: the images of
// the image drive.
TEST_F(CdBurnerWindow, BrowseOpensTheImageDrivesFolder)
{
    launch({}, [&](QDialog* d) {
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        // Clicking the label opens the selected drive's folder; for the image drive that is the
        // image folder, recorded as one "open" call with no message shown.
        QTest::mouseClick(testwidgets::child<QLabel>(d, "lblOpenDestinationDestinationFolder"),
                          Qt::LeftButton);
    });
    EXPECT_EQ(actions.calls, QStringList({"open " + optical::imageFolder()}));
    EXPECT_TRUE(presenter().messages.isEmpty());
}
