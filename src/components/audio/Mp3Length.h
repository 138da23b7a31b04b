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

// One MPEG audio frame header.
struct MpegFrameHeader {
    int version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int layer = 0;
    int bitrate = 0; // bit/s
    int sampleRate = 0;
    int channels = 0;
    int length = 0; // bytes
    int samplesPerFrame = 0;
};

// The four header bytes at `p`; false when they are no valid frame header (no sync, a reserved
// version, layer, rate or bit rate, or a free-format frame, whose length the header does not say).
bool parseMpegFrameHeader(const uint8_t* p, MpegFrameHeader& h);

// Reads the whole of a file already open (it is left at some other position); false when it holds
// no MPEG audio frames.
bool measureMp3(QIODevice& file, Mp3Length& result);

// The same over the bytes [start, end) of a file, where a container (a WAVE data chunk) holds
// the frames; the end is bounded by the file's.
bool measureMpegFrames(QIODevice& file, int64_t start, int64_t end, Mp3Length& result);
