// The text-to-speech window on the system's audio outputs, which are those of the tests' private
// sound server: its load, the per-user voice and format, "Say It" heard on the server's sink with
// the heard word selected, the names of added files for a pinned clock and locale, "Save As..."
// and "Add to Items List" checked by ffprobe, a list that takes no file, and failures that add
// nothing. No test needs a failing output, so none is scripted.

#include "recording/frmWaveTTS.h"

#include "RecordingTestSupport.h"
#include "ScriptedPresenter.h"
#include "SoundServer.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "audio_support.h"

#include "components/cSlider.h"
#include "components/speech/SpeechFormats.h"
#include "components/speech/cWaveTTS.h"
#include "core/AppModes.h"
#include "core/Formats.h"
#include "itemlists/CurrentListServices.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "recording/frmAudioEditorProc.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"

#include <QAudioDevice>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::MonitorCapture;
using testsupport::SoundServer;
using testwidgets::child;

const QString kMP3 = QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)");
const QString kOGG = QStringLiteral("OGG - Ogg Media Format (*.ogg)");
const QString kWAV = QStringLiteral("WAV - Waveform Audio Format (*.wav)");
const QString kACM = QStringLiteral("ACM - Waveform ACM Codecs (*.wav)");

class WaveTTSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Before anything of Qt Multimedia runs: the window lists and plays on the server's
        // outputs. Without a server only the tests that speak aloud skip.
        SoundServer::shared();
        testenv::freshUserFolders();
        InitAppModes();
        // This build hides the tool; it is tested as offered.
        g_lShowTextToSpeech = 1;
        presenter().reset();
        setCurrentListServices(&list);
        m_savedTarget = appSettings().general.sTargetFormat;
        Settings::instance().edit([&](SettingsValues& s) { s.general.sTargetFormat = kMP3; });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        m_window.reset();
        setCurrentListServices(nullptr);
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.sTargetFormat = m_savedTarget; });
        QLocale::setDefault(QLocale::c());
    }
    frmWaveTTS& open()
    {
        m_window.reset();
        m_window = std::make_unique<frmWaveTTS>();
        m_window->show();
        return *m_window;
    }
    frmWaveTTS& w() { return *m_window; }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Save As and Add speak into a file in the background, then convert it: their buttons come
    // back (or the window closes) when all is done.
    void waitForTheFile()
    {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !w().isVisible() || w().cmdSaveAs->isEnabled(); }, 90000));
    }
    // Runs the converter window as the user would, until it has ended or shows its error; then
    // closes it if it is still open.
    void convertWhenShown()
    {
        presenter().onModal = [this](QDialog* d) {
            auto* proc = qobject_cast<frmAudioEditorProc*>(d);
            EXPECT_NE(proc, nullptr);
            if (!proc)
                return 0;
            targets << proc->g_sConvertToTarget;
            d->show();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !d->isVisible() || proc->lblCurrentTrack->text().endsWith(')'); },
                60000));
            if (d->isVisible())
                d->close();
            return d->result();
        };
    }
    static QString tmpTts() { return platform::DataFolder() + "/tmptts.wav"; }

    FakeList list;
    QStringList targets; // what the converter was asked for, one per conversion
    std::unique_ptr<frmWaveTTS> m_window;
    QString m_savedTarget;
};

QStringList entries(QComboBox* box)
{
    QStringList e;
    for (int i = 0; i < box->count(); ++i)
        e << box->itemText(i);
    return e;
}

