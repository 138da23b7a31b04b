// The ACM converter, opened as the main window opens it: its codec lists filled by the
// conversion component, and its jobs on the real component, checked by ffprobe and ffmpeg and
// by the log, the tray balloons and the end-of-job actions they lead to.

#include "audio_support.h"

#include "QtPrinters.h"
#include "RecordingActions.h"
#include "RecordingMainWindow.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "ToolRows.h"
#include "Widgets.h"

#include "components/audio/AudioCatalog.h"
#include "core/AppModes.h"
#include "core/RegistryRoutines.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "settings/Settings.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmACMConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using testwidgets::child;

ListItem row(const QString& path, const QString& itemName)
{
    return toolRow(path, itemName);
}

QStringList entries(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// A choice in a drop-down list as the user makes it.
void choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// ffmpeg's complaints while decoding the whole file; empty for a clean decode.
QString decodeErrors(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "ffmpeg failed: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardError());
}

QString product()
{
    return g_sProductName + " " + g_sVersion;
}

class AcmConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().reset();
        testenv::freshUserFolders();
        InitAppModes();
        // This build hides the tool; its tests switch it on.
        g_lShowACMConverter = 1;
        Settings::instance().edit([&](SettingsValues& s) { s.general.sFileNameFormat.clear(); });
        setEndOfJobActions(&actions);
        setMainWindowServices(&main);
        launcher.Register(kACMConverterTool);
        ASSERT_TRUE(dir.isValid());
        out = dir.path() + "/out/";
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        Settings::instance().edit([&](SettingsValues& s) { s.general.sFileNameFormat.clear(); });
        setMainWindowServices(nullptr);
        setEndOfJobActions(nullptr);
        presenter().onModal = nullptr;
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Opened as the main window's command opens it: count line, totals, sub-folder name, the
    // rows, the codec sources with the current row's file, then the modal show.
    void launch(const QVector<ListItem>& rows, const QStringList& sources, const QString& current,
                const std::function<void(QDialog*)>& user)
    {
        std::unique_ptr<ToolDialogLaunch> tool =
            launcher.CreateToolDialog(BatchTool::ACMConverter, nullptr);
        ASSERT_TRUE(tool);
        ASSERT_TRUE(dynamic_cast<frmACMConverter*>(tool.get()));
        tool->SetCountLine(QString::number(rows.size()) + " items to convert.");
        tool->SetTotalSeconds(int32_t(rows.size()));
        tool->SetPanelText("Total Size", "Total Time: 0:00:03");
        tool->SetFolderName("Mix");
        tool->Rows().setRows(rows);
        tool->SetCurrentRow(1);
        dynamic_cast<frmACMConverter&>(*tool->dialog())
            .SetCodecSources(QStringList{"All ACM Codecs"} + sources, current);
        presenter().onModal = [&](QDialog* d) {
            d->show();
            user(d);
            QTest::mouseClick(child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            return d->result();
        };
        platform::presenter().execModal(tool->dialog());
    }
    void launch(const QVector<ListItem>& rows, const std::function<void(QDialog*)>& user)
    {
        QStringList files;
        for (const ListItem& r : rows)
            files << r.text(ciFile);
        launch(rows, files, files.value(0), user);
    }
    // Runs one job to its end into the folder with the pattern; returns the log's transcript.
    static QStringList runJob(QDialog* d, const QString& folder,
                              const QString& pattern = "[file_name].[dest_extension]")
    {
        child<QComboBox>(d, "txtToPath")->setEditText(folder);
        auto* patterns = child<QComboBox>(d, "cboFileName");
        if (patterns->findText(pattern) < 0)
            patterns->addItem(pattern);
        patterns->setCurrentIndex(patterns->findText(pattern));
        auto* convert = child<QPushButton>(d, "cmdConvert");
        QTest::mouseClick(convert, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        return transcript(child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    }
    static void tickEndOfJobBoxes(QDialog* d)
    {
        for (const char* box :
             {"chkPlaySound", "chkOpenDestFolder", "chkNoticeApp", "chkTurnOffComputer"})
            child<QCheckBox>(d, box)->setChecked(true);
    }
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

QStringList catalogueTags()
{
    QStringList names;
    for (const AcmFormatTag& t : AudioCatalog::acmFormatTags())
        names << t.sName;
    return names;
}

QStringList catalogueFormats(const QString& tag)
{
    QStringList names;
    for (const AcmFormat& f : AudioCatalog::findAcmFormatTag(tag)->formats)
        names << f.sName;
    return names;
}

TEST_F(AcmConverterTest, OpensWithEveryTagAndPcmChosen)
{
    const QString a = tone("a.wav");
    const QString b = tone("b.wav", 44100, 2);
    ASSERT_TRUE(catalogueTags().contains("PCM"));
    launch({row(a, "a.wav")}, {a, b, a}, b, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "ACM Converter");
        EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), "ACM Converter");
        EXPECT_EQ(child<QLabel>(d, "lblCurrentTrack")->text(), "Ready.");
        EXPECT_EQ(child<QTabBar>(d, "cTabControl1")->tabText(0), "ACM Converter        ");
        // No target format list: the codec lists stand in its place.
        EXPECT_EQ(d->findChild<QComboBox*>("cboTargetFormat"), nullptr);
        EXPECT_EQ(d->findChild<QPushButton*>("cmdEditTargetFormat"), nullptr);
        EXPECT_EQ(d->findChild<QLabel*>("lblSetAsDefaultFormat"), nullptr);
        EXPECT_EQ(child<QLabel>(d, "lblTag")->text(), "Target ACM Tag:");
        EXPECT_EQ(child<QLabel>(d, "lblFormat")->text(), "Target ACM Format:");

        auto* tags = child<QComboBox>(d, "cboTags");
        auto* formats = child<QComboBox>(d, "cboFormats");
        EXPECT_FALSE(tags->isEditable());
        EXPECT_EQ(entries(tags), catalogueTags());
        EXPECT_EQ(tags->currentText(), "PCM");
        EXPECT_EQ(entries(formats), catalogueFormats("PCM"));
        EXPECT_EQ(formats->currentIndex(), 0);

        // Every file of the list, duplicates kept, and the current row's file shown.
        auto* sources = child<QComboBox>(d, "cboBestAccordItem");
        EXPECT_FALSE(sources->isEditable());
        EXPECT_EQ(entries(sources), QStringList({"All ACM Codecs", a, b, a}));
        EXPECT_EQ(sources->currentText(), b);
        // Made by this window after the shared controls, it is Tab's stop after the overwrite
        // switch.
        EXPECT_EQ(testwidgets::nextTabStop(child<QCheckBox>(d, "chkOverWrite")), sources);

        EXPECT_EQ(child<QComboBox>(d, "cboFileName")->currentText(),
                  "[file_name].[source_extension].[dest_extension]");
        EXPECT_FALSE(child<QCheckBox>(d, "chkOverWrite")->isChecked());
        EXPECT_FALSE(child<QLineEdit>(d, "txtUndeForlder")->isEnabled());

        // A tag chosen replaces the formats, the first chosen.
        choose(tags, "IMA ADPCM");
        EXPECT_EQ(entries(formats), catalogueFormats("IMA ADPCM"));
        EXPECT_EQ(formats->currentIndex(), 0);
    });
}

