// The data CD maker, opened as the main window opens it, burning to the image drive with both
// engines: the image is read back by xorriso, its MP3s by ffprobe and mutagen, and the log and
// the work folder are checked after every ending.

#include "FormatFilters.h"
#include "audio_support.h"
#include "burn_support.h"

#include "DiskLimit.h"
#include "QtPrinters.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"

#include "cdwriting/ToolDescriptors.h"
#include "cdwriting/frmDataBurner3.h"
#include "components/audio/AudioTags.h"
#include "components/audio/cAudioConverter.h"
#include "components/burn/BurnRules.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/PerUserSettings.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The window's caption from the job's start on: every caption it takes, and every moment it says
// something else than the status line (looked at on each caption, log line and progress step).
struct CaptionWatch {
    explicit CaptionWatch(QDialog* window)
        : window(window), status(testwidgets::child<QLabel>(window, "lblCurrentTrack"))
    {
        QObject::connect(window, &QWidget::windowTitleChanged, &context, [this](const QString& t) {
            captions << t;
            check("caption");
        });
        QObject::connect(testwidgets::child<QPlainTextEdit>(window, "txtLog"),
                         &QPlainTextEdit::textChanged, &context, [this] { check("log"); });
        for (const char* bar : {"prgCurrnet", "prgTotal"})
            QObject::connect(testwidgets::child<QProgressBar>(window, bar),
                             &QProgressBar::valueChanged, &context, [this] { check("progress"); });
    }
    void check(const char* when)
    {
        if (!captions.isEmpty() && window->windowTitle() != status->text())
            apart << QString::fromLatin1(when) + ": " + window->windowTitle() + " / " +
                         status->text();
    }

    QDialog* window;
    QLabel* status;
    QObject context; // the connections end with the watch
    QStringList captions;
    QStringList apart; // caption / status line, where they differed
};

class DataCdMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        // Registered as the application registers it at start-up.
        launcher.Register(kDataCDMakerTool);
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        setMp3TagWriter(WriteId3Tags);
        ASSERT_TRUE(dir.isValid());
        work = frmDataBurner3::GetBurnTempFolder();
        images = optical::imageFolder();
        formats = appSettings().formats;
    }
    void TearDown() override
    {
        // A test's format settings end with it, whether or not its checks passed.
        Settings::instance().edit([this](SettingsValues& s) { s.formats = formats; });
        setMp3TagWriter(nullptr);
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        presenter().onModal = nullptr;
        cAudioConverter::SetDefaultAheadLimit(-1);
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as "MP3 CD Maker" opens it: title, count line, format, totals, CD name, rows.
    void launch(const QVector<ListItem>& rows, const std::function<void(QDialog*)>& user)
    {
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog(BatchTool::DataCDMaker, nullptr);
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
    static QStringList burn(QDialog* d, int engine, bool joliet = true, bool iso = true,
                            bool udf = false)
    {
        testwidgets::child<QComboBox>(d, "cmbEngine")->setCurrentIndex(engine);
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1); // the image drive is listed last
        testwidgets::child<QCheckBox>(d, "chkJOLIET")->setChecked(joliet);
        testwidgets::child<QCheckBox>(d, "chkISO")->setChecked(iso);
        testwidgets::child<QCheckBox>(d, "chkUDF")->setChecked(udf);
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
    FormatValues formats;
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
        // Tab meets the CD name where it met the shared box it replaces: after the format's Edit
        // button, before the pattern's link.
        auto* cdName = testwidgets::child<QLineEdit>(d, "txtCDName");
        EXPECT_EQ(
            testwidgets::nextTabStop(testwidgets::child<QPushButton>(d, "cmdEditTargetFormat")),
            cdName);
        EXPECT_EQ(testwidgets::nextTabStop(cdName)->objectName(), "lblParameters");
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

// The maker's rows are the list's marked ones, copied without their pictures: a screen reader hears
// each mark as a checked mark, one that cannot be changed here, not as "Not marked".
TEST_F(DataCdMaker, EveryRowIsReadAsAMarkedRow)
{
    QVector<ListItem> listRows = threeSources();
    const int32_t marks[] = {kImageMarked, kImageUnmarked, kImageMarked};
    for (int i = 0; i < listRows.size(); ++i)
        listRows[i].inc = marks[i];
    ItemsListModel list;
    list.setRows(listRows);
    std::unique_ptr<ToolDialogLaunch> tool =
        launcher.CreateToolDialog(BatchTool::DataCDMaker, nullptr);
    ASSERT_TRUE(tool);
    ToolLaunchRequest request;
    request.command = "MP3 CD Maker";
    request.format = kMp3;
    request.listName = "Road Mix";
    request.rows = &list;
    request.currentRow = 1;
    kDataCDMakerTool.setUp(*tool, request);

    auto* grid = testwidgets::child<cGrid>(tool->dialog(), "cGrid1");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->rowCount(), 2);
    const int markColumn = int(grid->shownColumns().indexOf(ciInc));
    ASSERT_GE(markColumn, 0);
    for (int row = 0; row < cells->rowCount(); ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* mark = cells->cellAt(row, markColumn);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->role(), QAccessible::CheckBox);
        EXPECT_EQ(mark->text(QAccessible::Name), "Marked");
        EXPECT_TRUE(mark->state().checkable);
        EXPECT_TRUE(mark->state().checked);
        EXPECT_TRUE(mark->state().readOnly);
        ASSERT_NE(mark->actionInterface(), nullptr);
        EXPECT_TRUE(mark->actionInterface()->actionNames().isEmpty());
    }
    // The rows are the marked ones, and their marks still show no picture.
    EXPECT_EQ(tool->Rows().text(2, ciItemName), "Three");
    EXPECT_TRUE(grid->imageFor(tool->Rows().index(0, ciInc)).isNull());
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
        bool iso;
        bool udf;
        QStringList offers; // the file systems xorriso finds
        QStringList notes;  // what the log says of the boxes it cannot follow
    } cases[] = {
        {"first engine", 0, true, true, false, {"Rock_Ridge", "Joliet"}, {}},
        {"second engine with Joliet", 1, true, true, false, {"Rock_Ridge", "Joliet"}, {}},
        {"second engine without Joliet", 1, false, true, false, {"Rock_Ridge"}, {}},
        {"second engine, Joliet and UDF without ISO",
         1,
         true,
         false,
         true,
         {"Joliet"},
         {"UDF cannot be written: the disc is written without it.",
          "ISO 9660 cannot be left out: it is written with plain ISO names only, without Rock "
          "Ridge."}},
    };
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
            log = burn(d, c.engine, c.joliet, c.iso, c.udf);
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
                  head + c.notes + burnLines + QStringList({"Erase temp files...", "Done."}))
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
        EXPECT_EQ(burntest::imageOffers(iso), c.offers);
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

// Copying, an item whose name gives no usable file name (the pattern "[item_name]" and an item
// named "..") is not passed over in silence: the log names its source and why, the question and
// the end count it, and the disc holds the other two.
TEST_F(DataCdMaker, ACopyWithoutAUsableNameIsLoggedAndCounted)
{
    QVector<ListItem> rows = threeSources();
    rows[1].setText(ciItemName, "..");
    QStringList log;
    launch(rows, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
        auto* patterns = testwidgets::child<QComboBox>(d, "cboFileName");
        patterns->addItem("[item_name]");
        patterns->setCurrentIndex(patterns->count() - 1);
        presenter().messageAnswers = {platform::vbOK};
        log = burn(d, 0);
    });
    const QString failed = "1 of 3 items failed.";
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, failed + "\r\n\r\nBurn CD?" + QString(46, ' '));
    EXPECT_TRUE(log.contains("Error: " + dir.path() +
                             "/two.ogg: No usable output file name for this item: '..'(-1)"))
        << log.join(" | ").toStdString();
    EXPECT_EQ(log.last(), "Done. " + failed) << log.join(" | ").toStdString();
    const QMap<QString, QByteArray> files = burntest::imageFiles(images + "/Road Mix.iso", false);
    EXPECT_EQ(files.keys(), (QStringList{"One", "Three"}));
    EXPECT_EQ(files.value("Three"), burntest::readFile(dir.path() + "/three.flac"));
}

