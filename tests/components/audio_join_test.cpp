// The join component as the joiner window uses it: files of different rates and channel counts,
// whole or by range, joined in order into one file; one end event per Join; abort; bad inputs.

#include "audio_support.h"

#include "id3/Id3TagWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotest;

namespace {

// Power of one frequency in pcm[from, from + count) (Goertzel).
double tonePower(const std::vector<float>& pcm, size_t from, size_t count, double frequency,
                 int rate)
{
    const double w = 2 * M_PI * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count && i < pcm.size(); ++i) {
        const double s = pcm[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Of the candidate frequencies, the one strongest in the window of `seconds` from `at` seconds.
double strongestTone(const std::vector<float>& pcm, int rate, double at, double seconds,
                     const std::vector<double>& candidates)
{
    double best = 0, bestPower = -1;
    for (double f : candidates) {
        const double p = tonePower(pcm, size_t(at * rate), size_t(seconds * rate), f, rate);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

// A file whose samples follow `expr` of the time t (its length given as ":d=seconds").
QString makeSine(const QString& path, const QString& expr, int rate, int channels,
                 const QStringList& codec = {})
{
    return makeSignal(path, QStringLiteral("aevalsrc=%1:s=%2").arg(expr).arg(rate), channels,
                      codec);
}

void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(10);
}

class AudioJoin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir();
        // Three sources of different rates, channel counts and codecs, each its own tone; the
        // third changes its tone at 3 s, so a range from 3 s must bring only the second one.
        s_a = makeSine(s_dir->filePath("a.wav"), "0.5*sin(2*PI*500*t):d=2", 44100, 2);
        s_b = makeSine(s_dir->filePath("b.ogg"), "0.5*sin(2*PI*1000*t):d=1.5", 48000, 1,
                       {"-c:a", "libvorbis"});
        s_c = makeSine(s_dir->filePath("c.wav"), "0.5*sin(2*PI*if(lt(t\\,3)\\,2000\\,3000)*t):d=6",
                       32000, 2);
        s_long = makeTone(s_dir->filePath("long.wav"), 120.0, 44100, 2);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void addThree()
    {
        m_join.AddFile(s_a, -1, -1);
        m_join.AddFile(s_b, -1, -1);
        m_join.AddFile(s_c, 3, 2);
    }
    QString out(const QString& name) const { return m_out.filePath(name); }

    static QTemporaryDir* s_dir;
    static QString s_a, s_b, s_c, s_long;
    QTemporaryDir m_out;
    cAudioJoin m_join;
};

QTemporaryDir* AudioJoin::s_dir = nullptr;
QString AudioJoin::s_a, AudioJoin::s_b, AudioJoin::s_c, AudioJoin::s_long;

} // namespace

TEST_F(AudioJoin, TheListHoldsFilesInOrderWithTheirRanges)
{
    EXPECT_EQ(m_join.FileCount(), 0);
    addThree();
    ASSERT_EQ(m_join.FileCount(), 3);
    int32_t start = 0, length = 0;
    EXPECT_EQ(m_join.FileName(3, start, length), s_c);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(m_join.FileName(1, start, length), s_a);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(m_join.FileName(4, start, length).isEmpty());
    EXPECT_TRUE(m_join.FileName(0, start, length).isEmpty());
    // The window empties the list by removing the first file as often as there are files.
    m_join.RemoveFile(7); // out of range: nothing
    EXPECT_EQ(m_join.FileCount(), 3);
    for (int n = m_join.FileCount(); n > 0; --n)
        m_join.RemoveFile(1);
    EXPECT_EQ(m_join.FileCount(), 0);
}

TEST_F(AudioJoin, JoinsWholeFilesAndRangesInOrderAtTheTargetsFormat)
{
    addThree();
    m_join.TagTitle("Joined");
    m_join.TagArtist("Row One");
    Mp3FormatSettings mp3;
    mp3.lBitrate = 128;
    mp3.lSampleRate = 44100;
    mp3.lChannelMode = JOINT_STEREO_MODE;
    m_join.SetWavFormat({22050, 1, 16});
    m_join.SetMp3Format(mp3);
    m_join.SetOggFormat({obQuality, 0, 50});
    const struct {
        int32_t format;
        QString name;
        QString codec;
        int rate;
        int channels;
        double toleranceMs; // lossy encoders add their delay and padding
    } targets[] = {{1, "j.wav", "pcm_s16le", 22050, 1, 0.5},
                   {3, "j.mp3", "mp3", 44100, 2, 60},
                   {5, "j.ogg", "vorbis", 44100, 2, 1}};
    // MP3 tags come from the program's ID3 writer, as in the program.
    setMp3TagWriter(WriteId3Tags);
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name.toStdString());
        m_join.OutputFormat(t.format);
        m_join.OutputFile(out(t.name));
        const Outcome o = join(m_join);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        EXPECT_EQ(o.ends, 1);

        // Progress runs file by file, each rising, the last ending at 100, none after Done.
        ASSERT_FALSE(o.fileProgress.empty());
        EXPECT_EQ(o.fileProgress.back(), std::make_pair(3, 100));
        for (size_t i = 1; i < o.fileProgress.size(); ++i) {
            const auto& [index, percent] = o.fileProgress[i];
            const auto& [lastIndex, lastPercent] = o.fileProgress[i - 1];
            EXPECT_TRUE(index > lastIndex || (index == lastIndex && percent > lastPercent))
                << index << " " << percent << " after " << lastIndex << " " << lastPercent;
        }
        for (int file : {1, 2})
            EXPECT_NE(
                std::find(o.fileProgress.begin(), o.fileProgress.end(), std::make_pair(file, 100)),
                o.fileProgress.end());

        const QJsonObject p = probe(out(t.name));
        EXPECT_EQ(p["codec_name"].toString(), t.codec);
        EXPECT_EQ(p["sample_rate"].toInt(), t.rate);
        EXPECT_EQ(p["channels"].toInt(), t.channels);
        EXPECT_EQ(p["tags"].toObject()["title"].toString(), "Joined");
        // 2 s + 1.5 s + the 2 s range.
        const std::vector<float> pcm = decodePcm(out(t.name));
        EXPECT_NEAR(double(pcm.size()) * 1000 / t.rate, 5500.0, t.toleranceMs);

        // The tones in the order of the files, each changing where the file before it ends.
        const std::vector<double> tones{500, 1000, 2000, 3000};
        const struct {
            double at;
            double tone;
        } windows[] = {{0.1, 500},  {1.0, 500},  {1.85, 500}, {2.1, 1000},
                       {3.0, 1000}, {3.6, 3000}, {4.5, 3000}, {5.3, 3000}};
        for (const auto& w : windows)
            EXPECT_EQ(strongestTone(pcm, t.rate, w.at, 0.1, tones), w.tone) << "at " << w.at;
    }
    setMp3TagWriter(nullptr);
    EXPECT_TRUE(strayFiles(m_out.path(), {"j.wav", "j.mp3", "j.ogg"}).isEmpty());
}

