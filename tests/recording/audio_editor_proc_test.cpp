// The one-file converter window on its own: how it looks when loaded, the conversion started by
// the first timer tick after ConvertFile (shown or not), the progress bar, and the three ends.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "audio_support.h"

#include "core/AppModes.h"
#include "jobs/FileConversionJob.h"
#include "recording/frmAudioEditorProc.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Outcome = AudioEditorProcLaunch::Outcome;

// Each test starts with fresh folders and WAV settings of 11025 Hz, channels index 1 and 16 bits,
// and a 1.5 s mono 44.1 kHz Vorbis tone as its source.
class AudioEditorProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        InitAppModes();
        // Saved in the order rate, channels index, bits; TearDown restores them by those
        // positions.
        m_wav = {appSettings().formats.lWavSampleRate, appSettings().formats.lWavChannelsIndex,
                 appSettings().formats.lWavBitsPerSample};
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 11025; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 1; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
        // A mono 44.1 kHz source means a stereo 11025 Hz result can only come from the settings,
        // not from copying the input.
        source =
            audiotest::makeTone(m_dir.path() + "/in.ogg", 1.5, 44100, 1, {"-c:a", "libvorbis"});
        // An empty path means the tone could not be made, so the test stops here.
        ASSERT_FALSE(source.isEmpty());
        target = m_dir.path() + "/out.wav";
    }
    void TearDown() override
    {
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = m_wav[0]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.lWavChannelsIndex = m_wav[1]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.lWavBitsPerSample = m_wav[2]; });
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
    // The window offers only a close box, neither minimize nor maximize.
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    auto* timer = w.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isActive());

    // Progress below 1 leaves the bar as it is.
    auto* bar = testwidgets::child<QProgressBar>(&w, "prgCurrnet");
    // After 37, the values 0 and -4 are ignored, and 1 is the smallest value that moves the bar.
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
    // ConvertFile only arms Timer1; the conversion itself starts on its first tick, even with the
    // window never shown.
    w.ConvertFile(source, target);
    EXPECT_TRUE(w.findChild<QTimer*>("Timer1")->isActive());
    // finished is emitted when the window unloads after a successful conversion.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(w.outcome(), Outcome::Done);
    EXPECT_EQ(w.lblCurrentTrack->text(), "Done.");
    EXPECT_EQ(w.prgCurrnet->value(), 100);
    EXPECT_FALSE(w.isVisible());
    const QJsonObject p = audiotest::probe(target);
    // 16 bits gives signed 16-bit little-endian PCM, and channels index 1 gives two channels.
    EXPECT_EQ(p.value("codec_name").toString(), "pcm_s16le");
    EXPECT_EQ(p.value("sample_rate").toInt(), 11025);
    EXPECT_EQ(p.value("channels").toInt(), 2);
    EXPECT_NEAR(p.value("duration").toDouble(), 1.5, 0.05);
    // No second conversion without a second ConvertFile.
    EXPECT_FALSE(w.findChild<QTimer*>("Timer1")->isActive());
}