// "Burn CD?" decides the burn: Cancel writes no image and leaves the converted files in the work
// folder for the next job, and says so in the log and the status line; OK writes the image. The
// caption says what the status line says from the start of the job to its end, and no time is
// left once the rows are converted.
TEST_F(DataCdMaker, OnlyAnOkToBurnCdWritesTheImage)
{
    const QVector<ListItem> rows = threeSources();
    const struct {
        int answer;
        QStringList images;
        QStringList work;
        QString end;
    } cases[] = {
        {platform::vbCancel, {}, {"one.mp3", "three.mp3", "two.mp3"}, "Burn canceled."},
        {platform::vbOK, {"Road Mix.iso"}, {}, "Done."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        presenter().reset();
        actions.calls.clear();
        QStringList log;
        launch(rows, [&](QDialog* d) {
            presenter().messageAnswers = {c.answer};
            CaptionWatch caption(d);
            // An estimate as the clock's tick leaves it while a row converts.
            auto* timeLeft = testwidgets::child<QLabel>(d, "lblTimeLeft");
            timeLeft->setText("Time Left: 00:00:42");
            log = burn(d, 0);
            EXPECT_EQ(burntest::folderEntries(images), c.images);
            EXPECT_EQ(burntest::folderEntries(work), c.work);
            EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), c.end);
            EXPECT_EQ(d->windowTitle(), c.end);
            EXPECT_EQ(timeLeft->text(), "Time Left: 00:00:00");
            for (const char* name : {"one.wav", "two.ogg", "three.flac"}) {
                const QString start = QString("Start to convert: ") + name + "...";
                EXPECT_TRUE(caption.captions.contains(start))
                    << name << ": " << caption.captions.join(" | ").toStdString();
            }
            EXPECT_TRUE(caption.apart.isEmpty()) << caption.apart.join(" | ").toStdString();
        });
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "Burn CD?" + QString(46, ' '));
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKCancel);
        EXPECT_EQ(log.last(), c.answer == platform::vbOK ? "Done." : "Burn canceled.")
            << log.join(" | ").toStdString();
        if (c.answer == platform::vbCancel) {
            EXPECT_EQ(log.mid(log.size() - 2),
                      QStringList({"Start to convert: three.flac...", "Burn canceled."}));
        }
        if (c.answer == platform::vbOK) {
            EXPECT_EQ(burntest::imageFiles(images + "/Road Mix.iso", false).keys(),
                      QStringList({"one.mp3", "three.mp3", "two.mp3"}));
        } else {
            EXPECT_TRUE(actions.calls.isEmpty());
        }
    }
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

