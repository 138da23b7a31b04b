#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The fixed lists of WAV codecs ("ACM" format tags and formats) and WMA codecs and formats that
// the converter offers. Names are ours and stable: the settings store them as texts (ACM) or
// positions (WMA) and hand them back.

struct AcmFormat {
    QString sName; // e.g. "44100 Hz, 16 Bit, Stereo"
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // PCM and float sample size; 0 for the compressed tags
    int bitRate = 0;       // bit/s for MPEG Layer-3 and GSM; 0 otherwise
};

struct AcmFormatTag {
    QString sName;                 // e.g. "PCM"
    int waveFormatTag = 0;         // the WAV header's format tag
    const char* encoder = nullptr; // FFmpeg encoder (PCM: chosen by bitsPerSample)
    std::vector<AcmFormat> formats;
};

struct WmaFormat {
    QString sName; // e.g. "128 kbps, 44 kHz, stereo"
    int bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
};

struct WmaCodec {
    QString sName;
    const char* encoder = nullptr;
    std::vector<WmaFormat> formats;
};

namespace AudioCatalog {

// The format tags whose encoder this FFmpeg build has, in catalogue order.
const std::vector<AcmFormatTag>& acmFormatTags();
const AcmFormatTag* findAcmFormatTag(const QString& name);
const AcmFormat* findAcmFormat(const AcmFormatTag& tag, const QString& name);
// Tags a PCM source of this rate and channel count converts to without a change of rate or
// channels (PCM and IEEE float always).
QStringList acmTagsForSource(int sampleRate, int channels);
// FFmpeg encoder for one format of a tag.
const char* acmEncoderFor(const AcmFormatTag& tag, const AcmFormat& format);

// The WMA codecs this FFmpeg build has.
const std::vector<WmaCodec>& wmaCodecs();
// The codec, or the format of a codec, at a list position; null outside the lists.
const WmaCodec* wmaCodecAt(int codecIndex);
const WmaFormat* wmaFormatAt(int codecIndex, int formatIndex);

} // namespace AudioCatalog
