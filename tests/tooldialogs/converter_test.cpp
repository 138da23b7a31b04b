// The batch converter, opened as the main window opens it: its window at load, and its jobs on
// the real conversion component, checked by ffprobe and mutagen and by the log they write.

#include "FormatFilters.h"
#include "audio_support.h"

#include "NewUserFormats.h"
#include "QtPrinters.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "ToolRows.h"
#include "Widgets.h"

#include "components/audio/AudioTags.h"
#include "components/audio/cAudioConverter.h"
#include "components/cGrid.h"
#include "components/cStatusBar.h"
#include "core/AppModes.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

ListItem row(const QString& path, const QString& itemName)
{
    ListItem item = toolRow(path, itemName);
    item.setText(ciTagAlbum, "Album [YEAR]");
    item.setText(ciTagArtist, "[PROG_NAME]");
    item.setText(ciTagComment, "[SOURCE_NAME] [RANGE]");
    item.setText(ciTagGen, "Rock");
    item.setText(ciTagYear, "2020");
    item.setText(ciTagTitle, "[ITEM_NAME]");
    item.setText(ciTagTrack, "[TRACK_NUM]");
    return item;
}

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().reset();
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        setMp3TagWriter(WriteId3Tags);
        ASSERT_TRUE(dir.isValid());
        out = dir.path() + "/out/";
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        setMp3TagWriter(nullptr);
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        presenter().onModal = nullptr;
        cAudioConverter::SetDefaultAheadLimit(-1);
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as the main window's launcher opens the converter: count line, totals, the list's
    // name as sub-folder name and the rows, then the modal show.
    void launch(const QVector<ListItem>& rows, const std::function<void(QDialog*)>& user)
    {
        launcher.Register(kAudioConverterTool);
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog(BatchTool::AudioConverter, nullptr);
        ASSERT_TRUE(tool);
        tool->SetCountLine(QString::number(rows.size()) + " items to convert.");
        tool->SetTotalSeconds(int32_t(rows.size()));
        tool->SetPanelText("Total Size", "Total Time: 0:00:03");
        tool->SetFolderName("Mix");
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
    // Picks the format and the destination, ticks every end-of-job box and runs one job to its
    // end; returns the log's transcript.
    static QStringList runJob(QDialog* d, const QString& format, const QString& folder)
    {
        QPushButton* convert = startJob(d, format, folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        return transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    }
    // runJob's first half: the job started, its Convert button returned.
    static QPushButton* startJob(QDialog* d, const QString& format, const QString& folder)
    {
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(format);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(folder);
        testwidgets::child<QComboBox>(d, "cboFileName")->setCurrentIndex(0);
        for (const char* box :
             {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp", "chkTurnOffComputer"})
            testwidgets::child<QCheckBox>(d, box)->setChecked(true);
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(convert, Qt::LeftButton);
        return convert;
    }
    // A second of tone; at CD rate the MP3 encoder follows its settings without a notice.
    QString tone(const QString& name, int rate = 8000, int channels = 1)
    {
        return audiotest::makeTone(dir.path() + "/" + name, 1.0, rate, channels);
    }

    QTemporaryDir dir;
    QString out;
    RecordingActions actions;
    RecordingMainWindow main;
    ToolDialogLauncher launcher;
};

TEST_F(ConverterTest, OpensWithItsDefaultsAndSwitchesPanels)
{
    Settings::instance().edit([&](SettingsValues& s) { s.general.sFileNameFormat.clear(); });
    Settings::instance().edit([&](SettingsValues& s) { s.events.bPlaySound = true; });
    Settings::instance().edit([&](SettingsValues& s) { s.events.bTurnOffComputer = false; });
    Settings::instance().edit([&](SettingsValues& s) { s.events.bOpenDestFolder = true; });
    Settings::instance().edit([&](SettingsValues& s) { s.events.bNoticeApp = false; });
    launch({}, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Audio Converter");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Ready.");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblTimeLeft")->text(), "Time Left: 00:00:00");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "txtToPath")->currentText(),
                  platform::DataFolder() + "/Main/");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboFileName")->currentText(),
                  "[file_name].[source_extension].[dest_extension]");
        EXPECT_EQ(testwidgets::child<QComboBox>(d, "cboTargetFormat")->count(), 6);
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkPlaySound")->isChecked());
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkTurnOffComputer")->isChecked());
        EXPECT_TRUE(testwidgets::child<QCheckBox>(d, "chkOpenDestFolder")->isChecked());
        EXPECT_FALSE(testwidgets::child<QCheckBox>(d, "chkNoticeApp")->isChecked());
        EXPECT_EQ(testwidgets::child<QCheckBox>(d, "chkNoticeApp")->text(),
                  "Execute external program ");
        EXPECT_FALSE(testwidgets::child<QLineEdit>(d, "txtUndeForlder")->isEnabled());
        EXPECT_EQ(testwidgets::child<QLineEdit>(d, "txtUndeForlder")->text(), "Mix");
        auto* grid = testwidgets::child<cGrid>(d, "cGrid1");
        EXPECT_FALSE(grid->isVisible());
        EXPECT_EQ(grid->ColumnIndex("Inc"), 1);
        EXPECT_EQ(grid->ColumnIndex("COL_FILE"), 8);
        EXPECT_EQ(grid->ColumnIndex("COL_TAG_TRACK"), 19);
        auto* tabs = testwidgets::child<QTabBar>(d, "cTabControl1");
        auto shown = [&] {
            QString s;
            for (const char* panel : {"TabSettings", "TabEvents", "TabLog"})
                s += testwidgets::child<QFrame>(d, panel)->isVisible() ? "1" : "0";
            return s;
        };
        EXPECT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "Converter        ");
        EXPECT_EQ(shown(), "100");
        tabs->setCurrentIndex(1);
        EXPECT_EQ(shown(), "010");
        tabs->setCurrentIndex(2);
        EXPECT_EQ(shown(), "001");
        // Ticking the sub-folder box enables its name box.
        QTest::mouseClick(testwidgets::child<QCheckBox>(d, "chkCreateSubFolder"), Qt::LeftButton,
                          {}, QPoint(5, 5));
        EXPECT_TRUE(testwidgets::child<QLineEdit>(d, "txtUndeForlder")->isEnabled());
    });
    EXPECT_EQ(presenter().modalCount, 1);
}

