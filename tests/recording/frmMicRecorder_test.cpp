// The microphone recorder window on a private sound server: its load, the log of a whole session
// line for line, the 30-second limit, the chosen format, the refusals of Play and Add, a list that
// takes no file, the question before an existing file is replaced, and a full disk.

#include "recording/frmMicRecorder.h"

#include "itemlists/CurrentListServices.h"

#include "DiskLimit.h"
#include "QtPrinters.h"
#include "RecordingTestSupport.h"
#include "ScriptedPresenter.h"
#include "SoundServer.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using testsupport::SoundServer;
using testwidgets::child;

QString soxi(const QString& path, const char* flag)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {QString::fromLatin1(flag), path});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class MicRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SoundServer::shared())
            GTEST_SKIP() << SoundServer::unavailableReason().toStdString();
        open();
    }
    void open()
    {
        ASSERT_TRUE(m_dir.isValid());
        presenter().reset();
        setCurrentListServices(&m_list);
        m_window = std::make_unique<frmMicRecorder>();
    }
    void TearDown() override
    {
        m_window.reset();
        setCurrentListServices(nullptr);
    }

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    frmMicRecorder& w() { return *m_window; }
    template <typename T> T* control(const char* name)
    {
        return child<T>(m_window.get(), QString::fromLatin1(name));
    }
    void click(const char* name)
    {
        QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton);
    }

    // The log's event texts: each line without its time of day, an empty line kept empty.
    QStringList transcript()
    {
        QStringList lines = control<QPlainTextEdit>("txtResults")->toPlainText().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            const int cut = line.indexOf(QLatin1String(": "));
            if (!line.isEmpty()) {
                EXPECT_GT(cut, 0) << line.toStdString();
                line = line.mid(cut);
            }
        }
        return lines;
    }

    bool waitForLine(const QString& text, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return transcript().contains(text); }, ms);
    }

    // The names of the recorder's and the player's buttons that can be pressed now.
    QString enabledButtons()
    {
        QStringList names;
        for (const char* name : {"cmdRecord", "cmdStopRec", "cmdPauseIn", "cmdUnPauseIn", "cmdPlay",
                                 "cmdStop", "cmdPauseOut", "cmdUnPauseOut"})
            if (control<QAbstractButton>(name)->isEnabled())
                names << QString::fromLatin1(name);
        return names.join(' ');
    }

    QTemporaryDir m_dir;
    FakeList m_list;
    std::unique_ptr<frmMicRecorder> m_window;
};

TEST_F(MicRecorder, LoadsWithTheDefaultsAndOneLogLine)
{
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Audio Recorder"));
    EXPECT_EQ(control<QLabel>("lblTitle")->text(), QStringLiteral("Audio Recorder"));
    EXPECT_EQ(transcript(), QStringList{QStringLiteral(": MeterIn=True.")});
    const QString line = control<QPlainTextEdit>("txtResults")->toPlainText();
    EXPECT_TRUE(line.endsWith(QLatin1String(": MeterIn=True.\n")));
    EXPECT_TRUE(line.front().isDigit());

    auto entries = [&](const char* name) {
        QStringList e;
        auto* box = control<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            e << box->itemText(i);
        return e << QStringLiteral("selected ") + box->currentText();
    };
    EXPECT_EQ(entries("cboBitPerSample"), (QStringList{"8", "16", "selected 16"}));
    EXPECT_EQ(entries("cboSamplesPerSec"),
              (QStringList{"8000", "11025", "22050", "44100", "selected 44100"}));
    EXPECT_EQ(entries("cboChannels"), (QStringList{"Mono", "Stereo", "selected Stereo"}));
    EXPECT_EQ(w().m_tRecFormat.nChannels, 2);
    EXPECT_EQ(w().m_tRecFormat.nSamplesPerSec, 44100);
    EXPECT_EQ(w().m_tRecFormat.wBitsPerSample, 16);
    EXPECT_EQ(w().m_tRecFormat.nBlockAlign, 4);
    EXPECT_EQ(w().m_tRecFormat.nAvgBytesPerSec, 176400);
    EXPECT_EQ(w().m_tRecFormat.wFormatTag, 1);

    EXPECT_EQ(control<QLineEdit>("txtAudioFile")->text(),
              QDir::homePath() + QStringLiteral("/wave_file.wav"));

    // "i - name - formats" for every input, the first selected.
    auto* devices = control<QComboBox>("cboDevices");
    ASSERT_GE(devices->count(), 1);
    EXPECT_EQ(devices->currentIndex(), 0);
    cWave probe;
    for (int32_t i = 0; i < devices->count(); ++i) {
        WaveDeviceCaps caps;
        probe.DeviceCaps(i, caps, cWave::dkInput);
        EXPECT_EQ(devices->itemText(i), QString::number(i) + " - " + caps.szPname + " - " +
                                            QString::number(caps.dwFormats));
    }
    EXPECT_FALSE(w().tmrRec->isActive());
    EXPECT_FALSE(w().tmSlider->isActive());
    EXPECT_EQ(w().tmrRec->interval(), 1000);
    EXPECT_EQ(w().tmSlider->interval(), 100);
}

