// The single-item tool launches from the main window: the analyser on the current row, a WAV item
// opened in place and any other converted first through the preparation window (done, aborted,
// failed), the recorder and text to speech with their pointers, and all of them without a list.

#include "ListsWindowFixture.h"
#include "Widgets.h"
#include "mainwindow/MainWindowParts.h"

#include "id3/frmMP3TagsEditor.h"
#include "mainwindow/frmNotes.h"
#include "platform/Folders.h"
#include "recording/RecordingLauncher.h"
#include "recording/frmAudioEditor.h"
#include "recording/frmAudioEditorProc.h"
#include "settings/Settings.h"

#include "components/media/cAudioEditor.h"
#include "jobs/FileConversionJob.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using liststest::fileOf;
using liststest::record;
using mwtest::ListsWindowTest;

namespace {

// What a modal window showed while it was open.
struct SingleLaunchSeen {
    QString windowName;
    QString caption;
    QString notice;
    QString wavFile;
    QString loadedFile;
    QString procLabel;
    Qt::CursorShape mainPointer = Qt::ArrowCursor;
    QJsonObject converted; // ffprobe of the file the analyser got, while it was open
    QStringList info;      // the analyser's "File Information": samples, bits, channels
};

class SingleToolLaunchTest : public ListsWindowTest {
protected:
    void SetUp() override
    {
        ListsWindowTest::SetUp();
        setRecordingServices(&m_recording);
        m_wav = {appSettings().formats.lWavSampleRate, appSettings().formats.lWavChannelsIndex,
                 appSettings().formats.lWavBitsPerSample};
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 22050; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 0; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 16; });
        presenter().onModal = [this](QDialog* d) { return onModal(d); };
    }
    void TearDown() override
    {
        Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = m_wav[0]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.lWavChannelsIndex = m_wav[1]; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.lWavBitsPerSample = m_wav[2]; });
        ListsWindowTest::TearDown();
        setRecordingServices(nullptr);
    }

    // The preparation runs as the user watches it (or aborts it when asked); every other window
    // is read and closed with its Close button.
    int onModal(QDialog* d)
    {
        SingleLaunchSeen s;
        s.windowName = d->objectName();
        s.caption = d->windowTitle();
        s.mainPointer = main->cursor().shape();
        if (auto* proc = qobject_cast<frmAudioEditorProc*>(d)) {
            if (abortPreparation) {
                QObject::connect(&proc->Job(), &ToolJob::Progress, proc, [proc](int32_t p) {
                    if (p >= 2)
                        QTest::mouseClick(proc->cmdAbort, Qt::LeftButton);
                });
            }
            d->show();
            // A failed conversion keeps the window open with its reason; the user closes it.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !d->isVisible() || proc->lblCurrentTrack->text().endsWith(')'); },
                60000));
            s.procLabel = proc->lblCurrentTrack->text();
            if (d->isVisible())
                d->close();
        } else if (d->objectName() == QLatin1String("frmMicRecorder")) {
            // The real recorder: it opens with its device list filled and leaves by Exit.
            d->show();
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        } else if (d->objectName() == QLatin1String("frmWaveTTS")) {
            // The real text to speech: its title strip names it; it leaves by the close box.
            s.notice = testwidgets::child<QLabel>(d, "lblTitle")->text();
            d->show();
            d->close();
            EXPECT_FALSE(d->isVisible());
        } else if (auto* editor = qobject_cast<frmAudioEditor*>(d)) {
            s.wavFile = editor->txtWavFile->text();
            s.loadedFile = editor->cAudioEditor1->FileName();
            s.converted = audiotest::probe(s.loadedFile);
            d->show();
            // The analyser reads the file it was handed and shows its rate.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return editor->lblInfoSamples->text() != "Info Samples"; }, 30000));
            s.notice = editor->lblInfoSamples->text();
            s.info = QStringList{editor->lblInfoSamples->text(), editor->lblInfoBits->text(),
                                 editor->lblInfoChannels->text()};
            QTest::mouseClick(editor->cmdExit, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        } else {
            ADD_FAILURE() << "unexpected window " << d->objectName().toStdString();
        }
        seen << s;
        return d->result();
    }
    // A short WAV file under a name that does not say so.
    QString makeWav(const QString& name)
    {
        return audiotest::makeTone(media + name, 1.0, 8000, 1, {"-f", "wav"});
    }
    QString tmpEditor() const { return platform::DataFolder() + "/tmpeditor.wav"; }
    // The analyser loaded and not shown, if any.
    QDialog* loadedAnalyser() { return main->findChild<QDialog*>("frmAudioEditor"); }

    RecordingLauncher m_recording;
    std::vector<int32_t> m_wav;
    QList<SingleLaunchSeen> seen;
    bool abortPreparation = false;
};