// Three WAV rows to MP3: the files carry the tags their templates give, and the log reads as the
// job's lines in order; the end runs the actions in their order and says "Done." in the tray.
TEST_F(ConverterTest, ConvertsThreeRowsToMp3WithTagsAndLog)
{
    const QVector<ListItem> rows = {row(tone("a.wav", 44100, 2), "First.wav"),
                                    row(tone("b.wav", 44100, 2), "Second.wav"),
                                    row(tone("c.wav", 44100, 2), "Third.wav")};
    QStringList log;
    bool refused = false;
    launch(rows, [&](QDialog* d) {
        // A close asked for while the job runs is refused without a word.
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTimer::singleShot(0, d, [&, d, convert] {
            if (!convert->isEnabled()) {
                d->reject();
                refused = d->isVisible();
            }
        });
        // Each item's end is logged with its bars already full, though they are drawn at most
        // once per screen frame.
        auto* txtLog = testwidgets::child<QPlainTextEdit>(d, "txtLog");
        auto* current = testwidgets::child<QProgressBar>(d, "prgCurrnet");
        auto* total = testwidgets::child<QProgressBar>(d, "prgTotal");
        QStringList barsAtEnds;
        QObject::connect(txtLog, &QPlainTextEdit::textChanged, d, [&] {
            if (txtLog->toPlainText().endsWith(":Done.\n"))
                barsAtEnds << QString::number(current->value()) + "/" +
                                  QString::number(total->value());
        });
        log = runJob(d, kMp3, out);
        EXPECT_EQ(barsAtEnds, QStringList({"100/100", "100/200", "100/300"}));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        EXPECT_EQ(d->windowTitle(), "Done.");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(log, QStringList({"Preparing to convert: 3 tracks.", "Destination format: MP3",
                                "Start to convert: a.wav...", "Done.", "Start to convert: b.wav...",
                                "Done.", "Start to convert: c.wav...", "Done."}));
    EXPECT_EQ(main.balloons, QStringList({"Done.|" + g_sProductName + " " + g_sVersion + "|1|30"}));
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out,
                                          "run notify done", "countdown 30"}));
    const QString year = QString::number(QDate::currentDate().year());
    const char* names[] = {"a", "b", "c"};
    const char* titles[] = {"First.wav", "Second.wav", "Third.wav"};
    for (int i = 0; i < 3; ++i) {
        const QString file = out + names[i] + ".mp3";
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(audiotest::probe(file)["codec_name"].toString(), "mp3");
        const QJsonObject tags = audiotest::python(R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
get = lambda k: str(t.getall(k)[0].text[0]) if t.getall(k) else ""
print(json.dumps({k: get(k) for k in ["TIT2", "TPE1", "TALB", "TRCK", "TCON", "COMM"]}))
)PY",
                                                   file);
        EXPECT_EQ(tags["TIT2"].toString(), titles[i]);
        EXPECT_EQ(tags["TPE1"].toString(), g_sProductName);
        EXPECT_EQ(tags["TALB"].toString(), "Album " + year);
        EXPECT_EQ(tags["TRCK"].toString(), QString::number(i + 1));
        EXPECT_EQ(tags["COMM"].toString(), QString(names[i]) + ".wav All");
    }
    EXPECT_EQ(audiotest::strayFiles(out, {"a.mp3", "b.mp3", "c.mp3"}), QStringList());
}