TEST_F(MicRecorder, SessionLogAndTheChosenFormat)
{
    const QString path = file("take.wav");
    control<QLineEdit>("txtAudioFile")->setText(path);
    // The format picked after the window opened is the one recorded.
    control<QComboBox>("cboBitPerSample")->setCurrentIndex(0);
    control<QComboBox>("cboSamplesPerSec")->setCurrentIndex(2);
    control<QComboBox>("cboChannels")->setCurrentIndex(0);

    click("cmdRecord");
    EXPECT_FALSE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_TRUE(w().tmrRec->isActive());
    // Until the recorder holds the time asked for, its samples written (8 bits, 22050 Hz, mono).
    const cWave& wave = *w().cWave1;
    auto recorded = [&](qint64 ms) {
        return QTest::qWaitFor(
            [&] { return wave.RecordedMs() >= ms && wave.RecordedBytes() >= ms * 22050 / 1000; },
            int(ms) + 10000);
    };
    ASSERT_TRUE(recorded(600));
    click("cmdPauseIn");
    ASSERT_TRUE(wave.IsRecordPaused());
    // Paused, the recorded time stands still: the wait would end early if it moved.
    const qint64 held = wave.RecordedMs();
    EXPECT_FALSE(QTest::qWaitFor([&] { return wave.RecordedMs() != held; }, 300));
    click("cmdUnPauseIn");
    click("cmdUnPauseIn"); // not paused any more: nothing
    ASSERT_TRUE(recorded(1200));
    click("cmdStopRec");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    EXPECT_TRUE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_FALSE(w().tmrRec->isActive());
    EXPECT_EQ(soxi(path, "-b"), QStringLiteral("8"));
    EXPECT_EQ(soxi(path, "-r"), QStringLiteral("22050"));
    EXPECT_EQ(soxi(path, "-c"), QStringLiteral("1"));

    click("cmdPlay");
    EXPECT_TRUE(w().tmSlider->isActive());
    // The length in whole seconds, as sox measures the file.
    int32_t seconds = int32_t(std::nearbyint(soxi(path, "-D").toDouble()));
    EXPECT_GE(seconds, 1);
    EXPECT_EQ(control<QLabel>("lbTotalLengthSec")->text(), w().cWave1->FormatSeconds(seconds));
    click("cmdPlay"); // playing: nothing
    click("cmdPauseOut");
    click("cmdUnPauseOut");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DonePlay Event.")));
    // The position timer runs on after the end, until Stop.
    EXPECT_TRUE(w().tmSlider->isActive());
    click("cmdStop");
    EXPECT_FALSE(w().tmSlider->isActive());
    EXPECT_EQ(control<QSlider>("cSlider1")->value(), 0);

    EXPECT_EQ(transcript(), (QStringList{
                                ": MeterIn=True.",
                                ": MeterIn=True.",
                                ": PreScreenClose.",
                                ": RecordStart Success.",
                                ": RecordPause.",
                                ": RecordUnPause.",
                                ": RecordStop Success.",
                                ": DoneRecord Event.",
                                "",
                                ": PlayeStart Success.",
                                ": PlayPause.",
                                ": PlayUnPause.",
                                ": DonePlay Event.",
                                ": PlayStop Success.",
                            }));
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// Each button can be pressed when it has something to do: Record while no recording runs, Stop
// and Pause while one runs, Unpause while it is paused, and the player's likewise; Stop of the
// player also ends the position's display, which runs on after the end of playing.
TEST_F(MicRecorder, TheButtonsFollowTheRecordersAndThePlayersState)
{
    control<QLineEdit>("txtAudioFile")->setText(file("states.wav"));
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay");
    click("cmdRecord");
    EXPECT_EQ(enabledButtons(), "cmdStopRec cmdPauseIn cmdPlay");
    click("cmdPauseIn");
    EXPECT_EQ(enabledButtons(), "cmdStopRec cmdUnPauseIn cmdPlay");
    click("cmdUnPauseIn");
    EXPECT_EQ(enabledButtons(), "cmdStopRec cmdPauseIn cmdPlay");
    const cWave& wave = *w().cWave1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wave.RecordedBytes() >= 176400; }, 20000));
    click("cmdStopRec");
    // Until the recorder has the samples up to the stop it takes no other order.
    EXPECT_EQ(enabledButtons(), wave.IsRecording() ? "cmdPlay" : "cmdRecord cmdPlay");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay");

    click("cmdPlay");
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdStop cmdPauseOut");
    click("cmdPauseOut");
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdStop cmdUnPauseOut");
    click("cmdUnPauseOut");
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdStop cmdPauseOut");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DonePlay Event.")));
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay cmdStop");
    click("cmdStop");
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay");
}