TEST(WaveTTSNames, FileNamesForAPinnedClockAndLocale)
{
    const QDateTime at(QDate(2010, 7, 30), QTime(14, 5, 9));
    struct Case {
        QLocale locale;
        QString caption;
        QString ext;
        QString name;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), kMP3, "mp3", "14-05-09_7-30-2010.mp3"},
        {QLocale(QLocale::English, QLocale::UnitedStates), kACM, "wav", "14-05-09_7-30-2010.wav"},
        {QLocale(QLocale::English, QLocale::UnitedStates), kWAV, "wav", "14-05-09_7-30-2010.wav"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "WMA - x", "wma",
         "14-05-09_7-30-2010.wma"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "ogg lower", "ogg",
         "14-05-09_7-30-2010.ogg"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "APE", "ape", "14-05-09_7-30-2010.ape"},
        // A day-first locale with dots keeps its dots; the year is widened to four digits.
        {QLocale(QLocale::German, QLocale::Germany), kOGG, "ogg", "14-05-09_30.07.2010.ogg"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "XYZ", "", "14-05-09_7-30-2010."},
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "", "14-05-09_7-30-2010."},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(GetExt(c.caption), c.ext) << c.caption.toStdString();
        EXPECT_EQ(CreateFileName(at, c.caption), c.name) << c.caption.toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(WaveTTSTest, LoadsItsListsSlidersAndText)
{
    open();
    EXPECT_TRUE(w().windowTitle().isEmpty());
    EXPECT_EQ(w().lblTitle->text(), "Text To Speech");
    EXPECT_EQ(w().txtSpeak->toPlainText(),
              "This sample shows you how to use the 'Text To Speech'.");
    // The system's outputs by their descriptions; on the private server, its sink among them.
    QStringList outputs;
    bool serverSink = false;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs()) {
        outputs << d.description();
        serverSink = serverSink || d.id() == SoundServer::sinkName;
    }
    EXPECT_EQ(entries(w().cboAudioOutputs), outputs);
    EXPECT_EQ(serverSink, SoundServer::shared() != nullptr);
    EXPECT_EQ(w().cboAudioOutputs->currentIndex(), 0);
    // The voices in the component's order, the first chosen when nothing is stored.
    ASSERT_GT(w().cboVoices->count(), 1);
    for (int i = 0; i < w().cboVoices->count(); ++i)
        EXPECT_EQ(w().cboVoices->itemText(i), w().cWaveTTS1->VoiceName(i + 1));
    EXPECT_EQ(w().cboVoices->currentIndex(), 0);
    // Every format with its id; the stored default chosen.
    ASSERT_EQ(w().cboFormats->count(), speech::speechFormats().size());
    for (int i = 0; i < w().cboFormats->count(); ++i) {
        EXPECT_EQ(w().cboFormats->itemText(i), speech::speechFormats().at(i).name);
        EXPECT_EQ(w().cboFormats->itemData(i).toInt(), speech::speechFormats().at(i).id);
    }
    EXPECT_EQ(w().cboFormats->currentText(), "SAFT22kHz16BitMono");
    EXPECT_EQ(w().sldRate->minimum(), -10);
    EXPECT_EQ(w().sldVolume->maximum(), 100);
    EXPECT_EQ(w().sldRate->Value(), 0);
    EXPECT_EQ(w().sldVolume->Value(), 50);
    EXPECT_EQ(w().lblRateVal->text(), "0");
    EXPECT_EQ(w().lblValumeVal->text(), "50");
    w().sldRate->Value(-7);
    w().sldVolume->Value(81);
    EXPECT_EQ(w().lblRateVal->text(), "-7");
    EXPECT_EQ(w().lblValumeVal->text(), "81");
    // The target format starts from the default one.
    EXPECT_EQ(w().cboTargetFormat->currentText(), kMP3);
    EXPECT_EQ(w().GetExt(), "mp3");
    const std::pair<const char*, const char*> tips[] = {
        {"cmdSay", "Say it"},
        {"cmdStop", "Stop"},
        {"cmdSaveAs", "Save 'Text To Speech' as..."},
        {"cmdAdd", "Add to items list."},
        {"cmdEditTargetFormat", "Edit Target Audio Formats"},
        {"cmdToolsIcon2", "Save 'Text To Speech' as a wav file."},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(child<QAbstractButton>(&w(), name)->toolTip(), tip) << name;

    // "Clear Text": No keeps the text, Yes empties it and disables the link.
    presenter().messageAnswers = {platform::vbNo, platform::vbYes};
    EXPECT_TRUE(w().lblClearText->isEnabled());
    w().lblClearText_Click();
    EXPECT_FALSE(w().txtSpeak->toPlainText().isEmpty());
    w().lblClearText_Click();
    EXPECT_TRUE(w().txtSpeak->toPlainText().isEmpty());
    EXPECT_FALSE(w().lblClearText->isEnabled());
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(presenter().messages[0].text, "This action will clear the Text-Box, continue?");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbYesNo);
    w().txtSpeak->setPlainText("x");
    EXPECT_TRUE(w().lblClearText->isEnabled());
}