// A source file offers the tags that have a format of its rate and channels, and the two PCM
// tags always; "All ACM Codecs" offers every tag again. A file that cannot be read offers none.
TEST_F(AcmConverterTest, ASourceFileFiltersTheTags)
{
    struct Case {
        int rate;
        int channels;
    };
    const Case cases[] = {{8000, 1}, {22050, 2}, {44100, 2}, {16000, 1}, {12345, 1}};
    QStringList files;
    for (const Case& c : cases)
        files << tone(QString("s%1_%2.wav").arg(c.rate).arg(c.channels), c.rate, c.channels);
    const QString bad = audiotest::writeFile(dir.path() + "/bad.wav", "no audio here");
    files << bad;

    launch({row(files[0], "s.wav")}, files, files[0], [&](QDialog* d) {
        auto* sources = child<QComboBox>(d, "cboBestAccordItem");
        auto* tags = child<QComboBox>(d, "cboTags");
        auto* formats = child<QComboBox>(d, "cboFormats");
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(files[i].toStdString());
            const QJsonObject probed = audiotest::probe(files[i]);
            ASSERT_EQ(probed["sample_rate"].toInt(), c.rate);
            ASSERT_EQ(probed["channels"].toInt(), c.channels);
            QStringList expected;
            for (const AcmFormatTag& t : AudioCatalog::acmFormatTags()) {
                bool fits = t.sName == "PCM" || t.sName == "IEEE Float";
                for (const AcmFormat& f : t.formats)
                    fits = fits || (f.sampleRate == c.rate && f.channels == c.channels);
                if (fits)
                    expected << t.sName;
            }
            choose(sources, files[i]);
            EXPECT_EQ(entries(tags), expected);
            EXPECT_EQ(tags->currentText(), "PCM");
            EXPECT_EQ(entries(formats), catalogueFormats("PCM"));
            EXPECT_EQ(formats->currentIndex(), 0);
            choose(sources, "All ACM Codecs");
            EXPECT_EQ(entries(tags), catalogueTags());
        }
        // At 8 kHz mono GSM fits; at 44.1 kHz stereo it does not.
        choose(sources, files[0]);
        EXPECT_TRUE(entries(tags).contains("GSM 6.10") || !catalogueTags().contains("GSM 6.10"));
        choose(sources, files[2]);
        EXPECT_FALSE(entries(tags).contains("GSM 6.10"));

        choose(sources, bad);
        EXPECT_EQ(tags->count(), 0);
        EXPECT_EQ(formats->count(), 0);
        EXPECT_EQ(tags->currentIndex(), -1);
    });
}

