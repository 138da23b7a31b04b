#pragma once
// The target format a job writes in, handed to whatever component writes it.

#include "core/Formats.h"
#include "settings/FormatRecords.h"

#include <QString>

#include <cstdint>

// Hands the format of the target caption and its stored settings to any component with the
// engine's output members; returns the format's name for the log line "Destination format: ...".
template <class Target> QString ApplyTargetFormat(Target& target, const QString& caption)
{
    static const char* const kLogNames[] = {"WAV", "ACM WAV", "MP3", "WMA", "OGG", "APE"};
    int32_t index = TargetFormatIndex(caption);
    if (index < 0 || index > tfAPE)
        index = tfWAV;
    target.OutputFormat(index + 1);
    switch (index) {
    case tfACM: {
        const AcmFormatSettings acm = AcmFormatFromSettings();
        target.SetAcmFormat(acm.sFormatTag, acm.sFormatName);
        break;
    }
    case tfMP3:
        target.SetMp3Format(Mp3FormatFromSettings());
        break;
    case tfWMA:
        target.SetWmaFormat(WmaFormatFromSettings());
        break;
    case tfOGG:
        target.SetOggFormat(OggFormatFromSettings());
        break;
    case tfAPE:
        target.SetApeFormat(ApeFormatFromSettings().lCompressionLevel);
        break;
    default:
        target.SetWavFormat(WavFormatFromSettings());
        break;
    }
    return QLatin1String(kLogNames[index]);
}