TEST_F(MicRecorder, StopsAtTheThirtiethTick)
{
    const QString path = file("limit.wav");
    control<QLineEdit>("txtAudioFile")->setText(path);
    click("cmdRecord");
    ASSERT_TRUE(w().tmrRec->isActive());
    // The ticks are driven here; the real timer would take 30 seconds.
    w().tmrRec->stop();
    for (int i = 1; i < 30; ++i)
        w().tmrRec_Timer();
    EXPECT_EQ(control<QLabel>("lblRecTime")->text(), QStringLiteral("0:00:29"));
    EXPECT_EQ(w().m_lRecSeconds, 29);
    EXPECT_FALSE(transcript().contains(QStringLiteral(": RecordStop Success.")));
    w().tmrRec->start();
    w().tmrRec_Timer();
    EXPECT_EQ(w().m_lRecSeconds, 0);
    EXPECT_FALSE(w().tmrRec->isActive());
    // Record comes back once the recorder has the samples up to the stop.
    EXPECT_NE(control<QToolButton>("cmdRecord")->isEnabled(), w().cWave1->IsRecording());
    EXPECT_EQ(control<QLabel>("lblRecTime")->text(), QStringLiteral("0:00:30"));
    ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    EXPECT_TRUE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_EQ(transcript().mid(1),
              (QStringList{": MeterIn=True.", ": PreScreenClose.", ": RecordStart Success.",
                           ": RecordStop Success.", ": DoneRecord Event."}));
}

TEST_F(MicRecorder, FailedStartsAreLoggedWithTheComponentsText)
{
    control<QLineEdit>("txtAudioFile")->setText(file("no/such/folder/x.wav"));
    click("cmdRecord");
    EXPECT_TRUE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_FALSE(w().tmrRec->isActive());

    const QString text = file("text.wav");
    ASSERT_TRUE(testsupport::writeBytes(text, QByteArray(100, 'x')));
    control<QLineEdit>("txtAudioFile")->setText(text);
    control<QLabel>("lbTotalLengthSec")->setText(QStringLiteral("keep"));
    click("cmdPlay");
    EXPECT_FALSE(w().tmSlider->isActive());
    EXPECT_EQ(control<QLabel>("lbTotalLengthSec")->text(), QStringLiteral("keep"));

    EXPECT_EQ(transcript().mid(1),
              (QStringList{": MeterIn=True.", ": PreScreenClose.",
                           ": Error RecordStart .The wave file cannot be created.",
                           ": Error Play Start:The file is not a PCM wave file that can be "
                           "played."}));
}