TEST_F(AudioJoin, AbortLeavesNoFileAndTheOldTargetWhole)
{
    const QString target = writeFile(out("old.ogg"), "the old file");
    m_join.AddFile(s_a, -1, -1);
    m_join.AddFile(s_long, -1, -1);
    m_join.OutputFormat(5);
    m_join.SetOggFormat({obQuality, 0, 100});
    m_join.OutputFile(target);
    // As the window does it: Abort, then Stop.
    QObject::connect(&m_join, &cAudioJoin::Progress, [&](int32_t index, int32_t percent) {
        if (index == 2 && percent >= 2) {
            m_join.Abort();
            m_join.Stop();
        }
    });
    const Outcome o = join(m_join);
    EXPECT_EQ(o.end, End::Aborted);
    EXPECT_EQ(o.ends, 1);
    ASSERT_FALSE(o.fileProgress.empty());
    EXPECT_EQ(o.fileProgress.back().first, 2);
    EXPECT_LT(o.fileProgress.back().second, 100);
    EXPECT_EQ(readFile(target), "the old file");
    EXPECT_TRUE(strayFiles(m_out.path(), {"old.ogg"}).isEmpty());

    // Abort and Stop when nothing runs are harmless; the next join replaces the target.
    QObject::disconnect(&m_join, &cAudioJoin::Progress, nullptr, nullptr);
    m_join.Abort();
    m_join.Stop();
    m_join.RemoveFile(2);
    ASSERT_EQ(join(m_join).end, End::Done);
    EXPECT_EQ(probe(target)["codec_name"].toString(), "vorbis");
    EXPECT_TRUE(strayFiles(m_out.path(), {"old.ogg"}).isEmpty());
}