// Tag placeholders are filled in: the program name and version, the time as hh:mm:ss, the track
// number and the year; a lowercase [time] is left as written.
TEST_F(AudioEditorProcTest, TargetFormatModeWritesThatFormatWithTheDefaultTags)
{
    const TagSettings saved = appSettings().tags;
    Settings::instance().edit(
        [&](SettingsValues& s) { s.tags.sTagAlbum = "Album [PROG_NAME] [PROG_VERSION]"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagArtist = "Artist"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagComment = "[TIME] and [time]"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagGenre = "Speech"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagSong = "Title"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagTrack = "[TRACK_NUM]"; });
    Settings::instance().edit([&](SettingsValues& s) { s.tags.sTagYear = "[YEAR]"; });
    const QString ogg = m_dir.path() + "/spoken.ogg";
    frmAudioEditorProc w;
    // The caption's leading "ogg" names the format; the text after it plays no part.
    w.g_sConvertToTarget = "ogg - whatever follows";
    w.g_bConvertTo = true;
    QSignalSpy finished(&w, &QDialog::finished);
    w.ConvertFile(source, ogg);
    ASSERT_TRUE(finished.wait(60000));
    Settings::instance().edit([&](SettingsValues& s) { s.tags = saved; });
    EXPECT_EQ(w.outcome(), Outcome::Done);
    // Back to WAV for whoever converts next without setting it.
    EXPECT_FALSE(w.g_bConvertTo);
    EXPECT_EQ(w.g_sConvertToTarget, "ogg - whatever follows");
    const QJsonObject p = audiotest::probe(ogg);
    EXPECT_EQ(p.value("codec_name").toString(), "vorbis");
    const QJsonObject t = p.value("tags").toObject();
    EXPECT_EQ(t.value("album").toString(), "Album Korvane 3.1");
    EXPECT_EQ(t.value("artist").toString(), "Artist");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d and \\[time\\]$")
                    .match(t.value("comment").toString())
                    .hasMatch())
        << t.value("comment").toString().toStdString();
    EXPECT_EQ(t.value("genre").toString(), "Speech");
    EXPECT_EQ(t.value("title").toString(), "Title");
    EXPECT_EQ(t.value("track").toString(), "1");
    EXPECT_EQ(t.value("date").toString(), QString::number(QDate::currentDate().year()));

    // A caption naming no format sets none: a fresh converter has none to convert into, and the
    // window says so and stays open.
    frmAudioEditorProc other;
    other.g_sConvertToTarget = "XYZ - no such format";
    other.g_bConvertTo = true;
    // On an error the window stays open and finished is not emitted, so the job's Ended signal is
    // what the test waits for.
    QSignalSpy error(&other.Job(), &ToolJob::Ended);
    other.ConvertFile(source, target);
    ASSERT_TRUE(error.wait(60000));
    EXPECT_TRUE(other.lblCurrentTrack->text().endsWith(")"));
    EXPECT_EQ(other.outcome(), Outcome::Closed);
    EXPECT_FALSE(other.g_bConvertTo);
    // A failed conversion leaves no target file behind.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(AudioEditorProcTest, AnErrorKeepsTheWindowOpenWithItsReason)
{
    // Filling the source with 3000 repeated bytes leaves no readable audio, so the conversion ends
    // in an error.
    audiotest::writeFile(source, QByteArray(3000, '\x01'));
    frmAudioEditorProc w;
    w.show();
    QSignalSpy error(&w.Job(), &ToolJob::Ended);
    w.ConvertFile(source, target);
    ASSERT_TRUE(error.wait(60000));
    // The Result is the first argument of the first Ended emission.
    const auto end = error.at(0).at(0).value<ToolJob::Result>();
    ASSERT_EQ(end.end, WorkerJob::End::Error);
    const QString text = end.text;
    const int code = end.code;
    // The label shows the error text followed by its code in parentheses, e.g. text "X" with code
    // 5 gives "X(5)".
    EXPECT_EQ(w.lblCurrentTrack->text(), text + "(" + QString::number(code) + ")");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.outcome(), Outcome::Closed);
    EXPECT_FALSE(w.g_bConvertTo);
    // The window's one button closes it, as the close box does: no abort to report.
    QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome(), Outcome::Closed);

    // The close box after an error ends it the same way.
    frmAudioEditorProc again;
    again.show();
    QSignalSpy againError(&again.Job(), &ToolJob::Ended);
    again.ConvertFile(source, target);
    ASSERT_TRUE(againError.wait(60000));
    again.close();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.outcome(), Outcome::Closed);
}

// "Abort" before the first tick has started the conversion: none starts, and the window ends as
// aborted.
TEST_F(AudioEditorProcTest, AbortBeforeTheConversionStartsEndsItAborted)
{
    frmAudioEditorProc w;
    w.show();
    QSignalSpy progress(&w.Job(), &ToolJob::Progress);
    QSignalSpy ended(&w.Job(), &ToolJob::Ended);
    w.ConvertFile(source, target);
    // The click comes before any event is processed, so the 10 ms tick has not yet started the
    // conversion.
    QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome(), Outcome::Aborted);
    EXPECT_EQ(w.lblCurrentTrack->text(), "Aborted.");
    // The tick that would start it is disarmed, and nothing runs.
    EXPECT_FALSE(testwidgets::child<QTimer>(&w, "Timer1")->isActive());
    EXPECT_FALSE(w.Job().isRunning());
    // Any queued tick or job signal would be delivered here and counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.count() + ended.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(AudioEditorProcTest, TheCloseBoxDuringAConversionStopsItQuietly)
{
    // A 60 s tone keeps the conversion running well past its first progress report.
    const QString longer = audiotest::makeTone(m_dir.path() + "/long.mp3", 60.0);
    frmAudioEditorProc w;
    w.show();
    QSignalSpy progress(&w.Job(), &ToolJob::Progress);
    QSignalSpy ended(&w.Job(), &ToolJob::Ended);
    w.ConvertFile(longer, target);
    ASSERT_TRUE(progress.wait(60000));
    w.close();
    // Closing stops the job before close returns.
    EXPECT_FALSE(w.Job().isRunning());
    // The stopped conversion's reports are queued by now: an end among them would count here.
    QCoreApplication::processEvents();
    // A stopped conversion reports no end, so nothing reaches Ended.
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(w.outcome(), Outcome::Closed);
}

} // namespace
