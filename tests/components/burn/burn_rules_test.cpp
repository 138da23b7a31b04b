// The burner components' own rules, case by case.

#include "components/burn/BurnRules.h"

#include <gtest/gtest.h>

using namespace burnrules;

// Indices 0 to 22 give D: to Z:, and anything outside gives an empty string.
TEST(BurnRules, DriveLettersStartAtDAndEndAtZ)
{
    const struct {
        int index;
        const char* letter;
    } cases[] = {{0, "D:"}, {1, "E:"}, {22, "Z:"}, {23, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(driveLetter(c.index), QString::fromLatin1(c.letter)) << c.index;
    // Only the first character counts, upper-cased: "d: ISO image file" gives 'D', and a null
    // string gives a null QChar.
    EXPECT_EQ(letterOf(QStringLiteral("d: ISO image file")), QChar('D'));
    EXPECT_EQ(letterOf(QStringLiteral("E")), QChar('E'));
    EXPECT_TRUE(letterOf(QString()).isNull());
    // Vendor, model and the address in parentheses are joined with spaces; with the model alone,
    // only the model is returned.
    EXPECT_EQ(driveDescription(QStringLiteral("HL-DT-ST"), QStringLiteral("DVDRAM GH24NSD1"),
                               QStringLiteral("/dev/sr0")),
              QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"));
    EXPECT_EQ(driveDescription(QString(), QStringLiteral("ISO image file"), QString()),
              QStringLiteral("ISO image file"));
}

TEST(BurnRules, SpeedsAreListedOnceFastestFirst)
{
    // Zero and negative speeds are dropped, duplicates are merged and the rest are sorted from
    // fastest down: {2822, 7056, 0, 7056, -5, 1411, 2822} gives {7056, 2822, 1411}.
    EXPECT_EQ(speedList({2822, 7056, 0, 7056, -5, 1411, 2822}),
              (std::vector<int32_t>{7056, 2822, 1411}));
    EXPECT_TRUE(speedList({}).empty());
    // 65535 and any value of zero or below become 0; other speeds pass unchanged.
    const struct {
        int32_t speed;
        int expected;
    } writes[] = {{65535, 0}, {0, 0}, {-1, 0}, {7056, 7056}, {176, 176}};
    for (const auto& w : writes)
        EXPECT_EQ(libraryWriteSpeed(w.speed), w.expected) << w.speed;
}

TEST(BurnRules, ImageNamesComeFromTheCdNameAndNeverRepeat)
{
    // Names are trimmed, slashes and tabs become dashes, leading dots are dropped and an empty
    // name becomes "Image"; "///" keeps three dashes, and non-Latin letters stay.
    const struct {
        const char* cdName;
        const char* base;
    } cases[] = {
        {"My Songs", "My Songs"}, {"  Rock/Pop 2026 ", "Rock-Pop 2026"},
        {"..hidden", "hidden"},   {"", "Image"},
        {"///", "---"},           {"tab\there", "tab-here"},
        {"Песни", "Песни"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageBaseName(QString::fromUtf8(c.cdName)), QString::fromUtf8(c.base))
            << c.cdName;
    // 300 two-byte characters are 600 UTF-8 bytes, cut to no more than 240.
    EXPECT_LE(imageBaseName(QString(300, QChar(0x00e9))).toUtf8().size(), 240);
    // The first image has no number; from 2 on, " (n)" goes before ".iso".
    EXPECT_EQ(imageFileName(QStringLiteral("CD"), 1), QStringLiteral("CD.iso"));
    EXPECT_EQ(imageFileName(QStringLiteral("CD"), 2), QStringLiteral("CD (2).iso"));
    EXPECT_EQ(imageFileName(QStringLiteral("CD"), 12), QStringLiteral("CD (12).iso"));
}

TEST(BurnRules, CapacityOfACdAndTheTextWhenFilesDoNotFit)
{
    EXPECT_EQ(kCdCapacityBytes, int64_t(737280000));
    // An image exactly the capacity fits; a negative size or a zero capacity does not.
    const struct {
        int64_t image;
        int64_t capacity;
        bool fits;
    } cases[] = {{0, kCdCapacityBytes, true},
                 {kCdCapacityBytes, kCdCapacityBytes, true},
                 {kCdCapacityBytes + 1, kCdCapacityBytes, false},
                 {-1, kCdCapacityBytes, false},
                 {1, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(fitsOnDisc(c.image, c.capacity), c.fits) << c.image << " " << c.capacity;
    // MB here is 1048576 bytes, shown with one decimal: 851755827 / 1048576 ≈ 812.3 and 737280000
    // / 1048576 ≈ 703.1.
    EXPECT_EQ(doesNotFitText(int64_t(851755827), kCdCapacityBytes),
              QStringLiteral("The files do not fit on the disc: 812.3 MB are needed, "
                             "703.1 MB are free."));
}

TEST(BurnRules, VolumeIdsKeepAtMost32BytesAndWholeCharacters)
{
    EXPECT_EQ(volumeId(QStringLiteral("My CD")), QByteArray("My CD"));
    // Plain ASCII is cut at 32 bytes.
    EXPECT_EQ(volumeId(QString(40, QLatin1Char('a'))), QByteArray(32, 'a'));
    // 31 ASCII bytes and a two-byte character: the character does not fit and goes whole.
    const QByteArray cut = volumeId(QString(31, QLatin1Char('a')) + QChar(0x00e9));
    EXPECT_EQ(cut, QByteArray(31, 'a'));
    // Sixteen two-byte characters fill exactly 32 bytes, so none is dropped.
    EXPECT_EQ(volumeId(QString(16, QChar(0x00e9))).size(), 32);
}

TEST(BurnRules, NamesOnTheDiscCollideWithoutRegardToCase)
{
    // Only file names are compared, without regard to folder or case: SONG.MP3 meets Song.mp3 and
    // B.mp3 meets b.mp3, while song.mp3.wav is another name.
    const QStringList files = {QStringLiteral("/work/a/Song.mp3"), QStringLiteral("/w/b.mp3")};
    const struct {
        const char* path;
        bool taken;
    } cases[] = {{"/other/Song.mp3", true},
                 {"/other/SONG.MP3", true},
                 {"/work/a/Song2.mp3", false},
                 {"/x/B.mp3", true},
                 {"/x/song.mp3.wav", false}};
    for (const auto& c : cases)
        EXPECT_EQ(nameTaken(files, QString::fromUtf8(c.path)), c.taken) << c.path;
}

TEST(BurnRules, NumberedFileNamesKeepTheirExtension)
{
    // The number goes before the last dot, so v1.1_track.mp3 becomes "v1.1_track (12).mp3"; with
    // no dot, or only a leading one as in .hidden, it goes at the end, and 1 leaves the name as it
    // is.
    const struct {
        const char* name;
        int n;
        const char* numbered;
    } cases[] = {{"song.mp3", 1, "song.mp3"},
                 {"song.mp3", 2, "song (2).mp3"},
                 {"v1.1_track.mp3", 12, "v1.1_track (12).mp3"},
                 {"no_extension", 3, "no_extension (3)"},
                 {".hidden", 2, ".hidden (2)"}};
    for (const auto& c : cases)
        EXPECT_EQ(numberedFileName(QString::fromUtf8(c.name), c.n), QString::fromUtf8(c.numbered))
            << c.name;
}

TEST(BurnRules, StagesAreRaisedOnceEachAndAGoodBurnRaisesThoseItMissed)
{
    using A = DriveActivity;
    using S = BurnStage;
    // observe raises each stage at most once, when first seen, and Closing seen alone raises
    // Started and then Closing; finish(true) adds any stage not yet raised, and finish(false) adds
    // none, so a failure before writing raises nothing.
    const struct {
        const char* name;
        std::vector<A> seen;
        bool wroteWell;
        std::vector<S> expected;
    } cases[] = {
        {"full run",
         {A::Preparing, A::Writing, A::Writing, A::Closing, A::Closing},
         true,
         {S::Started, S::Closing}},
        {"closing went by unseen", {A::Writing, A::Writing}, true, {S::Started, S::Closing}},
        {"nothing seen", {A::Preparing}, true, {S::Started, S::Closing}},
        {"failed while writing", {A::Writing}, false, {S::Started}},
        {"failed before writing", {A::Preparing}, false, {}},
        {"closing first", {A::Closing}, false, {S::Started, S::Closing}},
    };
    for (const auto& c : cases) {
        // A fresh tracker for each case, since the stages it has raised carry over between calls.
        StageTracker tracker;
        std::vector<S> raised;
        for (A a : c.seen)
            for (S s : tracker.observe(a))
                raised.push_back(s);
        for (S s : tracker.finish(c.wroteWell))
            raised.push_back(s);
        EXPECT_EQ(raised, c.expected) << c.name;
    }
}

TEST(BurnRules, ProgressIsWholePercentsOfTheSectors)
{
    // Percents round down (1 of 3 gives 33), stop at 100 for a sector past the end, and are 0 for
    // a total of 0 or a negative sector.
    const struct {
        int64_t sector;
        int64_t sectors;
        int percent;
    } cases[] = {{0, 100, 0},     {1, 3, 33},      {50, 100, 50}, {99, 100, 99},
                 {100, 100, 100}, {120, 100, 100}, {5, 0, 0},     {-1, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(progressPercent(c.sector, c.sectors), c.percent) << c.sector << "/" << c.sectors;
}
