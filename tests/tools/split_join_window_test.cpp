// The splitter window on the real conversion component: its parts as files (checked by ffprobe),
// its refusals, failed parts (a full disk), existing parts and aborts; and one real split joined
// back by the joiner window.

#include "FormatFilters.h"
#include "audio_support.h"

#include "../tooldialogs/RecordingActions.h"
#include "../tooldialogs/RecordingMainWindow.h"
#include "DiskLimit.h"
#include "QtPrinters.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "components/audio/AudioTags.h"
#include "components/cGrid.h"
#include "core/AppModes.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "settings/Settings.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmJoiner.h"
#include "tools/frmSplitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// The log without the times of day that begin its lines.
QStringList transcript(const QDialog* d)
{
    QStringList lines;
    static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}( [AP]M)?:"));
    for (QString line :
         testwidgets::child<QPlainTextEdit>(d, "txtLog")->toPlainText().split('\n')) {
        line.remove(time);
        lines << line;
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Samples of a file as ffmpeg decodes them, interleaved 16-bit.
QByteArray rawSamples(const QString& path, const QString& rawPath)
{
    if (run("ffmpeg",
            {"-v", "error", "-y", "-i", path, "-f", "s16le", "-c:a", "pcm_s16le", rawPath})
            .isNull())
        return QByteArray();
    return readFile(rawPath);
}

ListItem fileRow(const QString& path)
{
    ListItem item;
    item.setText(ciType, "Audio");
    item.setText(ciItemName, QFileInfo(path).fileName());
    item.setText(ciFile, path);
    item.setText(ciRange, "All");
    item.setText(ciRangeAll, "1");
    return item;
}

class SplitJoinWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The build hides both tools; these tests run them with their switches on.
        g_lShowAudioSplitter = 1;
        g_lShowAudioJoiner = 1;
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
        g_lShowAudioSplitter = 0;
        g_lShowAudioJoiner = 0;
    }
    static ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // The splitter as the main window opens it.
    std::unique_ptr<ToolDialogLaunch> openSplitter(const QString& source)
    {
        ToolDialogLauncher launcher;
        launcher.Register(kSplitterTool);
        auto tool = launcher.CreateToolDialog(BatchTool::Splitter, nullptr);
        dynamic_cast<frmSplitter&>(*tool->dialog()).SetFileToSplit(source);
        tool->SetCountLine("Split: " + QFileInfo(source).fileName());
        tool->SetFolderName("Lists");
        tool->Rows().setRows({fileRow(source)});
        tool->SetCurrentRow(1);
        tool->dialog()->show();
        return tool;
    }
    std::unique_ptr<ToolDialogLaunch> openJoiner(const QVector<ListItem>& rows)
    {
        ToolDialogLauncher launcher;
        launcher.Register(kJoinerTool);
        auto tool = launcher.CreateToolDialog(BatchTool::Joiner, nullptr);
        tool->SetCountLine(QString::number(rows.size()) + " items to join.");
        tool->SetFolderName("Lists");
        tool->Rows().setRows(rows);
        tool->SetCurrentRow(1);
        tool->dialog()->show();
        return tool;
    }
    // Picks format and destination, clicks the action button and waits for the job's end.
    static void run(QDialog* d, const QString& format, const QString& folder)
    {
        testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(format);
        testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(folder);
        auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(convert, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 120000));
    }
    // A mono sine at 8 kHz of `seconds`, and WAV parts written in the same shape, so a part's
    // size and length follow from its seconds.
    QString source(const QString& name, double seconds)
    {
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 8000; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 0; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
        return makeTone(dir.filePath(name), seconds, 8000, 1);
    }
    // The part files in the output folder, by name.
    QStringList partFiles() const
    {
        return QDir(out).entryList({"Part_*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                   QDir::Name);
    }
    static void splitMode(QDialog* d, bool byParts, const QString& amount)
    {
        testwidgets::child<QRadioButton>(d, byParts ? "ptnSplitByParts" : "ptnSplitBySecs")
            ->setChecked(true);
        testwidgets::child<QLineEdit>(d, byParts ? "txtSplitParts" : "txtSplitSecs")
            ->setText(amount);
    }

    QTemporaryDir dir;
    QString out;
    RecordingActions actions;
    RecordingMainWindow main{RecordingMainWindow::Balloons::TextOnly};
};

// Each part is a file of its range: by parts exactly the count asked for, covering the whole
// source; by seconds one per whole part length and one for the rest.
TEST_F(SplitJoinWindowTest, PartsAreWrittenAsRangesWithTheirNames)
{
    const struct {
        const char* what;
        double seconds;
        bool byParts;
        QString amount;
        std::vector<double> parts; // the seconds of each part file
        int totalMaximum;
    } cases[] = {
        {"61 s in 6", 61, true, "6", {10, 10, 10, 11, 10, 10}, 600},
        {"20:00 in 7", 1200, true, "7", {171, 172, 171, 172, 171, 172, 171}, 700},
        {"3.5 s in 3", 3.5, true, "3", {1, 1, 1.5}, 300},
        {"10.5 s by 10 s", 10.5, false, "10", {10, 0.5}, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        presenter().reset();
        actions.calls.clear();
        main.balloons.clear();
        for (const QString& old : partFiles())
            QFile::remove(out + old);
        auto tool = openSplitter(source("song.wav", c.seconds));
        QDialog* d = tool->dialog();
        splitMode(d, c.byParts, c.amount);
        testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
        run(d, kWav, out);

        QStringList names;
        QStringList log = {"Preparing to split: song.wav..", "Destination format: WAV"};
        for (size_t i = 0; i < c.parts.size(); ++i) {
            names << QString("Part_%1_song.WAV").arg(i + 1);
            log << "Start to split: song.wav..."
                << "Done.";
        }
        names.sort();
        EXPECT_EQ(partFiles(), names);
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const QString part = out + QString("Part_%1_song.WAV").arg(i + 1);
            EXPECT_NEAR(probe(part)["duration"].toDouble(), c.parts[i], 0.001) << i + 1;
        }
        EXPECT_EQ(transcript(d), log);
        EXPECT_EQ(testwidgets::child<QProgressBar>(d, "prgTotal")->maximum(), c.totalMaximum);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        EXPECT_EQ(main.balloons, QStringList({"Done."}));
        EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd}));
        EXPECT_TRUE(presenter().messages.isEmpty());
    }
}

