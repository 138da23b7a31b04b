#pragma once
// The audio source formats the program accepts (as one open-dialog filter text) and the six
// target formats it produces.

#include <QString>

#include <cstdint>
#include <optional>

// Eleven pairs of description and pattern, each element followed by a NUL.
QString GetAudioFileFilter();

enum TargetFormat : int32_t {
    tfWAV = 0,
    tfACM = 1,
    tfMP3 = 2,
    tfWMA = 3,
    tfOGG = 4,
    tfAPE = 5,
};
constexpr int kTargetFormatCount = 6;

// What a target-format list shows and the settings store, e.g. "MP3 - MPEG-1 Audio Layer 3
// (*.mp3)".
QString TargetFormatCaption(TargetFormat format);
// The code the audio components take as their output format: the format's value + 1.
inline int32_t TargetFormatOutputCode(TargetFormat format)
{
    return int32_t(format) + 1;
}

// 1 = the format is offered. 0 until the first target-format list is filled.
extern int32_t g_lShowTargetWAV;
extern int32_t g_lShowTargetACM;
extern int32_t g_lShowTargetMP3;
extern int32_t g_lShowTargetWMA;
extern int32_t g_lShowTargetOGG;
extern int32_t g_lShowTargetAPE;

void InitTargetFormats();
// True when the format's switch above is 1.
bool TargetFormatOffered(TargetFormat format);
// The format whose key is the text's first three letters in upper case; none when none is.
std::optional<TargetFormat> NamedTargetFormat(const QString& text);
// The same, tfWAV when no key matches.
int32_t TargetFormatIndex(const QString& text);