// "Edit", then Exit in the format dialog: the window keeps the target format it had. OK takes
// the format of the dialog's tab.
TEST_F(WaveTTSTest, TheFormatDialogsExitKeepsTheTargetFormatAndOkTakesItsTab)
{
    // As at a start: the formats offered, then the format dialog loaded.
    InitTargetFormats();
    const std::unique_ptr<frmAudioProp> formatDialog(LoadAudioPropDialog());
    open();
    QComboBox* target = w().cboTargetFormat;
    const auto entryOf = [&](const QString& key) {
        for (int i = 0; i < target->count(); ++i)
            if (target->itemText(i).startsWith(key))
                return i;
        return -1;
    };
    ASSERT_GE(entryOf("WAV"), 0);
    ASSERT_GE(entryOf("OGG"), 0);
    target->setCurrentIndex(entryOf("WAV"));
    const struct {
        const char* button;
        int answer;
        const char* kept;
    } cases[] = {{"cmdExit", QDialog::Rejected, "WAV"}, {"cmdOK", QDialog::Accepted, "OGG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        presenter().onModal = [&](QDialog* dialog) {
            auto* tabs = testwidgets::child<QTabBar>(dialog, "cTabControl1");
            EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toString(), "WAV");
            tabs->setCurrentIndex(4);
            EXPECT_EQ(tabs->tabData(4).toString(), "OGG");
            click(testwidgets::child<QPushButton>(dialog, c.button));
            return c.answer;
        };
        click(w().cmdEditTargetFormat);
        EXPECT_EQ(target->currentIndex(), entryOf(c.kept)) << target->currentText().toStdString();
    }
}

TEST_F(WaveTTSTest, VoiceAndFormatAreStoredPerUser)
{
    auto stored = [](const char* key) {
        return platform::GetSetting(g_sProductName, "TTS", QString::fromLatin1(key), "absent");
    };
    open();
    ASSERT_GT(w().cboVoices->count(), 2);
    const QString voice = w().cboVoices->itemText(2);
    w().cboVoices->setCurrentIndex(2);
    w().cboFormats->setCurrentIndex(w().cboFormats->findText("SAFT8kHz16BitMono"));
    EXPECT_EQ(stored("Format"), "absent");
    w().close();
    EXPECT_EQ(stored("Format"), "SAFT8kHz16BitMono");
    EXPECT_EQ(stored("Voice"), voice);

    open();
    EXPECT_EQ(w().cboFormats->currentText(), "SAFT8kHz16BitMono");
    EXPECT_EQ(w().cboVoices->currentText(), voice);
    m_window.reset(); // unloading by destruction stores too
    EXPECT_EQ(stored("Voice"), voice);

    // A format no longer offered and a voice no longer there: no format, the first voice; the
    // empty format is stored back and stays empty, the default being only for an absent key.
    platform::SaveSetting(g_sProductName, "TTS", "Format", "SAFT96kHz64BitOctal");
    platform::SaveSetting(g_sProductName, "TTS", "Voice", "nobody");
    open();
    EXPECT_EQ(w().cboFormats->currentIndex(), -1);
    EXPECT_EQ(w().cboVoices->currentIndex(), 0);
    w().close();
    EXPECT_EQ(stored("Format"), "");
    open();
    EXPECT_EQ(w().cboFormats->currentIndex(), -1);
}