TEST_F(SplitJoinWindowTest, SplitsThatCannotRunShowTheMessageAndStartNothing)
{
    const QString noAudio = writeFile(dir.filePath("noaudio.mp3"), "not audio at all");
    const struct {
        const char* what;
        QString file;
        bool byParts;
        QString amount;
    } cases[] = {
        {"3.0 s in 6", source("three.wav", 3), true, "6"},
        {"5 s in 6: no part of a second", source("five.wav", 5), true, "6"},
        {"10.0 s by 10 s", source("ten.wav", 10), false, "10"},
        {"a source that cannot be measured", noAudio, true, "6"},
        {"parts that are no number", source("sixty.wav", 60), true, "six"},
        {"0 parts", dir.filePath("sixty.wav"), true, "0"},
        {"seconds below one", dir.filePath("sixty.wav"), false, "0.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        presenter().reset();
        auto tool = openSplitter(c.file);
        QDialog* d = tool->dialog();
        splitMode(d, c.byParts, c.amount);
        run(d, kWav, out);
        EXPECT_TRUE(partFiles().isEmpty()) << partFiles().join(' ').toStdString();
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "Source file length is to small.       ");
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Ready.");
        EXPECT_TRUE(testwidgets::child<QPushButton>(d, "cmdExit")->isEnabled());
    }
}

