/*
 * Holds the target-format table, whose rows follow the TargetFormat values and each point at that
 * format's g_lShowTarget switch, plus the source filter pairs. The lookups check the range before
 * indexing the table. InitTargetFormats turns every switch on.
 */
#include "core/Formats.h"

int32_t g_lShowTargetWAV = 0;
int32_t g_lShowTargetACM = 0;
int32_t g_lShowTargetMP3 = 0;
int32_t g_lShowTargetWMA = 0;
int32_t g_lShowTargetOGG = 0;
int32_t g_lShowTargetAPE = 0;

namespace {

struct TargetFormatInfo {
    const char* caption;
    const char* key;
    int32_t* offered;
};

// Indexed by TargetFormat, so the rows must stay in enum order. NamedTargetFormat matches the key
// column.
const TargetFormatInfo kTargets[kTargetFormatCount] = {
    {"WAV - Waveform Audio Format (*.wav)", "WAV", &g_lShowTargetWAV},
    {"ACM - Waveform ACM Codecs (*.wav)", "ACM", &g_lShowTargetACM},
    {"MP3 - MPEG-1 Audio Layer 3 (*.mp3)", "MP3", &g_lShowTargetMP3},
    {"WMA - Windows Media Audio files (*.wma)", "WMA", &g_lShowTargetWMA},
    {"OGG - Ogg Media Format (*.ogg)", "OGG", &g_lShowTargetOGG},
    {"APE - Monkey 's Audio (*.ape)", "APE", &g_lShowTargetAPE},
};

// Eleven description and pattern pairs, in the order the filter text lists them.
const char* const kSourceFilter[] = {
    "All supported audio files "
    "(*.acm;*.wav;*.aiff;*.aif;*.aifc;*.ape;*.cda;*.mp3;*.ogg;*.au;*.snd;*.vox;*.wav;*.wma;)",
    "*.acm;*.wav;*.aiff;*.aif;*.aifc;*.ape;*.cda;*.mp3;*.ogg;*.au;*.snd;*.vox;*.wav;*.wma;",
    "Windows legacy audio components (*.acm;*.wav)",
    "*.acm;*.wav",
    "Audio Interchange File Format (*.aiff;*.aif;*.aifc)",
    "*.aiff;*.aif;*.aifc",
    "Monkey's Audio files (*.ape)",
    "*.ape",
    "Compact Disc Audio track (*.cda)",
    "*.cda",
    "MPEG-1 Audio Layer 3 (MP3) (*.mp3)",
    "*.mp3",
    "Ogg Media format (*.ogg)",
    "*.ogg",
    "Au/SND file format. (*.au;*.snd)",
    "*.au;*.snd",
    "Dialogic ADPCM (VOX) (*.vox)",
    "*.vox",
    "Waveform audio format (*.wav)",
    "*.wav",
    "Windows Media Audio files (*.wma)",
    "*.wma",
};

} // namespace

QString GetAudioFileFilter()
{
    QString filter;
    // Each element is followed by a NUL, so the result is "description\0pattern\0" repeated and
    // ends in a NUL.
    for (const char* element : kSourceFilter)
        filter += QLatin1String(element) + QChar(0);
    return filter;
}

QString TargetFormatCaption(TargetFormat format)
{
    // An out-of-range value gives an empty caption rather than reading past the table.
    if (format < 0 || format >= kTargetFormatCount)
        return QString();
    return QLatin1String(kTargets[format].caption);
}

void InitTargetFormats()
{
    for (const TargetFormatInfo& target : kTargets)
        *target.offered = 1;
}

bool TargetFormatOffered(TargetFormat format)
{
    return format >= 0 && format < kTargetFormatCount && *kTargets[format].offered == 1;
}

std::optional<TargetFormat> NamedTargetFormat(const QString& text)
{
    // "mp3 - MPEG..." gives "MP3" and therefore tfMP3. Text shorter than three letters, such as
    // "MP", matches no key.
    const QString key = text.left(3).toUpper();
    for (int32_t i = 0; i < kTargetFormatCount; ++i) {
        if (key == QLatin1String(kTargets[i].key))
            return TargetFormat(i);
    }
    return std::nullopt;
}

int32_t TargetFormatIndex(const QString& text)
{
    // Unknown text falls back to tfWAV, whose value is 0.
    return NamedTargetFormat(text).value_or(tfWAV);
}
