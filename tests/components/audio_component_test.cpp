// The converter as the tool dialogs use it: one end event per Convert, chaining from the end
// handlers, abort and close, ranges, output safety and bad inputs.

#include "DiskLimit.h"
#include "audio_support.h"

#include "id3/Id3TagWriter.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

using namespace audiotest;

namespace {

class AudioComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir();
        // Silent for three seconds, then a tone: where the tone starts in an output tells where
        // the cut was made.
        const QString expr = "aevalsrc=0.5*sin(2*PI*440*t)*gte(t\\,3):s=44100:d=6";
        s_stepWav = s_dir->filePath("step.wav");
        run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", expr, "-ac", "2", s_stepWav});
        s_stepMp3 = s_dir->filePath("step.mp3");
        run("ffmpeg",
            {"-v", "error", "-y", "-i", s_stepWav, "-c:a", "libmp3lame", "-q:a", "2", s_stepMp3});
        s_stepOgg = s_dir->filePath("step.ogg");
        run("ffmpeg", {"-v", "error", "-y", "-i", s_stepWav, "-c:a", "libvorbis", s_stepOgg});
        s_long = makeTone(s_dir->filePath("long.wav"), 120.0, 44100, 2);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void wavTarget()
    {
        m_conv.OutputFormat(1);
        m_conv.SetWavFormat({44100, 2, 16});
    }
    QString out(const QString& name) const { return m_out.filePath(name); }

    static QTemporaryDir* s_dir;
    static QString s_stepWav, s_stepMp3, s_stepOgg, s_long;
    QTemporaryDir m_out;
    cAudioConverter m_conv;
};

// The 16-bit samples ffmpeg decodes from a file, interleaved in the file's own channels.
std::vector<int16_t> decodeS16(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-c:a", "pcm_s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QByteArray bytes = p.readAllStandardOutput();
    std::vector<int16_t> samples(size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// One channel of interleaved samples.
std::vector<int16_t> channelOf(const std::vector<int16_t>& samples, int channel, int channels)
{
    std::vector<int16_t> one;
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels))
        one.push_back(samples[i]);
    return one;
}

double peakOf(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (const int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak / 32768.0;
}

QTemporaryDir* AudioComponent::s_dir = nullptr;
QString AudioComponent::s_stepWav, AudioComponent::s_stepMp3, AudioComponent::s_stepOgg,
    AudioComponent::s_long;

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(10);
}

} // namespace

TEST_F(AudioComponent, ProgressRisesToHundredBeforeDone)
{
    // MP3 through LAME; APE through our own encoder, which codes frames on worker threads.
    Mp3FormatSettings mp3;
    mp3.lBitrate = 128;
    mp3.lSampleRate = 44100;
    mp3.lEncodeQuality = 5;
    m_conv.SetMp3Format(mp3);
    m_conv.SetApeFormat(aclNormal);
    const struct {
        int32_t format;
        QString name;
    } cases[] = {{3, "p.mp3"}, {6, "p.ape"}};
    QStringList outputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        m_conv.OutputFormat(c.format);
        m_conv.InputFile(s_long);
        m_conv.OutputFile(out(c.name));
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        EXPECT_EQ(o.ends, 1);
        ASSERT_GE(o.progress.size(), 10u);
        for (size_t i = 1; i < o.progress.size(); ++i)
            EXPECT_GT(o.progress[i], o.progress[i - 1]);
        EXPECT_GE(o.progress.front(), 0);
        EXPECT_EQ(o.progress.back(), 100);
        outputs << c.name;
        EXPECT_TRUE(strayFiles(m_out.path(), outputs).isEmpty());
    }
}

TEST_F(AudioComponent, RangesCutWhereTheyShould)
{
    // Each source has its tone from 3 s on. A cut from 2 s must show the tone 1 s in.
    const struct {
        QString source;
        double toleranceMs;
    } sources[] = {{s_stepWav, 0.1}, {s_stepMp3, 5}, {s_stepOgg, 5}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.source.toStdString());
        wavTarget();
        m_conv.InputFile(s.source);
        m_conv.RangeStart(2);
        m_conv.RangeLength(3);
        m_conv.OutputFile(out("cut.wav"));
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        const std::vector<float> pcm = decodePcm(out("cut.wav"));
        EXPECT_EQ(pcm.size(), 3u * 44100);
        EXPECT_NEAR(onset(pcm) / 44.1, 1000.0, s.toleranceMs);
    }
}