// A new user's WAV keeps a stereo source stereo, whatever the settings held before the start.
TEST_F(ConverterTest, ANewUsersWavKeepsAStereoSourceStereo)
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = kWavMono; });
    testenv::loadFormatsOfANewUser();
    const QVector<ListItem> rows = {row(tone("stereo.mp3", 44100, 2), "Stereo.mp3")};
    launch(rows, [&](QDialog* d) { runJob(d, kWav, out); });
    const QJsonObject p = audiotest::probe(out + "stereo.wav");
    EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
    EXPECT_EQ(p["sample_rate"].toInt(), 44100);
    EXPECT_EQ(p["channels"].toInt(), 2);
}

// Existing outputs: No on the last row ends "Aborted." without the log line or end actions;
// Cancel on row 2 logs "Aborted." and leaves row 3; an unreadable row and a row whose source is
// gone fail, are logged, and the job ends "Done." saying that two of its three items failed, with
// the total bar counting what the count line counts (every row handled) and no time left shown,
// and keeps the computer on.
TEST_F(ConverterTest, OverwriteQuestionsAndFailedItemsDecideTheEnd)
{
    const QVector<ListItem> rows = {row(tone("a.wav"), "a.wav"), row(tone("b.wav"), "b.wav"),
                                    row(tone("c.wav"), "c.wav")};
    audiotest::writeFile(out + "c.wav", "old");
    QStringList skipped, cancelled;
    launch(rows, [&](QDialog* d) {
        presenter().messageAnswers = {platform::vbNo};
        skipped = runJob(d, kWav, out);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_EQ(audiotest::readFile(out + "c.wav"), "old");
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text,
                  "The file: '" + out + "c.wav' already exists.\r\n\r\nOverwrite it?");
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbYesNoCancel);
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
        EXPECT_TRUE(actions.calls.isEmpty());

        // Again: a, b and c exist now; Yes for a, Cancel for b.
        testwidgets::child<QPlainTextEdit>(d, "txtLog")->clear();
        presenter().messageAnswers = {platform::vbYes, platform::vbCancel};
        cancelled = runJob(d, kWav, out);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
    });
    EXPECT_EQ(skipped,
              QStringList({"Preparing to convert: 3 tracks.", "Destination format: WAV",
                           "Start to convert: a.wav...", "Done.", "Start to convert: b.wav...",
                           "Done.", "Start to convert: c.wav...", "File already exists."}));
    EXPECT_EQ(cancelled, QStringList({"Preparing to convert: 3 tracks.", "Destination format: WAV",
                                      "Start to convert: a.wav...", "File already exists.",
                                      "Overwrite it...", "Done.", "Start to convert: b.wav...",
                                      "File already exists.", "Aborted."}));
    EXPECT_EQ(audiotest::readFile(out + "c.wav"), "old");
    EXPECT_EQ(main.balloons.size(), 2);
    EXPECT_TRUE(main.balloons[1].startsWith("Aborted.|"));

    // A row that is no audio file, one whose source is gone, and one whose name would climb out
    // of the folder.
    const QString bad = audiotest::writeFile(dir.path() + "/bad.wav", "not audio at all");
    const QString gone = tone("gone.wav");
    ASSERT_TRUE(QFile::remove(gone));
    QVector<ListItem> failing = {row(bad, "bad.wav"), row(gone, "gone.wav"),
                                 row(tone("d.wav"), "../../escape")};
    QStringList log;
    main.balloons.clear();
    launch(failing, [&](QDialog* d) {
        testwidgets::child<QComboBox>(d, "cboFileName")->setCurrentIndex(0);
        // The estimate as a tick during the last item leaves it.
        auto* txtLog = testwidgets::child<QPlainTextEdit>(d, "txtLog");
        auto* timeLeft = testwidgets::child<QLabel>(d, "lblTimeLeft");
        QObject::connect(txtLog, &QPlainTextEdit::textChanged, d, [&] {
            if (txtLog->toPlainText().endsWith("Start to convert: d.wav...\n"))
                timeLeft->setText("Time Left: 00:00:01");
        });
        log = runJob(d, kWav, out);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(),
                  "Done. 2 of 3 items failed.");
        EXPECT_EQ(d->windowTitle(), "Done. 2 of 3 items failed.");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
        auto* total = testwidgets::child<QProgressBar>(d, "prgTotal");
        EXPECT_EQ(total->maximum(), 300);
        EXPECT_EQ(total->value(), 300);
        EXPECT_EQ(timeLeft->text(), "Time Left: 00:00:00");
    });
    ASSERT_EQ(log.size(), 8) << log.join('|').toStdString();
    for (int line : {3, 5}) {
        EXPECT_TRUE(log[line].startsWith("Error: ")) << log[line].toStdString();
        EXPECT_TRUE(log[line].endsWith(")"));
    }
    EXPECT_EQ(log[6], "Start to convert: d.wav...");
    EXPECT_EQ(log[7], "Done.");
    EXPECT_TRUE(QFileInfo(out + "d.wav").isFile());
    EXPECT_EQ(main.balloons.size(), 1);
    EXPECT_TRUE(main.balloons[0].startsWith("Done. 2 of 3 items failed.|"));
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out,
                                          "run notify done"}));
}