// The two modes head the Settings panel, first also for the Tab key; each enables its own box,
// and neither box takes a character a file name cannot hold.
TEST_F(SplitJoinWindowTest, SplitModesEnableTheirBoxAndRefuseIllegalCharacters)
{
    auto tool = openSplitter(dir.filePath("song.wav"));
    QDialog* d = tool->dialog();
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); };
    auto* parts = testwidgets::child<QRadioButton>(d, "ptnSplitByParts");
    auto* secs = testwidgets::child<QRadioButton>(d, "ptnSplitBySecs");
    auto* partsBox = testwidgets::child<QLineEdit>(d, "txtSplitParts");
    auto* secsBox = testwidgets::child<QLineEdit>(d, "txtSplitSecs");
    EXPECT_EQ(parts->text(), "Split to" + QString(25, ' ') + "parts");
    EXPECT_EQ(secs->text(), "Split each" + QString(20, ' ') + "seconds");
    EXPECT_TRUE(parts->isChecked());
    EXPECT_EQ(partsBox->text(), "6");
    EXPECT_EQ(secsBox->text(), "10");
    EXPECT_TRUE(partsBox->isEnabled());
    EXPECT_FALSE(secsBox->isEnabled());
    click(parts);
    EXPECT_TRUE(partsBox->isEnabled());
    click(secs);
    EXPECT_FALSE(partsBox->isEnabled());
    EXPECT_TRUE(secsBox->isEnabled());
    QTest::keyClicks(secsBox, ":*a");
    EXPECT_EQ(secsBox->text(), "10a");
    click(parts);
    EXPECT_TRUE(partsBox->isEnabled());
    EXPECT_FALSE(secsBox->isEnabled());
    EXPECT_EQ(secsBox->text(), "10a");

    auto* panel = testwidgets::child<QFrame>(d, "TabSettings");
    EXPECT_GT(testwidgets::child<QComboBox>(d, "cboTargetFormat")->y(),
              secsBox->geometry().bottom());
    // The window's focus chain starts at the window: the panel's first stops for Tab, and its
    // first controls, are the modes.
    QStringList tabOrder;
    for (QWidget* w = d->nextInFocusChain(); w != d && tabOrder.size() < 5;
         w = w->nextInFocusChain()) {
        if (w->parentWidget() == panel && w->focusPolicy() != Qt::NoFocus)
            tabOrder << w->objectName();
    }
    EXPECT_EQ(tabOrder, QStringList({"ptnSplitByParts", "txtSplitParts", "ptnSplitBySecs",
                                     "txtSplitSecs", "lblSetAsDefaultFormat"}));
    const QList<QWidget*> controls =
        panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(controls.size(), 5);
    auto* caption = qobject_cast<QLabel*>(controls[0]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Splitter Mode:");
    EXPECT_EQ(controls.mid(1, 4), QList<QWidget*>({parts, partsBox, secs, secsBox}));
}

// A part the full disk cannot hold is logged and the job goes on with the next number and range;
// the end says how many parts failed and skips only the turn-off. The destination, typed without
// its closing "/", holds the sub-folder: the parts go there and the end opens it. Answering No for
// an existing part ends the job as aborted without an "Aborted." line; Cancel writes one.
TEST_F(SplitJoinWindowTest, FailedPartsAndExistingPartsEndTheJobAsThePartSays)
{
    {
        // 61 s in 6: the fourth part has 11 s, one more than the others, and only it outgrows
        // the disk (10 s of 8 kHz 16-bit mono are 160000 bytes).
        const QString song = source("song.wav", 61);
        auto tool = openSplitter(song);
        QDialog* d = tool->dialog();
        splitMode(d, true, "6");
        for (const char* box : {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp",
                                "chkTurnOffComputer", "chkCreateSubFolder"})
            testwidgets::child<QCheckBox>(d, box)->setChecked(true);
        {
            testsupport::DiskLimit full(170000);
            run(d, kWav, dir.path() + "/out");
        }
        const QStringList log = transcript(d);
        ASSERT_EQ(log.size(), 14) << log.join(" | ").toStdString();
        EXPECT_EQ(log.mid(2, 6), QStringList({"Start to split: song.wav...", "Done.",
                                              "Start to split: song.wav...", "Done.",
                                              "Start to split: song.wav...", "Done."}));
        EXPECT_EQ(log[8], "Start to split: song.wav...");
        EXPECT_TRUE(log[9].startsWith("Error: ")) << log[9].toStdString();
        EXPECT_EQ(log.mid(10), QStringList({"Start to split: song.wav...", "Done.",
                                            "Start to split: song.wav...", "Done."}));
        EXPECT_EQ(QDir(out + "Lists").entryList(QDir::Files, QDir::Name),
                  QStringList({"Part_1_song.WAV", "Part_2_song.WAV", "Part_3_song.WAV",
                               "Part_5_song.WAV", "Part_6_song.WAV"}));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({"out"}));
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(),
                  "Done. 1 of 6 items failed.");
        EXPECT_EQ(main.balloons, QStringList({"Done. 1 of 6 items failed."}));
        EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd,
                                              "open " + out + "Lists/", "run notify done"}));
    }
    for (int answer : {platform::vbNo, platform::vbCancel}) {
        SCOPED_TRACE(answer);
        presenter().reset();
        main.balloons.clear();
        actions.calls.clear();
        for (const QString& old : partFiles())
            QFile::remove(out + old);
        QFile existing(out + "Part_3_song.WAV");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        auto tool = openSplitter(source("song.wav", 60));
        QDialog* d = tool->dialog();
        testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
        presenter().messageAnswers = {answer};
        run(d, kWav, out);
        EXPECT_EQ(partFiles(),
                  QStringList({"Part_1_song.WAV", "Part_2_song.WAV", "Part_3_song.WAV"}));
        EXPECT_EQ(QFileInfo(out + "Part_3_song.WAV").size(), 0);
        QStringList tail = {"Start to split: song.wav...", "File already exists."};
        if (answer == platform::vbCancel)
            tail << "Aborted.";
        EXPECT_EQ(transcript(d).mid(6), tail);
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "The file: '" + out +
                                                    "Part_3_song.WAV' already exists.\r\n\r\n"
                                                    "Overwrite it?");
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_EQ(main.balloons, QStringList({"Aborted."}));
        EXPECT_TRUE(actions.calls.isEmpty());
    }
}

