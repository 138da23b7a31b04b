// The audio analyser window: its time texts, the labels a loaded file fills, the toolbar, "Save As"
// of the selection, and the checks and the end of "Add Selection", also when the list takes no
// file.

#include "recording/frmAudioEditor.h"
#include "recording/frmAudioEditorProc.h"

#include "components/media/cAudioEditor.h"
#include "itemlists/CurrentListServices.h"

#include "DiskLimit.h"
#include "NewUserFormats.h"
#include "RecordingTestSupport.h"
#include "ScriptedPresenter.h"
#include "SoundServer.h"
#include "Widgets.h"
#include "audio_support.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testsupport::SoundServer;

TEST(AnalyserTimeText, SecondsInTheBracketsRoundHalvesToEven)
{
    const struct {
        int64_t ms;
        const char* text;
    } table[] = {
        {0, "0 ms [0:00:00]"},
        {499, "499 ms [0:00:00]"},
        {500, "500 ms [0:00:00]"},
        {501, "501 ms [0:00:01]"},
        {1500, "1500 ms [0:00:02]"},
        {2500, "2500 ms [0:00:02]"},
        {3500, "3500 ms [0:00:04]"},
        {3599499, "3599499 ms [0:59:59]"},
        {3599500, "3599500 ms [1:00:00]"},
    };
    for (const auto& t : table)
        EXPECT_EQ(AnalyserTimeText(t.ms), QString::fromLatin1(t.text)) << t.ms;
}

class AudioEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoundServer::shared();
        ASSERT_TRUE(m_dir.isValid());
        presenter().reset();
        setCurrentListServices(&m_list);
        m_window = std::make_unique<frmAudioEditor>();
    }
    void TearDown() override
    {
        m_window.reset();
        setCurrentListServices(nullptr);
    }
    frmAudioEditor& w() { return *m_window; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // A loaded tone: 2.5 s of 16-bit stereo at 8000 Hz.
    QString loadTone()
    {
        const QString path = audiotest::makeTone(file("tone.wav"), 2.5, 8000, 2);
        w().SetWavFile(path);
        QSignalSpy info(w().cAudioEditor1, &cAudioEditor::FileInfo);
        w().LoadFile(path);
        EXPECT_TRUE(info.wait(30000));
        return path;
    }
    QString text(QLabel* l) const { return l->text(); }

    QTemporaryDir m_dir;
    FakeList m_list;
    std::unique_ptr<frmAudioEditor> m_window;
};