// A disc too small for the job is told in a box: before converting where the marked items'
// length at the chosen rate (or the sources' size, when copying) clearly exceeds it, otherwise as
// soon as the converted files are measured; the work folder then keeps none of them.
TEST_F(DataCdMaker, ADiscTooSmallIsToldInABoxAndLeavesNoWorkFiles)
{
    const int64_t capacity = burnrules::kCdCapacityBytes;
    auto sparse = [&](const QString& name, int64_t bytes) {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        return f.fileName();
    };
    const QString over = sparse("over.mp3", 750LL * 1024 * 1024);
    // Smaller than the disc, but not once the file system is added.
    const QString edge = sparse("edge.mp3", capacity - 10 * 1024);
    QVector<ListItem> long_ = threeSources();
    long_[0].setText(ciTime, "10:00:00");
    long_[2].setText(ciTime, "10:00:00");
    const int32_t bitrate = appSettings().formats.lMp3Bitrate;
    const bool vbr = appSettings().formats.bMp3VbrTag;
    const bool abr = appSettings().formats.bMp3Abr;
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Bitrate = 128; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3VbrTag = false; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3Abr = false; });
    const struct {
        const char* name;
        QVector<ListItem> rows;
        bool copyOnly;
        int engine;
        QString box;
    } cases[] = {
        {"twenty hours at 128 kbit/s", long_, false, 0,
         "The marked items do not fit on the disc: 20:00:01 at 128 kbit/s need about 1098.6 MB, "
         "the disc holds 703.1 MB."},
        {"copies larger than the disc",
         {row(over, "Over")},
         true,
         1,
         "The files do not fit on the disc: 750.0 MB are needed, 703.1 MB are free."},
        {"copies that fit only without a file system, first engine",
         {row(edge, "Edge")},
         true,
         0,
         "The files do not fit on the disc: "},
        {"copies that fit only without a file system, second engine",
         {row(edge, "Edge")},
         true,
         1,
         "The files do not fit on the disc: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter().reset();
        actions.calls.clear();
        QStringList log;
        launch(c.rows, [&](QDialog* d) {
            testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(c.copyOnly);
            log = burn(d, c.engine);
            EXPECT_EQ(burntest::folderEntries(work), QStringList());
        });
        ASSERT_EQ(presenter().messages.size(), 1) << log.join(" | ").toStdString();
        EXPECT_TRUE(presenter().messages[0].text.startsWith(c.box))
            << presenter().messages[0].text.toStdString();
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbExclamation);
        EXPECT_TRUE(log.contains(presenter().messages[0].text)) << log.join(" | ").toStdString();
        EXPECT_FALSE(log.join("\n").contains("Start to convert"));
        EXPECT_FALSE(log.contains("Done."));
        EXPECT_TRUE(isoFiles().isEmpty());
        EXPECT_TRUE(actions.calls.isEmpty());
    }
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Bitrate = bitrate; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3VbrTag = vbr; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3Abr = abr; });
}

