// The data CD maker, opened as the main window opens it, burning to the image drive with both
// engines: the image is read back by xorriso, its MP3s by ffprobe and mutagen, and the log and
// the work folder are checked after every ending.

#include "audio_support.h"
#include "burn_support.h"

#include "QtPrinters.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"

#include "cdwriting/frmDataBurner3.h"
#include "components/audio/AudioTags.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "core/AppModes.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/PerUserSettings.h"
#include "tooldialogs/EndOfJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kMp3 = QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)");

ListItem row(const QString& path, const QString& itemName)
{
    ListItem item;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, itemName);
    item.setText(ciTime, "0:00:01");
    item.setText(ciRange, "All");
    item.setText(ciFile, path);
    item.setText(ciRangeAll, "1");
    item.setText(ciTagAlbum, "Trip");
    item.setText(ciTagArtist, "[PROG_NAME]");
    item.setText(ciTagGen, "Rock");
    item.setText(ciTagYear, "2020");
    item.setText(ciTagTitle, itemName);
    item.setText(ciTagTrack, "[TRACK_NUM]");
    return item;
}

// The second engine reports each file as its image reads it, which can fall anywhere in the
// burn: the log without those lines, and those lines apart, in name order.
QStringList withoutAdding(const QStringList& log, QStringList* adding = nullptr)
{
    QStringList rest;
    for (const QString& line : log) {
        if (!line.startsWith("Adding:"))
            rest << line;
        else if (adding)
            *adding << line;
    }
    if (adding)
        adding->sort();
    return rest;
}

class DataCdMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        // Registered as the application registers it at start-up.
        launcher.Register("frmDataBurner3", [](const frmToolDialog::Shape& shape, QWidget* owner) {
            return std::make_unique<frmDataBurner3>(shape, owner);
        });
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        setMp3TagWriter(WriteId3Tags);
        ASSERT_TRUE(dir.isValid());
        work = frmDataBurner3::GetBurnTempFolder();
        images = optical::imageFolder();
    }
    void TearDown() override
    {
        setMp3TagWriter(nullptr);
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        presenter().onModal = nullptr;
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as "MP3 CD Maker" opens it: title, count line, format, totals, CD name, rows.
    void launch(const QVector<ListItem>& rows, const std::function<void(QDialog*)>& user)
    {
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog("frmDataBurner3", nullptr);
        ASSERT_TRUE(tool);
        tool->SetTitle("MP3 CD Maker");
        tool->SetCountLine(QString::number(rows.size()) + " items to burn.");
        tool->SetTargetFormat(kMp3);
        tool->SetTotalSeconds(int32_t(rows.size()));
        tool->SetFolderName("Road Mix");
        tool->Rows().setRows(rows);
        tool->SetCurrentRow(1);
        presenter().onModal = [&](QDialog* d) {
            d->show();
            user(d);
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            return d->result();
        };
        platform::presenter().execModal(tool->dialog());
    }
    // Engine, image drive, pattern 0; clicks Burn and waits until the window is idle again.
    static QStringList burn(QDialog* d, int engine, bool joliet = true)
    {
        testwidgets::child<QComboBox>(d, "cmbEngine")->setCurrentIndex(engine);
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1); // the image drive is listed last
        testwidgets::child<QCheckBox>(d, "chkJOLIET")->setChecked(joliet);
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        auto* exit = testwidgets::child<QPushButton>(d, "cmdExit");
        QTest::mouseClick(convert, Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return convert->isEnabled() && exit->isEnabled(); }, 120000));
        return transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    }
    QVector<ListItem> threeSources()
    {
        const QString p = dir.path() + "/";
        return {
            row(audiotest::makeTone(p + "one.wav", 1.0), "One"),
            row(audiotest::makeTone(p + "two.ogg", 1.0, 44100, 2, {"-c:a", "libvorbis"}), "Two"),
            row(audiotest::makeTone(p + "three.flac", 1.0), "Three")};
    }
    QStringList isoFiles() const { return QDir(images).entryList({"*.iso"}, QDir::Files); }

    QTemporaryDir dir;
    QString work;
    QString images;
    RecordingActions actions;
    RecordingMainWindow main{RecordingMainWindow::Balloons::TextOnly};
    ToolDialogLauncher launcher;
};

} // namespace