TEST_F(AudioEditorWindow, LabelsStartWithTheirNamesAndFollowTheFileAndTheSelection)
{
    EXPECT_EQ(w().windowTitle(), "Audio Editor");
    EXPECT_EQ(w().lblTitle->text(), "Audio Analyzer");
    EXPECT_EQ(text(w().lblNumOfSamples), "Num Of Samples");
    EXPECT_EQ(text(w().lblLength), "Length");
    EXPECT_EQ(text(w().lblSelectedTime), "Time End");
    EXPECT_FALSE(w().txtWavFile->isVisibleTo(&w()));
    // A fixed border with a close button only, as the other fixed dialogs.
    EXPECT_FALSE(w().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w().windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w().windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    w().show();
    EXPECT_EQ(w().minimumSize(), w().maximumSize());
    // The toolbar's keys in order, with their captions and tips.
    const QStringList keys = {"Play",    "Pause",          "Stop", "Zoom",
                              "Restore", "Save Selection", "Abort"};
    const QStringList captions = {"Play", "Pause", "Stop", "Zoom", "Restore", "Save As", "Abort"};
    QStringList seenKeys, seenCaptions;
    for (QAction* a : w().tlbrList->actions())
        if (!a->isSeparator()) {
            seenKeys << a->objectName();
            seenCaptions << a->text();
        }
    EXPECT_EQ(seenKeys, keys);
    EXPECT_EQ(seenCaptions, captions);
    EXPECT_EQ(w().toolbarButton("Save Selection")->toolTip(), "Save Selection As...");
    EXPECT_EQ(w().toolbarButton("Abort")->toolTip(), "Abort Operation");

    loadTone();
    EXPECT_EQ(text(w().lblInfoSamples), "8000");
    EXPECT_EQ(text(w().lblInfoBits), "16");
    EXPECT_EQ(text(w().lblInfoChannels), "2");
    EXPECT_EQ(text(w().lblNumOfSamples), "20000");
    // 2.5 s is 2 whole seconds (halves to even).
    EXPECT_EQ(text(w().lblLength), "0:00:02");
    EXPECT_EQ(text(w().lblSamplesStart), "0");
    EXPECT_EQ(text(w().lblSamplesEnd), "20000");
    EXPECT_EQ(text(w().lblTimeStart), "0 ms [0:00:00]");
    EXPECT_EQ(text(w().lblTimeEnd), "2000 ms [0:00:02]");
    EXPECT_EQ(text(w().lblSelectedTime), "2000 ms [0:00:02]");

    w().cAudioEditor1->setSelection(4000, 16000);
    EXPECT_EQ(text(w().lblSamplesStart), "4000");
    EXPECT_EQ(text(w().lblSamplesEnd), "16000");
    EXPECT_EQ(text(w().lblTimeStart), "500 ms [0:00:00]");
    EXPECT_EQ(text(w().lblTimeEnd), "2000 ms [0:00:02]");
    EXPECT_EQ(text(w().lblSelectedTime), "1500 ms [0:00:02]");
}

// A screen reader reads a label by its name: each value is read with its caption, and follows the
// file and the selection. Before a file gives it a value, the caption alone.
TEST_F(AudioEditorWindow, EachValueIsReadOutWithItsCaption)
{
    const struct {
        QLabel* frmAudioEditor::*label;
        const char* caption;
        const char* loaded;   // after the file is loaded
        const char* selected; // after samples 4000 to 16000 are selected
    } table[] = {
        {&frmAudioEditor::lblInfoSamples, "Info Samples", "8000", "8000"},
        {&frmAudioEditor::lblInfoBits, "Info Bits", "16", "16"},
        {&frmAudioEditor::lblInfoChannels, "Info Channels", "2", "2"},
        {&frmAudioEditor::lblNumOfSamples, "Total Samples", "20000", "20000"},
        {&frmAudioEditor::lblLength, "Time Length", "0:00:02", "0:00:02"},
        {&frmAudioEditor::lblSamplesStart, "Samples Start", "0", "4000"},
        {&frmAudioEditor::lblSamplesEnd, "Samples End", "20000", "16000"},
        {&frmAudioEditor::lblTimeStart, "Time Start", "0 ms [0:00:00]", "500 ms [0:00:00]"},
        {&frmAudioEditor::lblTimeEnd, "Time End", "2000 ms [0:00:02]", "2000 ms [0:00:02]"},
        {&frmAudioEditor::lblSelectedTime, "Selected Time", "2000 ms [0:00:02]",
         "1500 ms [0:00:02]"},
    };
    const auto heard = [&](QLabel* label) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    for (const auto& t : table)
        EXPECT_EQ(heard(w().*t.label), t.caption);
    loadTone();
    for (const auto& t : table)
        EXPECT_EQ(heard(w().*t.label), QString(t.caption) + ": " + t.loaded);
    w().cAudioEditor1->setSelection(4000, 16000);
    for (const auto& t : table)
        EXPECT_EQ(heard(w().*t.label), QString(t.caption) + ": " + t.selected);
}

// A new user's analyser prepares a stereo MP3 as stereo WAV, and says so, whatever the settings
// held before the start.
TEST_F(AudioEditorWindow, ANewUserSeesAStereoMp3AsTwoChannels)
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = kWavMono; });
    testenv::loadFormatsOfANewUser();
    const QString mp3 = audiotest::makeTone(file("stereo.mp3"), 1.0, 44100, 2);
    const QString wav = file("prepared.wav");
    frmAudioEditorProc prepare;
    QSignalSpy finished(&prepare, &QDialog::finished);
    prepare.ConvertFile(mp3, wav);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(prepare.outcome(), AudioEditorProcLaunch::Outcome::Done);
    w().SetWavFile(wav);
    QSignalSpy info(w().cAudioEditor1, &cAudioEditor::FileInfo);
    w().LoadFile(wav);
    ASSERT_TRUE(info.wait(30000));
    EXPECT_EQ(text(w().lblInfoChannels), "2");
    EXPECT_EQ(audiotest::probe(wav)["channels"].toInt(), 2);
}