// "Abort" does nothing while no job runs; confirmed while a part is being written it aborts that
// part, which leaves no file, and no part follows. The next job starts again from part 1.
TEST_F(SplitJoinWindowTest, AbortEndsTheJobAfterThePartThatRuns)
{
    // Parts of 20 s of CD audio encoded to MP3 take long enough to be caught under way.
    auto tool = openSplitter(makeTone(dir.filePath("song.wav"), 120, 44100, 2));
    QDialog* d = tool->dialog();
    testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
    auto* abort = testwidgets::child<QPushButton>(d, "cmdAbort");
    QTest::mouseClick(abort, Qt::LeftButton);
    EXPECT_TRUE(presenter().messages.isEmpty());

    testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(kMp3);
    testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
    auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
    auto* current = testwidgets::child<QProgressBar>(d, "prgCurrnet");
    QTest::mouseClick(convert, Qt::LeftButton);
    ASSERT_FALSE(convert->isEnabled());
    // Under way: the first part has reported progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return current->value() > 0; }, 60000));
    presenter().messageAnswers = {platform::vbNo, platform::vbYes};
    QTest::mouseClick(abort, Qt::LeftButton); // answered No: the part goes on
    QTest::mouseClick(abort, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(presenter().messages[1].text, "Abort operation?" + QString(38, ' '));
    EXPECT_TRUE(partFiles().isEmpty()) << partFiles().join(' ').toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(transcript(d).mid(2), QStringList({"Start to split: song.wav...", "Aborted."}));
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
    EXPECT_EQ(main.balloons, QStringList({"Aborted."}));
    EXPECT_TRUE(actions.calls.isEmpty());

    splitMode(d, true, "2");
    run(d, kWav, out);
    EXPECT_EQ(partFiles(), QStringList({"Part_1_song.WAV", "Part_2_song.WAV"}));
    EXPECT_NEAR(probe(out + "Part_1_song.WAV")["duration"].toDouble(), 60, 0.001);
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
}

// One real split of a 61 s file into 6 through the window: six parts, one of them a second longer,
// which the joiner window puts back together into a WAV with the source's very samples.
TEST_F(SplitJoinWindowTest, ARealSplitJoinedBackByTheJoinerGivesTheSourceSamples)
{
    // Noise: a part cut one sample off cannot match by chance, as a periodic tone could.
    const QString source =
        makeSignal(dir.filePath("noise.wav"),
                   "anoisesrc=duration=61:color=white:sample_rate=44100:amplitude=0.5:seed=7", 2);
    ASSERT_FALSE(source.isEmpty());
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 44100; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
    auto splitter = openSplitter(source);
    QDialog* d = splitter->dialog();
    splitMode(d, true, "6");
    run(d, kWav, out);
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    QVector<ListItem> rows;
    const double seconds[] = {10, 10, 10, 11, 10, 10};
    for (int i = 1; i <= 6; ++i) {
        const QString part = out + QString("Part_%1_noise.WAV").arg(i);
        SCOPED_TRACE(part.toStdString());
        ASSERT_TRUE(QFileInfo(part).isFile());
        const QJsonObject p = probe(part);
        EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
        EXPECT_NEAR(p["duration"].toDouble(), seconds[i - 1], 0.0001);
        rows << fileRow(part);
    }
    EXPECT_FALSE(QFileInfo::exists(out + "Part_7_noise.WAV"));
    splitter.reset();

    auto joiner = openJoiner(rows);
    QDialog* j = joiner->dialog();
    testwidgets::child<QLineEdit>(j, "txtJoinedFileName")->setText("back.[dest_extension]");
    run(j, kWav, out);
    EXPECT_EQ(testwidgets::child<QLabel>(j, "lblCurrentTrack")->text(), "Done.");
    const QString joined = out + "back.wav";
    ASSERT_TRUE(QFileInfo(joined).isFile());
    EXPECT_NEAR(probe(joined)["duration"].toDouble(), 61.0, 0.0001);
    const QByteArray want = rawSamples(source, dir.filePath("want.raw"));
    ASSERT_EQ(want.size(), 61 * 44100 * 4);
    const QByteArray got = rawSamples(joined, dir.filePath("got.raw"));
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
    QStringList log = {"Preparing to join: 6 tracks.", "Destination format: WAV"};
    for (int i = 1; i <= 6; ++i)
        log << QString("Add Part_%1_noise.WAV...").arg(i);
    log << "Done.";
    EXPECT_EQ(transcript(j), log);
}

// Every part of a split carries the tags of the file's row, "[TRACK_NUM]" giving that row's
// number, 1, for each part rather than the part's own number.
TEST_F(SplitJoinWindowTest, EveryPartCarriesTheRowsTagsWithItsTrackNumber)
{
    ListItem row = fileRow(makeTone(dir.filePath("song.wav"), 3.0, 22050, 1));
    row.setText(ciTagTitle, "Part of [TRACK_NUM]");
    row.setText(ciTagArtist, "Artist");
    row.setText(ciTagTrack, "[TRACK_NUM]/[TRACK_NUM]");
    auto tool = openSplitter(row.text(ciFile));
    tool->Rows().setRows({row});
    tool->SetCurrentRow(1);
    QDialog* d = tool->dialog();
    splitMode(d, true, "3");
    run(d, kMp3, out);
    ASSERT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    for (int i = 1; i <= 3; ++i) {
        const QString part = out + QString("Part_%1_song.MP3").arg(i);
        SCOPED_TRACE(part.toStdString());
        ASSERT_TRUE(QFileInfo(part).isFile());
        const QJsonObject tags = python(R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
get = lambda k: str(t.getall(k)[0].text[0]) if t.getall(k) else ""
print(json.dumps({k: get(k) for k in ["TIT2", "TPE1", "TRCK"]}))
)PY",
                                        part);
        EXPECT_EQ(tags["TIT2"].toString(), "Part of 1");
        EXPECT_EQ(tags["TPE1"].toString(), "Artist");
        EXPECT_EQ(tags["TRCK"].toString(), "1/1");
    }
}