TEST_F(DataCdMaker, OpensWithTheBurnerOptions)
{
    launch({}, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "MP3 CD Maker");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cmbEngine")->currentText(),
                  "IMAPI V1 - CDs only.");
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkJOLIET")->isVisible());
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        ASSERT_GE(drives->count(), 1);
        EXPECT_EQ(drives->currentIndex(), 0);
        EXPECT_TRUE(drives->itemText(drives->count() - 1).endsWith("ISO image file"));
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboSpeed")->currentText(), "Max.");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboTargetFormat")->currentText(), kMp3);
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboFileName")->currentIndex(), 0);
        EXPECT_EQ(testwidgets::child<QLineEdit>(d, "txtCDName")->text(), "Road Mix");
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkEraseTempfiles")->isChecked());
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkOpenCDdrive")->isChecked());
        auto* copyOnly = testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource");
        EXPECT_FALSE(copyOnly->isChecked());
        copyOnly->setChecked(true);
        EXPECT_FALSE(testwidgets::child<QComboBox>(d, "cboTargetFormat")->isEnabled());
        // The second engine shows its file systems.
        testwidgets::child<QComboBox>(d, "cmbEngine")->setCurrentIndex(1);
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkJOLIET")->isVisible());
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkISO")->isChecked());
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkUDF")->isChecked());
        EXPECT_TRUE(drives->currentText().contains(" - "));
    });
    // The engine outlives the window; a stored value that is no engine opens the first.
    EXPECT_EQ(platform::GetSetting(g_sProductName, "BurnerEngine", "cmbEngine"), "1");
    launch({}, [&](QDialog* d) {
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cmbEngine")->currentIndex(), 1);
    });
    platform::SaveSetting(g_sProductName, "BurnerEngine", "cmbEngine", "2");
    launch({}, [&](QDialog* d) {
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cmbEngine")->currentIndex(), 0);
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkJOLIET")->isVisible());
    });
}