TEST_F(AudioEditorWindow, SaveAsWritesTheSelectionAndKeepsTheWindowOpen)
{
    const QString src = loadTone();
    w().show();
    w().cAudioEditor1->setSelection(4000, 12000); // 500 ms to 1500 ms
    const QString out = file("part.wav");
    presenter().fileAnswers.push_back({false, {out}, 0});
    QSignalSpy saved(w().cAudioEditor1, &cAudioEditor::SaveDone);
    w().toolbarButton("Save Selection")->trigger();
    // The buttons wait for the save, which runs in the background.
    EXPECT_FALSE(w().cmdAddSelection->isEnabled());
    EXPECT_FALSE(w().toolbarButton("Save Selection")->isEnabled());
    ASSERT_TRUE(saved.wait(30000));
    ASSERT_EQ(presenter().fileRequests.size(), 1);
    EXPECT_EQ(presenter().fileRequests[0].title, "Save Selection As");
    EXPECT_EQ(audiotest::decodedSamples(out), 8000);
    EXPECT_TRUE(w().cmdAddSelection->isEnabled());
    EXPECT_TRUE(w().toolbarButton("Save Selection")->isEnabled());
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().prgCurrnet->value(), 100);

    // Cancelled: nothing saved.
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    w().toolbarButton("Save Selection")->trigger();
    EXPECT_TRUE(m_list.added.isEmpty());
    EXPECT_TRUE(presenter().messages.isEmpty());
    Q_UNUSED(src);
}

TEST_F(AudioEditorWindow, AddSelectionRefusesMissingAndEmptyFilesAndAddsAGoodOne)
{
    // A missing analysed file, then one of 64 bytes: the selection is asked for first.
    const QString missing = file("missing.wav");
    w().SetWavFile(missing);
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    w().SetWavFile(QString());
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    const QString small = file("small.wav");
    ASSERT_TRUE(testsupport::writeBytes(small, QByteArray(64, 'x')));
    w().SetWavFile(small);
    presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    ASSERT_EQ(presenter().messages.size(), 3);
    EXPECT_EQ(presenter().messages[0].text, "The file:" + missing + " was not found.");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(presenter().messages[1].text, "The file: was not found.");
    EXPECT_EQ(presenter().messages[2].text, "The file:" + small + " is empty.");
    EXPECT_TRUE(m_list.added.isEmpty());

    // A good file: the selection saved, added, and the window closed.
    loadTone();
    w().show();
    const QString out = file("added.wav");
    presenter().fileAnswers.push_back({false, {out}, 0});
    QSignalSpy finished(&w(), &QDialog::finished);
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(m_list.added, QStringList{out});
    // No selection made: 0 ms to the whole seconds of the length.
    EXPECT_EQ(audiotest::decodedSamples(out), 16000);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(presenter().messages.size(), 3);
}

