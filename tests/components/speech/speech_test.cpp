// The speech component: voices and formats, files checked by soxi and ffprobe, word events
// released by what a scripted output has played, Stop, failed writes, and one speech heard on a
// private sound server.

#include "DiskLimit.h"
#include "QtPrinters.h"
#include "SoundServer.h"
#include "audio_support.h"

#include "components/speech/EspeakEngine.h"
#include "components/speech/SpeechFormats.h"
#include "components/speech/SpeechSink.h"
#include "components/speech/cWaveTTS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace speech;

namespace speech {
void PrintTo(const TextSpan& s, std::ostream* os)
{
    *os << "{" << s.position << ", " << s.length << "}";
}
} // namespace speech

namespace {

// What the scripted output has been given and what the test lets it have "played".
struct Playback {
    int position = -2; // the output a sink was asked for
    int opens = 0;
    bool open = false;
    bool refuse = false; // open() fails: no such device
    bool fail = false;   // the device is lost while playing
    SpeechFormat format;
    QByteArray pcm;
    qint64 played = 0;
    int reads = 0; // how often the component asked what has been played
    qint64 frames() const
    {
        return format.bytesPerFrame() ? pcm.size() / format.bytesPerFrame() : 0;
    }
};

class ScriptedSink : public SpeechSink {
public:
    explicit ScriptedSink(std::shared_ptr<Playback> p) : m_p(std::move(p)) {}
    bool open(const SpeechFormat& format) override
    {
        ++m_p->opens;
        if (m_p->refuse)
            return false;
        m_p->open = true;
        m_p->format = format;
        m_p->pcm.clear();
        m_p->played = 0;
        return true;
    }
    void write(const QByteArray& pcm) override
    {
        EXPECT_TRUE(m_p->open);
        m_p->pcm += pcm;
    }
    qint64 playedFrames() override
    {
        ++m_p->reads;
        return m_p->played;
    }
    bool failed() const override { return m_p->fail; }
    void close() override { m_p->open = false; }

private:
    std::shared_ptr<Playback> m_p;
};

class ScriptedOutputs : public SpeechOutputs {
public:
    explicit ScriptedOutputs(std::shared_ptr<Playback> p) : m_p(std::move(p)) {}
    QStringList names() const override
    {
        return {QStringLiteral("Speakers"), QStringLiteral("Headphones")};
    }
    std::unique_ptr<SpeechSink> createSink(int position) override
    {
        m_p->position = position;
        return std::make_unique<ScriptedSink>(m_p);
    }

private:
    std::shared_ptr<Playback> m_p;
};

// Speaks into a file and waits for its end; -1 when none came.
int32_t speakToFile(cWaveTTS& tts, const QString& text, const QString& path)
{
    QSignalSpy done(&tts, &cWaveTTS::FileDone);
    tts.SpeakToFile(text, path);
    if (!done.wait(60000) || done.size() != 1)
        return -1;
    return done.at(0).at(0).toInt();
}

struct Speaker {
    std::shared_ptr<Playback> playback = std::make_shared<Playback>();
    cWaveTTS tts{std::make_unique<ScriptedOutputs>(playback)};
    QList<TextSpan> words;
    int done = 0;
    Speaker()
    {
        QObject::connect(&tts, &cWaveTTS::WordPosition, [this](int32_t p, int32_t l) {
            words.append(TextSpan{p, l});
        });
        QObject::connect(&tts, &cWaveTTS::SpeakDone, [this] { ++done; });
    }
    // Lets the output "play" up to `frame` and waits until the component has read that.
    bool playTo(qint64 frame)
    {
        playback->played = frame;
        const int reads = playback->reads;
        return QTest::qWaitFor([&] { return playback->reads > reads; }, 5000);
    }
    QStringList spokenWords(const QString& text) const
    {
        QStringList list;
        for (const TextSpan& s : words)
            list.append(text.mid(s.position, s.length));
        return list;
    }
};

// The position of the voice of `language` ("ru", "en-us"), from 0; -1 when there is none.
int voiceOf(const QString& language)
{
    const QList<Voice>& voices = EspeakEngine::instance().voices();
    for (int i = 0; i < voices.size(); ++i)
        if (voices.at(i).language == language)
            return i;
    return -1;
}

struct SoxInfo {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    qint64 samples = -1;
};

SoxInfo soxi(const QString& path)
{
    auto field = [&](const char* option) {
        return audiotest::run(QStringLiteral("soxi"), {QString::fromLatin1(option), path})
            .trimmed();
    };
    SoxInfo i;
    i.rate = field("-r").toInt();
    i.channels = field("-c").toInt();
    i.bits = field("-b").toInt();
    const QString s = field("-s");
    i.samples = s.isEmpty() ? -1 : s.toLongLong();
    return i;
}

const QString kEnglish = QStringLiteral("Hello big world");

} // namespace