TEST_F(MicRecorder, PlayAndAddRefuseMissingAndEmptyFiles)
{
    const QString missing = file("missing.wav");
    control<QLineEdit>("txtAudioFile")->setText(missing);
    click("cmdPlay");
    control<QLineEdit>("txtAudioFile")->setText(QString());
    click("cmdAdd");
    control<QLineEdit>("txtAudioFile")->setText(missing);
    click("cmdAdd");
    const QString small = file("small.wav");
    ASSERT_TRUE(testsupport::writeBytes(small, QByteArray(64, 'x')));
    control<QLineEdit>("txtAudioFile")->setText(small);
    click("cmdAdd");

    ASSERT_EQ(presenter().messages.size(), 4);
    const QStringList expected = {
        "The audio file " + missing + " doesn't exists",
        "The file: was not found.",
        "The file:" + missing + " was not found.",
        "The file:" + small + " is empty.",
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(presenter().messages[i].text, expected[i]);
        EXPECT_EQ(presenter().messages[i].icon(), platform::vbInformation);
        EXPECT_EQ(presenter().messages[i].buttons(), platform::vbOKOnly);
    }
    EXPECT_TRUE(m_list.added.isEmpty());
    EXPECT_EQ(transcript().size(), 1);
}

TEST_F(MicRecorder, AddHandsTheFileToTheListAndCloses)
{
    const QString path = file("take.wav");
    ASSERT_TRUE(testsupport::writeBytes(path, QByteArray(65, 'x')));
    control<QLineEdit>("txtAudioFile")->setText(path);
    w().show();
    QSignalSpy finished(&w(), &QDialog::finished);
    click("cmdAdd");
    EXPECT_EQ(m_list.added, QStringList{path});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w().isVisible());
}

// A tree root or a CD drive shown takes no file: Add says so and why, and the window stays open
// with the recording; without any list to add to it says so too.
TEST_F(MicRecorder, AddToAListThatTakesNoFileSaysWhyAndStaysOpen)
{
    const QString path = file("take.wav");
    ASSERT_TRUE(testsupport::writeBytes(path, QByteArray(65, 'x')));
    control<QLineEdit>("txtAudioFile")->setText(path);
    w().show();
    QSignalSpy finished(&w(), &QDialog::finished);
    m_list.refusal = QStringLiteral("Select the Items List.");
    click("cmdAdd");
    setCurrentListServices(nullptr);
    click("cmdAdd");

    EXPECT_TRUE(m_list.added.isEmpty());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(presenter().messages.size(), 2);
    const QString notAdded = "The file:" + path + " was not added to the Items List.";
    EXPECT_EQ(presenter().messages[0].text, notAdded + "\nSelect the Items List.");
    EXPECT_EQ(presenter().messages[1].text, notAdded);
    for (const auto& m : presenter().messages) {
        EXPECT_EQ(m.icon(), platform::vbInformation);
        EXPECT_EQ(m.buttons(), platform::vbOKOnly);
    }
}

// A file that is there is replaced only once the user has said so, before anything is written:
// a name typed or left in the box asks at Record; No keeps the file and records nothing.
TEST_F(MicRecorder, RecordAsksBeforeReplacingAnExistingFile)
{
    const QString path = file("rec1.wav");
    ASSERT_TRUE(testsupport::writeBytes(path, "an earlier take"));
    control<QLineEdit>("txtAudioFile")->setText(path);

    presenter().messageAnswers.push_back(platform::vbNo);
    click("cmdRecord");
    EXPECT_EQ(testsupport::fileBytes(path), QByteArray("an earlier take"));
    EXPECT_FALSE(w().tmrRec->isActive());
    EXPECT_TRUE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_EQ(transcript(), QStringList{": MeterIn=True."});

    presenter().messageAnswers.push_back(platform::vbYes);
    click("cmdRecord");
    EXPECT_TRUE(w().tmrRec->isActive());
    click("cmdStopRec");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    EXPECT_EQ(soxi(path, "-r"), QStringLiteral("44100"));

    ASSERT_EQ(presenter().messages.size(), 2);
    for (const auto& m : presenter().messages) {
        EXPECT_EQ(m.text, "The file " + path + " is already exists, overwrite it?");
        EXPECT_EQ(m.buttons(), platform::vbYesNo);
        EXPECT_EQ(m.icon(), platform::vbInformation);
    }
}