// Every tag of the catalogue through the window, with the last (so not the preselected) format
// of each: the WAV's format tag, rate and channels are those chosen, and it decodes cleanly.
TEST_F(AcmConverterTest, EveryCodecConvertsToItsChosenFormat)
{
    // The WAV format tags, as the format registry numbers them.
    const std::map<QString, int> waveTags = {
        {"PCM", 0x0001},   {"MS ADPCM", 0x0002},  {"IEEE Float", 0x0003}, {"A-Law", 0x0006},
        {"u-Law", 0x0007}, {"IMA ADPCM", 0x0011}, {"GSM 6.10", 0x0031},   {"MPEG Layer-3", 0x0055}};
    static const QRegularExpression shape(QStringLiteral("^(\\d+) Hz, .*(Mono|Stereo)"));
    const QString source = tone("source.wav", 44100, 2);
    int converted = 0;
    launch({row(source, "source.wav")}, [&](QDialog* d) {
        auto* tags = child<QComboBox>(d, "cboTags");
        auto* formats = child<QComboBox>(d, "cboFormats");
        const QStringList all = entries(tags);
        ASSERT_FALSE(all.isEmpty());
        for (int i = 0; i < all.size(); ++i) {
            const QString tag = all[i];
            SCOPED_TRACE(tag.toStdString());
            ASSERT_TRUE(waveTags.count(tag)) << "no expectation for this tag";
            choose(tags, tag);
            ASSERT_GT(formats->count(), 0);
            const QString format = formats->itemText(formats->count() - 1);
            choose(formats, format);
            const QRegularExpressionMatch m = shape.match(format);
            ASSERT_TRUE(m.hasMatch()) << format.toStdString();

            const QString folder = out + QString::number(i) + "/";
            QDir().mkpath(folder);
            const QStringList log = runJob(d, folder);
            EXPECT_TRUE(log.contains("Destination format: ACM WAV"));
            EXPECT_EQ(log.last(), "Done.") << log.join('|').toStdString();
            const QString file = folder + "source.wav";
            ASSERT_TRUE(QFileInfo(file).isFile());
            const QJsonObject p = audiotest::probe(file);
            EXPECT_EQ(p["format_name"].toString(), "wav");
            EXPECT_EQ(p["codec_tag"].toString().toInt(nullptr, 16), waveTags.at(tag));
            EXPECT_EQ(p["sample_rate"].toInt(), m.captured(1).toInt());
            EXPECT_EQ(p["channels"].toInt(), m.captured(2) == "Mono" ? 1 : 2);
            EXPECT_EQ(decodeErrors(file), QString());
            const double seconds = double(audiotest::decodedSamples(file)) / m.captured(1).toInt();
            EXPECT_NEAR(seconds, 1.0, 0.15);
            ++converted;
        }
    });
    EXPECT_EQ(converted, int(catalogueTags().size()));
}