TEST(SpeechSettings, RateVolumeAndWordPositionsMap)
{
    struct RateCase {
        int32_t rate;
        int wpm;
    };
    for (const RateCase& c :
         {RateCase{-100, 80}, RateCase{-10, 80}, RateCase{-5, 101}, RateCase{0, 175},
          RateCase{5, 303}, RateCase{10, 450}, RateCase{1000, 450}})
        EXPECT_EQ(wordsPerMinute(c.rate), c.wpm) << "rate " << c.rate;
    for (auto [in, out] : {std::pair{-5, 0}, {0, 0}, {50, 50}, {100, 100}, {150, 100}})
        EXPECT_EQ(synthVolume(in), out);

    // Code points from 1 to UTF-16 from 0: a character outside the basic plane takes two units.
    const QString text = QStringLiteral("a \U0001D11E Привет мир");
    const CodePointIndex index(text);
    struct SpanCase {
        int from1, count;
        TextSpan want;
    };
    for (const SpanCase& c :
         {SpanCase{1, 1, {0, 1}}, SpanCase{3, 1, {2, 2}}, SpanCase{5, 6, {5, 6}},
          SpanCase{12, 3, {12, 3}}, SpanCase{12, 9, {12, 3}}, SpanCase{0, 1, {0, 1}},
          SpanCase{40, 2, {15, 0}}, SpanCase{2, -1, {1, 0}}})
        EXPECT_EQ(index.span(c.from1, c.count), c.want) << c.from1 << "+" << c.count;
    EXPECT_EQ(text.mid(5, 6), QStringLiteral("Привет"));
}

TEST(cWaveTTS, ListsVoicesOutputsAndFormats)
{
    Speaker s;
    ASSERT_TRUE(EspeakEngine::instance().isReady());
    const int32_t n = s.tts.VoiceCount();
    ASSERT_GT(n, 10);
    QSet<QString> names;
    for (int32_t i = 1; i <= n; ++i) {
        EXPECT_FALSE(s.tts.VoiceName(i).isEmpty()) << i;
        names.insert(s.tts.VoiceName(i));
    }
    EXPECT_EQ(names.size(), n) << "voice names are how the window keeps a choice";
    EXPECT_TRUE(names.contains(QStringLiteral("Russian")));
    // Under the C locale the default English voice comes first, where the window selects it.
    EXPECT_TRUE(s.tts.VoiceName(1).startsWith(QStringLiteral("English")))
        << s.tts.VoiceName(1).toStdString();
    EXPECT_EQ(s.tts.VoiceName(0), QString());
    EXPECT_EQ(s.tts.VoiceName(n + 1), QString());

    EXPECT_EQ(s.tts.AudioOutputCount(), 2);
    EXPECT_EQ(s.tts.AudioOutputName(1), QStringLiteral("Speakers"));
    EXPECT_EQ(s.tts.AudioOutputName(2), QStringLiteral("Headphones"));
    EXPECT_EQ(s.tts.AudioOutputName(3), QString());

    QList<QPair<QString, int32_t>> found;
    QObject::connect(&s.tts, &cWaveTTS::FormatFound, [&](const QString& name, int32_t id) {
        found.append({name, id});
    });
    s.tts.Init();
    ASSERT_EQ(found.size(), 36) << "raised before Init returns";
    QSet<QString> formatNames;
    QSet<int32_t> ids;
    for (const auto& [name, id] : found) {
        formatNames.insert(name);
        ids.insert(id);
    }
    EXPECT_EQ(formatNames.size(), 36);
    EXPECT_EQ(ids.size(), 36);
    EXPECT_TRUE(found.contains(qMakePair(QStringLiteral("SAFT22kHz16BitMono"), 22)));
    EXPECT_TRUE(found.contains(qMakePair(QStringLiteral("SAFT8kHz8BitMono"), 4)));
    EXPECT_TRUE(found.contains(qMakePair(QStringLiteral("SAFT48kHz16BitStereo"), 39)));

    EXPECT_EQ(s.tts.AudioFormat(), 22);
    EXPECT_FALSE(s.tts.AudioFormat(3)) << "an id never reported";
    EXPECT_EQ(s.tts.AudioFormat(), 22);
    EXPECT_TRUE(s.tts.AudioFormat(35));
    EXPECT_EQ(s.tts.AudioFormat(), 35);
}

