// The format parameter records built from the program-wide format values.

#include "settings/FormatRecords.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {

// Sets every MP3 value except the VBR tag and ABR flags to a known value, each through its own
// edit, so the test can tell copied fields from defaults.
void setMp3Values()
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3AbrBitrate = 96; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Bitrate = 192; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3Copyright = -1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3ErrorProtection = 0; });
    Settings::instance().edit(
        [&](SettingsValues& s) { s.formats.lMp3ModeIndex = JOINT_STEREO_MODE; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3Original = -1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3SampleRate = 32000; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Quality = 2; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3StrictIso = -1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3VbrForceMinBitrate = -1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3VbrMinBitrateIndex = 18; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3VbrMaxBitrateIndex = 0; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3VbrQuality = 7; });
}

// The mode comes from two flags: ABR ticked (-1) gives vmAbr whatever the VBR tag; otherwise a
// ticked tag gives vmVbr, and neither gives vmOff. In all four rows bWriteVbrTag copies the tag
// flag.
TEST(FormatRecords, Mp3ModeFollowsTheVbrTagThenAbr)
{
    const struct {
        int16_t vbrTag;
        int16_t abr;
        int32_t mode;
        int16_t writeTag;
    } rows[] = {
        {0, 0, vmOff, 0},
        {-1, 0, vmVbr, -1},
        {0, -1, vmAbr, 0},
        {-1, -1, vmAbr, -1},
    };
    for (const auto& row : rows) {
        // Reset for each row, so values left by an earlier row cannot make a later check pass.
        setMp3Values();
        Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3VbrTag = row.vbrTag; });
        Settings::instance().edit([&](SettingsValues& s) { s.formats.bMp3Abr = row.abr; });
        const Mp3FormatSettings r = Mp3FormatFromSettings();
        EXPECT_EQ(r.lVbrMode, row.mode) << row.vbrTag << row.abr;
        EXPECT_EQ(r.bWriteVbrTag, row.writeTag) << row.vbrTag << row.abr;
        // Every field is filled whatever the mode; VBR bitrates go as positions, not kbps.
        EXPECT_EQ(r.lAbrBitrate, 96);
        EXPECT_EQ(r.lBitrate, 192);
        EXPECT_EQ(r.bCopyright, -1);
        EXPECT_EQ(r.bErrorProtection, 0);
        EXPECT_EQ(r.lChannelMode, JOINT_STEREO_MODE);
        EXPECT_EQ(r.bOriginal, -1);
        EXPECT_EQ(r.lSampleRate, 32000);
        EXPECT_EQ(r.lEncodeQuality, 2);
        EXPECT_EQ(r.bStrictIso, -1);
        EXPECT_EQ(r.bVbrForceMinBitrate, -1);
        EXPECT_EQ(r.lVbrMinBitrateIndex, 18);
        EXPECT_EQ(r.lVbrMaxBitrateIndex, 0);
        EXPECT_EQ(r.lVbrQuality, 7);
    }
}

// Only bOggBitrateOption decides: -1 gives obNominal with the stored nominal bitrate and quality
// 0, and 0 gives obQuality with the stored quality and nominal 0. Rows {0,0} and {-1,-1} show that
// bOggQualityOption is ignored.
TEST(FormatRecords, OggModeIsDecidedByTheBitrateOptionAlone)
{
    // Quality 70 and nominal 196 are set once; each row shows which of the two the record keeps
    // and which it sets to 0.
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lOggQuality = 70; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lOggNominalBitrate = 196; });
    const struct {
        int16_t qualityOption;
        int16_t bitrateOption;
        int32_t mode;
        int32_t nominal;
        int32_t quality;
    } rows[] = {
        {-1, 0, obQuality, 0, 70},
        {0, -1, obNominal, 196, 0},
        {0, 0, obQuality, 0, 70},
        {-1, -1, obNominal, 196, 0},
    };
    for (const auto& row : rows) {
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.bOggQualityOption = row.qualityOption; });
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.bOggBitrateOption = row.bitrateOption; });
        const OggFormatSettings r = OggFormatFromSettings();
        EXPECT_EQ(r.lBitrateMode, row.mode);
        EXPECT_EQ(r.lNominalBitrate, row.nominal);
        EXPECT_EQ(r.lQuality, row.quality);
    }
}

// Channels are the position plus one, so 0 gives 1 channel and 1 gives 2; rate and bit depth are
// copied. The ACM, WMA and APE records copy their values unchanged.
TEST(FormatRecords, WavChannelsArePositionPlusOneAndTheOthersCopyTheirValues)
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavSampleRate = 22050; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWavBitsPerSample = 8; });
    for (int32_t position : {0, 1}) {
        Settings::instance().edit(
            [&](SettingsValues& s) { s.formats.lWavChannelsIndex = position; });
        const WavFormatSettings r = WavFormatFromSettings();
        EXPECT_EQ(r.lSampleRate, 22050);
        EXPECT_EQ(r.iChannels, position + 1);
        EXPECT_EQ(r.iBitsPerSample, 8);
    }
    Settings::instance().edit(
        [&](SettingsValues& s) { s.formats.sAcmFormatTag = QStringLiteral("IMA ADPCM"); });
    // The format name is compared word for word with the text set here.
    Settings::instance().edit([&](SettingsValues& s) {
        s.formats.sAcmFormatName = QStringLiteral("8000 Hz, 4 Bit, Mono");
    });
    const AcmFormatSettings acm = AcmFormatFromSettings();
    EXPECT_EQ(acm.sFormatTag, QStringLiteral("IMA ADPCM"));
    EXPECT_EQ(acm.sFormatName, QStringLiteral("8000 Hz, 4 Bit, Mono"));
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWmaCodecIndex = 1; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lWmaFormatIndex = 3; });
    const WmaFormatSettings wma = WmaFormatFromSettings();
    EXPECT_EQ(wma.lCodecIndex, 1);
    EXPECT_EQ(wma.lFormatIndex, 3);
    // The APE level goes into lCompressionLevel as the same enum value.
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lApeLevel = aclExtraHigh; });
    EXPECT_EQ(ApeFormatFromSettings().lCompressionLevel, aclExtraHigh);
}

} // namespace