// The main road: three sources of different formats become three MP3s on the image, with their
// tags, through either engine; the work folder is empty afterwards.
TEST_F(DataCdMaker, BurnsThreeConvertedSourcesToAnImage)
{
    const QVector<ListItem> rows = threeSources();
    const struct {
        const char* name;
        int engine;
        bool joliet;
    } cases[] = {{"first engine", 0, true},
                 {"second engine with Joliet", 1, true},
                 {"second engine without Joliet", 1, false}};
    const QStringList names = {"one.mp3", "three.mp3", "two.mp3"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : isoFiles())
            QFile::remove(images + "/" + f);
        presenter().reset();
        actions.calls.clear();
        main.balloons.clear();
        QStringList log;
        launch(rows, [&](QDialog* d) {
            presenter().messageAnswers = {platform::vbOK};
            log = burn(d, c.engine, c.joliet);
            EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        });
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "Burn CD?" + QString(46, ' '));
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKCancel);
        ASSERT_EQ(isoFiles(), QStringList{"Road Mix.iso"});
        const QString iso = images + "/Road Mix.iso";
        const QStringList head = {"Preparing to burn: 3 tracks.", "Destination format: MP3",
                                  "Start to convert: one.wav...", "Start to convert: two.ogg...",
                                  "Start to convert: three.flac..."};
        QStringList burnLines;
        if (c.engine == 0) {
            burnLines = {"Add files to burn.", "Start the burning process...", "Closing session...",
                         "Image file: " + iso, "Finished"};
        } else {
            burnLines = {"BurnerInitializing...",
                         "3 files to burn.",
                         "0 dirs to burn.",
                         "StartBurning...",
                         "BurnerFinalization - Please wait...",
                         "BurnerCompleted.",
                         "BurnerDoneBurn.",
                         "Image file: " + iso,
                         "BurnerEnd."};
        }
        QStringList adding;
        EXPECT_EQ(withoutAdding(log, &adding),
                  head + burnLines + QStringList({"Erase temp files...", "Done."}))
            << log.join(" | ").toStdString();
        if (c.engine == 1) {
            EXPECT_EQ(adding,
                      QStringList({"Adding:one.mp3", "Adding:three.mp3", "Adding:two.mp3"}));
        } else {
            EXPECT_TRUE(adding.isEmpty());
        }
        EXPECT_EQ(main.balloons, QStringList{"Done."});
        EXPECT_EQ(burntest::folderEntries(work), QStringList());

        const QMap<QString, QByteArray> files = burntest::imageFiles(iso, false);
        EXPECT_EQ(files.keys(), names);
        EXPECT_EQ(burntest::pvdField(iso, "Volume Id"), "Road Mix");
        EXPECT_EQ(burntest::imageFiles(iso, true).contains("three.mp3"), c.joliet);
        const char* titles[] = {"One", "Three", "Two"};
        const char* tracks[] = {"1", "3", "2"};
        for (int i = 0; i < names.size(); ++i) {
            const QString copy =
                burntest::writeFile(dir.path() + "/read-" + names[i], files.value(names[i]));
            EXPECT_EQ(audiotest::probe(copy)["codec_name"].toString(), "mp3");
            const QJsonObject tags = audiotest::python(R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
get = lambda k: str(t.getall(k)[0].text[0]) if t.getall(k) else ""
print(json.dumps({k: get(k) for k in ["TIT2", "TPE1", "TALB", "TRCK"]}))
)PY",
                                                       copy);
            EXPECT_EQ(tags["TIT2"].toString(), titles[i]);
            EXPECT_EQ(tags["TPE1"].toString(), g_sProductName);
            EXPECT_EQ(tags["TALB"].toString(), "Trip");
            EXPECT_EQ(tags["TRCK"].toString(), tracks[i]);
        }
    }
}

// Copy-only: each file goes on the disc as it is, under its own extension.
TEST_F(DataCdMaker, CopyOnlyBurnsTheSourcesUnchanged)
{
    const QVector<ListItem> rows = threeSources();
    launch(rows, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
        presenter().messageAnswers = {platform::vbOK};
        const QStringList log = burn(d, 0);
        EXPECT_EQ(log.first(), "Preparing to burn: 3 tracks.");
        EXPECT_EQ(log.last(), "Done.");
    });
    const QMap<QString, QByteArray> files = burntest::imageFiles(images + "/Road Mix.iso", false);
    EXPECT_EQ(files.keys(), (QStringList{"one.wav", "three.flac", "two.ogg"}));
    EXPECT_EQ(files.value("two.ogg"), burntest::readFile(dir.path() + "/two.ogg"));
    EXPECT_EQ(burntest::folderEntries(work), QStringList());
}

// "Open destination folder" after a burn to the image drive shows the folder that holds the
// images, with either engine: the drive's name is no folder here.
TEST_F(DataCdMaker, OpenDestinationFolderShowsTheImageFolder)
{
    const QVector<ListItem> rows = threeSources();
    for (int engine : {0, 1}) {
        SCOPED_TRACE(engine);
        for (const QString& f : isoFiles())
            QFile::remove(images + "/" + f);
        actions.calls.clear();
        launch(rows, [&](QDialog* d) {
            testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
            testwidgets::child<QCheckBox>(d, "chkOpenDestFolder")->setChecked(true);
            presenter().messageAnswers = {platform::vbOK};
            EXPECT_EQ(burn(d, engine).last(), "Done.");
        });
        EXPECT_EQ(actions.calls, QStringList{"open " + images});
    }
}