TEST(cWaveTTS, SpeakToFileWritesTheChosenFormat)
{
    QTemporaryDir dir;
    Speaker s;
    s.tts.Volume(100);
    struct Case {
        const char* name;
        int rate, channels, bits;
        const char* codec;
    };
    for (const Case& c : {Case{"SAFT22kHz16BitMono", 22050, 1, 16, "pcm_s16le"},
                          Case{"SAFT8kHz8BitMono", 8000, 1, 8, "pcm_u8"},
                          Case{"SAFT44kHz16BitStereo", 44100, 2, 16, "pcm_s16le"},
                          Case{"SAFT48kHz8BitStereo", 48000, 2, 8, "pcm_u8"},
                          Case{"SAFT11kHz16BitStereo", 11025, 2, 16, "pcm_s16le"}}) {
        SCOPED_TRACE(c.name);
        int32_t id = -1;
        for (const SpeechFormat& f : speechFormats())
            if (f.name == QLatin1String(c.name))
                id = f.id;
        ASSERT_TRUE(s.tts.AudioFormat(id));
        const QString shortFile = dir.filePath(QStringLiteral("%1-short.wav").arg(c.name));
        const QString longFile = dir.filePath(QStringLiteral("%1-long.wav").arg(c.name));
        ASSERT_EQ(speakToFile(s.tts, QStringLiteral("Hello."), shortFile), cWaveTTS::stfDone);
        ASSERT_EQ(speakToFile(s.tts,
                              QStringLiteral("Hello. This sentence is a good deal longer "
                                             "than the first one."),
                              longFile),
                  cWaveTTS::stfDone);
        const SoxInfo a = soxi(shortFile);
        const SoxInfo b = soxi(longFile);
        EXPECT_EQ(a.rate, c.rate);
        EXPECT_EQ(a.channels, c.channels);
        EXPECT_EQ(a.bits, c.bits);
        EXPECT_EQ(audiotest::probe(shortFile).value("codec_name").toString(),
                  QLatin1String(c.codec));
        EXPECT_GT(a.samples, c.rate / 4) << "about half a second of speech";
        EXPECT_GT(b.samples, 3 * a.samples) << "a longer text, a longer file";
        EXPECT_EQ(audiotest::strayFiles(dir.path(), QDir(dir.path()).entryList(QDir::Files)),
                  QStringList());
    }
    // The speech is not silence.
    ASSERT_TRUE(s.tts.AudioFormat(22));
    const QString file = dir.filePath(QStringLiteral("loud.wav"));
    ASSERT_EQ(speakToFile(s.tts, kEnglish, file), cWaveTTS::stfDone);
    EXPECT_GE(audiotest::onset(audiotest::decodePcm(file)), 0);
}

TEST(cWaveTTS, RateAndVoiceChangeTheSpeech)
{
    QTemporaryDir dir;
    Speaker s;
    const QString text = QStringLiteral("Speaking slowly takes longer than speaking fast.");
    auto samplesAt = [&](int32_t rate, const QString& name) {
        s.tts.Rate(rate);
        const QString path = dir.filePath(name);
        EXPECT_EQ(speakToFile(s.tts, text, path), cWaveTTS::stfDone);
        return soxi(path).samples;
    };
    const qint64 slow = samplesAt(-10, "slow.wav");
    const qint64 normal = samplesAt(0, "normal.wav");
    const qint64 fast = samplesAt(10, "fast.wav");
    EXPECT_GT(slow, normal + normal / 2);
    EXPECT_GT(normal, fast + fast / 2);

    const int ru = voiceOf(QStringLiteral("ru"));
    ASSERT_GE(ru, 0);
    s.tts.Rate(0);
    const qint64 english = samplesAt(0, "en.wav");
    s.tts.Voice(ru);
    EXPECT_NE(samplesAt(0, "ru.wav"), english) << "another voice speaks differently";
}