// A destination typed without its closing "/" still names the folder: with the sub-folder ticked
// the job creates, writes into and opens at its end that one folder, and makes nothing beside it.
TEST_F(ConverterTest, ADestinationWithoutItsSlashHoldsTheSubFolder)
{
    const QString dest = dir.path() + "/dest";
    QDir().mkpath(dest);
    QStringList log;
    launch({row(tone("a.wav"), "a.wav"), row(tone("b.wav"), "b.wav")}, [&](QDialog* d) {
        testwidgets::child<QCheckBox>(d, "chkCreateSubFolder")->setChecked(true);
        testwidgets::child<QLineEdit>(d, "txtUndeForlder")->setText("Live");
        log = runJob(d, kWav, dest);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    });
    EXPECT_FALSE(log.join('|').contains("Error")) << log.join('|').toStdString();
    EXPECT_EQ(QDir(dest + "/Live").entryList(QDir::Files, QDir::Name),
              QStringList({"a.wav", "b.wav"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"dest", "out"}));
    EXPECT_EQ(actions.calls,
              QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + dest + "/Live/",
                           "run notify done", "countdown 30"}));
}

// While a row converts, the next is converted ahead. Two rows that write the same file: the
// second's question comes only after the first is in place, and what the answer leaves is
// exactly what it would leave without the work done ahead.
TEST_F(ConverterTest, AnswersToOverwriteDecideOverWorkConvertedAhead)
{
    QDir().mkpath(dir.path() + "/one");
    QDir().mkpath(dir.path() + "/two");
    const QVector<ListItem> rows = {
        row(audiotest::makeTone(dir.path() + "/one/same.wav", 1.0, 44100, 2), "one"),
        row(audiotest::makeTone(dir.path() + "/two/same.wav", 2.0, 44100, 2), "two")};
    const struct {
        int answer;
        double seconds; // of the output left
        QString end;
        QStringList lastLines;
    } cases[] = {{platform::vbNo, 1.0, "Aborted.", {}},
                 {platform::vbCancel, 1.0, "Aborted.", {"Aborted."}},
                 {platform::vbYes, 2.0, "Done.", {"Overwrite it...", "Done."}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QFile::remove(out + "same.wav");
        presenter().reset();
        QStringList log;
        launch(rows, [&](QDialog* d) {
            presenter().messageAnswers = {c.answer};
            log = runJob(d, kWav, out);
            EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), c.end);
        });
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(log, QStringList({"Preparing to convert: 2 tracks.", "Destination format: WAV",
                                    "Start to convert: same.wav...", "Done.",
                                    "Start to convert: same.wav...", "File already exists."}) +
                           c.lastLines);
        EXPECT_NEAR(audiotest::probe(out + "same.wav")["duration"].toDouble(), c.seconds, 0.05);
        EXPECT_EQ(audiotest::strayFiles(out, {"same.wav"}), QStringList());
    }
}