// Two items whose names differ only in case or extension each keep a file of their own, numbered
// as the images are, converted or copied, and both reach the disc.
TEST_F(DataCdMaker, NamesThatMeetOnTheDiscAreNumbered)
{
    const QString p = dir.path() + "/";
    ASSERT_TRUE(QDir().mkpath(p + "sub"));
    const QVector<ListItem> rows = {
        row(audiotest::makeTone(p + "uppercase_extension.MP3", 1.0, 44100, 2,
                                {"-c:a", "libmp3lame", "-f", "mp3"}),
            "A"),
        row(audiotest::makeTone(p + "uppercase_extension.WAV", 1.0, 44100, 2, {"-f", "wav"}), "B"),
        row(audiotest::makeTone(p + "Case.wav", 1.0), "C"),
        row(audiotest::makeTone(p + "sub/case.wav", 1.0), "D")};
    const struct {
        bool copyOnly;
        int engine;
        QStringList names;
    } cases[] = {
        {false,
         0,
         {"Case.mp3", "case (2).mp3", "uppercase_extension (2).mp3", "uppercase_extension.mp3"}},
        {true,
         1,
         {"Case.wav", "case (2).wav", "uppercase_extension.MP3", "uppercase_extension.WAV"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyOnly ? "copy only" : "converted");
        for (const QString& f : isoFiles())
            QFile::remove(images + "/" + f);
        presenter().reset();
        QStringList log;
        launch(rows, [&](QDialog* d) {
            testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(c.copyOnly);
            presenter().messageAnswers = {platform::vbOK};
            log = burn(d, c.engine);
        });
        ASSERT_EQ(presenter().messages.size(), 1) << presenter().messages[0].text.toStdString();
        EXPECT_EQ(log.last(), "Done.") << log.join(" | ").toStdString();
        const QMap<QString, QByteArray> files =
            burntest::imageFiles(images + "/Road Mix.iso", false);
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(files.keys(), expected);
        if (c.copyOnly) {
            EXPECT_EQ(files.value("case (2).wav"), burntest::readFile(p + "sub/case.wav"));
            EXPECT_EQ(files.value("uppercase_extension.MP3"),
                      burntest::readFile(p + "uppercase_extension.MP3"));
        }
    }
}

// Items that fail are counted where the job ends: a source deleted from disk and a WAV with a
// header and no audio among five; the count line says how many files were written.
TEST_F(DataCdMaker, ItemsThatFailAreCountedWhereTheJobSaysDone)
{
    QVector<ListItem> rows = threeSources();
    const QString gone = audiotest::makeTone(dir.path() + "/gone.wav", 1.0);
    rows.insert(1, row(gone, "Gone"));
    // A RIFF/WAVE header of 44 bytes whose data chunk is empty.
    QByteArray header("RIFF", 4);
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            header.append(char((v >> (8 * i)) & 0xff));
    };
    auto le16 = [&](quint16 v) {
        header.append(char(v & 0xff));
        header.append(char(v >> 8));
    };
    le32(36);
    header.append("WAVEfmt ", 8);
    le32(16);
    le16(1);
    le16(2);
    le32(44100);
    le32(44100 * 4);
    le16(4);
    le16(16);
    header.append("data", 4);
    le32(0);
    rows.append(row(burntest::writeFile(dir.path() + "/empty.wav", header), "Empty"));
    QFile::remove(gone);
    const struct {
        bool copyOnly;
        int failed;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyOnly ? "copy only" : "converted");
        for (const QString& f : isoFiles())
            QFile::remove(images + "/" + f);
        presenter().reset();
        main.balloons.clear();
        QStringList log;
        QString count;
        QString label;
        QString caption;
        launch(rows, [&](QDialog* d) {
            testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(c.copyOnly);
            presenter().messageAnswers = {platform::vbOK};
            log = burn(d, 0);
            count = testwidgets::child<QLabel>(d, "lblFilesToConvert")->text();
            label = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
            caption = d->windowTitle();
        });
        // The question says first that items failed, as the log does right before it.
        const QString failed = QString("%1 of 5 items failed.").arg(c.failed);
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, failed + "\r\n\r\nBurn CD?" + QString(46, ' '));
        const qsizetype said = log.indexOf(failed);
        EXPECT_GT(said, log.lastIndexOf(QRegularExpression("^Error: .*")))
            << log.join(" | ").toStdString();
        EXPECT_EQ(log.indexOf("Add files to burn."), said + 1) << log.join(" | ").toStdString();
        const QString done = "Done. " + failed;
        EXPECT_EQ(log.last(), done) << log.join(" | ").toStdString();
        EXPECT_EQ(label, done);
        EXPECT_EQ(caption, done);
        EXPECT_EQ(main.balloons, QStringList{done});
        const int written = 5 - c.failed;
        EXPECT_EQ(count, QString("Files: %1/5").arg(written));
        EXPECT_EQ(burntest::imageFiles(images + "/Road Mix.iso", false).size(), written);
    }
}