TEST_F(WaveTTSTest, SayItSelectsEachWordAsItIsHeardThenTheWholeText)
{
    SoundServer* server = SoundServer::shared();
    if (!server)
        GTEST_SKIP() << SoundServer::unavailableReason().toStdString();
    open();
    const QString text = "Hello big world, again";
    w().txtSpeak->setPlainText(text);
    w().sldRate->Value(4);
    w().sldVolume->Value(30);
    // The server's sink, chosen by its place in the list.
    const QList<QAudioDevice> devices = QMediaDevices::audioOutputs();
    int sink = -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).id() == SoundServer::sinkName)
            sink = i;
    ASSERT_GE(sink, 0);
    w().cboAudioOutputs->setCurrentIndex(sink);
    w().cboFormats->setCurrentIndex(w().cboFormats->findText("SAFT11kHz16BitMono"));
    // What the text box shows selected at each word the component reports.
    QStringList selected;
    QObject::connect(w().cWaveTTS1, &cWaveTTS::WordPosition, &w(),
                     [&] { selected << w().txtSpeak->textCursor().selectedText(); });
    QSignalSpy done(w().cWaveTTS1, &cWaveTTS::SpeakDone);
    MonitorCapture capture(*server);
    ASSERT_TRUE(capture.connected());
    click(w().cmdSay);
    ASSERT_TRUE(done.wait(15000));
    // The speech came out of the server's sink: it reaches the capture through the server, a
    // busy machine's slower part, some time after the speech has played.
    EXPECT_TRUE(QTest::qWaitFor([&] { return MonitorCapture::rms(capture.heard()) > 30.0; }, 15000))
        << capture.heard().size() << " bytes captured";
    capture.stop();
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(selected, (QStringList{"Hello", "big", "world", "again"}));
    EXPECT_EQ(w().txtSpeak->textCursor().selectedText(), text);
    EXPECT_EQ(w().cWaveTTS1->AudioOutput(), sink);
    EXPECT_EQ(w().cWaveTTS1->Rate(), 4);
    EXPECT_EQ(w().cWaveTTS1->Volume(), 30);
    EXPECT_EQ(w().cWaveTTS1->SpeakMode(), 11);
    EXPECT_EQ(w().cWaveTTS1->AudioFormat(), w().cboFormats->currentData().toInt());

    // While it speaks (a text of several seconds), "Say It" hands over the text alone; Stop
    // ends the speech at once, before its words have all been heard.
    w().txtSpeak->setPlainText("This is a much longer text, which takes the speaker several "
                               "seconds to read out loud, word by word, to the very end.");
    selected.clear();
    done.clear();
    click(w().cmdSay);
    ASSERT_TRUE(w().cWaveTTS1->IsBusy());
    w().sldRate->Value(-3);
    w().sldVolume->Value(90);
    w().cboFormats->setCurrentIndex(0);
    click(w().cmdSay);
    EXPECT_EQ(w().cWaveTTS1->Rate(), 4);
    EXPECT_EQ(w().cWaveTTS1->Volume(), 30);
    EXPECT_NE(w().cWaveTTS1->AudioFormat(), w().cboFormats->currentData().toInt());
    ASSERT_TRUE(w().cWaveTTS1->IsBusy());
    click(w().cmdStop);
    EXPECT_FALSE(w().cWaveTTS1->IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 5000));
    EXPECT_LT(selected.size(), 10);
    EXPECT_FALSE(w().cWaveTTS1->IsBusy());
}

