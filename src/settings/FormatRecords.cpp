#include "settings/FormatRecords.h"

#include "settings/SettingsValues.h"

WavFormatSettings WavFormatFromSettings()
{
    WavFormatSettings r;
    r.lSampleRate = g_lWavSampleRate;
    r.iChannels = int16_t(g_lWavChannelsIndex + 1);
    r.iBitsPerSample = int16_t(g_lWavBitsPerSample);
    return r;
}

AcmFormatSettings AcmFormatFromSettings()
{
    AcmFormatSettings r;
    r.sFormatTag = g_sAcmFormatTag;
    r.sFormatName = g_sAcmFormatName;
    return r;
}

Mp3FormatSettings Mp3FormatFromSettings()
{
    Mp3FormatSettings r;
    r.lAbrBitrate = g_lMp3AbrBitrate;
    r.lBitrate = g_lMp3Bitrate;
    r.bCopyright = g_bMp3Copyright;
    r.bErrorProtection = g_bMp3ErrorProtection;
    r.lChannelMode = g_lMp3ModeIndex;
    r.bOriginal = g_bMp3Original;
    r.lSampleRate = g_lMp3SampleRate;
    r.lEncodeQuality = g_lMp3Quality;
    r.bStrictIso = g_bMp3StrictIso;
    r.bVbrForceMinBitrate = g_bMp3VbrForceMinBitrate;
    r.lVbrMinBitrateIndex = g_lMp3VbrMinBitrateIndex;
    r.lVbrMaxBitrateIndex = g_lMp3VbrMaxBitrateIndex;
    r.lVbrQuality = g_lMp3VbrQuality;
    // The VBR tag switches VBR on and asks for the tag; ABR then overrides the mode but keeps
    // whatever the first step said about the tag.
    if (g_bMp3VbrTag) {
        r.lVbrMode = vmVbr;
        r.bWriteVbrTag = kRecordTrue;
    }
    if (g_bMp3Abr)
        r.lVbrMode = vmAbr;
    return r;
}

WmaFormatSettings WmaFormatFromSettings()
{
    WmaFormatSettings r;
    r.lCodecIndex = g_lWmaCodecIndex;
    r.lFormatIndex = g_lWmaFormatIndex;
    return r;
}

OggFormatSettings OggFormatFromSettings()
{
    OggFormatSettings r;
    if (g_bOggBitrateOption) {
        r.lBitrateMode = obNominal;
        r.lNominalBitrate = g_lOggNominalBitrate;
    } else {
        r.lQuality = g_lOggQuality;
    }
    return r;
}

ApeFormatSettings ApeFormatFromSettings()
{
    ApeFormatSettings r;
    r.lCompressionLevel = g_lApeLevel;
    return r;
}