TEST(cWaveTTS, WordsFollowWhatHasBeenPlayed)
{
    QTemporaryDir dir;
    Speaker s;
    s.tts.AudioOutput(1);
    // About as many frames as the same speech in a file (the synthesiser varies a little).
    const QString file = dir.filePath(QStringLiteral("same.wav"));
    ASSERT_EQ(speakToFile(s.tts, kEnglish, file), cWaveTTS::stfDone);
    const qint64 expected = soxi(file).samples;
    ASSERT_GT(expected, 0);

    s.tts.Speak(kEnglish);
    EXPECT_TRUE(s.tts.IsBusy());
    EXPECT_EQ(s.playback->position, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.playback->frames() > expected * 9 / 10; }, 10000))
        << s.playback->frames() << " of about " << expected;
    EXPECT_EQ(s.playback->format.sampleRate, 22050);
    // Nothing played yet: only the word that starts at once (the wait would end early on more).
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.words.size() > 1; }, 60));
    EXPECT_EQ(s.spokenWords(kEnglish), QStringList{QStringLiteral("Hello")});
    // "big" starts at about 30 % of the speech, "world" at about 55 %.
    ASSERT_TRUE(s.playTo(s.playback->frames() * 4 / 10));
    EXPECT_EQ(s.spokenWords(kEnglish),
              (QStringList{QStringLiteral("Hello"), QStringLiteral("big")}));
    EXPECT_EQ(s.done, 0);
    EXPECT_TRUE(s.tts.IsBusy());
    // The speech ends when all of it has been played.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            s.playback->played = s.playback->frames();
            return s.done > 0;
        },
        10000));
    EXPECT_EQ(s.spokenWords(kEnglish), (QStringList{QStringLiteral("Hello"), QStringLiteral("big"),
                                                    QStringLiteral("world")}));
    EXPECT_EQ(s.done, 1);
    EXPECT_FALSE(s.tts.IsBusy());
    EXPECT_FALSE(s.playback->open);
    EXPECT_GT(s.playback->frames(), expected * 9 / 10);
    EXPECT_LT(s.playback->frames(), expected * 11 / 10);
}

TEST(cWaveTTS, WordPositionsOfNonLatinTextAreItsCharacters)
{
    struct Case {
        const char* language;
        int32_t mode;
        QString text;
        QStringList words; // in order, among those spoken
    };
    // A character outside the basic plane before the words shifts UTF-16 positions by one;
    // mark-up (mode 11, as the window speaks) counts in the positions but is not spoken.
    for (const Case& c :
         {Case{"ru",
               0,
               QStringLiteral("Привет большой мир"),
               {QStringLiteral("Привет"), QStringLiteral("большой"), QStringLiteral("мир")}},
          Case{"ru",
               0,
               QStringLiteral("\U0001D11E Привет, мир!"),
               {QStringLiteral("Привет"), QStringLiteral("мир")}},
          Case{"el",
               11,
               QStringLiteral("Καλημέρα <emphasis>κόσμε</emphasis>"),
               {QStringLiteral("Καλημέρα"), QStringLiteral("κόσμε")}},
          Case{"en-us",
               11,
               QStringLiteral("Hello <emphasis>big</emphasis> world"),
               {QStringLiteral("Hello"), QStringLiteral("big"), QStringLiteral("world")}}}) {
        SCOPED_TRACE(c.text.toStdString());
        const int voice = voiceOf(QLatin1String(c.language));
        ASSERT_GE(voice, 0);
        Speaker s;
        s.tts.Voice(voice);
        s.tts.SpeakMode(c.mode);
        s.tts.Speak(c.text);
        s.playback->played = 1 << 30;
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.done > 0; }, 10000));
        int lastEnd = 0;
        for (const TextSpan& w : s.words) {
            EXPECT_GE(w.position, lastEnd) << "in order, not overlapping";
            EXPECT_LE(w.position + w.length, c.text.size());
            lastEnd = w.position + w.length;
        }
        QStringList spoken = s.spokenWords(c.text);
        spoken.removeIf([&](const QString& w) { return !c.words.contains(w); });
        EXPECT_EQ(spoken, c.words) << s.spokenWords(c.text).join('|').toStdString();
    }
}

