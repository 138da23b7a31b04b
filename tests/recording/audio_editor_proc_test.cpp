// The one-file converter window on its own: how it looks when loaded, the conversion started by
// the first timer tick after ConvertFile (shown or not), the progress bar, and the three ends.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "audio_support.h"

#include "components/audio/cAudioConverter.h"
#include "recording/frmAudioEditorProc.h"
#include "settings/SettingsValues.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Outcome = AudioEditorProcLaunch::Outcome;

class AudioEditorProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        m_wav = {g_lWavSampleRate, g_lWavChannelsIndex, g_lWavBitsPerSample};
        g_lWavSampleRate = 11025;
        g_lWavChannelsIndex = 1;
        g_lWavBitsPerSample = 16;
        source =
            audiotest::makeTone(m_dir.path() + "/in.ogg", 1.5, 44100, 1, {"-c:a", "libvorbis"});
        ASSERT_FALSE(source.isEmpty());
        target = m_dir.path() + "/out.wav";
    }
    void TearDown() override
    {
        g_lWavSampleRate = m_wav[0];
        g_lWavChannelsIndex = m_wav[1];
        g_lWavBitsPerSample = m_wav[2];
    }
    QTemporaryDir m_dir;
    std::vector<int32_t> m_wav;
    QString source;
    QString target;
};

TEST_F(AudioEditorProcTest, LoadsArmedByConvertFileOnly)
{
    frmAudioEditorProc w;
    EXPECT_EQ(g_frmAudioEditorProc, &w);
    EXPECT_EQ(w.objectName(), "frmAudioEditorProc");
    EXPECT_EQ(w.windowTitle(), "Preparing Audio Analyzer");
    EXPECT_EQ(testwidgets::child<QLabel>(&w, "lblCurrentTrack")->text(), "Preparing...");
    EXPECT_EQ(testwidgets::child<QPushButton>(&w, "cmdAbort")->text(), "Abort");
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    auto* timer = w.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isActive());

    // Progress below 1 leaves the bar as it is.
    auto* bar = testwidgets::child<QProgressBar>(&w, "prgCurrnet");
    w.cAudioConverter1_Progress(37);
    for (const int p : {0, -4})
        w.cAudioConverter1_Progress(p);
    EXPECT_EQ(bar->value(), 37);
    w.cAudioConverter1_Progress(1);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(AudioEditorProcTest, ConvertsToTheWavSettingsAndUnloadsWhenDone)
{
    // An existing file of that name is replaced, and no window needs to be up for the start.
    audiotest::writeFile(target, "old contents");
    frmAudioEditorProc w;
    QSignalSpy finished(&w, &QDialog::finished);
    w.ConvertFile(source, target);
    EXPECT_TRUE(w.findChild<QTimer*>("Timer1")->isActive());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(w.outcome(), Outcome::Done);
    EXPECT_EQ(w.lblCurrentTrack->text(), "Done.");
    EXPECT_EQ(w.prgCurrnet->value(), 100);
    EXPECT_FALSE(w.isVisible());
    const QJsonObject p = audiotest::probe(target);
    EXPECT_EQ(p.value("codec_name").toString(), "pcm_s16le");
    EXPECT_EQ(p.value("sample_rate").toInt(), 11025);
    EXPECT_EQ(p.value("channels").toInt(), 2);
    EXPECT_NEAR(p.value("duration").toDouble(), 1.5, 0.05);
    // No second conversion without a second ConvertFile.
    EXPECT_FALSE(w.findChild<QTimer*>("Timer1")->isActive());
}

TEST_F(AudioEditorProcTest, AnErrorKeepsTheWindowOpenWithItsReason)
{
    audiotest::writeFile(source, QByteArray(3000, '\x01'));
    frmAudioEditorProc w;
    w.show();
    QSignalSpy error(w.cAudioConverter1, &cAudioConverter::Error);
    w.ConvertFile(source, target);
    ASSERT_TRUE(error.wait(60000));
    const QString text = error.at(0).at(1).toString();
    const int code = error.at(0).at(0).toInt();
    EXPECT_EQ(w.lblCurrentTrack->text(), text + "(" + QString::number(code) + ")");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.outcome(), Outcome::Closed);
    // Abort with nothing running does nothing; the close box ends it without an abort.
    QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome(), Outcome::Closed);
}

TEST_F(AudioEditorProcTest, TheCloseBoxDuringAConversionStopsItQuietly)
{
    const QString longer = audiotest::makeTone(m_dir.path() + "/long.mp3", 60.0);
    frmAudioEditorProc w;
    w.show();
    QSignalSpy progress(w.cAudioConverter1, &cAudioConverter::Progress);
    QSignalSpy done(w.cAudioConverter1, &cAudioConverter::Done);
    QSignalSpy aborted(w.cAudioConverter1, &cAudioConverter::Aborted);
    w.ConvertFile(longer, target);
    ASSERT_TRUE(progress.wait(60000));
    w.close();
    EXPECT_FALSE(w.cAudioConverter1->isConverting());
    QTest::qWait(50);
    EXPECT_EQ(done.count() + aborted.count(), 0);
    EXPECT_EQ(w.outcome(), Outcome::Closed);
}

} // namespace