TEST_F(SingleToolLaunchTest, WavItemsOfAnyCaseOpenInPlaceOnTheCurrentRow)
{
    const QStringList files = {tone("marked.wav", 1.0), tone("lower.wav", 1.0),
                               makeWav("upper.WAV"), makeWav("mixed.Wav")};
    liststest::writeAll(
        listFile(),
        fileOf({record("1", "Marked", files[0]), record("0", "Lower one", files[1]),
                record("0", "Upper one", files[2]), record("0", "Mixed one", files[3])}));
    openList();
    for (int row = 2; row <= 4; ++row) {
        SCOPED_TRACE(row);
        seen.clear();
        selectRow(row);
        run("Audio Analyser");
        // No preparation: the analyser alone, on the current row's own file, marked or not.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].windowName, "frmAudioEditor");
        EXPECT_EQ(seen[0].caption, rows().text(row, ciItemName));
        EXPECT_EQ(seen[0].wavFile, files[row - 1]);
        EXPECT_EQ(seen[0].loadedFile, files[row - 1]);
        // The real analyser shows the file's own sample rate.
        EXPECT_EQ(seen[0].notice, QString::number(seen[0].converted.value("sample_rate").toInt()));
        EXPECT_EQ(seen[0].mainPointer, Qt::ArrowCursor);
        // Closed, it is unloaded.
        EXPECT_EQ(loadedAnalyser(), nullptr);
    }
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_FALSE(QFile::exists(tmpEditor()));
    EXPECT_FALSE(main->g_bAbortedAudioEditor);
}

// The analyser shows the item's own format: its copy keeps the item's rate and channels, at 16
// bits, whatever the WAV settings say (8000 Hz mono here).
TEST_F(SingleToolLaunchTest, OtherItemsAreConvertedToTheTemporaryWavInTheirOwnFormatFirst)
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 8000; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavChannelsIndex = 0; });
    const struct {
        QString path;
        int rate;
        int channels;
        double seconds;
    } items[] = {
        {audiotest::makeTone(media + "mono.mp3", 2.0, 22050, 1), 22050, 1, 2.0},
        {audiotest::makeTone(media + "stereo.ogg", 1.5, 48000, 2, {"-c:a", "libvorbis"}), 48000, 2,
         1.5},
        // A WAV file under a name that does not say so.
        {audiotest::makeTone(media + "nodot", 1.0, 11025, 2, {"-f", "wav"}), 11025, 2, 1.0},
    };
    liststest::writeAll(listFile(), fileOf({record("1", "Mono", items[0].path),
                                            record("0", "Stereo", items[1].path),
                                            record("0", "No dot", items[2].path)}));
    // What an earlier preparation left.
    QFile stale(tmpEditor());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left from before");
    stale.close();
    openList();
    for (int row = 1; row <= 3; ++row) {
        const auto& item = items[row - 1];
        SCOPED_TRACE(row);
        seen.clear();
        selectRow(row);
        run("Audio Analyser");
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0].windowName, "frmAudioEditorProc");
        EXPECT_EQ(seen[0].caption, "Preparing Audio Analyzer");
        EXPECT_EQ(seen[0].procLabel, "Done.");
        EXPECT_EQ(seen[0].mainPointer, Qt::ArrowCursor);
        EXPECT_EQ(seen[1].windowName, "frmAudioEditor");
        EXPECT_EQ(seen[1].caption, rows().text(row, ciItemName));
        EXPECT_EQ(seen[1].wavFile, tmpEditor());
        EXPECT_EQ(seen[1].loadedFile, tmpEditor());
        // A plain 16-bit WAV at the item's own rate and channels, the whole item in it.
        EXPECT_EQ(seen[1].converted.value("codec_name").toString(), "pcm_s16le");
        EXPECT_EQ(seen[1].converted.value("sample_rate").toInt(), item.rate);
        EXPECT_EQ(seen[1].converted.value("channels").toInt(), item.channels);
        EXPECT_NEAR(seen[1].converted.value("duration").toDouble(), item.seconds, 0.1);
        EXPECT_EQ(seen[1].info,
                  QStringList({QString::number(item.rate), "16", QString::number(item.channels)}));
    }
    // It stays after the analyser has closed.
    EXPECT_TRUE(QFile::exists(tmpEditor()));
    EXPECT_TRUE(presenter().messages.isEmpty());
}

