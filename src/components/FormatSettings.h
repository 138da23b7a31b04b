#pragma once

// Format parameter records handed to the conversion components (cAudioConverter, cAudioJoin,
// cAudioCDRipper) before a job. The layouts are fixed: 32-bit signed Longs, 16-bit signed
// Integers, and 16-bit Booleans holding -1 (true) or 0 (false). Every record starts zeroed.

#include <QString>

#include <cstddef>
#include <cstdint>

// Position in the MP3 mode list.
enum Mp3ChannelMode : int32_t {
    STEREO_MODE = 0,
    JOINT_STEREO_MODE = 1,
    DUAL_CHANNEL_MODE = 2,
    MONO_MODE = 3,
    NOT_SET_MODE = 4,
    FORCE_JOINT_STEREO_MODE = 5,
};

// 1 and 2 are not used.
enum Mp3VbrMode : int32_t {
    vmOff = 0, // constant bitrate
    vmAbr = 3, // average bitrate
    vmVbr = 4, // variable bitrate
};

// 1 is not used.
enum OggBitrateMode : int32_t {
    obQuality = 0,
    obNominal = 2,
};

// Position in the APE level list.
enum ApeCompressionLevel : int32_t {
    aclFast = 0,
    aclNormal = 1,
    aclHigh = 2,
    aclExtraHigh = 3,
    aclSlow = 4,
};

// 16-bit Boolean as stored in the records.
constexpr int16_t kRecordTrue = -1;
constexpr int16_t kRecordFalse = 0;

struct WavFormatSettings {
    int32_t lSampleRate = 0;    // Hz
    int16_t iChannels = 0;      // 1 mono, 2 stereo
    int16_t iBitsPerSample = 0; // 8 or 16

    bool operator==(const WavFormatSettings&) const = default;
};

struct Mp3FormatSettings {
    int32_t lAbrBitrate = 0;         // average bitrate, kbps
    int32_t lBitrate = 0;            // constant bitrate, kbps
    int16_t bCopyright = 0;          // Boolean -1/0
    int16_t bErrorProtection = 0;    // Boolean -1/0
    int32_t lChannelMode = 0;        // Mp3ChannelMode
    int16_t bOriginal = 0;           // Boolean -1/0 (+2 padding)
    int32_t lSampleRate = 0;         // output sample rate, Hz
    int32_t lEncodeQuality = 0;      // encoder quality 0-9
    int16_t bStrictIso = 0;          // Boolean -1/0 (+2 padding)
    int32_t lVbrMode = 0;            // Mp3VbrMode
    int16_t bVbrForceMinBitrate = 0; // Boolean -1/0 (+2 padding)
    int32_t lVbrMinBitrateIndex = 0; // position 0-18 in the bitrate list
    int32_t lVbrMaxBitrateIndex = 0; // position 0-18 in the bitrate list
    int32_t lVbrQuality = 0;         // VBR quality 0-9
    int16_t bWriteVbrTag = 0;        // Boolean -1/0 (+2 padding)

    bool operator==(const Mp3FormatSettings&) const = default;
};

struct WmaFormatSettings {
    int32_t lCodecIndex = 0;  // position in the component's codec list
    int32_t lFormatIndex = 0; // position in that codec's format list

    bool operator==(const WmaFormatSettings&) const = default;
};

struct OggFormatSettings {
    int32_t lBitrateMode = 0;    // OggBitrateMode
    int32_t lNominalBitrate = 0; // kbps (nominal mode)
    int32_t lQuality = 0;        // 0-100 (quality mode)

    bool operator==(const OggFormatSettings&) const = default;
};

// Not a record on the wire: the two arguments of SetAcmFormat, tag name first.
struct AcmFormatSettings {
    QString sFormatTag;
    QString sFormatName;

    bool operator==(const AcmFormatSettings&) const = default;
};

// Not a record on the wire: the one argument of SetApeFormat.
struct ApeFormatSettings {
    int32_t lCompressionLevel = 0; // ApeCompressionLevel

    bool operator==(const ApeFormatSettings&) const = default;
};

static_assert(sizeof(WavFormatSettings) == 8);
static_assert(offsetof(WavFormatSettings, iChannels) == 4);
static_assert(offsetof(WavFormatSettings, iBitsPerSample) == 6);

static_assert(sizeof(Mp3FormatSettings) == 56);
static_assert(offsetof(Mp3FormatSettings, lAbrBitrate) == 0);
static_assert(offsetof(Mp3FormatSettings, lBitrate) == 4);
static_assert(offsetof(Mp3FormatSettings, bCopyright) == 8);
static_assert(offsetof(Mp3FormatSettings, bErrorProtection) == 10);
static_assert(offsetof(Mp3FormatSettings, lChannelMode) == 12);
static_assert(offsetof(Mp3FormatSettings, bOriginal) == 16);
static_assert(offsetof(Mp3FormatSettings, lSampleRate) == 20);
static_assert(offsetof(Mp3FormatSettings, lEncodeQuality) == 24);
static_assert(offsetof(Mp3FormatSettings, bStrictIso) == 28);
static_assert(offsetof(Mp3FormatSettings, lVbrMode) == 32);
static_assert(offsetof(Mp3FormatSettings, bVbrForceMinBitrate) == 36);
static_assert(offsetof(Mp3FormatSettings, lVbrMinBitrateIndex) == 40);
static_assert(offsetof(Mp3FormatSettings, lVbrMaxBitrateIndex) == 44);
static_assert(offsetof(Mp3FormatSettings, lVbrQuality) == 48);
static_assert(offsetof(Mp3FormatSettings, bWriteVbrTag) == 52);

static_assert(sizeof(WmaFormatSettings) == 8);
static_assert(offsetof(WmaFormatSettings, lFormatIndex) == 4);

static_assert(sizeof(OggFormatSettings) == 12);
static_assert(offsetof(OggFormatSettings, lNominalBitrate) == 4);
static_assert(offsetof(OggFormatSettings, lQuality) == 8);

// The bitrate list (kbps) that lVbrMinBitrateIndex / lVbrMaxBitrateIndex point into.
inline constexpr int32_t kMp3BitrateList[19] = {8,   16,  24,  32,  40,  48,  56,  64,  80, 96,
                                                112, 128, 144, 160, 176, 192, 224, 256, 320};