TEST(cWaveTTS, StopEndsTheSpeechAtOnce)
{
    Speaker s;
    const QString text =
        QStringLiteral("This text is long enough to take a while to speak. ").repeated(20);
    s.tts.Speak(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.playback->pcm.isEmpty(); }, 10000));
    ASSERT_TRUE(s.playTo(s.playback->frames() / 4));
    const qsizetype heard = s.words.size();
    s.tts.Stop();
    EXPECT_FALSE(s.tts.IsBusy());
    EXPECT_FALSE(s.playback->open) << "the output is silenced at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.done >= 1; }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.done > 1; }, 100)); // one end only
    // The rest "played" after the stop brings no word: the wait would end early on one.
    s.playback->played = 1 << 30;
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.words.size() != heard; }, 200))
        << "no word after Stop";
    EXPECT_EQ(s.done, 1);

    s.tts.Stop(); // nothing to end: the wait would end early on a second SpeakDone
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.done > 1; }, 60));

    // A new text while speaking replaces the speech; each ends with its own SpeakDone.
    s.tts.Speak(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.playback->pcm.isEmpty(); }, 10000));
    s.words.clear();
    s.tts.Speak(kEnglish);
    EXPECT_TRUE(s.tts.IsBusy());
    s.playback->played = 1 << 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.done == 3; }, 10000));
    EXPECT_EQ(s.spokenWords(kEnglish), (QStringList{QStringLiteral("Hello"), QStringLiteral("big"),
                                                    QStringLiteral("world")}));
}

TEST(cWaveTTS, CloseEndsEverythingWithoutEvents)
{
    Speaker s;
    s.tts.Speak(kEnglish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.playback->pcm.isEmpty(); }, 10000));
    s.tts.Close();
    EXPECT_FALSE(s.tts.IsBusy());
    EXPECT_FALSE(s.playback->open);
    const qsizetype heard = s.words.size();
    s.playback->played = 1 << 30;
    // Each wait would end early on an event of the closed component.
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.done != 0 || s.words.size() != heard; }, 100));
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.words.size(), heard);
    const int opens = s.playback->opens;
    s.tts.Speak(kEnglish); // the component is closed for good
    EXPECT_FALSE(QTest::qWaitFor([&] { return s.playback->opens != opens || s.done != 0; }, 60));
    EXPECT_EQ(s.playback->opens, opens);
    EXPECT_EQ(s.done, 0);
}

TEST(cWaveTTS, AnOutputThatCannotPlayEndsTheSpeech)
{
    Speaker s;
    s.playback->refuse = true;
    s.tts.Speak(kEnglish);
    EXPECT_FALSE(s.tts.IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.done >= 1; }, 5000));
    EXPECT_EQ(s.done, 1);
    EXPECT_TRUE(s.words.isEmpty());

    s.playback->refuse = false;
    s.tts.Speak(kEnglish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.playback->pcm.isEmpty(); }, 10000));
    s.playback->fail = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.done == 2; }, 10000));
    EXPECT_FALSE(s.tts.IsBusy());

    // An output that stops playing part way ends the speech after a while.
    s.playback->fail = false;
    s.tts.Speak(kEnglish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.playback->pcm.isEmpty(); }, 10000));
    s.playback->played = s.playback->frames() / 2;
    // Half a second is no stall yet: the wait would end early if the speech ended.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !s.tts.IsBusy() || s.done != 2; }, 500));
    EXPECT_TRUE(s.tts.IsBusy());
    EXPECT_EQ(s.done, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.done == 3; }, cWaveTTS::kStallMs + 5000));
    EXPECT_FALSE(s.tts.IsBusy());
    EXPECT_FALSE(s.playback->open);
}

TEST(cWaveTTS, AFailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    Speaker s;
    const QString text = QStringLiteral("A text long enough to fill more than a few kilobytes.");
    // No such folder.
    const QString missing = dir.filePath(QStringLiteral("nowhere/speech.wav"));
    EXPECT_EQ(speakToFile(s.tts, text, missing), cWaveTTS::stfWriteFailed);
    EXPECT_FALSE(QFile::exists(missing));

    // The disk fills up: neither a new file nor a temporary one is left, and an older file at
    // the path stays as it was.
    const QString fresh = dir.filePath(QStringLiteral("fresh.wav"));
    const QString old = dir.filePath(QStringLiteral("old.wav"));
    ASSERT_TRUE(testsupport::writeBytes(old, QByteArray("old content")));
    const QStringList before = testsupport::folderEntries(dir.path());
    {
        testsupport::DiskLimit full(16 * 1024);
        EXPECT_EQ(speakToFile(s.tts, text, fresh), cWaveTTS::stfWriteFailed);
        EXPECT_EQ(speakToFile(s.tts, text, old), cWaveTTS::stfWriteFailed);
    }
    EXPECT_EQ(testsupport::folderEntries(dir.path()), before);
    EXPECT_EQ(testsupport::fileBytes(old), QByteArray("old content"));

    // It works again afterwards, replacing the old file.
    EXPECT_EQ(speakToFile(s.tts, text, old), cWaveTTS::stfDone);
    EXPECT_EQ(soxi(old).rate, 22050);
}