// The output names: the pattern's tokens for each row, "wav" for both extension tokens.
TEST_F(AcmConverterTest, OutputNamesFollowThePattern)
{
    struct Case {
        const char* pattern;
        const char* source;   // file name of the row's file
        const char* itemName; // the row's "Item Name"
        int rowNumber;        // the row the file sits on
        const char* expected;
    };
    const Case cases[] = {
        {"[file_name].[dest_extension]", "song.mp3", "song.mp3", 1, "song.wav"},
        {"[123].[source_extension].[dest_extension]", "x.wav", "a.ogg", 2, "2.ogg.wav"},
        {"[file_name].[convert_extension]", "my.song.mp3", "my.song.mp3", 1, "my.song.wav"},
        // A name without a dot is kept whole, so such rows do not all share one output name.
        {"[file_name]_[123].[dest_extension]", "noext", "noext", 1, "noext_1.wav"},
        {"[item_name]", "z.wav", "Named", 1, "Named"},
        {"[file_name]", "plain.wav", "plain.wav", 1, "plain"},
    };
    const QString filler = tone("filler.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString src =
            audiotest::makeTone(dir.path() + "/" + c.source, 0.2, 8000, 1,
                                QString(c.source).endsWith(".mp3") ? QStringList{"-f", "mp3"}
                                                                   : QStringList{"-f", "wav"});
        ASSERT_FALSE(src.isEmpty());
        QVector<ListItem> rows;
        for (int r = 1; r < c.rowNumber; ++r)
            rows << row(filler, "filler.wav");
        rows << row(src, c.itemName);
        const QString folder = out + QString::number(&c - cases) + "/";
        QDir().mkpath(folder);
        QStringList log;
        launch(rows, [&](QDialog* d) { log = runJob(d, folder, c.pattern); });
        EXPECT_EQ(log.count("Done."), c.rowNumber) << log.join('|').toStdString();
        EXPECT_TRUE(QFileInfo(folder + c.expected).isFile());
        QStringList expected{c.expected};
        if (c.rowNumber > 1)
            expected << QString(c.pattern)
                            .replace("[123]", "1")
                            .replace("[source_extension]", "wav")
                            .replace("[dest_extension]", "wav");
        EXPECT_EQ(audiotest::strayFiles(folder, expected), QStringList());
    }
}