// Abort while converting: no burn question, no image; the finished rows stay in the work folder
// until the window closes, which empties it.
TEST_F(DataCdMaker, AbortWhileConvertingOffersNoBurn)
{
    QVector<ListItem> rows = threeSources();
    rows[1] = row(audiotest::makeTone(dir.path() + "/long.wav", 120.0), "Long");
    QStringList log;
    launch(rows, [&](QDialog* d) {
        auto* label = testwidgets::child<QLabel>(d, "lblCurrentTrack");
        presenter().messageAnswers = {platform::vbYes};
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(convert, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return label->text() == "Start to convert: long.wav..."; }, 60000));
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        EXPECT_EQ(label->text(), "Aborted.");
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
        EXPECT_EQ(burntest::folderEntries(work), QStringList{"one.mp3"});
    });
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages[0].text.startsWith("Abort operation?"));
    EXPECT_EQ(log.last(), "Aborted.");
    EXPECT_TRUE(isoFiles().isEmpty());
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(burntest::folderEntries(work), QStringList());
}

// Burns that cannot end well end with the engine's message: no image, no end-of-job actions,
// the window idle again.
TEST_F(DataCdMaker, BurnsThatFailOrAreAbortedLeaveNoImage)
{
    // A copy-only row larger than a CD, sparse so it takes no disk space.
    const QString huge = dir.path() + "/huge.mp3";
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(750LL * 1024 * 1024));
    }
    const QString big = dir.path() + "/big.mp3";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(400LL * 1024 * 1024));
    }
    enum Setup { FullDisc, UnwritableFolder, AbortBurn };
    const struct {
        const char* name;
        Setup setup;
        int engine;
        const char* lastLine;
    } cases[] = {
        {"a full disc, first engine", FullDisc, 0, "The files do not fit on the disc: 750."},
        {"a full disc, second engine", FullDisc, 1, "The files do not fit on the disc: 750."},
        {"an unwritable image folder", UnwritableFolder, 0, "Cannot create the folder "},
        {"abort while burning", AbortBurn, 0, "Burn cancelled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::freshUserFolders();
        images = optical::imageFolder();
        work = frmDataBurner3::GetBurnTempFolder();
        presenter().reset();
        actions.calls.clear();
        QVector<ListItem> rows = {row(c.setup == FullDisc    ? huge
                                      : c.setup == AbortBurn ? big
                                                             : huge,
                                      "Item")};
        if (c.setup == UnwritableFolder) {
            rows = {row(audiotest::makeTone(dir.path() + "/small.wav", 0.5), "Small")};
            QDir().mkpath(QFileInfo(images).path());
            burntest::writeFile(images, "in the way");
        }
        QStringList log;
        launch(rows, [&](QDialog* d) {
            testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
            presenter().messageAnswers = {platform::vbOK, platform::vbYes};
            if (c.setup == AbortBurn) {
                auto* engine = d->findChild<cAudioDataBurner*>("cAudioDataBurner1");
                ASSERT_TRUE(engine);
                QObject::connect(engine, &cAudioDataBurner::BurnStarted, d, [d] {
                    QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"),
                                      Qt::LeftButton);
                });
            }
            log = burn(d, c.engine);
            // The work files stay until the next job, the link or the window's closing.
            EXPECT_EQ(burntest::folderEntries(work).size(), 1);
        });
        const QStringList lines = withoutAdding(log);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(c.lastLine)) << log.join(" | ").toStdString();
        EXPECT_FALSE(log.contains("Done."));
        EXPECT_TRUE(actions.calls.isEmpty());
        if (c.setup != UnwritableFolder) {
            EXPECT_EQ(burntest::folderEntries(images), QStringList());
        }
        EXPECT_EQ(burntest::folderEntries(work), QStringList());
    }
}
