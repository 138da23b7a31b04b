/*
 * Fills each format's parameter record from the program-wide values in appSettings().formats,
 * building a fresh record on every call. Most fields are copied as they stand; the WAV channel
 * count, the MP3 VBR mode and tag, and the OGG bitrate mode are derived from other stored values.
 */
#include "settings/FormatRecords.h"

#include "settings/Settings.h"

WavFormatSettings WavFormatFromSettings()
{
    WavFormatSettings r;
    r.lSampleRate = appSettings().formats.lWavSampleRate;
    // The stored value is a list position, so the channel count is one more: position 0 gives 1
    // channel, position 1 gives 2.
    r.iChannels = int16_t(appSettings().formats.lWavChannelsIndex + 1);
    r.iBitsPerSample = int16_t(appSettings().formats.lWavBitsPerSample);
    return r;
}

AcmFormatSettings AcmFormatFromSettings()
{
    AcmFormatSettings r;
    r.sFormatTag = appSettings().formats.sAcmFormatTag;
    r.sFormatName = appSettings().formats.sAcmFormatName;
    return r;
}

Mp3FormatSettings Mp3FormatFromSettings()
{
    Mp3FormatSettings r;
    r.lAbrBitrate = appSettings().formats.lMp3AbrBitrate;
    r.lBitrate = appSettings().formats.lMp3Bitrate;
    r.bCopyright = appSettings().formats.bMp3Copyright;
    r.bErrorProtection = appSettings().formats.bMp3ErrorProtection;
    r.lChannelMode = appSettings().formats.lMp3ModeIndex;
    r.bOriginal = appSettings().formats.bMp3Original;
    r.lSampleRate = appSettings().formats.lMp3SampleRate;
    r.lEncodeQuality = appSettings().formats.lMp3Quality;
    r.bStrictIso = appSettings().formats.bMp3StrictIso;
    r.bVbrForceMinBitrate = appSettings().formats.bMp3VbrForceMinBitrate;
    r.lVbrMinBitrateIndex = appSettings().formats.lMp3VbrMinBitrateIndex;
    r.lVbrMaxBitrateIndex = appSettings().formats.lMp3VbrMaxBitrateIndex;
    r.lVbrQuality = appSettings().formats.lMp3VbrQuality;
    // The VBR tag switches VBR on and asks for the tag; ABR then overrides the mode but keeps
    // whatever the first step said about the tag.
    if (appSettings().formats.bMp3VbrTag) {
        // With both switches on, the mode ends as vmAbr while bWriteVbrTag stays kRecordTrue; with
        // both off, both fields keep the record's starting values.
        r.lVbrMode = vmVbr;
        r.bWriteVbrTag = kRecordTrue;
    }
    if (appSettings().formats.bMp3Abr)
        r.lVbrMode = vmAbr;
    return r;
}

WmaFormatSettings WmaFormatFromSettings()
{
    WmaFormatSettings r;
    r.lCodecIndex = appSettings().formats.lWmaCodecIndex;
    r.lFormatIndex = appSettings().formats.lWmaFormatIndex;
    return r;
}

OggFormatSettings OggFormatFromSettings()
{
    OggFormatSettings r;
    // Either the nominal bitrate or the quality is copied, never both; in the quality case
    // lBitrateMode keeps the record's starting value.
    if (appSettings().formats.bOggBitrateOption) {
        r.lBitrateMode = obNominal;
        r.lNominalBitrate = appSettings().formats.lOggNominalBitrate;
    } else {
        r.lQuality = appSettings().formats.lOggQuality;
    }
    return r;
}

ApeFormatSettings ApeFormatFromSettings()
{
    ApeFormatSettings r;
    r.lCompressionLevel = appSettings().formats.lApeLevel;
    return r;
}