// How many items convert ahead changes nothing the user sees: with none, one or four the job
// logs, asks and fills its bars alike, over rows that ask (No, then Yes), a damaged source and a
// gone one, each failing where the job reaches it with its own text; and leaves the same files.
TEST_F(ConverterTest, HowFarAheadItConvertsChangesNothingShown)
{
    const QString bad = audiotest::writeFile(dir.path() + "/bad.wav", "not audio at all");
    const QString gone = tone("gone.wav");
    ASSERT_TRUE(QFile::remove(gone));
    const QVector<ListItem> rows = {row(tone("a.wav"), "a.wav"), row(tone("b.wav"), "b.wav"),
                                    row(bad, "bad.wav"),         row(tone("d.wav"), "d.wav"),
                                    row(gone, "gone.wav"),       row(tone("f.wav"), "f.wav")};
    struct Seen {
        QStringList log;
        QStringList bars; // the bars as each log line came
        QStringList questions;
        QString end;
    };
    std::vector<Seen> seen;
    for (const int width : {0, 1, 4}) {
        SCOPED_TRACE(width);
        cAudioConverter::SetDefaultAheadLimit(width);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        audiotest::writeFile(out + "b.mp3", "old");
        audiotest::writeFile(out + "d.mp3", "old");
        presenter().reset();
        Seen s;
        launch(rows, [&](QDialog* d) {
            recordBarsAtLogLines(d, s.bars);
            presenter().messageAnswers = {platform::vbNo, platform::vbYes};
            s.log = runJob(d, kMp3, out);
            s.end = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
        });
        for (const auto& message : presenter().messages)
            s.questions << message.text;
        seen.push_back(s);
        EXPECT_EQ(audiotest::strayFiles(out, {"a.mp3", "b.mp3", "d.mp3", "f.mp3"}), QStringList());
        EXPECT_EQ(audiotest::readFile(out + "b.mp3"), "old");
        for (const char* name : {"a.mp3", "d.mp3", "f.mp3"}) {
            const QJsonObject info = audiotest::probe(out + name);
            EXPECT_EQ(info["codec_name"].toString(), "mp3") << name;
            EXPECT_NEAR(info["duration"].toDouble(), 1.0, 0.2) << name;
        }
    }
    // Each failure is logged right after its own row's start.
    const QStringList& log = seen[0].log;
    const qsizetype badAt = log.indexOf("Start to convert: bad.wav...");
    const qsizetype goneAt = log.indexOf("Start to convert: gone.wav...");
    ASSERT_GT(badAt, 0);
    ASSERT_GT(goneAt, badAt);
    EXPECT_TRUE(log[badAt + 1].startsWith("Error: ")) << log.join('|').toStdString();
    EXPECT_TRUE(log[goneAt + 1].startsWith("Error: ")) << log.join('|').toStdString();
    EXPECT_NE(log[badAt + 1], log[goneAt + 1]);
    EXPECT_EQ(seen[0].questions.size(), 2);
    EXPECT_EQ(seen[0].end, "Done. 2 of 6 items failed.");
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].log, seen[0].log);
        EXPECT_EQ(seen[i].bars, seen[0].bars);
        EXPECT_EQ(seen[i].questions, seen[0].questions);
        EXPECT_EQ(seen[i].end, seen[0].end);
    }
}

