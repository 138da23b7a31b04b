// The waveform editor: what it reads of PCM and codec WAVs, the peaks it draws against a
// brute-force pass over ffmpeg's decode, the selection in samples and milliseconds, saving exactly
// the selected samples (checked against ffmpeg's decode of the source), and playing a selection.

#include "components/media/cAudioEditor.h"

#include "SoundServer.h"
#include "audio_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using testsupport::SoundServer;

namespace {

// ffmpeg's decode of a file as raw samples of the given ffmpeg format ("s16le", "u8"...).
QByteArray rawDecode(const QString& path, const QString& format, const QString& codec)
{
    const QString out = path + QStringLiteral(".") + format + QStringLiteral(".raw");
    if (audiotest::run("ffmpeg",
                       {"-v", "error", "-y", "-i", path, "-c:a", codec, "-f", format, out})
            .isNull())
        return {};
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A signal that uses the whole range, different on each channel, so that a shifted or swapped
// sample shows: its lavfi source at that rate.
QString inputSignal(int rate)
{
    return QStringLiteral(
               "aevalsrc=0.9*sin(2*PI*431*t)*sin(2*PI*3*t)|0.7*sin(2*PI*1117*t):s=%1:d=2.5")
        .arg(rate);
}

QString makeInput(const QString& path, int rate, int channels, const QString& codec)
{
    return audiotest::makeSignal(path, inputSignal(rate), channels, {"-c:a", codec});
}

// One ffmpeg run with many inputs and outputs: a start of the tool costs far more than what the
// editor does with a file, and the test would otherwise spend its time starting ffmpeg.
class FfmpegBatch {
public:
    // How ffmpeg read an input's first stream.
    struct Stream {
        QString codec;
        int rate = 0;
        int channels = 0;
    };

    // An input; its index in the run.
    int input(const QStringList& options, const QString& path)
    {
        m_inputs << options << "-i" << path;
        return m_count++;
    }
    // The first audio stream of that input, with those output options, into path.
    void output(int input, const QStringList& options, const QString& path)
    {
        m_outputs << "-map" << QStringLiteral("%1:a:0").arg(input) << options << path;
    }
    // Runs ffmpeg; false when it failed. Then streams() tells each input's first stream.
    bool run()
    {
        QProcess p;
        p.start("ffmpeg",
                QStringList{"-hide_banner", "-nostats", "-v", "info", "-y"} + m_inputs + m_outputs);
        const bool ran = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                         p.exitCode() == 0;
        const QString log = QString::fromUtf8(p.readAllStandardError());
        if (!ran) {
            ADD_FAILURE() << log.toStdString();
            return false;
        }
        // Under "Input #3, wav, from ...": "Stream #3:0: Audio: pcm_s24le ([1][0][0][0] /
        // 0x0001), 8000 Hz, stereo, s32 (24 bit), 384 kb/s". The outputs' streams come after
        // "Output #...".
        static const QRegularExpression stream(
            QStringLiteral(R"(^\s*Stream #(\d+):0\S*: Audio: (\w+).*?, (\d+) Hz, ([^,]+),)"));
        m_streams = QVector<Stream>(m_count);
        bool input = false;
        for (const QString& text : log.split('\n')) {
            if (text.startsWith("Input #") || text.startsWith("Output #"))
                input = text.startsWith("Input #");
            const QRegularExpressionMatch m = stream.match(text);
            const int index = m.hasMatch() ? m.captured(1).toInt() : -1;
            if (!input || index < 0 || index >= m_count)
                continue;
            const QString layout = m.captured(4).trimmed();
            m_streams[index] = {m.captured(2), m.captured(3).toInt(),
                                layout == "mono"     ? 1
                                : layout == "stereo" ? 2
                                                     : layout.section(' ', 0, 0).toInt()};
        }
        return true;
    }
    const QVector<Stream>& streams() const { return m_streams; }

private:
    QStringList m_inputs;
    QStringList m_outputs;
    int m_count = 0;
    QVector<Stream> m_streams;
};

class AudioEditorTest : public ::testing::Test {
protected:
    // The editor holds a player: the sound server must be met before Qt Multimedia runs.
    AudioEditorTest() { SoundServer::shared(); }

    // Loads the file and waits for its information.
    bool load(const QString& path)
    {
        QSignalSpy info(&editor, &cAudioEditor::FileInfo);
        editor.LoadFile(path);
        if (!info.wait(30000))
            return false;
        lastInfo = info.takeFirst();
        return QTest::qWaitFor([&] { return editor.peaks() != nullptr; }, 30000);
    }

    QTemporaryDir dir;
    cAudioEditor editor;
    QList<QVariant> lastInfo;
};

struct FormatCase {
    const char* codec;
    int rate;
    int channels;
    int bits;           // what the editor reports
    const char* raw;    // ffmpeg raw format to compare in
    const char* rawPcm; // the codec of that raw format
    int bytes;          // per sample of one channel in that format
};

const FormatCase kFormats[] = {
    {"pcm_u8", 8000, 1, 8, "u8", "pcm_u8", 1},
    {"pcm_s16le", 44100, 2, 16, "s16le", "pcm_s16le", 2},
    {"pcm_s16le", 22050, 1, 16, "s16le", "pcm_s16le", 2},
    {"pcm_s24le", 48000, 2, 24, "s24le", "pcm_s24le", 3},
    {"pcm_s32le", 44100, 2, 32, "s32le", "pcm_s32le", 4},
    {"pcm_f32le", 44100, 2, 32, "f32le", "pcm_f32le", 4},
    {"pcm_f64le", 96000, 1, 32, "f64le", "pcm_f64le", 8},
    {"adpcm_ima_wav", 22050, 2, 16, "s16le", "pcm_s16le", 2},
};

// Every file is made in one ffmpeg run, and decoded, and read by it, in another: the checks are
// those of one file at a time.
TEST_F(AudioEditorTest, FileInfoAndSavedSelectionsMatchTheSourceSampleForSample)
{
    const int cases = int(std::size(kFormats));
    const auto sourceOf = [&](int k) { return dir.filePath(QStringLiteral("src_%1.wav").arg(k)); };
    FfmpegBatch make;
    for (int k = 0; k < cases; ++k) {
        const FormatCase& c = kFormats[k];
        const int in = make.input({"-f", "lavfi"}, inputSignal(c.rate));
        make.output(in, {"-ac", QString::number(c.channels), "-c:a", c.codec}, sourceOf(k));
    }
    ASSERT_TRUE(make.run());

    // Ranges in ms: inside, from the start, to past the end.
    const struct {
        int start;
        int length;
    } ranges[] = {{737, 1001}, {0, 250}, {2000, 5000}};
    const int rangeCount = int(std::size(ranges));
    const auto savedOf = [&](int k, int r) {
        return dir.filePath(QStringLiteral("sel_%1_%2.wav").arg(k).arg(r));
    };
    QList<QList<QVariant>> infos;
    for (int k = 0; k < cases; ++k) {
        SCOPED_TRACE(kFormats[k].codec + std::string(" ") + std::to_string(kFormats[k].channels));
        ASSERT_TRUE(load(sourceOf(k)));
        infos << lastInfo;
        for (int r = 0; r < rangeCount; ++r) {
            SCOPED_TRACE(ranges[r].start);
            editor.SetSource(sourceOf(k));
            editor.setOutputFile(savedOf(k, r));
            editor.setSelStart(ranges[r].start);
            editor.setSelLength(ranges[r].length);
            QSignalSpy done(&editor, &cAudioEditor::SaveDone);
            QSignalSpy progress(&editor, &cAudioEditor::Progress);
            editor.SaveSelection();
            // Complete at SaveDone, which ends the save.
            ASSERT_TRUE(done.wait(30000));
            ASSERT_EQ(done.size(), 1);
            ASSERT_FALSE(progress.isEmpty());
            EXPECT_EQ(progress.last().at(0).toInt(), 100);
        }
    }

    // ffmpeg's decode of each source as mono floats (its sample count) and as raw samples, and of
    // each saved file as raw samples.
    const auto rawOf = [](const QString& path) { return path + QStringLiteral(".raw"); };
    const auto countOf = [](const QString& path) { return path + QStringLiteral(".f32"); };
    FfmpegBatch decode;
    QVector<int> savedInput;
    for (int k = 0; k < cases; ++k) {
        const FormatCase& c = kFormats[k];
        const QStringList raw = {"-c:a", c.rawPcm, "-f", c.raw};
        const int in = decode.input({}, sourceOf(k));
        decode.output(in, {"-ac", "1", "-c:a", "pcm_f32le", "-f", "f32le"}, countOf(sourceOf(k)));
        decode.output(in, raw, rawOf(sourceOf(k)));
        for (int r = 0; r < rangeCount; ++r) {
            savedInput << decode.input({}, savedOf(k, r));
            decode.output(savedInput.last(), raw, rawOf(savedOf(k, r)));
        }
    }
    ASSERT_TRUE(decode.run());

    for (int k = 0; k < cases; ++k) {
        const FormatCase& c = kFormats[k];
        SCOPED_TRACE(c.codec + std::string(" ") + std::to_string(c.channels));
        const qint64 total = QFileInfo(countOf(sourceOf(k))).size() / qint64(sizeof(float));
        ASSERT_GT(total, 0);
        const QList<QVariant>& info = infos[k];
        ASSERT_EQ(info.size(), 5);
        EXPECT_EQ(info[0].toInt(), c.rate);
        EXPECT_EQ(info[1].toInt(), c.bits);
        EXPECT_EQ(info[2].toInt(), c.channels);
        // Whole seconds, halves to even.
        EXPECT_EQ(info[3].toInt(), int(std::nearbyint(double(total) / c.rate)));
        EXPECT_EQ(info[4].toLongLong(), total);

        const QByteArray source = audiotest::readFile(rawOf(sourceOf(k)));
        const int frame = c.bytes * c.channels;
        ASSERT_EQ(source.size(), total * frame);
        for (int r = 0; r < rangeCount; ++r) {
            SCOPED_TRACE(ranges[r].start);
            const FfmpegBatch::Stream& read = decode.streams()[savedInput[k * rangeCount + r]];
            EXPECT_EQ(read.rate, c.rate);
            EXPECT_EQ(read.channels, c.channels);
            EXPECT_EQ(read.codec, QLatin1String(c.rawPcm));
            const qint64 first = (qint64(ranges[r].start) * c.rate + 500) / 1000;
            const qint64 count =
                std::min<qint64>((qint64(ranges[r].length) * c.rate + 500) / 1000, total - first);
            const QByteArray bytes = audiotest::readFile(rawOf(savedOf(k, r)));
            ASSERT_EQ(bytes.size(), count * frame);
            EXPECT_TRUE(bytes == source.mid(first * frame, count * frame));
        }
    }
}

TEST_F(AudioEditorTest, PeaksPerColumnMatchABruteForcePassAtEachZoomLevel)
{
    const QString src = makeInput(dir.filePath("peaks.wav"), 8000, 2, "pcm_s16le");
    editor.resize(317, 120);
    ASSERT_TRUE(load(src));
    // Float samples of 16-bit sources are exact, so the peaks must be equal.
    const QByteArray raw = rawDecode(src, "f32le", "pcm_f32le");
    std::vector<float> pcm(size_t(raw.size()) / sizeof(float));
    std::memcpy(pcm.data(), raw.constData(), size_t(raw.size()));
    const int64_t total = int64_t(pcm.size()) / 2;
    ASSERT_EQ(editor.totalSamples(), total);

    const auto check = [&](int64_t first, int64_t count) {
        SCOPED_TRACE(first);
        const PeakColumns* pk = editor.peaks();
        ASSERT_NE(pk, nullptr);
        ASSERT_EQ(pk->first(), first);
        ASSERT_EQ(pk->count(), count);
        ASSERT_EQ(pk->columns(), 317);
        for (int col = 0; col < 317; ++col) {
            const int64_t a = first + col * count / 317;
            const int64_t b = first + (col + 1) * count / 317;
            float lo = 2, hi = -2;
            for (int64_t s = a; s < b; ++s)
                for (int ch = 0; ch < 2; ++ch) {
                    lo = std::min(lo, pcm[size_t(s * 2 + ch)]);
                    hi = std::max(hi, pcm[size_t(s * 2 + ch)]);
                }
            ASSERT_EQ(pk->min(col), lo) << col;
            ASSERT_EQ(pk->max(col), hi) << col;
        }
    };
    check(0, total);
    editor.setSelection(4321, 9876);
    QSignalSpy ready(&editor, &cAudioEditor::WaveformReady);
    editor.ZoomSelection();
    ASSERT_TRUE(ready.wait(30000));
    check(4321, 9876 - 4321);
    // The whole file's peaks are kept: back at once, without another pass.
    editor.ZoomFull();
    EXPECT_FALSE(editor.isBusy());
    check(0, total);
}

TEST_F(AudioEditorTest, MouseSelectionReportsSamplesAndMilliseconds)
{
    const QString src = makeInput(dir.filePath("sel.wav"), 44100, 1, "pcm_s16le");
    editor.resize(400, 100);
    ASSERT_TRUE(load(src));
    const int64_t total = editor.totalSamples();
    QSignalSpy changed(&editor, &cAudioEditor::SelectionChanged);
    QTest::mousePress(&editor, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(&editor, QPoint(250, 50));
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, QPoint(300, 50));
    ASSERT_FALSE(changed.isEmpty());
    const QList<QVariant> last = changed.last();
    const int64_t start = 100 * total / 400;
    const int64_t end = 300 * total / 400;
    EXPECT_EQ(last[0].toLongLong(), start);
    EXPECT_EQ(last[1].toLongLong(), end);
    EXPECT_EQ(last[2].toLongLong(), start * 1000 / 44100);
    EXPECT_EQ(last[3].toLongLong(), end * 1000 / 44100);
    // Dragged leftwards, the range is the same way round.
    QTest::mousePress(&editor, Qt::LeftButton, {}, QPoint(300, 50));
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(editor.selectionStart(), start);
    EXPECT_EQ(editor.selectionEnd(), end);

    // Conversions both ways, rounding as documented.
    const struct {
        int64_t samples;
        int32_t rate;
        int64_t ms;
    } table[] = {{0, 44100, 0}, {44099, 44100, 999}, {44100, 44100, 1000}, {11025, 22050, 500}};
    for (const auto& t : table)
        EXPECT_EQ(samplesToMs(t.samples, t.rate), t.ms) << t.samples;
    EXPECT_EQ(msToSamples(1000, 44100), 44100);
    EXPECT_EQ(msToSamples(1, 44100), 44); // 44.1
    EXPECT_EQ(msToSamples(1, 22050), 22); // 22.05
    EXPECT_EQ(msToSamples(3, 500), 2);    // 1.5 goes up
}

TEST_F(AudioEditorTest, UnreadableFilesReportAnError)
{
    const QString junk = dir.filePath("junk.wav");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a wave file at all");
    f.close();
    QSignalSpy error(&editor, &cAudioEditor::Error);
    editor.LoadFile(junk);
    EXPECT_TRUE(error.size() == 1 || error.wait(10000));
    EXPECT_NE(editor.Play(), 0);
    // A save into a folder that does not exist fails with Error and leaves nothing.
    const QString src = makeInput(dir.filePath("ok.wav"), 8000, 1, "pcm_s16le");
    ASSERT_TRUE(load(src));
    editor.setOutputFile(dir.filePath("missing/out.wav"));
    editor.setSelStart(0);
    editor.setSelLength(500);
    QSignalSpy failed(&editor, &cAudioEditor::Error);
    editor.SaveSelection();
    EXPECT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/out.wav")));
}

TEST_F(AudioEditorTest, PlayingASelectionEndsWithPlayEnded)
{
    if (!SoundServer::shared())
        GTEST_SKIP() << SoundServer::unavailableReason().toStdString();
    const QString src = makeInput(dir.filePath("play.wav"), 22050, 2, "pcm_s16le");
    ASSERT_TRUE(load(src));
    editor.setSelection(22050, 22050 + 11025);
    QSignalSpy ended(&editor, &cAudioEditor::PlayEnded);
    QSignalSpy started(&editor, &cAudioEditor::PlayStarted);
    ASSERT_EQ(editor.Play(), 0);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(started.size(), 1);
    // A stop asked for raises no PlayEnded of its own.
    ASSERT_EQ(editor.Play(), 0);
    ASSERT_TRUE(started.wait(10000));
    editor.Pause();
    EXPECT_TRUE(editor.IsPaused());
    editor.Resume();
    EXPECT_FALSE(editor.IsPaused());
    editor.Stop();
    // No second end arrives: the wait would end early if one did.
    EXPECT_FALSE(QTest::qWaitFor([&] { return ended.size() > 1; }, 200));
    EXPECT_EQ(ended.size(), 1);
}

// Playing first copies the selection to a file of its own, on the worker: Play returns at once, and
// a Stop during the copy ends it without leaving the file behind or raising any end.
TEST_F(AudioEditorTest, PlayCopiesInTheBackgroundAndStopEndsTheCopy)
{
    const QString src = audiotest::makeTone(dir.filePath("long.wav"), 180, 44100, 1);
    ASSERT_FALSE(src.isEmpty());
    ASSERT_TRUE(load(src));
    // The copy goes to the temporary folder: one of this test's own, so that other tests' files
    // do not count.
    QDir temp(dir.filePath(QStringLiteral("temp")));
    ASSERT_TRUE(temp.mkpath(QStringLiteral(".")));
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    ASSERT_EQ(QDir::tempPath(), temp.path());
    QSignalSpy started(&editor, &cAudioEditor::PlayStarted);
    QSignalSpy ended(&editor, &cAudioEditor::PlayEnded);
    QSignalSpy error(&editor, &cAudioEditor::Error);
    EXPECT_EQ(editor.Play(), 0);
    EXPECT_TRUE(editor.isBusy());
    // A save asked for meanwhile is refused: the worker is copying.
    editor.setOutputFile(dir.filePath("refused.wav"));
    editor.setSelStart(0);
    editor.setSelLength(500);
    editor.SaveSelection();
    ASSERT_EQ(error.size(), 1);
    EXPECT_EQ(error.at(0).at(1).toString(), "A save is already running.");
    editor.Stop(); // waits for the copy to stop: whatever it queued is delivered below
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_EQ(error.size(), 1);
    EXPECT_EQ(temp.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFile::exists(dir.filePath("refused.wav")));
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
}

} // namespace