TEST_F(SingleToolLaunchTest, AnAbortedPreparationLeavesTheAnalyserLoadedButShut)
{
    const QString longSong = audiotest::makeTone(media + "long.mp3", 60.0);
    const QString wav = tone("short.wav", 1.0);
    liststest::writeAll(listFile(),
                        fileOf({record("1", "Long", longSong), record("0", "Short", wav)}));
    openList();
    selectRow(1);
    abortPreparation = true;
    run("Audio Analyser");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].windowName, "frmAudioEditorProc");
    EXPECT_EQ(seen[0].procLabel, "Aborted.");
    EXPECT_TRUE(main->g_bAbortedAudioEditor);
    EXPECT_TRUE(presenter().messages.isEmpty());
    QPointer<QDialog> analyser = loadedAnalyser();
    ASSERT_NE(analyser, nullptr);
    EXPECT_FALSE(analyser->isVisible());

    // The next launch uses the same window.
    abortPreparation = false;
    seen.clear();
    selectRow(2);
    run("Audio Analyser");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].wavFile, wav);
    EXPECT_FALSE(main->g_bAbortedAudioEditor);
    EXPECT_TRUE(analyser.isNull()); // shown and closed, it went

    // Left loaded again, it goes with the main window.
    selectRow(1);
    abortPreparation = true;
    run("Audio Analyser");
    analyser = loadedAnalyser();
    ASSERT_NE(analyser, nullptr);
    main->close();
    EXPECT_TRUE(analyser.isNull());
}

TEST_F(SingleToolLaunchTest, AFailedPreparationShowsItsReasonAndOpensNothing)
{
    const QString bad = tone("bad.mp3", 1.0);
    liststest::writeAll(listFile(), fileOf({record("1", "Bad", bad)}));
    QFile stale(tmpEditor());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("another item's sound");
    stale.close();
    openList();
    selectRow(1);
    // Spoilt after it was listed.
    liststest::writeAll(bad, QByteArray(4000, 'x'));
    run("Audio Analyser");
    // Only the preparation window, which said why and was closed by the user.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].windowName, "frmAudioEditorProc");
    EXPECT_TRUE(QRegularExpression("^\\S.*\\(-?\\d+\\)$").match(seen[0].procLabel).hasMatch())
        << seen[0].procLabel.toStdString();
    EXPECT_FALSE(main->g_bAbortedAudioEditor);
    EXPECT_TRUE(presenter().messages.isEmpty());
    // The earlier file is not shown as this item's.
    EXPECT_FALSE(QFile::exists(tmpEditor()));
}

TEST_F(SingleToolLaunchTest, RecorderSpeechTagEditorAndNotesOpenWithoutAList)
{
    // No list at all: the tree's root is selected and the grid is empty.
    main->setTree();
    main->cTreeView1_NodeClick(mainparts::itemsListsNode(main));
    ASSERT_EQ(rows().Rows(), 0);

    run("Audio Recorder");
    // Not offered in this build's menus; the dispatcher's branch opens it all the same.
    main->TextToSpeechCommand();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].windowName, "frmMicRecorder");
    EXPECT_EQ(seen[0].caption, "Audio Recorder");
    // The recorder gets the normal pointer back before it shows; text to speech keeps the
    // hourglass over the main window until it has closed.
    EXPECT_EQ(seen[0].mainPointer, Qt::ArrowCursor);
    EXPECT_EQ(seen[1].windowName, "frmWaveTTS");
    EXPECT_EQ(seen[1].notice, "Text To Speech");
    EXPECT_EQ(seen[1].mainPointer, Qt::WaitCursor);
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);

    run("MP3 Tags Editor");
    run("Notes");
    ASSERT_NE(g_frmMP3TagsEditor, nullptr);
    EXPECT_TRUE(g_frmMP3TagsEditor->isVisible());
    ASSERT_NE(g_frmNotes, nullptr);
    EXPECT_TRUE(g_frmNotes->isVisible());
    // A second command brings the same windows forward.
    QPointer<QWidget> editor = g_frmMP3TagsEditor;
    QPointer<QWidget> notes = g_frmNotes;
    run("MP3 Tags Editor");
    run("Notes");
    EXPECT_EQ(g_frmMP3TagsEditor, editor);
    EXPECT_EQ(g_frmNotes, notes);
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(seen.size(), 2);
}

} // namespace
