#pragma once

#include "components/audio/AudioTags.h"

#include <QString>

#include <cstdint>

// What the lists show of a file, read from its headers without decoding the audio.
struct AudioFileInfo {
    int64_t lengthMs = 0;
    int32_t sampleRate = 0;
    int16_t channels = 0;
    int32_t bitsPerSample = 0;
};

// False when the file cannot be read or holds no audio stream. With `tags`, the file's tags come
// from the same read (as readAudioTags gives them).
bool probeAudioFile(const QString& path, AudioFileInfo& info, AudioTags* tags = nullptr);

// The file's tags (ID3, Vorbis comments, ASF attributes, RIFF INFO, APE; an MP3 file's ID3 tags
// through the installed Mp3TagReader); false when the file cannot be read. Missing tags come back
// empty.
bool readAudioTags(const QString& path, AudioTags& tags);
