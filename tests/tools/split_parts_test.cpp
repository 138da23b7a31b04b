// The splitter's arithmetic: part lengths, starts and counts, the total bar, the refusals and the
// part names; and a real split through the converter that the joiner puts back together.

#include "audio_support.h"

#include "tools/SplitParts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// The parts of a plan as "start length", numbered in order.
QStringList partsOf(const SplitPlan& plan)
{
    QStringList parts;
    for (const SplitPart& p : plan.parts) {
        EXPECT_EQ(p.index, int32_t(parts.size() + 1));
        parts << QString("%1 %2").arg(p.start).arg(p.length);
    }
    return parts;
}

// By seconds every part is asked for with the same length.
QStringList even(int32_t length, std::initializer_list<int32_t> starts)
{
    QStringList parts;
    for (int32_t start : starts)
        parts << QString("%1 %2").arg(start).arg(length);
    return parts;
}

// Samples of a file as ffmpeg decodes them, interleaved 16-bit.
QByteArray rawPartSamples(const QString& path, const QString& rawPath)
{
    if (run("ffmpeg",
            {"-v", "error", "-y", "-i", path, "-f", "s16le", "-c:a", "pcm_s16le", rawPath})
            .isNull())
        return QByteArray();
    return readFile(rawPath);
}

} // namespace

// By parts: exactly the count asked for, cut on the whole seconds nearest to the even shares,
// the last running to the end of the source. By seconds: one part per whole part length and one
// for the rest.
TEST(SplitParts, PartsFollowTheLengthTheModeAndTheRounding)
{
    const struct {
        const char* what;
        SplitMode mode;
        QString amount;
        int32_t sourceMs;
        QStringList parts; // "start length"
        int32_t totalMaximum;
    } cases[] = {
        {"60 s in 6", SplitMode::ByParts, "6", 60000, even(10, {0, 10, 20, 30, 40, 50}), 600},
        {"61 s in 6",
         SplitMode::ByParts,
         "6",
         61000,
         {"0 10", "10 10", "20 10", "30 11", "41 10", "51 10"},
         600},
        {"75 s in 6",
         SplitMode::ByParts,
         "6",
         75000,
         {"0 12", "12 13", "25 13", "38 12", "50 12", "62 13"},
         600},
        {"20:00 in 7",
         SplitMode::ByParts,
         "7",
         1200000,
         {"0 171", "171 172", "343 171", "514 172", "686 171", "857 172", "1029 171"},
         700},
        // The last part reaches the whole second past the end, so the fraction is in it.
        {"3.1 s in 3", SplitMode::ByParts, "3", 3100, {"0 1", "1 1", "2 2"}, 300},
        {"5 s in 5", SplitMode::ByParts, "5", 5000, even(1, {0, 1, 2, 3, 4}), 500},
        {"60 s in 1", SplitMode::ByParts, "1", 60000, {"0 60"}, 100},
        {"27 s in 2", SplitMode::ByParts, "2", 27000, {"0 14", "14 13"}, 200},
        {"60 s in 2.5 (to the even 2)", SplitMode::ByParts, "2.5", 60000, {"0 30", "30 30"}, 200},
        {"95 s by 10 s", SplitMode::BySeconds, "10", 95000,
         even(10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}), 950},
        {"10.5 s by 10 s", SplitMode::BySeconds, "10", 10500, even(10, {0, 10}), 105},
        {"30 s by 2.5 s (to the even 2)", SplitMode::BySeconds, "2.5", 30000,
         even(2, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}), 1200},
        {"20 s by 3.5 s", SplitMode::BySeconds, " 3.5 ", 20000, even(4, {0, 4, 8, 12, 16}), 571},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SplitPlan plan = PlanSplit(c.mode, c.amount, c.sourceMs);
        EXPECT_TRUE(plan.refusal.isEmpty());
        EXPECT_EQ(partsOf(plan), c.parts);
        EXPECT_EQ(plan.totalMaximum, c.totalMaximum);
        if (c.mode == SplitMode::ByParts && !plan.parts.empty()) {
            const SplitPart& last = plan.parts.back();
            EXPECT_GE((last.start + last.length) * 1000, c.sourceMs);
            EXPECT_LT((last.start + last.length - 1) * 1000, c.sourceMs);
        }
    }
}