// The joined file's name: the four name tokens in their order, exact case; "[source_extension]"
// takes the pattern's own text after its last dot.
TEST_F(SplitJoinWindowTest, JoinedFileNamesFillTheirTokens)
{
    auto tool = openJoiner({fileRow("/music/a.wav"), fileRow("/music/b.wav")});
    auto* joiner = dynamic_cast<frmJoiner*>(tool->dialog());
    ASSERT_TRUE(joiner);
    EXPECT_EQ(testwidgets::child<QLineEdit>(joiner, "txtJoinedFileName")->text(),
              "Joined_File-[date]-[time].[dest_extension]");
    const QDateTime at(QDate(2026, 3, 4), QTime(14, 5, 9));
    joiner->SetClock([at] { return at; });
    QString date = QLocale().toString(at.date(), QLocale::ShortFormat);
    date.replace('/', '-');
    ASSERT_FALSE(date.contains('/'));
    const struct {
        QString pattern;
        QString format;
        QString name;
    } cases[] = {
        {"Joined_File-[date]-[time].[dest_extension]", kMp3,
         "Joined_File-" + date + "-14-05-09.mp3"},
        {"Mix.[dest_extension]", "WMA - Windows Media Audio files (*.wma)", "Mix.wma"},
        // Tag tokens are not name tokens.
        {"Mix.[DATE].[TIME].[dest_extension]", "OGG - Ogg Media Format (*.ogg)",
         "Mix.[DATE].[TIME].ogg"},
        {"Take.[source_extension]", kWav, "Take.[source_extension]"},
        {"Take.WAV-[source_extension]", kWav, "Take.WAV-wav-[source_extension]"},
        {"NoDot[source_extension]-[time]", kWav, "NoDot-14-05-09"},
        {"[item_name] [123].[dest_extension]", kWav, "[item_name] [123].wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        testwidgets::child<QComboBox>(joiner, "cboTargetFormat")->setCurrentText(c.format);
        ASSERT_EQ(testwidgets::child<QComboBox>(joiner, "cboTargetFormat")->currentText(),
                  c.format);
        EXPECT_EQ(joiner->ExpandJoinedFileName(c.pattern), c.name);
    }
}

// Two whole files of different rates and channels and a range of a third, joined to MP3: the
// length of the three, the tags of the first row only, the log, the bars and the end's events.
TEST_F(SplitJoinWindowTest, JoinsRowsAndRangesWithTheFirstRowsTagsAndItsLog)
{
    ListItem first = fileRow(makeTone(dir.filePath("a.wav"), 1.0, 22050, 1));
    first.setText(ciTagTitle, "Joined [PROG_NAME]");
    first.setText(ciTagArtist, "First artist");
    first.setText(ciTagAlbum, "Album [YEAR]");
    first.setText(ciTagTrack, "[TRACK_NUM]");
    ListItem second = fileRow(makeTone(dir.filePath("b.wav"), 1.0, 48000, 2));
    second.setText(ciTagTitle, "Second title");
    second.setText(ciTagArtist, "Second artist");
    ListItem range = fileRow(makeTone(dir.filePath("c.wav"), 4.0, 44100, 2));
    range.setText(ciRangeAll, "0");
    range.setText(ciRangeStartTime, "1");
    range.setText(ciRangeLengthTime, "2");
    auto tool = openJoiner({first, second, range});
    QDialog* d = tool->dialog();
    // The hidden grid's current row is no counter: the number stays the first row's.
    testwidgets::child<cGrid>(d, "cGrid1")->SelectedRow(3);
    testwidgets::child<QLineEdit>(d, "txtJoinedFileName")->setText("Mix.[dest_extension]");
    for (const char* box :
         {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp", "chkTurnOffComputer"})
        testwidgets::child<QCheckBox>(d, box)->setChecked(true);
    testwidgets::child<QCheckBox>(d, "chkCreateSubFolder")->setChecked(true);
    run(d, kMp3, out);

    const QString joined = out + "Lists/Mix.mp3";
    ASSERT_TRUE(QFileInfo(joined).isFile());
    EXPECT_EQ(probe(joined)["codec_name"].toString(), "mp3");
    EXPECT_NEAR(probe(joined)["duration"].toDouble(), 4.0, 0.1);
    EXPECT_EQ(transcript(d),
              QStringList({"Preparing to join: 3 tracks.", "Destination format: MP3",
                           "Add a.wav...", "Add b.wav...", "Add c.wav...", "Done."}));
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
    EXPECT_EQ(testwidgets::child<QProgressBar>(d, "prgTotal")->maximum(), 300);
    EXPECT_EQ(testwidgets::child<QProgressBar>(d, "prgTotal")->value(), 300);
    EXPECT_EQ(d->windowTitle(), g_sProductName + " " + g_sVersion);
    EXPECT_EQ(main.balloons, QStringList({"Done."}));
    EXPECT_EQ(actions.calls,
              QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out + "Lists/",
                           "run notify done", "countdown 30"}));
    const QJsonObject tags = python(R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
get = lambda k: str(t.getall(k)[0].text[0]) if t.getall(k) else ""
print(json.dumps({k: get(k) for k in ["TIT2", "TPE1", "TALB", "TRCK"]}))
)PY",
                                    joined);
    EXPECT_EQ(tags["TIT2"].toString(), "Joined " + g_sProductName);
    EXPECT_EQ(tags["TPE1"].toString(), "First artist");
    EXPECT_EQ(tags["TALB"].toString(), "Album " + QString::number(QDate::currentDate().year()));
    EXPECT_EQ(tags["TRCK"].toString(), "1");
}