// How many items convert ahead changes nothing the user sees nor what reaches the disc: with
// none, one or four the job logs, asks and fills its bars alike, a gone source in the middle fails
// right after its own start line, and the image holds the same files, byte for byte.
TEST_F(DataCdMaker, HowFarAheadItConvertsChangesNothingShownOrBurned)
{
    QVector<ListItem> rows = threeSources();
    const QString p = dir.path() + "/";
    const QString gone = audiotest::makeTone(p + "gone.wav", 1.0);
    rows.insert(1, row(gone, "Gone"));
    rows.append(row(audiotest::makeTone(p + "four.wav", 1.0), "Four"));
    rows.append(row(audiotest::makeTone(p + "five.wav", 1.0), "Five"));
    ASSERT_TRUE(QFile::remove(gone));
    struct Seen {
        QStringList log;
        QStringList bars; // the bars as each log line came
        QStringList questions;
        QString end;
        QMap<QString, QByteArray> disc;
    };
    std::vector<Seen> seen;
    for (const int width : {0, 1, 4}) {
        SCOPED_TRACE(width);
        cAudioConverter::SetDefaultAheadLimit(width);
        for (const QString& f : isoFiles())
            QFile::remove(images + "/" + f);
        presenter().reset();
        Seen s;
        launch(rows, [&](QDialog* d) {
            recordBarsAtLogLines(d, s.bars);
            presenter().messageAnswers = {platform::vbOK};
            s.log = burn(d, 0);
            s.end = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
        });
        for (const auto& message : presenter().messages)
            s.questions << message.text;
        s.disc = burntest::imageFiles(images + "/Road Mix.iso", true);
        seen.push_back(s);
    }
    const QStringList& log = seen[0].log;
    const qsizetype goneAt = log.indexOf(QRegularExpression("^Start to convert: .*gone\\.wav.*"));
    ASSERT_GT(goneAt, 0) << log.join(" | ").toStdString();
    EXPECT_TRUE(log[goneAt + 1].startsWith("Error: ")) << log.join(" | ").toStdString();
    EXPECT_EQ(seen[0].end, "Done. 1 of 6 items failed.");
    EXPECT_EQ(seen[0].disc.size(), 5);
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].log, seen[0].log);
        EXPECT_EQ(seen[i].bars, seen[0].bars);
        EXPECT_EQ(seen[i].questions, seen[0].questions);
        EXPECT_EQ(seen[i].end, seen[0].end);
        EXPECT_EQ(seen[i].disc, seen[0].disc);
    }
}

// Copy-only: a copy runs while the window stays live, so Abort stops it halfway; and "Yes" to
// replacing a file left in the work folder keeps that file until the new copy is whole.
TEST_F(DataCdMaker, CopiesRunInTheBackgroundAndReplaceOnlyWhenWhole)
{
    // A source that gives its bytes only as the test writes them, as a slow drive would: the
    // copy is surely running when Abort comes.
    const QString slow = dir.path() + "/slow.mp3";
    ASSERT_EQ(::mkfifo(QFile::encodeName(slow).constData(), 0600), 0);
    launch({row(slow, "Slow")}, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
        auto* drives = testwidgets::child<QComboBox>(d, "cboDrv");
        drives->setCurrentIndex(drives->count() - 1);
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(convert, Qt::LeftButton);
        // Opens once the copy has opened its source, and the write returns once the copy has
        // taken the bytes: the copy runs, and the window has come back from the click.
        const int fd = ::open(QFile::encodeName(slow).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = burntest::patternBytes(256 * 1024, 5);
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        QCoreApplication::processEvents();
        EXPECT_FALSE(convert->isEnabled());
        presenter().messageAnswers = {platform::vbYes};
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
        EXPECT_EQ(::write(fd, bytes.constData(), 4096), 4096);
        ::close(fd);
        ASSERT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_EQ(burntest::folderEntries(work), QStringList());
    });
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages[0].text.startsWith("Abort operation?"));

    // A hidden file outlives the erase at the start of a job: its row is asked about.
    presenter().reset();
    const QString source =
        burntest::writeFile(dir.path() + "/.kept.mp3", burntest::patternBytes(4 << 20, 1));
    QDir().mkpath(work);
    const QString left = burntest::writeFile(work + ".kept.mp3", "left from before");
    QStringList log;
    launch({row(source, "Kept")}, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
        presenter().messageAnswers = {platform::vbYes, platform::vbCancel};
        // The disc is full before the copy is: the copy fails.
        testsupport::DiskLimit limit(1 << 20);
        log = burn(d, 0);
    });
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_TRUE(presenter().messages[0].text.startsWith("The file name .kept.mp3 is already"));
    // The failed copy is told before the burn question.
    EXPECT_EQ(presenter().messages[1].text,
              "1 of 1 items failed.\r\n\r\nBurn CD?" + QString(46, ' '));
    EXPECT_TRUE(log.join("\n").contains("Error: ")) << log.join(" | ").toStdString();
    EXPECT_EQ(burntest::readFile(left), "left from before");
    EXPECT_EQ(burntest::folderEntries(work), QStringList{".kept.mp3"});
    QFile::remove(left);
}