TEST_F(WaveTTSTest, SaveAsWritesTheChosenTargetFormat)
{
    convertWhenShown();
    open();
    w().txtSpeak->setPlainText("Saved speech");
    // The sliders are for speaking aloud only.
    w().sldRate->Value(9);
    w().sldVolume->Value(5);
    QTemporaryDir dir;
    struct Case {
        QString caption;
        const char* file;
        const char* codec;
        const char* word;
    } cases[] = {{kOGG, "a.ogg", "vorbis", "ogg"},
                 {kMP3, "b.mp3", "mp3", "mp3"},
                 {kWAV, "c.wav", "pcm_s16le", "wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        w().cboTargetFormat->setCurrentIndex(w().cboTargetFormat->findText(c.caption));
        ASSERT_EQ(w().cboTargetFormat->currentText(), c.caption);
        const QString path = dir.filePath(c.file);
        presenter().fileAnswers.push_back({false, {path}, 0});
        presenter().fileRequests.clear();
        targets.clear();
        click(w().cmdSaveAs);
        waitForTheFile();
        ASSERT_EQ(presenter().fileRequests.size(), 1);
        const platform::FileDialogRequest& r = presenter().fileRequests.front();
        EXPECT_EQ(r.kind, platform::FileDialogRequest::Save);
        EXPECT_EQ(r.title, "Save As");
        EXPECT_EQ(r.defaultSuffix, c.word);
        EXPECT_TRUE(r.filters.join('|').contains(QString("Audio Files (*.") + c.word + ")"))
            << r.filters.join('|').toStdString();
        EXPECT_EQ(targets, QStringList{c.caption});
        EXPECT_EQ(audiotest::probe(path).value("codec_name").toString(), c.codec);
        EXPECT_GT(audiotest::probe(path).value("duration").toDouble(), 0.3);
        EXPECT_EQ(w().cWaveTTS1->Rate(), 0);
        EXPECT_EQ(w().cWaveTTS1->Volume(), 100);
        EXPECT_TRUE(w().isVisible());
    }
    EXPECT_TRUE(list.added.isEmpty());

    // Cancelled: nothing spoken, nothing converted.
    QFile::remove(tmpTts());
    presenter().fileAnswers.push_back({true, {}, 0});
    const int modals = presenter().modalCount;
    click(w().cmdSaveAs);
    waitForTheFile();
    EXPECT_EQ(presenter().modalCount, modals);
    EXPECT_FALSE(QFile::exists(tmpTts()));
}

TEST_F(WaveTTSTest, AddToItemsListNamesConvertsAddsAndCloses)
{
    convertWhenShown();
    const QString acm[2] = {appSettings().formats.sAcmFormatTag,
                            appSettings().formats.sAcmFormatName};
    Settings::instance().edit([&](SettingsValues& s) { s.formats.sAcmFormatTag = "IMA ADPCM"; });
    Settings::instance().edit(
        [&](SettingsValues& s) { s.formats.sAcmFormatName = "8000 Hz, 4 Bit, Mono"; });
    struct Case {
        QString caption;
        const char* name;
        const char* codec;
    } cases[] = {{kMP3, "TTS_14-05-09_7-30-2010.mp3", "mp3"},
                 // An ACM file is a WAV file under its own extension.
                 {kACM, "TTS_14-05-09_7-30-2010.acm", "adpcm_ima_wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.added.clear();
        open();
        w().clock = [] { return QDateTime(QDate(2010, 7, 30), QTime(14, 5, 9)); };
        w().cboTargetFormat->setCurrentIndex(w().cboTargetFormat->findText(c.caption));
        w().txtSpeak->setPlainText("Added speech");
        click(w().cmdAdd);
        waitForTheFile();
        const QString path = platform::DataFolder() + "/" + c.name;
        EXPECT_EQ(list.added, QStringList{path});
        EXPECT_TRUE(QFile::exists(tmpTts()));
        EXPECT_EQ(audiotest::probe(path).value("codec_name").toString(), c.codec);
        EXPECT_FALSE(w().isVisible());
    }
    Settings::instance().edit([&](SettingsValues& s) { s.formats.sAcmFormatTag = acm[0]; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.sAcmFormatName = acm[1]; });
}

// A tree root or a CD drive shown takes no file: Add says so and why, the spoken file stays in the
// program folder, and the window closes as after any add.
TEST_F(WaveTTSTest, AddToAListThatTakesNoFileSaysWhyAndKeepsTheFile)
{
    convertWhenShown();
    list.refusal = QStringLiteral("Adding new items to the Audio CD List is not possible.");
    open();
    w().clock = [] { return QDateTime(QDate(2010, 7, 30), QTime(14, 5, 9)); };
    w().cboTargetFormat->setCurrentIndex(w().cboTargetFormat->findText(kMP3));
    w().txtSpeak->setPlainText("Refused speech");
    click(w().cmdAdd);
    waitForTheFile();

    const QString path = platform::DataFolder() + "/TTS_14-05-09_7-30-2010.mp3";
    EXPECT_TRUE(list.added.isEmpty());
    EXPECT_EQ(audiotest::probe(path).value("codec_name").toString(), "mp3");
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              "The file:" + path +
                  " was not added to the Items List.\nAdding new items to the Audio CD List is "
                  "not possible.");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
    EXPECT_FALSE(w().isVisible());
}

TEST_F(WaveTTSTest, AFailedSpeechOrConversionAddsNothing)
{
    const QString name = "TTS_14-05-09_7-30-2010.mp3";
    enum Failure { SpeechFails, ConversionFails, ConverterClosed };
    for (Failure f : {SpeechFails, ConversionFails, ConverterClosed}) {
        SCOPED_TRACE(int(f));
        testenv::freshUserFolders();
        QDir().mkpath(platform::DataFolder());
        list.added.clear();
        targets.clear();
        convertWhenShown();
        // The file of an earlier run is there: it must not pass for this one's.
        audiotest::makeTone(tmpTts(), 1.0, 22050, 1, {"-f", "wav"});
        ASSERT_TRUE(QFile::exists(tmpTts()));
        if (f == SpeechFails) {
            // The synthesiser cannot write where the file must go.
            QFile::remove(tmpTts());
            QDir().mkpath(tmpTts());
        } else if (f == ConversionFails) {
            QDir().mkpath(platform::DataFolder() + "/" + name);
        } else {
            presenter().onModal = [this](QDialog* d) {
                targets << d->objectName();
                d->close();
                return d->result();
            };
        }
        open();
        w().clock = [] { return QDateTime(QDate(2010, 7, 30), QTime(14, 5, 9)); };
        w().cboTargetFormat->setCurrentIndex(w().cboTargetFormat->findText(kMP3));
        click(w().cmdAdd);
        waitForTheFile();
        EXPECT_TRUE(list.added.isEmpty());
        EXPECT_FALSE(QFileInfo(platform::DataFolder() + "/" + name).isFile());
        // No speech, no conversion.
        EXPECT_EQ(targets.size(), f == SpeechFails ? 0 : 1);
        EXPECT_FALSE(w().isVisible());
    }
}

} // namespace