TEST_F(MicRecorder, DestinationDialogAsksBeforeTakingAnExistingFile)
{
    auto* box = control<QLineEdit>("txtAudioFile");
    const QString before = box->text();
    const QString existing = file("old.wav");
    ASSERT_TRUE(testsupport::writeBytes(existing, "old"));

    presenter().fileAnswers.push_back(platform::FileDialogAnswer{}); // cancelled
    click("cmdPath");
    EXPECT_EQ(box->text(), before);

    presenter().fileAnswers.push_back({false, {existing}, 0});
    presenter().messageAnswers.push_back(platform::vbNo);
    click("cmdPath");
    EXPECT_EQ(box->text(), before);

    presenter().fileAnswers.push_back({false, {existing}, 0});
    presenter().messageAnswers.push_back(platform::vbYes);
    click("cmdPath");
    EXPECT_EQ(box->text(), existing);
    // Chosen that way, the next recording into it asks nothing more; the one after it, which
    // would replace that take, asks again.
    click("cmdRecord");
    click("cmdStopRec");
    ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    EXPECT_EQ(presenter().messages.size(), 2);
    presenter().messageAnswers.push_back(platform::vbNo);
    click("cmdRecord");
    EXPECT_FALSE(w().tmrRec->isActive());

    const QString fresh = file("new.wav");
    presenter().fileAnswers.push_back({false, {fresh}, 0});
    click("cmdPath");
    EXPECT_EQ(box->text(), fresh);

    ASSERT_EQ(presenter().messages.size(), 3);
    for (const auto& m : presenter().messages) {
        EXPECT_EQ(m.text, "The file " + existing + " is already exists, overwrite it?");
        EXPECT_EQ(m.buttons(), platform::vbYesNo);
        EXPECT_EQ(m.icon(), platform::vbInformation);
    }
    ASSERT_FALSE(presenter().fileRequests.isEmpty());
    EXPECT_EQ(presenter().fileRequests[0].title, QStringLiteral("Save as WAV file"));
}

TEST_F(MicRecorder, FullDiskEndsTheRecordingWithTheErrorInTheLog)
{
    const QString path = file("full.wav");
    control<QLineEdit>("txtAudioFile")->setText(path);
    {
        testsupport::DiskLimit disk(44 + 20000);
        click("cmdRecord");
        ASSERT_TRUE(waitForLine(QStringLiteral(": DoneRecord Event.")));
    }
    EXPECT_TRUE(control<QToolButton>("cmdRecord")->isEnabled());
    EXPECT_FALSE(w().tmrRec->isActive());
    EXPECT_EQ(transcript().mid(3),
              (QStringList{": RecordStart Success.",
                           ": Error Record .The wave file cannot be written; the disk may be full.",
                           ": DoneRecord Event."}));
    EXPECT_EQ(soxi(path, "-s"), QStringLiteral("5000"));
}

// Without any sound server (its own CTest entry, PULSE_SERVER at a socket that does not exist)
// there is no input: Record logs why, and a recording that never started is neither paused nor
// stopped, whether by its buttons, which cannot be pressed, or by their handlers.
class MicRecorderWithoutServer : public MicRecorder {
protected:
    void SetUp() override
    {
        const QByteArray address = qgetenv("PULSE_SERVER");
        if (!address.startsWith("unix:") ||
            QFileInfo::exists(QString::fromLocal8Bit(address.mid(5))))
            GTEST_SKIP() << "runs as its own CTest entry, with PULSE_SERVER at a missing socket";
        open();
    }
};

TEST_F(MicRecorderWithoutServer, ARecordingThatNeverStartedEndsWithItsError)
{
    EXPECT_EQ(control<QComboBox>("cboDevices")->count(), 0);
    const QString path = file("never.wav");
    control<QLineEdit>("txtAudioFile")->setText(path);
    click("cmdRecord");
    EXPECT_FALSE(w().tmrRec->isActive());
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay");
    click("cmdPauseIn");
    click("cmdStopRec");
    w().cmdPauseIn_Click();
    w().cmdUnPauseIn_Click();
    w().cmdStopRec_Click();
    EXPECT_EQ(transcript().mid(1),
              (QStringList{": MeterIn=True.", ": PreScreenClose.",
                           ": Error RecordStart .The sound device does not exist."}));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(enabledButtons(), "cmdRecord cmdPlay");
}

} // namespace