// An abort, wherever it comes, leaves only the items written before it: no temporary file and
// nothing of the item it stopped nor of the items converted ahead of it.
TEST_F(ConverterTest, AnAbortLeavesNothingOfWhatItStopped)
{
    const QString longTone = audiotest::makeTone(dir.path() + "/long.wav", 120.0, 44100, 2);
    const QString shortTones[] = {tone("a.wav", 44100, 2), tone("b.wav", 44100, 2),
                                  tone("c.wav", 44100, 2), tone("d.wav", 44100, 2)};
    cAudioConverter::SetDefaultAheadLimit(4);
    for (const int at : {1, 3, 5}) {
        SCOPED_TRACE(at);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        presenter().reset();
        QVector<ListItem> rows;
        QStringList written;
        for (int i = 1, next = 0; i <= 5; ++i) {
            if (i == at) {
                rows << row(longTone, "long.wav");
                continue;
            }
            const QString name = QFileInfo(shortTones[next++]).completeBaseName();
            rows << row(dir.path() + "/" + name + ".wav", name + ".wav");
            if (i < at)
                written << name + ".mp3";
        }
        QStringList log;
        launch(rows, [&](QDialog* d) {
            auto* txtLog = testwidgets::child<QPlainTextEdit>(d, "txtLog");
            auto* abort = testwidgets::child<QPushButton>(d, "cmdAbort");
            bool asked = false;
            QObject::connect(txtLog, &QPlainTextEdit::textChanged, d, [&, abort] {
                if (asked || !txtLog->toPlainText().endsWith("Start to convert: long.wav...\n"))
                    return;
                asked = true;
                QTimer::singleShot(0, abort, [abort] {
                    ScriptedPresenter::instance().messageAnswers = {platform::vbYes};
                    QTest::mouseClick(abort, Qt::LeftButton);
                });
            });
            log = runJob(d, kMp3, out);
            EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        });
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), "Aborted.");
        EXPECT_EQ(log.count("Done."), at - 1);
        EXPECT_EQ(audiotest::strayFiles(out, written), QStringList());
        for (const QString& name : written)
            EXPECT_EQ(audiotest::probe(out + name)["codec_name"].toString(), "mp3")
                << name.toStdString();
    }
}