// A source gone from disk fails the join: the job ends there, the label saying why instead of
// "Processing...", the buttons back, no end-of-job action and no joined file.
TEST_F(SplitJoinWindowTest, AJoinWithAMissingSourceEndsWithItsError)
{
    const QString a = makeTone(dir.filePath("a.wav"), 1.0, 44100, 2);
    auto tool = openJoiner({fileRow(a), fileRow(dir.filePath("gone.wav"))});
    QDialog* d = tool->dialog();
    testwidgets::child<QLineEdit>(d, "txtJoinedFileName")->setText("Mix.[dest_extension]");
    testwidgets::child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
    run(d, kWav, out);
    const QString end = testwidgets::child<QLabel>(d, "lblCurrentTrack")->text();
    EXPECT_TRUE(end.startsWith("Error: ")) << end.toStdString();
    EXPECT_EQ(transcript(d).last(), end);
    EXPECT_TRUE(testwidgets::child<QPushButton>(d, "cmdExit")->isEnabled());
    EXPECT_TRUE(main.balloons.isEmpty());
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// An existing joined file answered No starts nothing; an abort confirmed while the join runs
// ends it as aborted and leaves no file behind, not even a partial one.
TEST_F(SplitJoinWindowTest, AnExistingFileAnsweredNoAndAnAbortLeaveNoJoinedFile)
{
    const QString a = makeTone(dir.filePath("a.wav"), 1.0, 44100, 2);
    {
        QFile existing(out + "Mix.wav");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        auto tool = openJoiner({fileRow(a), fileRow(a)});
        QDialog* d = tool->dialog();
        testwidgets::child<QLineEdit>(d, "txtJoinedFileName")->setText("Mix.[dest_extension]");
        presenter().messageAnswers = {platform::vbNo};
        run(d, kWav, out);
        EXPECT_EQ(transcript(d).last(), "File already exists.");
        EXPECT_EQ(QFileInfo(out + "Mix.wav").size(), 0);
        EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Ready.");
        EXPECT_TRUE(main.balloons.isEmpty());
        QFile::remove(out + "Mix.wav");
    }
    presenter().reset();
    const QString longFile =
        makeSignal(dir.filePath("long.wav"),
                   "anoisesrc=duration=120:color=white:sample_rate=44100:amplitude=0.5", 2);
    ASSERT_FALSE(longFile.isEmpty());
    auto tool = openJoiner({fileRow(longFile), fileRow(longFile), fileRow(longFile)});
    QDialog* d = tool->dialog();
    testwidgets::child<QLineEdit>(d, "txtJoinedFileName")->setText("Long.[dest_extension]");
    testwidgets::child<QComboBox>(d, "cboTargetFormat")->setCurrentText(kMp3);
    testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(out);
    auto* convert = testwidgets::child<QPushButton>(d, "cmdConvert");
    QTest::mouseClick(convert, Qt::LeftButton);
    ASSERT_FALSE(convert->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testwidgets::child<QProgressBar>(d, "prgCurrnet")->value() > 0; }, 60000));
    presenter().messageAnswers = {platform::vbYes};
    QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdAbort"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "Abort operation?" + QString(38, ' '));
    EXPECT_EQ(transcript(d).last(), "Aborted.");
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
    EXPECT_EQ(main.balloons, QStringList({"Aborted."}));
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

} // namespace