// A tree root or a CD drive shown takes no file: "Add Selection" says so and why, the saved
// selection stays on disk, and the window closes as after any add.
TEST_F(AudioEditorWindow, AddSelectionToAListThatTakesNoFileSaysWhyAndKeepsTheFile)
{
    loadTone();
    w().show();
    m_list.refusal = QStringLiteral("Select the Items List.");
    const QString out = file("refused.wav");
    presenter().fileAnswers.push_back({false, {out}, 0});
    QSignalSpy finished(&w(), &QDialog::finished);
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_TRUE(m_list.added.isEmpty());
    EXPECT_EQ(audiotest::decodedSamples(out), 16000);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              "The file:" + out + " was not added to the Items List.\nSelect the Items List.");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w().isVisible());
}

// "Add Selection" goes on when its save ends; Exit while it saves aborts the save, and the window,
// closed, adds nothing and asks nothing when the save's end comes.
TEST_F(AudioEditorWindow, ExitWhileAddSelectionSavesAddsNothing)
{
    const QString path = audiotest::makeTone(file("long.wav"), 180, 44100, 2);
    ASSERT_FALSE(path.isEmpty());
    w().SetWavFile(path);
    QSignalSpy info(w().cAudioEditor1, &cAudioEditor::FileInfo);
    w().LoadFile(path);
    ASSERT_TRUE(info.wait(30000));
    w().show();
    const QString out = file("aborted.wav");
    presenter().fileAnswers.push_back({false, {out}, 0});
    QSignalSpy finished(&w(), &QDialog::finished);
    QSignalSpy stopped(w().cAudioEditor1, &cAudioEditor::SaveStopped);
    QTest::mouseClick(w().cmdAddSelection, Qt::LeftButton);
    EXPECT_TRUE(finished.isEmpty());
    QTest::mouseClick(w().cmdExit, Qt::LeftButton);
    ASSERT_TRUE(stopped.wait(30000));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    EXPECT_TRUE(m_list.added.isEmpty());
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(AudioEditorWindow, PlayDisablesItsButtonUntilPlayingEnds)
{
    if (!SoundServer::shared())
        GTEST_SKIP() << SoundServer::unavailableReason().toStdString();
    loadTone();
    w().show();
    w().cAudioEditor1->setSelection(0, 4000);
    QSignalSpy ended(w().cAudioEditor1, &cAudioEditor::PlayEnded);
    w().toolbarButton("Play")->trigger();
    EXPECT_FALSE(w().toolbarButton("Play")->isEnabled());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(w().toolbarButton("Play")->isEnabled());
    // Stop enables it again too.
    w().toolbarButton("Play")->trigger();
    EXPECT_FALSE(w().toolbarButton("Play")->isEnabled());
    w().toolbarButton("Stop")->trigger();
    EXPECT_TRUE(w().toolbarButton("Play")->isEnabled());
}

TEST_F(AudioEditorWindow, ALoudSignalIsDrawn)
{
    const QString path =
        audiotest::makeSignal(file("loud.wav"), "aevalsrc=0.9*sin(2*PI*200*t):s=8000:d=1", 1);
    w().resize(700, 500);
    w().show();
    w().LoadFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().cAudioEditor1->peaks() != nullptr; }, 30000));
    w().cAudioEditor1->setDisplayColor1(QColor(Qt::red)); // drawn over the other colours
    const QImage shot = w().cAudioEditor1->grab().toImage();
    // Kept for a look by eye when asked for; never part of the repository.
    if (!qEnvironmentVariableIsEmpty("KORVANE_SHOT_DIR"))
        w().grab().save(qEnvironmentVariable("KORVANE_SHOT_DIR") + "/analyser.png");
    // For a loud tone every column is lit, and the waveform reaches near the top and the bottom.
    int drawn = 0;
    int top = shot.height(), bottom = -1;
    for (int x = 0; x < shot.width(); ++x) {
        bool lit = false;
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixelColor(x, y) == QColor(Qt::red)) {
                lit = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        drawn += lit;
    }
    EXPECT_GT(drawn, shot.width() * 9 / 10);
    EXPECT_LT(top, shot.height() / 10);
    EXPECT_GT(bottom, shot.height() * 9 / 10);
}

} // namespace