// Making a file runs on the worker: the call returns at once, while the file is made a second file
// and a speech are refused, and a Close ends it without an event or a file.
TEST(cWaveTTS, AFileIsMadeInTheBackground)
{
    QTemporaryDir dir;
    Speaker s;
    const QString text = QStringLiteral("A text long enough to take the synthesiser a while to "
                                        "speak, so that the calls below come while it runs.");
    const QString first = dir.filePath(QStringLiteral("first.wav"));
    const QString second = dir.filePath(QStringLiteral("second.wav"));
    QSignalSpy fileDone(&s.tts, &cWaveTTS::FileDone);
    s.tts.SpeakToFile(text, first);
    EXPECT_TRUE(fileDone.isEmpty());
    s.tts.SpeakToFile(text, second);
    s.tts.Speak(text);
    EXPECT_FALSE(s.tts.IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileDone.size() == 2 && s.done == 1; }, 60000));
    // The refusal comes first, the made file after it; the speech was never started.
    EXPECT_EQ(fileDone.at(0).at(0).toInt(), int(cWaveTTS::stfSpeechFailed));
    EXPECT_EQ(fileDone.at(1).at(0).toInt(), int(cWaveTTS::stfDone));
    EXPECT_EQ(s.playback->opens, 0);
    EXPECT_GT(soxi(first).samples, 0);
    EXPECT_FALSE(QFile::exists(second));

    const QString closed = dir.filePath(QStringLiteral("closed.wav"));
    s.tts.SpeakToFile(text, closed);
    s.tts.Close(); // waits for the worker: whatever it queued is delivered below
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fileDone.size(), 2);
    EXPECT_EQ(audiotest::strayFiles(dir.path(), {QStringLiteral("first.wav")}), QStringList());
}

TEST(cWaveTTS, TheSystemOutputsEndEverySpeech)
{
    // Whatever this machine offers (often no sound server at all), listing the outputs works and
    // a speech on the default output ends: played through, or refused by the output.
    cWaveTTS tts;
    const int32_t n = tts.AudioOutputCount();
    EXPECT_GE(n, 0);
    for (int32_t i = 1; i <= n; ++i)
        EXPECT_FALSE(tts.AudioOutputName(i).isEmpty());
    QSignalSpy done(&tts, &cWaveTTS::SpeakDone);
    tts.AudioOutput(-1);
    tts.Speak(QStringLiteral("Hi."));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(tts.IsBusy());
}

TEST(cWaveTTS, SpeaksAloudThroughTheSoundServer)
{
    // Qt Multimedia must meet the private server before anything else of it runs.
    testsupport::SoundServer* server = testsupport::SoundServer::shared();
    if (!server)
        GTEST_SKIP() << testsupport::SoundServer::unavailableReason().toStdString();
    cWaveTTS tts;
    ASSERT_GE(tts.AudioOutputCount(), 1);
    QSignalSpy done(&tts, &cWaveTTS::SpeakDone);
    QList<TextSpan> words;
    bool doneBeforeLastWord = false;
    QObject::connect(&tts, &cWaveTTS::WordPosition, [&](int32_t p, int32_t l) {
        doneBeforeLastWord = doneBeforeLastWord || done.count() > 0;
        words.append(TextSpan{p, l});
    });
    testsupport::MonitorCapture capture(*server);
    QElapsedTimer clock;
    clock.start();
    tts.AudioOutput(-1);
    tts.Speak(kEnglish);
    EXPECT_TRUE(tts.IsBusy());
    ASSERT_TRUE(done.wait(15000));
    const qint64 took = clock.elapsed();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(tts.IsBusy());
    EXPECT_FALSE(doneBeforeLastWord);
    const QByteArray heard = capture.stop();
    EXPECT_GT(testsupport::MonitorCapture::rms(heard), 300.0) << heard.size() << " bytes captured";

    // Every word, in order, and the speech lasted about as long as its file does: the events
    // followed the playing, not the synthesiser.
    QStringList spoken;
    for (const TextSpan& s : words)
        spoken << kEnglish.mid(s.position, s.length);
    EXPECT_EQ(spoken, QStringList({"Hello", "big", "world"}));
    QTemporaryDir dir;
    const QString wav = dir.filePath("same.wav");
    ASSERT_EQ(speakToFile(tts, kEnglish, wav), cWaveTTS::stfDone);
    const SoxInfo info = soxi(wav);
    ASSERT_GT(info.rate, 0);
    EXPECT_GE(took, info.samples * 1000 / info.rate * 8 / 10);
}