// Three rows all converted: the log's lines, the caption, the bars, "Done." in the tray and the
// end-of-job actions in their order; a close asked for while the job runs is refused.
TEST_F(AcmConverterTest, ThreeRowsEndDoneWithTheEndOfJobActions)
{
    const QVector<ListItem> rows = {row(tone("a.wav"), "a.wav"), row(tone("b.wav"), "b.wav"),
                                    row(tone("c.wav"), "c.wav")};
    QStringList log;
    bool refused = false;
    launch(rows, [&](QDialog* d) {
        tickEndOfJobBoxes(d);
        auto* convert = child<QPushButton>(d, "cmdConvert");
        QTimer::singleShot(0, d, [&, d, convert] {
            if (!convert->isEnabled()) {
                d->reject();
                refused = d->isVisible();
            }
        });
        log = runJob(d, out);
        EXPECT_EQ(child<QLabel>(d, "lblCurrentTrack")->text(), "Done.");
        EXPECT_EQ(d->windowTitle(), product());
        EXPECT_EQ(child<QLabel>(d, "lblTimeLeft")->text(), "Time Left: 00:00:00");
        EXPECT_EQ(child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
        EXPECT_EQ(child<QProgressBar>(d, "prgTotal")->value(), 300);
        EXPECT_EQ(child<QProgressBar>(d, "prgCurrnet")->value(), 100);
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(log, QStringList({"Preparing to convert: 3 tracks.", "Destination format: ACM WAV",
                                "Start to convert: a.wav...", "Done.", "Start to convert: b.wav...",
                                "Done.", "Start to convert: c.wav...", "Done."}));
    EXPECT_EQ(main.balloons, QStringList({"Done.|" + product() + "|1|30"}));
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out,
                                          "run notify done", "countdown 30"}));
    EXPECT_EQ(audiotest::strayFiles(out, {"a.wav", "b.wav", "c.wav"}), QStringList());
}

// Existing outputs: No on the first row skips it; No on the last ends "Aborted." without end
// actions; Cancel logs "Aborted." and stops; a ticked "Overwrite existing files" asks nothing.
TEST_F(AcmConverterTest, ExistingOutputsAskAndDecideTheEnd)
{
    const QVector<ListItem> rows = {row(tone("a.wav"), "a.wav"), row(tone("b.wav"), "b.wav")};
    launch(rows, [&](QDialog* d) {
        tickEndOfJobBoxes(d);
        auto* logBox = child<QPlainTextEdit>(d, "txtLog");

        audiotest::writeFile(out + "a.wav", "old a");
        presenter().messageAnswers = {platform::vbNo};
        EXPECT_EQ(runJob(d, out),
                  QStringList({"Preparing to convert: 2 tracks.", "Destination format: ACM WAV",
                               "Start to convert: a.wav...", "File already exists.",
                               "Start to convert: b.wav...", "Done."}));
        EXPECT_EQ(audiotest::readFile(out + "a.wav"), "old a");
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text,
                  "The file: '" + out + "a.wav' already exists.\r\n\r\nOverwrite it?");
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbYesNoCancel);
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
        EXPECT_EQ(main.balloons.size(), 1);
        EXPECT_EQ(actions.calls.size(), 4);

        // Both exist now: Yes on a, No on the last row b.
        logBox->clear();
        actions.calls.clear();
        main.balloons.clear();
        presenter().messages.clear();
        presenter().messageAnswers = {platform::vbYes, platform::vbNo};
        EXPECT_EQ(
            runJob(d, out),
            QStringList({"Preparing to convert: 2 tracks.", "Destination format: ACM WAV",
                         "Start to convert: a.wav...", "File already exists.", "Overwrite it...",
                         "Done.", "Start to convert: b.wav...", "File already exists."}));
        EXPECT_NE(audiotest::readFile(out + "a.wav"), "old a");
        EXPECT_EQ(child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_EQ(d->windowTitle(), "Aborted.");
        EXPECT_EQ(main.balloons, QStringList({"Aborted.|" + product() + "|1|30"}));
        EXPECT_TRUE(actions.calls.isEmpty());

        // Cancel on the first row.
        logBox->clear();
        main.balloons.clear();
        presenter().messageAnswers = {platform::vbCancel};
        EXPECT_EQ(runJob(d, out),
                  QStringList({"Preparing to convert: 2 tracks.", "Destination format: ACM WAV",
                               "Start to convert: a.wav...", "File already exists.", "Aborted."}));
        EXPECT_EQ(main.balloons, QStringList({"Aborted.|" + product() + "|1|30"}));
        EXPECT_TRUE(actions.calls.isEmpty());

        // Overwrite ticked: no question, no "File already exists." line.
        logBox->clear();
        presenter().messages.clear();
        audiotest::writeFile(out + "b.wav", "old b");
        child<QCheckBox>(d, "chkOverWrite")->setChecked(true);
        EXPECT_EQ(runJob(d, out),
                  QStringList({"Preparing to convert: 2 tracks.", "Destination format: ACM WAV",
                               "Start to convert: a.wav...", "Done.", "Start to convert: b.wav...",
                               "Done."}));
        EXPECT_TRUE(presenter().messages.isEmpty());
        EXPECT_EQ(audiotest::probe(out + "b.wav")["format_name"].toString(), "wav");
    });
}

