#pragma once

#include <QString>

#include <cstdint>

// Length of an MPEG audio file without decoding it: from the Xing/Info or VBRI frame when there
// is one (less the encoder delay and padding a LAME tag names), else by walking every frame
// header. Estimates from the bitrate are off by seconds for VBR files, so they are not used.
struct Mp3Length {
    int64_t samples = 0; // decoded samples per channel
    int sampleRate = 0;
    int channels = 0;
};

// False when the file holds no MPEG audio frames.
bool measureMp3(const QString& path, Mp3Length& result);