TEST(SplitParts, SplitsThatCannotRunAreRefusedWithTheMessage)
{
    EXPECT_EQ(SplitRefusalText(), QStringLiteral("Source file length is to small.       "));
    const struct {
        const char* what;
        SplitMode mode;
        QString amount;
        int32_t sourceMs;
    } cases[] = {
        {"3.0 s in 6: 0.5 s a part", SplitMode::ByParts, "6", 3000},
        // Parts of whole seconds: 5 s has no 6 parts of a second or more.
        {"5 s in 6", SplitMode::ByParts, "6", 5000},
        {"3.1 s in 6", SplitMode::ByParts, "6", 3100},
        {"a source of no length", SplitMode::ByParts, "6", 0},
        {"a count of 0", SplitMode::ByParts, "0", 60000},
        {"a count that is no number", SplitMode::ByParts, "six", 60000},
        {"an empty count", SplitMode::ByParts, "", 60000},
        {"a negative count", SplitMode::ByParts, "-2", 60000},
        {"10.0 s by 10 s", SplitMode::BySeconds, "10", 10000},
        {"seconds beyond the source", SplitMode::BySeconds, "90", 60000},
        // Parts below 1 second would never move the start forward.
        {"0 seconds", SplitMode::BySeconds, "0", 60000},
        {"0.4 seconds", SplitMode::BySeconds, "0.4", 60000},
        {"0.5 seconds, to the even 0", SplitMode::BySeconds, "0.5", 60000},
        {"negative seconds", SplitMode::BySeconds, "-5", 60000},
        {"seconds that are no number", SplitMode::BySeconds, "ten", 60000},
        {"no seconds", SplitMode::BySeconds, "", 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SplitPlan plan = PlanSplit(c.mode, c.amount, c.sourceMs);
        EXPECT_EQ(plan.refusal, SplitRefusalText());
        EXPECT_TRUE(plan.parts.empty());
    }
}

TEST(SplitParts, PartNamesCarryTheNumberTheSourceAndTheFormatWord)
{
    const QString mp3 = "MP3 - MPEG-1 Audio Layer 3 (*.mp3)";
    const QString wav = "WAV - Waveform Audio Format (*.wav)";
    const QString acm = "ACM - Waveform ACM Codecs (*.wav)";
    const struct {
        QString source;
        int32_t index;
        QString caption;
        QString name;
    } cases[] = {
        {"/music/song.mp3", 1, mp3, "Part_1_song.MP3"},
        {"/music/song.mp3", 12, mp3, "Part_12_song.MP3"},
        {"/music/song.mp3", 2, acm, "Part_2_song.ACM"},
        // Only the real extension goes, whatever its length.
        {"/music/take.aiff", 1, wav, "Part_1_take.WAV"},
        {"/music/song.au", 3, wav, "Part_3_song.WAV"},
        {"/music.d/mysong", 1, wav, "Part_1_mysong.WAV"},
        {"/music/a.b.c.ogg", 1, wav, "Part_1_a.b.c.WAV"},
        {"/music/100%1 done.wav", 1, mp3, "Part_1_100%1 done.MP3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePartFileName(c.source, c.index, c.caption), c.name) << c.source.toStdString();
}

TEST(SplitParts, ARealSplitJoinedBackGivesTheSourceSamples)
{
    QTemporaryDir dir;
    // Noise: a part cut one sample off cannot match by chance, as a periodic tone could.
    const QString source =
        makeSignal(dir.filePath("noise.wav"),
                   "anoisesrc=duration=61.5:color=white:sample_rate=44100:amplitude=0.5:seed=7", 2);
    ASSERT_FALSE(source.isEmpty());

    cAudioConverter converter;
    ASSERT_TRUE(converter.OpenFile(source));
    const SplitPlan plan = PlanSplit(SplitMode::ByParts, "6", converter.SourceLength());
    ASSERT_TRUE(plan.refusal.isEmpty());
    ASSERT_EQ(plan.parts.size(), 6u);

    const QString caption = "WAV - Waveform Audio Format (*.wav)";
    converter.OutputFormat(1);
    converter.SetWavFormat({44100, 2, 16});
    cAudioJoin joiner;
    QStringList names;
    for (const SplitPart& part : plan.parts) {
        const QString name = MakePartFileName(source, part.index, caption);
        names << name;
        converter.InputFile(source);
        converter.RangeStart(part.start);
        converter.RangeLength(part.length);
        converter.OutputFile(dir.filePath(name));
        const Outcome o = convert(converter);
        ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
        joiner.AddFile(dir.filePath(name), -1, -1);
    }
    EXPECT_EQ(names.first(), "Part_1_noise.WAV");
    EXPECT_EQ(names.last(), "Part_6_noise.WAV");
    // Cut at 10, 20, 31, 41 and 51 s; the last part holds the half second past 61.
    const double seconds[] = {10, 10, 11, 10, 10, 10.5};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QJsonObject p = probe(dir.filePath(names[i]));
        EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
        EXPECT_NEAR(p["duration"].toDouble(), seconds[i], 0.0001);
    }

    joiner.OutputFormat(1);
    joiner.SetWavFormat({44100, 2, 16});
    joiner.OutputFile(dir.filePath("joined.wav"));
    const Outcome o = join(joiner);
    ASSERT_EQ(o.end, End::Done) << o.text.toStdString();
    EXPECT_EQ(o.ends, 1);
    const QByteArray original = rawPartSamples(source, dir.filePath("source.raw"));
    const QByteArray joined =
        rawPartSamples(dir.filePath("joined.wav"), dir.filePath("joined.raw"));
    ASSERT_EQ(original.size(), 61 * 44100 * 2 * 2 + 22050 * 2 * 2);
    EXPECT_EQ(joined.size(), original.size());
    EXPECT_TRUE(joined == original);
}