// A failing row among others: logged, the others converted, the job ends "Done." saying that one
// of its three items failed, with every ticked action but the countdown; the total bar counts
// what the count line counts, the three handled.
TEST_F(AcmConverterTest, AFailedItemIsLoggedAndKeepsTheComputerOn)
{
    const QString bad = audiotest::writeFile(dir.path() + "/bad.wav", "not audio at all");
    const QVector<ListItem> rows = {row(tone("a.wav"), "a.wav"), row(bad, "bad.wav"),
                                    row(tone("c.wav"), "c.wav")};
    QStringList log;
    launch(rows, [&](QDialog* d) {
        tickEndOfJobBoxes(d);
        log = runJob(d, out);
        EXPECT_EQ(child<QLabel>(d, "lblCurrentTrack")->text(), "Done. 1 of 3 items failed.");
        EXPECT_EQ(d->windowTitle(), product());
        EXPECT_EQ(child<QLabel>(d, "lblFilesToConvert")->text(), "Files: 3/3");
        EXPECT_EQ(child<QProgressBar>(d, "prgTotal")->value(), 300);
    });
    ASSERT_EQ(log.size(), 8) << log.join('|').toStdString();
    EXPECT_EQ(log[4], "Start to convert: bad.wav...");
    static const QRegularExpression error(QStringLiteral("^Error: .+\\(-?\\d+\\)$"));
    EXPECT_TRUE(error.match(log[5]).hasMatch()) << log[5].toStdString();
    EXPECT_EQ(log[6], "Start to convert: c.wav...");
    EXPECT_EQ(log[7], "Done.");
    EXPECT_EQ(main.balloons, QStringList({"Done. 1 of 3 items failed.|" + product() + "|1|30"}));
    EXPECT_EQ(actions.calls, QStringList({"sound " + appSettings().events.sPlayAtEnd, "open " + out,
                                          "run notify done"}));
    EXPECT_EQ(audiotest::strayFiles(out, {"a.wav", "c.wav"}), QStringList());

    // No codec at all chosen: the job still starts, and each row fails on the empty names.
    const QString missing = audiotest::writeFile(dir.path() + "/none.wav", "x");
    log.clear();
    actions.calls.clear();
    launch({row(tone("d.wav"), "d.wav")}, {missing}, missing, [&](QDialog* d) {
        choose(child<QComboBox>(d, "cboBestAccordItem"), missing);
        ASSERT_EQ(child<QComboBox>(d, "cboTags")->count(), 0);
        log = runJob(d, out + "none/");
    });
    ASSERT_EQ(log.size(), 4) << log.join('|').toStdString();
    EXPECT_TRUE(error.match(log[3]).hasMatch()) << log[3].toStdString();
    EXPECT_FALSE(QFileInfo(out + "none/d.wav").exists());
}

