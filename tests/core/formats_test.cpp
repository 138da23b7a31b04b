// Source format filter and target formats.

#include "core/Formats.h"
#include "core/FormatsWidgets.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

// GetAudioFileFilter gives eleven description and pattern pairs, and each of the 22 pieces ends
// with a NUL, so the text holds 22 NULs and ends with the last pattern followed by NUL.
TEST(SourceFormats, FilterTextHasElevenPairsEachEndedByNul)
{
    const QString filter = GetAudioFileFilter();
    EXPECT_EQ(filter.count(QChar(0)), 22);
    EXPECT_TRUE(filter.endsWith(QStringLiteral("*.wma") + QChar(0)));
    // NUL is the only character below a space that the filter may contain, so no tab or line break
    // can slip into a description.
    for (QChar c : filter)
        EXPECT_TRUE(c == QChar(0) || c.unicode() >= 0x20);
    const QStringList elements = filter.split(QChar(0));
    // Splitting after 22 NULs gives 23 elements, and element 22 is the empty text after the final
    // NUL.
    ASSERT_EQ(elements.size(), 23);
    // Element 0 is the description of the combined entry. It names *.wav twice and puts a ';'
    // after every pattern, and element 1 repeats that list with the same quirks.
    EXPECT_EQ(elements[0],
              QStringLiteral("All supported audio files (*.acm;*.wav;*.aiff;*.aif;*.aifc;*.ape;"
                             "*.cda;*.mp3;*.ogg;*.au;*.snd;*.vox;*.wav;*.wma;)"));
    EXPECT_EQ(elements[1], QStringLiteral("*.acm;*.wav;*.aiff;*.aif;*.aifc;*.ape;*.cda;*.mp3;"
                                          "*.ogg;*.au;*.snd;*.vox;*.wav;*.wma;"));
    // Descriptions sit at even indexes and their patterns at the next odd index, so index 14 is
    // the eighth pair and index 21 is the last pattern.
    EXPECT_EQ(elements[14], QStringLiteral("Au/SND file format. (*.au;*.snd)"));
    EXPECT_EQ(elements[21], QStringLiteral("*.wma"));
    // Each description repeats its own patterns in parentheses.
    for (int i = 2; i < 22; i += 2)
        EXPECT_TRUE(elements[i].endsWith(QLatin1Char('(') + elements[i + 1] + QLatin1Char(')')))
            << elements[i].toStdString();
    // The add-files window looks up extensions in the lower-case text.
    for (const char* ext : {".acm", ".aiff", ".aifc", ".ape", ".cda", ".mp3", ".ogg", ".au", ".snd",
                            ".vox", ".wav", ".wma"})
        EXPECT_TRUE(filter.toLower().contains(QLatin1String(ext))) << ext;
}

TEST(TargetFormats, FillingOffersAllSixAndChoosesNone)
{
    QComboBox list;
    list.addItems({QStringLiteral("design entry 1"), QStringLiteral("design entry 2")});
    list.setCurrentIndex(1);
    QSignalSpy changed(&list, &QComboBox::currentIndexChanged);
    // Filling twice must replace the items rather than append to them, so the two entries put in
    // first are gone too.
    FillTargetFormatCombo(&list);
    FillTargetFormatCombo(&list); // filled twice: still six entries
    const QStringList expected = {
        QStringLiteral("WAV - Waveform Audio Format (*.wav)"),
        QStringLiteral("ACM - Waveform ACM Codecs (*.wav)"),
        QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)"),
        QStringLiteral("WMA - Windows Media Audio files (*.wma)"),
        QStringLiteral("OGG - Ogg Media Format (*.ogg)"),
        QStringLiteral("APE - Monkey 's Audio (*.ape)"),
    };
    ASSERT_EQ(list.count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.itemText(i), expected[i]);
        // Caption, index lookup and output code all agree with the combo order, and output codes
        // count from 1: for example tfWAV is index 0 with code 1, and tfAPE is index 5 with code
        // 6.
        EXPECT_EQ(TargetFormatCaption(TargetFormat(i)), expected[i]);
        EXPECT_EQ(TargetFormatIndex(expected[i]), i);
        EXPECT_EQ(TargetFormatOutputCode(TargetFormat(i)), i + 1);
    }
    // The box had index 1 before filling, yet it ends with no selection and the spy records no
    // currentIndexChanged signal.
    EXPECT_EQ(list.currentText(), QString());
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(changed.size(), 0);
    // Each of the six g_lShowTarget flags is 1 after the fill.
    for (int32_t flag : {g_lShowTargetWAV, g_lShowTargetACM, g_lShowTargetMP3, g_lShowTargetWMA,
                         g_lShowTargetOGG, g_lShowTargetAPE})
        EXPECT_EQ(flag, 1);
}

TEST(TargetFormats, IndexFromTheFirstThreeLetters)
{
    // A text naming no format is none by name, and WAV as an index.
    const std::pair<const char*, std::optional<TargetFormat>> cases[] = {
        {"mp3 - anything", tfMP3},
        {"APE - Monkey's Audio (*.ape)", tfAPE},
        {"Ogg", tfOGG},
        {"wma", tfWMA},
        {"acm", tfACM},
        {"WAV", tfWAV},
        {"MP", std::nullopt},
        {"", std::nullopt},
        {"FLAC", std::nullopt},
        {" MP3", std::nullopt},
    };
    for (const auto& [text, named] : cases) {
        EXPECT_EQ(NamedTargetFormat(QString::fromLatin1(text)), named) << text;
        // The match is made on the first three letters without regard to case, so "Ogg" is OGG
        // while "MP", " MP3" and "FLAC" name nothing. For those, NamedTargetFormat gives nullopt
        // and TargetFormatIndex falls back to tfWAV (0).
        EXPECT_EQ(TargetFormatIndex(QString::fromLatin1(text)), named.value_or(tfWAV)) << text;
    }
}