TEST_F(AudioJoin, BadJoinsEndInOneErrorWithoutOutput)
{
    m_join.OutputFormat(1);
    const QString textFile = writeFile(out("notes.txt"), "not audio at all");
    const struct {
        const char* what;
        QStringList inputs;
        QString output;
        int32_t code;
    } cases[] = {
        {"no files", {}, out("x.wav"), ceInputFile},
        {"a missing file", {s_a, out("missing.wav"), s_b}, out("x.wav"), ceInputFile},
        {"a folder", {s_a, m_out.path()}, out("x.wav"), ceInputFile},
        {"no audio", {s_a, textFile}, out("x.wav"), ceNoAudio},
        {"the output is an input", {s_a, s_b}, s_b, ceSameFile},
        {"no output folder", {s_a}, out("none/x.wav"), ceOutputFile},
    };
    const QByteArray bBefore = readFile(s_b);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& input : c.inputs)
            m_join.AddFile(input, -1, -1);
        m_join.OutputFile(c.output);
        const Outcome o = join(m_join);
        EXPECT_EQ(o.end, End::Error);
        EXPECT_EQ(o.ends, 1);
        EXPECT_EQ(o.code, c.code) << o.text.toStdString();
        EXPECT_FALSE(o.text.isEmpty());
        EXPECT_FALSE(QFile::exists(out("x.wav")));
        EXPECT_TRUE(strayFiles(m_out.path(), {"notes.txt"}).isEmpty());
        m_join.Close(); // empties the list
        EXPECT_EQ(m_join.FileCount(), 0);
    }
    EXPECT_EQ(readFile(s_b), bBefore);
    // A range that starts well after the end of its file names that file.
    m_join.AddFile(s_a, -1, -1);
    m_join.AddFile(s_b, 30, 5);
    m_join.OutputFile(out("x.wav"));
    const Outcome o = join(m_join);
    EXPECT_EQ(o.end, End::Error);
    EXPECT_EQ(o.code, ceRange);
    EXPECT_TRUE(o.text.contains(s_b)) << o.text.toStdString();
    EXPECT_FALSE(QFile::exists(out("x.wav")));
}

TEST_F(AudioJoin, JoinWhileJoiningGetsItsOwnErrorAndJoinsChainFromEndHandlers)
{
    m_join.OutputFormat(1);
    m_join.AddFile(s_long, -1, -1);
    m_join.OutputFile(out("busy.wav"));
    std::vector<int> ends; // 0 Done, 1 Error, 2 Aborted, in order
    QObject::connect(&m_join, &cAudioJoin::Done, [&] { ends.push_back(0); });
    QObject::connect(&m_join, &cAudioJoin::Error, [&](int32_t code, const QString&) {
        ends.push_back(code == ceBusy ? 1 : 10 + code);
        // The window starts its next job from inside an end event.
        if (ends.size() == 1) {
            m_join.Close();
            m_join.AddFile(s_a, -1, -1);
            m_join.OutputFile(out("second.wav"));
            m_join.Join();
        }
    });
    m_join.Join();
    m_join.Join(); // refused: the first goes on
    QElapsedTimer t;
    t.start();
    while (ends.size() < 2 && t.elapsed() < 60000)
        QTest::qWait(10);
    spinFor(50);
    // The busy error first, then the second join (which the first's Close stopped silently).
    ASSERT_EQ(ends, (std::vector<int>{1, 0}));
    EXPECT_FALSE(QFile::exists(out("busy.wav")));
    EXPECT_EQ(decodePcm(out("second.wav")).size(), 2u * 44100);
    EXPECT_TRUE(strayFiles(m_out.path(), {"second.wav"}).isEmpty());
}