// Copy-only, "No" to replacing a file left in the work folder: that file is the row's, and the
// disc holds it; the job ends "Done." with no item missing.
TEST_F(DataCdMaker, NoToReplacingAFileLeftInTheWorkFolderBurnsThatFile)
{
    // A hidden file outlives the erase at the start of a job.
    const QString kept = burntest::writeFile(dir.path() + "/.kept.mp3", "the source");
    QDir().mkpath(work);
    burntest::writeFile(work + ".kept.mp3", "left from before");
    const QVector<ListItem> rows = {row(kept, "Kept"), threeSources()[0]};
    QStringList log;
    QString label;
    QString count;
    launch(rows, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkDoNotConvertSource")->setChecked(true);
        presenter().messageAnswers = {platform::vbNo, platform::vbOK};
        log = burn(d, 0);
        label = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
        count = testwidgets::child<QLabel>(d, "lblFilesToConvert")->text();
    });
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_TRUE(presenter().messages[0].text.startsWith("The file name .kept.mp3 is already"));
    EXPECT_EQ(presenter().messages[1].text, "Burn CD?" + QString(46, ' '));
    EXPECT_EQ(log.last(), "Done.") << log.join(" | ").toStdString();
    EXPECT_EQ(label, "Done.");
    EXPECT_EQ(count, "Files: 2/2");
    EXPECT_EQ(
        burntest::imageFiles(images + "/Road Mix.iso", false),
        (QMap<QString, QByteArray>{{".kept.mp3", "left from before"},
                                   {"one.wav", burntest::readFile(dir.path() + "/one.wav")}}));
    QFile::remove(work + ".kept.mp3");
}

// At a variable bit rate the size is known only once converted: when the items at the highest
// rate would not fit, the user is asked first. No ends the job before anything converts; Yes
// converts.
TEST_F(DataCdMaker, AVariableRateThatMayNotFitIsAskedAboutBeforeConverting)
{
    QVector<ListItem> rows = threeSources();
    rows[0].setText(ciTime, "10:00:00");
    Settings::instance().edit([&](SettingsValues& s) {
        s.formats.bMp3VbrTag = true;
        s.formats.bMp3Abr = false;
        s.formats.lMp3VbrMinBitrateIndex = 11;
        s.formats.lMp3VbrMaxBitrateIndex = 18;
    });
    const struct {
        int answer;
        QString last; // the log's last line
    } cases[] = {
        {platform::vbNo, "Aborted."},
        {platform::vbYes, "Burn canceled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        presenter().reset();
        QStringList log;
        launch(rows, [&](QDialog* d) {
            presenter().messageAnswers = {c.answer, platform::vbCancel};
            log = burn(d, 0);
        });
        ASSERT_GE(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text,
                  "The marked items may not fit on the disc: 10:00:02 at up to 320 kbit/s need up "
                  "to 1373.4 MB, the disc holds 703.1 MB.\r\n\r\nConvert them anyway?");
        EXPECT_EQ(presenter().messages[0].style, platform::vbQuestion | platform::vbYesNo);
        EXPECT_EQ(log.last(), c.last) << log.join(" | ").toStdString();
        EXPECT_EQ(log.join("\n").contains("Start to convert"), c.answer == platform::vbYes);
        EXPECT_EQ(presenter().messages.size(), c.answer == platform::vbYes ? 2 : 1);
        EXPECT_TRUE(isoFiles().isEmpty());
    }
}
