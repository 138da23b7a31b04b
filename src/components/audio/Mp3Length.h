#pragma once

#include <cstdint>

class QIODevice;

// Length of an MPEG audio file without decoding it: from the Xing/Info or VBRI frame when there
// is one (less the encoder delay and padding a LAME tag names), else by walking every frame
// header. Estimates from the bitrate are off by seconds for VBR files, so they are not used.
struct Mp3Length {
    int64_t samples = 0; // decoded samples per channel
    int sampleRate = 0;
    int channels = 0;
};

// Reads the whole of a file already open (it is left at some other position); false when it holds
// no MPEG audio frames.
bool measureMp3(QIODevice& file, Mp3Length& result);