TEST_F(AudioComponent, RangeServesOneConversionAndEndsWithTheSource)
{
    wavTarget();
    m_conv.InputFile(s_stepWav);
    m_conv.RangeStart(4);
    m_conv.RangeLength(100); // past the end: ends with the source
    m_conv.OutputFile(out("tail.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(decodePcm(out("tail.wav")).size(), 2u * 44100);

    // No range set this time: the whole file.
    m_conv.OutputFile(out("whole.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(decodePcm(out("whole.wav")).size(), 6u * 44100);

    // Only a start: to the end.
    m_conv.RangeStart(5);
    m_conv.OutputFile(out("last.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(decodePcm(out("last.wav")).size(), 1u * 44100);
}

TEST_F(AudioComponent, ARangeStartingAtTheEndGivesANearEmptyOutput)
{
    // A length read from headers may exceed the decoded length by a few milliseconds, and the
    // splitter starts a part wherever its start is below that length. Such a part ends with the
    // source: Done, with a valid output of next to no audio, in every format.
    const QString shortWav = makeTone(out("short.wav"), 5.95, 44100, 2);
    const struct {
        int32_t format;
        const char* codec;
    } targets[] = {{1, "pcm_s16le"}, {2, "adpcm_ms"}, {3, "mp3"},
                   {4, "wmav2"},     {5, "vorbis"},   {6, "ape"}};
    m_conv.SetWavFormat({44100, 2, 16});
    m_conv.SetAcmFormat("MS ADPCM", "44100 Hz, 4 Bit, Stereo");
    m_conv.SetMp3Format(Mp3FormatSettings{});
    m_conv.SetWmaFormat({0, 0});
    m_conv.SetOggFormat({obQuality, 0, 50});
    m_conv.SetApeFormat(aclFast);
    for (const QString& source : {s_stepWav, shortWav}) { // ends at 6 s, 50 ms before 6 s
        for (const auto& t : targets) {
            SCOPED_TRACE(QStringLiteral("%1 to %2").arg(source).arg(t.format).toStdString());
            const QString target = out(QStringLiteral("end%1").arg(t.format));
            m_conv.OutputFormat(t.format);
            m_conv.InputFile(source);
            m_conv.RangeStart(6);
            m_conv.RangeLength(10);
            m_conv.OutputFile(target);
            const Outcome o = convert(m_conv);
            ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
            ASSERT_FALSE(o.progress.empty());
            EXPECT_EQ(o.progress.back(), 100);
            EXPECT_EQ(probe(target)["codec_name"].toString(), t.codec);
            // At most the encoder's own delay and padding.
            EXPECT_LT(decodedSamples(target), 44100 / 10);
        }
    }
    // Further past the end than a header's error, a start is a mistake: nothing to convert.
    const struct {
        QString source;
        int32_t start;
    } past[] = {{makeTone(out("shorter.wav"), 5.8, 44100, 2), 6}, {s_stepWav, 60}};
    m_conv.OutputFormat(1);
    for (const auto& p : past) {
        SCOPED_TRACE(p.start);
        m_conv.InputFile(p.source);
        m_conv.RangeStart(p.start);
        m_conv.RangeLength(5);
        m_conv.OutputFile(out("past.wav"));
        const Outcome o = convert(m_conv);
        EXPECT_EQ(o.end, End::Error);
        EXPECT_EQ(o.code, ceRange);
        EXPECT_FALSE(QFile::exists(out("past.wav")));
    }
}

TEST_F(AudioComponent, ConversionsChainFromDoneAndErrorHandlers)
{
    // Each item is started from inside the end event of the one before, as the tool dialogs do.
    // A missing source ends its item in Error, whose handler starts the next.
    const QString missing = out("missing.wav");
    const struct {
        QStringList sources;
        int dones;
        int errors;
    } chains[] = {
        {{s_stepWav, s_stepMp3, s_stepOgg}, 3, 0},
        {{s_stepWav, missing, s_stepWav}, 2, 1},
    };
    int chain = 0;
    for (const auto& c : chains) {
        SCOPED_TRACE(chain);
        cAudioConverter conv;
        conv.OutputFormat(1);
        conv.SetWavFormat({44100, 2, 16});
        QStringList targets;
        int dones = 0, errors = 0, next = 0;
        QEventLoop loop;
        auto startNext = [&] {
            if (next == int(c.sources.size())) {
                loop.quit();
                return;
            }
            targets << out(QStringLiteral("c%1-%2.wav").arg(chain).arg(next));
            conv.InputFile(c.sources[next++]);
            conv.OutputFile(targets.last());
            conv.Convert();
        };
        QObject::connect(&conv, &cAudioConverter::Done, [&] {
            ++dones;
            startNext();
        });
        QObject::connect(&conv, &cAudioConverter::Error, [&](int32_t, const QString&) {
            ++errors;
            startNext();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        startNext();
        loop.exec();
        spin(50);
        EXPECT_EQ(dones, c.dones);
        EXPECT_EQ(errors, c.errors);
        ASSERT_EQ(targets.size(), c.sources.size());
        for (int i = 0; i < int(targets.size()); ++i) {
            SCOPED_TRACE(i);
            if (c.sources[i] == missing) {
                EXPECT_FALSE(QFile::exists(targets[i]));
            } else {
                // Whole, each from its own source: 6 s, the tone from 3 s on.
                const std::vector<float> pcm = decodePcm(targets[i]);
                EXPECT_EQ(pcm.size(), 6u * 44100);
                EXPECT_NEAR(onset(pcm) / 44.1, 3000.0, 5);
            }
        }
        ++chain;
    }
    EXPECT_TRUE(
        strayFiles(m_out.path(), {"c0-0.wav", "c0-1.wav", "c0-2.wav", "c1-0.wav", "c1-2.wav"})
            .isEmpty());
}

TEST_F(AudioComponent, AbortLeavesNoFileAndTheOldTargetWhole)
{
    // APE: frames are still being coded on worker threads when the abort comes.
    m_conv.SetOggFormat({obQuality, 0, 100});
    m_conv.SetApeFormat(aclNormal);
    const struct {
        int32_t format;
        QString name;
        QString codec;
    } cases[] = {{5, "old.ogg", "vorbis"}, {6, "old.ape", "ape"}};
    QStringList targets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString target = writeFile(out(c.name), "the old file");
        targets << c.name;
        m_conv.OutputFormat(c.format);
        m_conv.InputFile(s_long);
        m_conv.OutputFile(target);
        QObject::connect(&m_conv, &cAudioConverter::Progress, [&](int32_t p) {
            if (p >= 2)
                m_conv.Abort();
        });
        const Outcome o = convert(m_conv);
        EXPECT_EQ(o.end, End::Aborted);
        EXPECT_EQ(o.ends, 1);
        ASSERT_FALSE(o.progress.empty());
        EXPECT_LT(o.progress.back(), 100);
        EXPECT_EQ(readFile(target), "the old file");
        EXPECT_TRUE(strayFiles(m_out.path(), targets).isEmpty());
        // Abort when nothing runs is harmless, and the next conversion replaces the target.
        QObject::disconnect(&m_conv, &cAudioConverter::Progress, nullptr, nullptr);
        m_conv.Abort();
        m_conv.InputFile(s_stepWav);
        ASSERT_EQ(convert(m_conv).end, End::Done);
        EXPECT_EQ(probe(target)["codec_name"].toString(), c.codec);
    }
}

TEST_F(AudioComponent, AReplacedTargetKeepsItsPermissions)
{
    auto modeOf = [](const QString& path) {
        struct stat st {};
        stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    wavTarget();
    m_conv.InputFile(s_stepWav);
    for (mode_t mode : {0600, 0754}) {
        SCOPED_TRACE(mode);
        const QString target = writeFile(out("kept.wav"), "the old file");
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), mode), 0);
        m_conv.OutputFile(target);
        ASSERT_EQ(convert(m_conv).end, End::Done);
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(decodePcm(target).size(), 6u * 44100);
    }
    // A new file gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    m_conv.OutputFile(out("new.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(modeOf(out("new.wav")), 0666 & ~mask);
}

TEST_F(AudioComponent, ATaggedMp3KeepsThePermissionsOfTheFileItReplaces)
{
    // The tag grows the finished output through a replacement of its own before it is put in
    // place; the target's mode must still reach the new file.
    setMp3TagWriter(WriteId3Tags);
    m_conv.OutputFormat(3);
    m_conv.SetMp3Format(Mp3FormatSettings{});
    m_conv.TagTitle(QStringLiteral("Tagged"));
    m_conv.InputFile(s_stepWav);
    const QString target = writeFile(out("kept.mp3"), "the old file");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    m_conv.OutputFile(target);
    const Outcome o = convert(m_conv);
    setMp3TagWriter(nullptr);
    ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(probe(target)["tags"].toObject()["title"].toString(), QStringLiteral("Tagged"));
    EXPECT_TRUE(strayFiles(m_out.path(), {"kept.mp3"}).isEmpty());
}

TEST_F(AudioComponent, CloseStopsAndJoinsWithoutEvents)
{
    m_conv.OutputFormat(5);
    m_conv.SetOggFormat({obQuality, 0, 100});
    m_conv.InputFile(s_long);
    m_conv.OutputFile(out("closed.ogg"));
    int events = 0, progress = 0;
    QObject::connect(&m_conv, &cAudioConverter::Progress, [&] { ++progress; });
    QObject::connect(&m_conv, &cAudioConverter::Done, [&] { ++events; });
    QObject::connect(&m_conv, &cAudioConverter::Error, [&] { ++events; });
    QObject::connect(&m_conv, &cAudioConverter::Aborted, [&] { ++events; });
    m_conv.Convert();
    QElapsedTimer t;
    t.start();
    while (progress == 0 && t.elapsed() < 30000)
        QTest::qWait(10);
    m_conv.Close();
    EXPECT_FALSE(m_conv.isConverting());
    const int progressAtClose = progress;
    spin(200);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(progress, progressAtClose);
    EXPECT_TRUE(strayFiles(m_out.path(), {}).isEmpty());
}

TEST_F(AudioComponent, ConvertWhileBusyGetsItsOwnError)
{
    wavTarget();
    m_conv.InputFile(s_long);
    m_conv.OutputFile(out("first.wav"));
    std::vector<int> ends; // 1 Done, 2 Error
    QObject::connect(&m_conv, &cAudioConverter::Done, [&] { ends.push_back(1); });
    QObject::connect(&m_conv, &cAudioConverter::Error, [&](int32_t code, const QString&) {
        ends.push_back(2);
        EXPECT_EQ(code, ceBusy);
    });
    m_conv.Convert();
    m_conv.OutputFile(out("second.wav"));
    m_conv.Convert();
    QElapsedTimer t;
    t.start();
    while (ends.size() < 2 && t.elapsed() < 60000)
        QTest::qWait(10);
    spin(50);
    EXPECT_EQ(ends, (std::vector<int>{2, 1}));
    EXPECT_EQ(decodePcm(out("first.wav")).size(), 120u * 44100);
    EXPECT_FALSE(QFile::exists(out("second.wav")));
}

TEST_F(AudioComponent, BadInputsEndInErrorWithoutOutput)
{
    QByteArray noise(20000, 0);
    for (char& c : noise)
        c = char(QRandomGenerator::global()->generate());
    const QByteArray wav = readFile(s_stepWav);
    const QByteArray mp3 = readFile(s_stepMp3);
    const QString folder = out("folder.wav");
    QDir().mkpath(folder);
    const QString inputs[] = {
        writeFile(out("empty.wav"), QByteArray()),
        writeFile(out("noise.mp3"), noise),
        writeFile(out("noise.wav"), noise),
        writeFile(out("header.wav"), wav.left(30)),
        writeFile(out("header.mp3"), mp3.left(3)),
        writeFile(out("header.ogg"), readFile(s_stepOgg).left(60)),
        out("missing.wav"),
        folder,
        QStringLiteral("/dev/urandom"),
        QString(),
    };
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        for (int format : {1, 3, 5}) {
            m_conv.OutputFormat(format);
            m_conv.SetWavFormat({44100, 2, 16});
            m_conv.SetMp3Format(Mp3FormatSettings{});
            m_conv.SetOggFormat({obQuality, 0, 50});
            m_conv.InputFile(input);
            m_conv.OutputFile(out("result.out"));
            const Outcome o = convert(m_conv);
            EXPECT_EQ(o.end, End::Error);
            EXPECT_EQ(o.ends, 1);
            EXPECT_FALSE(o.text.isEmpty());
            EXPECT_FALSE(QFile::exists(out("result.out")));
        }
    }
    EXPECT_TRUE(strayFiles(m_out.path(), {"empty.wav", "noise.mp3", "noise.wav", "header.wav",
                                          "header.mp3", "header.ogg"})
                    .isEmpty());
}

TEST_F(AudioComponent, UnsafeOutputsAreRefused)
{
    // The output naming the source would destroy it while it is read.
    const QString copy = out("self.wav");
    ASSERT_TRUE(QFile::copy(s_stepWav, copy));
    const QByteArray before = readFile(copy);
    wavTarget();
    m_conv.InputFile(copy);
    m_conv.OutputFile(QDir(m_out.path()).filePath("./self.wav"));
    Outcome o = convert(m_conv);
    EXPECT_EQ(o.end, End::Error);
    EXPECT_EQ(o.code, ceSameFile);
    EXPECT_EQ(readFile(copy), before);

    for (const QString& target : {out("no/such/folder/x.wav"), m_out.path(), QString()}) {
        m_conv.OutputFile(target);
        o = convert(m_conv);
        EXPECT_EQ(o.end, End::Error);
        EXPECT_EQ(o.code, ceOutputFile);
    }
    EXPECT_TRUE(strayFiles(m_out.path(), {"self.wav"}).isEmpty());
}

TEST_F(AudioComponent, UnknownFormatsAndSettingsEndInError)
{
    m_conv.InputFile(s_stepWav);
    m_conv.OutputFile(out("x.out"));
    for (int32_t format : {0, 7, -1}) {
        m_conv.OutputFormat(format);
        const Outcome o = convert(m_conv);
        EXPECT_EQ(o.end, End::Error);
        EXPECT_EQ(o.code, ceFormat);
    }
    m_conv.OutputFormat(4);
    m_conv.SetWmaFormat({0, 999});
    EXPECT_EQ(convert(m_conv).code, ceFormat);
    m_conv.OutputFormat(1);
    m_conv.SetWavFormat({44100, 2, 12});
    EXPECT_EQ(convert(m_conv).code, ceFormat);
    m_conv.OutputFormat(6);
    m_conv.SetApeFormat(5);
    EXPECT_EQ(convert(m_conv).code, ceFormat);
    EXPECT_TRUE(strayFiles(m_out.path(), {}).isEmpty());
}

TEST_F(AudioComponent, DamagedFramesAreSkippedAndVoxIsRawAdpcm)
{
    // Noise over a stretch in the middle of an MP3: the rest still converts.
    QByteArray mp3 = readFile(s_stepMp3);
    for (int i = 30000; i < 36000 && i < mp3.size(); ++i)
        mp3[i] = char(QRandomGenerator::global()->generate());
    wavTarget();
    m_conv.InputFile(writeFile(out("damaged.mp3"), mp3));
    m_conv.OutputFile(out("damaged.wav"));
    const Outcome o = convert(m_conv);
    ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
    EXPECT_GT(decodePcm(out("damaged.wav")).size(), 4u * 44100);

    // Any bytes are VOX: two samples per byte at 8 kHz, mono.
    m_conv.SetWavFormat({8000, 0, 16});
    m_conv.InputFile(writeFile(out("voice.vox"), QByteArray(8000, char(0x17))));
    m_conv.OutputFile(out("voice.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    const QJsonObject p = probe(out("voice.wav"));
    EXPECT_EQ(p["channels"].toInt(), 1);
    EXPECT_EQ(p["sample_rate"].toInt(), 8000);
    EXPECT_EQ(decodePcm(out("voice.wav")).size(), 16000u);
}

TEST_F(AudioComponent, EverySourceFormatDecodes)
{
    const struct {
        const char* name;
        QStringList args;
    } sources[] = {
        {"s.mp3", {"-c:a", "libmp3lame"}},
        {"s.wma", {"-c:a", "wmav2"}},
        {"s1.wma", {"-c:a", "wmav1"}},
        {"s.ogg", {"-c:a", "libvorbis"}},
        {"ms.wav", {"-c:a", "adpcm_ms"}},
        {"ima.wav", {"-c:a", "adpcm_ima_wav"}},
        {"alaw.wav", {"-c:a", "pcm_alaw"}},
        {"gsm.wav", {"-c:a", "libgsm_ms", "-ar", "8000", "-ac", "1"}},
        {"s.aiff", {}},
        {"s.au", {}},
        {"s.snd", {"-f", "au"}},
        {"s.mp2", {"-c:a", "mp2"}},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const QString source = out(s.name);
        ASSERT_FALSE(run("ffmpeg", QStringList{"-v", "error", "-y", "-i", s_stepWav, "-t", "1"} +
                                       s.args + QStringList{source})
                         .isNull());
        m_conv.OutputFormat(1);
        m_conv.SetWavFormat({0, 0, 16}); // the source's own rate and channels
        m_conv.InputFile(source);
        m_conv.OutputFile(out("decoded.wav"));
        const Outcome o = convert(m_conv);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        EXPECT_EQ(decodePcm(out("decoded.wav")).size(), size_t(decodedSamples(source)));
    }
    // APE, which only our own encoder writes, decodes back to the very samples.
    m_conv.OutputFormat(6);
    m_conv.SetApeFormat(aclHigh);
    m_conv.InputFile(s_stepWav);
    m_conv.OutputFile(out("s.ape"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    wavTarget();
    m_conv.InputFile(out("s.ape"));
    m_conv.OutputFile(out("decoded.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(decodePcm(out("decoded.wav")), decodePcm(s_stepWav));
}

// A mono source made stereo carries its signal on both channels at its own level: as WAV sample
// for sample, as MP3 at its peak.
TEST_F(AudioComponent, AMonoSourceMadeStereoKeepsItsLevelOnBothChannels)
{
    const QString mono = out("mono.wav");
    ASSERT_FALSE(
        run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=2", "-c:a", "pcm_s16le", mono})
            .isNull());
    const std::vector<int16_t> source = decodeS16(mono);
    ASSERT_EQ(source.size(), 88200u);
    ASSERT_NEAR(peakOf(source), 0.5, 0.001);

    wavTarget();
    m_conv.InputFile(mono);
    m_conv.OutputFile(out("stereo.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    EXPECT_EQ(probe(out("stereo.wav"))["channels"].toInt(), 2);
    const std::vector<int16_t> wav = decodeS16(out("stereo.wav"));
    ASSERT_EQ(wav.size(), 2 * source.size());
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<int16_t> one = channelOf(wav, channel, 2);
        EXPECT_NEAR(peakOf(one), 0.5, 0.001);
        EXPECT_TRUE(one == source);
    }

    Mp3FormatSettings mp3;
    mp3.lBitrate = 192;
    mp3.lSampleRate = 44100;
    mp3.lEncodeQuality = 2;
    m_conv.OutputFormat(3);
    m_conv.SetMp3Format(mp3);
    m_conv.InputFile(mono);
    m_conv.OutputFile(out("stereo.mp3"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    ASSERT_EQ(probe(out("stereo.mp3"))["channels"].toInt(), 2);
    const std::vector<int16_t> decoded = decodeS16(out("stereo.mp3"));
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_NEAR(peakOf(channelOf(decoded, channel, 2)), 0.5, 0.03);
    }
}

TEST_F(AudioComponent, AFullDiskFailsEveryWriterAndLeavesNothing)
{
    // Writes fail past 16 KiB, as on a full disk.
    const QString target = writeFile(out("old.out"), "the old file");
    auto full = std::make_unique<testsupport::DiskLimit>(16 * 1024);
    std::vector<Outcome> outcomes;
    for (int32_t format : {1, 2, 3, 4, 5, 6}) {
        m_conv.OutputFormat(format);
        m_conv.SetWavFormat({44100, 2, 16});
        m_conv.SetAcmFormat("PCM", "44100 Hz, 16 Bit, Stereo");
        Mp3FormatSettings mp3;
        mp3.lBitrate = 320;
        mp3.lSampleRate = 44100;
        mp3.bWriteVbrTag = kRecordTrue;
        m_conv.SetMp3Format(mp3);
        m_conv.SetWmaFormat({0, 0});
        m_conv.SetOggFormat({obQuality, 0, 100});
        m_conv.SetApeFormat(aclFast);
        m_conv.InputFile(s_long);
        m_conv.OutputFile(target);
        outcomes.push_back(convert(m_conv));
    }
    full.reset();
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(int(i) + 1);
        EXPECT_EQ(outcomes[i].end, End::Error);
        EXPECT_EQ(outcomes[i].ends, 1);
        // With the system's reason, naming the output, not the source, as the file that failed.
        EXPECT_TRUE(outcomes[i].text.contains(strerror(EFBIG))) << outcomes[i].text.toStdString();
        EXPECT_TRUE(outcomes[i].text.contains("Cannot write the output file " + target + ":"))
            << outcomes[i].text.toStdString();
        EXPECT_EQ(outcomes[i].code, ceOutputFile);
    }
    EXPECT_EQ(readFile(target), "the old file");
    EXPECT_TRUE(strayFiles(m_out.path(), {"old.out"}).isEmpty());
}

TEST_F(AudioComponent, OutputsWithNamesOfAnyLengthAreWritten)
{
    // 250 bytes: the longest names a folder takes leave no room for a suffix on the name.
    m_conv.InputFile(s_stepWav);
    const struct {
        int32_t format;
        QString suffix;
        QString codec;
    } cases[] = {{1, ".wav", "pcm_s16le"}, {3, ".mp3", "mp3"}, {6, ".ape", "ape"}};
    Mp3FormatSettings mp3;
    mp3.lBitrate = 128;
    mp3.lSampleRate = 44100;
    m_conv.SetMp3Format(mp3);
    m_conv.SetWavFormat({44100, 2, 16});
    m_conv.SetApeFormat(aclFast);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix.toStdString());
        const QString name = QString(250 - int(c.suffix.size()), QLatin1Char('n')) + c.suffix;
        ASSERT_EQ(QFile::encodeName(name).size(), 250);
        // Replacing an existing file, and making a new one.
        for (bool existing : {true, false}) {
            const QString target = out(name);
            QFile::remove(target);
            if (existing)
                writeFile(target, "the old file");
            m_conv.OutputFormat(c.format);
            m_conv.OutputFile(target);
            const Outcome o = convert(m_conv);
            ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
            EXPECT_EQ(probe(target)["codec_name"].toString(), c.codec);
            EXPECT_TRUE(strayFiles(m_out.path(), {name}).isEmpty());
        }
        QFile::remove(out(name));
    }
}

namespace {

// Serves events until `end` is set by a handler, a minute at most.
void waitForEnd(const End& end)
{
    QElapsedTimer waited;
    waited.start();
    while (end == End::None && waited.elapsed() < 60000)
        QTest::qWait(10);
}

// Converts the first source and output, and the next ones ahead with the same format and the
// title given.
void startWithNextAhead(cAudioConverter& conv, const std::pair<QString, QString>& first,
                        const std::pair<QString, QString>& next, const QString& nextTitle)
{
    conv.InputFile(first.first);
    conv.OutputFile(first.second);
    conv.Convert();
    ConversionRequest ahead = conv.Request();
    ahead.inputFile = next.first;
    ahead.outputFile = next.second;
    ahead.tags.sTitle = nextTitle;
    conv.ConvertAhead(ahead);
}

} // namespace

TEST_F(AudioComponent, WorkConvertedAheadServesOnlyItsOwnRequest)
{
    // While one item converts the next is converted ahead into a temporary file. Only a Convert
    // of exactly that request, with its source unchanged, takes it over (with its notice, which
    // comes no earlier); anything else throws it away with its file.
    enum Then { SameRequest, OtherRequest, ChangedSource, Abort, Close, Drop };
    const struct {
        Then then;
        const char* name;
    } cases[] = {{SameRequest, "same"}, {OtherRequest, "other"}, {ChangedSource, "changed"},
                 {Abort, "abort"},      {Close, "close"},        {Drop, "drop"}};
    Mp3FormatSettings mp3{};
    mp3.lBitrate = 128;
    mp3.lSampleRate = 8000; // encoded at 64 kbit/s: every item has a notice
    mp3.lEncodeQuality = 5;
    setMp3TagWriter(WriteId3Tags);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString first = folder.filePath("first.mp3");
        const QString ahead = folder.filePath("ahead.mp3");
        const QString source = folder.filePath("source.wav");
        ASSERT_TRUE(QFile::copy(s_stepWav, source));
        cAudioConverter conv;
        conv.OutputFormat(3);
        conv.SetMp3Format(mp3);
        QStringList notices;
        QObject::connect(&conv, &cAudioConverter::Notice,
                         [&](const QString& text) { notices << text; });
        End firstEnd = End::None;
        QObject::connect(&conv, &cAudioConverter::Done, [&] { firstEnd = End::Done; });
        QObject::connect(&conv, &cAudioConverter::Aborted, [&] { firstEnd = End::Aborted; });
        startWithNextAhead(conv, {s_stepOgg, first}, {source, ahead}, QStringLiteral("Ahead"));
        if (c.then == Abort)
            conv.Abort();
        if (c.then == Close) {
            conv.Close();
            EXPECT_TRUE(strayFiles(folder.path(), {"source.wav"}).isEmpty());
            continue;
        }
        waitForEnd(firstEnd);
        spin(200);
        if (c.then == Abort) {
            EXPECT_EQ(firstEnd, End::Aborted);
            EXPECT_TRUE(strayFiles(folder.path(), {"source.wav"}).isEmpty());
            continue;
        }
        ASSERT_EQ(firstEnd, End::Done);
        EXPECT_EQ(notices.size(), 1);
        // The item ahead is under way or waiting, in a temporary file only (a busy machine may
        // start it late).
        QStringList waiting;
        QElapsedTimer started;
        started.start();
        while (waiting.isEmpty() && started.elapsed() < 30000) {
            spin(20);
            waiting = strayFiles(folder.path(), {"source.wav", "first.mp3"});
        }
        ASSERT_EQ(waiting.size(), 1);
        EXPECT_TRUE(platform::AtomicFile::isTemporaryName(waiting[0]));
        if (c.then == Drop) {
            conv.DropAhead();
            EXPECT_TRUE(strayFiles(folder.path(), {"source.wav", "first.mp3"}).isEmpty());
            continue;
        }
        if (c.then == ChangedSource) {
            // Another tone under the same name: the output must be made from it.
            QFile::remove(source);
            ASSERT_TRUE(QFile::copy(s_long, source));
        }
        conv.InputFile(source);
        conv.OutputFile(c.then == OtherRequest ? folder.filePath("other.mp3") : ahead);
        conv.TagTitle(QStringLiteral("Ahead"));
        notices.clear();
        const Outcome o = convert(conv);
        EXPECT_EQ(o.end, End::Done);
        EXPECT_EQ(notices.size(), 1);
        ASSERT_FALSE(o.progress.empty());
        EXPECT_EQ(o.progress.back(), 100);
        const QString made = c.then == OtherRequest ? QStringLiteral("other.mp3") : "ahead.mp3";
        EXPECT_TRUE(strayFiles(folder.path(), {"source.wav", "first.mp3", made}).isEmpty());
        const QJsonObject info = probe(folder.filePath(made));
        EXPECT_EQ(info["tags"].toObject()["title"].toString(), "Ahead");
        // Frame padding makes an MP3 at 8 kHz a little longer.
        EXPECT_NEAR(info["duration"].toDouble(), c.then == ChangedSource ? 120.0 : 6.0, 0.3);
    }
    setMp3TagWriter(nullptr);
}

TEST_F(AudioComponent, NothingIsConvertedAheadFromWhatTheRunningItemWrites)
{
    // The next item reads the running item's output: converted ahead it would read the old file.
    const QString middle = makeTone(out("middle.wav"), 1.0, 44100, 2);
    wavTarget();
    End firstEnd = End::None;
    QObject::connect(&m_conv, &cAudioConverter::Done, [&] { firstEnd = End::Done; });
    startWithNextAhead(m_conv, {s_stepWav, middle}, {middle, out("last.wav")}, QString());
    waitForEnd(firstEnd);
    ASSERT_EQ(firstEnd, End::Done);
    QObject::disconnect(&m_conv, &cAudioConverter::Done, nullptr, nullptr);
    m_conv.InputFile(middle);
    m_conv.OutputFile(out("last.wav"));
    ASSERT_EQ(convert(m_conv).end, End::Done);
    // Made from the new middle file: six seconds, the tone from the third on.
    const std::vector<float> pcm = decodePcm(out("last.wav"));
    EXPECT_EQ(pcm.size(), 6u * 44100);
    EXPECT_NEAR(onset(pcm) / 44.1, 3000.0, 5);
    EXPECT_TRUE(strayFiles(m_out.path(), {"middle.wav", "last.wav"}).isEmpty());
}

TEST_F(AudioComponent, AtMostTheLimitConvertAheadAndEachWaitsForItsTurn)
{
    // Five items offered ahead of a running one with room for two: two convert at once and the
    // others start as those end, into temporary files only. Reaching an item takes its work
    // over; an item passed over goes with its file; an item whose run ahead failed fails only
    // when reached, with the error it gives converted right there.
    const QString bad = writeFile(out("bad.wav"), "not audio at all");
    Mp3FormatSettings mp3{};
    mp3.lBitrate = 128;
    mp3.lSampleRate = 44100;
    mp3.lEncodeQuality = 5;
    m_conv.OutputFormat(3);
    m_conv.SetMp3Format(mp3);
    m_conv.AheadLimit(2);
    ASSERT_EQ(m_conv.AheadLimit(), 2);
    int mostRunning = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { mostRunning = std::max(mostRunning, m_conv.AheadRunning()); });
    sampler.start(0);

    End firstEnd = End::None;
    QObject::connect(&m_conv, &cAudioConverter::Done, [&] { firstEnd = End::Done; });
    const QString sources[] = {s_stepWav, s_stepWav, s_stepWav, bad, s_stepWav, s_stepWav};
    m_conv.InputFile(sources[0]);
    m_conv.OutputFile(out("0.mp3"));
    m_conv.Convert();
    for (int i = 1; i < 6; ++i) {
        ConversionRequest ahead = m_conv.Request();
        ahead.inputFile = sources[i];
        ahead.outputFile = out(QString("%1.mp3").arg(i));
        m_conv.ConvertAhead(ahead);
    }
    EXPECT_EQ(m_conv.AheadRunning(), 2);
    waitForEnd(firstEnd);
    ASSERT_EQ(firstEnd, End::Done);
    QObject::disconnect(&m_conv, &cAudioConverter::Done, nullptr, nullptr);
    // Every item ahead runs to its end unreached: four temporary files, none for the failed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_conv.AheadRunning() == 0; }, 60000));
    const QStringList waiting = strayFiles(m_out.path(), {"bad.wav", "0.mp3"});
    EXPECT_EQ(waiting.size(), 4) << waiting.join(' ').toStdString();
    for (const QString& name : waiting)
        EXPECT_TRUE(platform::AtomicFile::isTemporaryName(name)) << name.toStdString();

    cAudioConverter plain; // converts nothing ahead
    plain.AheadLimit(0);
    plain.OutputFormat(3);
    plain.SetMp3Format(mp3);
    plain.InputFile(bad);
    plain.OutputFile(out("3.mp3"));
    const Outcome alone = convert(plain);
    ASSERT_EQ(alone.end, End::Error);

    // Item 2 is passed over.
    for (int i : {1, 3, 4, 5}) {
        SCOPED_TRACE(i);
        m_conv.InputFile(sources[i]);
        m_conv.OutputFile(out(QString("%1.mp3").arg(i)));
        const Outcome o = convert(m_conv);
        if (sources[i] == bad) {
            EXPECT_EQ(o.end, End::Error);
            EXPECT_EQ(o.code, alone.code);
            EXPECT_EQ(o.text, alone.text);
            // Only the items after it wait, in their temporary files.
            EXPECT_EQ(strayFiles(m_out.path(), {"bad.wav", "0.mp3", "1.mp3"}).size(), 2);
            continue;
        }
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        EXPECT_EQ(o.progress.back(), 100);
    }
    sampler.stop();
    EXPECT_EQ(mostRunning, 2);
    EXPECT_TRUE(
        strayFiles(m_out.path(), {"bad.wav", "0.mp3", "1.mp3", "4.mp3", "5.mp3"}).isEmpty());
    for (const char* name : {"0.mp3", "1.mp3", "4.mp3", "5.mp3"}) {
        SCOPED_TRACE(name);
        const QJsonObject info = probe(out(name));
        EXPECT_EQ(info["codec_name"].toString(), "mp3");
        EXPECT_NEAR(info["duration"].toDouble(), 6.0, 0.1);
    }
}