// "Set as default" for the pattern writes the store only where the product's "General" section
// exists; the program-wide value follows in both cases and the link is disabled.
TEST_F(AcmConverterTest, PatternDefaultIsStoredOnlyInAnExistingSection)
{
    auto stored = [] {
        RegistryRoutines reg;
        reg.hkey = HKEY_LOCAL_MACHINE;
        reg.KeyRoot = ProductKeyRoot();
        reg.Subkey = QStringLiteral("General");
        return reg.GetRegistryValue(QStringLiteral("cboFileName")).toString();
    };
    for (const bool sectionExists : {false, true}) {
        SCOPED_TRACE(sectionExists);
        testenv::freshUserFolders();
        if (sectionExists)
            testenv::installEmptySectionsHive();
        Settings::instance().edit([&](SettingsValues& s) { s.general.sFileNameFormat.clear(); });
        launch({}, [&](QDialog* d) {
            auto* patterns = child<QComboBox>(d, "cboFileName");
            auto* link = child<QLabel>(d, "lblSetAsDefaultFileName");
            EXPECT_EQ(patterns->currentIndex(), 1);
            EXPECT_TRUE(link->isEnabled());
            patterns->setCurrentIndex(4);
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
            EXPECT_FALSE(link->isEnabled());
        });
        EXPECT_EQ(appSettings().general.sFileNameFormat, "[123].[dest_extension]");
        EXPECT_EQ(stored(), sectionExists ? "[123].[dest_extension]" : "");
        // The next opening selects the stored pattern, its link disabled.
        launch({}, [&](QDialog* d) {
            EXPECT_EQ(child<QComboBox>(d, "cboFileName")->currentText(), "[123].[dest_extension]");
            EXPECT_FALSE(child<QLabel>(d, "lblSetAsDefaultFileName")->isEnabled());
        });
    }
}

// Abort while a long item converts: No changes nothing; Yes stops it, the balloon and the
// component's Aborted event end the job without end actions, the caption untouched.
TEST_F(AcmConverterTest, AbortStopsTheRunningItem)
{
    const QVector<ListItem> rows = {
        row(audiotest::makeTone(dir.path() + "/long.wav", 120.0, 44100, 2), "long.wav"),
        row(tone("short.wav"), "short.wav")};
    QStringList log;
    launch(rows, [&](QDialog* d) {
        tickEndOfJobBoxes(d);
        auto* convert = child<QPushButton>(d, "cmdConvert");
        auto* abort = child<QPushButton>(d, "cmdAbort");
        QTest::mouseClick(abort, Qt::LeftButton);
        EXPECT_TRUE(presenter().messages.isEmpty());
        choose(child<QComboBox>(d, "cboTags"), "MPEG Layer-3");
        child<QComboBox>(d, "txtToPath")->setEditText(out);
        child<QComboBox>(d, "cboFileName")->setCurrentIndex(0);
        QTest::mouseClick(convert, Qt::LeftButton);
        ASSERT_FALSE(convert->isEnabled());
        presenter().messageAnswers = {platform::vbNo};
        QTest::mouseClick(abort, Qt::LeftButton);
        EXPECT_FALSE(convert->isEnabled());
        presenter().messageAnswers = {platform::vbYes};
        QTest::mouseClick(abort, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return convert->isEnabled(); }, 60000));
        EXPECT_EQ(child<QLabel>(d, "lblCurrentTrack")->text(), "Aborted.");
        EXPECT_NE(d->windowTitle(), "Aborted.");
        log = transcript(child<QPlainTextEdit>(d, "txtLog")->toPlainText());
    });
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(presenter().messages[1].text, "Abort operation?" + QString(38, ' '));
    EXPECT_EQ(log, QStringList({"Preparing to convert: 2 tracks.", "Destination format: ACM WAV",
                                "Start to convert: long.wav...", "Aborted."}));
    EXPECT_EQ(main.balloons, QStringList({"Aborted.|" + product() + "|1|30"}));
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_EQ(audiotest::strayFiles(out, {}), QStringList());
}

} // namespace