// A name that a token would turn into a path outside the destination fails its row instead.
TEST_F(ConverterTest, AnEmptyOrEscapingNameFailsItsRow)
{
    QStringList log;
    launch({row(tone("e.wav"), "e.wav")}, [&](QDialog* d) {
        auto* patterns = testwidgets::child<QComboBox>(d, "cboFileName");
        patterns->addItem("[dest_extension]/../x");
        patterns->setCurrentIndex(patterns->count() - 1);
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(kWav);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdConvert"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return testwidgets::child<QPushButton>(d, "cmdConvert")->isEnabled(); }, 60000));
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[3], "Error: No usable output file name for this item: 'wav/../x'(-1)");
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());
    EXPECT_FALSE(QFileInfo(dir.path() + "/x").exists());
}

// Two hundred short items: the event loop is served between the items and every item is
// converted, logged and written.
TEST_F(ConverterTest, TwoHundredItemsKeepTheWindowResponsive)
{
    // A tenth of a second of 8 kHz mono tone, copied for every item.
    const QByteArray wav =
        audiotest::readFile(audiotest::makeTone(dir.path() + "/short.wav", 0.1, 8000, 1));
    ASSERT_FALSE(wav.isEmpty());
    QVector<ListItem> rows;
    for (int i = 0; i < 200; ++i)
        rows << row(audiotest::writeFile(dir.path() + QString("/s%1.wav").arg(i), wav),
                    QString("s%1.wav").arg(i));

    int ticks = 0;
    QStringList log;
    launch(rows, [&](QDialog* d) {
        QTimer pulse;
        QObject::connect(&pulse, &QTimer::timeout, [&] { ++ticks; });
        pulse.start(0);
        // A plain event loop until the end, so every idle turn of it counts (a polling wait
        // sleeps between its turns).
        QPushButton* convert = startJob(d, kWav, out);
        QEventLoop loop;
        QTimer end;
        QObject::connect(&end, &QTimer::timeout, [&] {
            if (convert->isEnabled())
                loop.quit();
        });
        end.start(20);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(convert->isEnabled());
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    EXPECT_EQ(log.count("Done."), 200);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 200);
    // Far more turns of the event loop than items: nothing held it while the job ran.
    EXPECT_GT(ticks, 400);
}

} // namespace

namespace {

// Abort during a conversion: the question, then the component's Aborted event ends the job with
// "Aborted.", no end-of-job action, and the rows after it untouched.
TEST_F(ConverterTest, AbortStopsTheRunningConversion)
{
    const QVector<ListItem> rows = {
        row(audiotest::makeTone(dir.path() + "/long1.wav", 120.0, 44100, 2), "long1.wav"),
        row(audiotest::makeTone(dir.path() + "/long2.wav", 1.0, 44100, 2), "long2.wav")};
    QStringList log;
    launch(rows, [&](QDialog* d) {
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        auto* abort = testwidgets::child<QPushButton>(d, "cmdAbort");
        // Between jobs the abort button does nothing and asks nothing.
        QTest::mouseClick(abort, Qt::LeftButton);
        EXPECT_TRUE(presenter().messages.isEmpty());
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(kMp3);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
        testwidgets::child<QComboBox>(d, "cboFileName")->setCurrentIndex(0);
        testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
        QTest::mouseClick(convert, Qt::LeftButton);
        ASSERT_FALSE(convert->isEnabled());
        presenter().messageAnswers = {platform::vbYes};
        QTest::mouseClick(abort, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_EQ(d->windowTitle(), "Aborted.");
        log = transcript(testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "Abort operation?" + QString(38, ' '));
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbYesNo);
    EXPECT_EQ(log, QStringList({"Preparing to convert: 2 tracks.", "Destination format: MP3",
                                "Start to convert: long1.wav...", "Aborted."}));
    EXPECT_EQ(main.balloons.size(), 1);
    EXPECT_TRUE(main.balloons[0].startsWith("Aborted.|"));
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());
}

} // namespace
