/*
 * Builds the WAV format-tag list and the WMA codec list once each, keeping only entries whose
 * FFmpeg encoder is present, and returns them as function-local statics. Lookups by name or list
 * position return pointers into those vectors, which stay valid for the rest of the program. No
 * call order is needed: the first call to either list builds it.
 */
#include "components/audio/AudioCatalog.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Any count other than 1 reads "Stereo"; this file only passes 1 or 2.
QString channelsText(int channels)
{
    return channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
}

// sampleFormat(44100, 16, 2) gives "44100 Hz, 16 Bit, Stereo" with bitRate left at 0.
AcmFormat sampleFormat(int rate, int bits, int channels)
{
    AcmFormat f;
    f.sName = QStringLiteral("%1 Hz, %2 Bit, %3").arg(rate).arg(bits).arg(channelsText(channels));
    f.sampleRate = rate;
    f.channels = channels;
    f.bitsPerSample = bits;
    return f;
}

// bitRateFormat(44100, 2, 128) gives "44100 Hz, Stereo, 128 kbit/s" with bitRate 128000 and
// bitsPerSample left at 0.
AcmFormat bitRateFormat(int rate, int channels, int kbps)
{
    AcmFormat f;
    f.sName =
        QStringLiteral("%1 Hz, %2, %3 kbit/s").arg(rate).arg(channelsText(channels)).arg(kbps);
    f.sampleRate = rate;
    f.channels = channels;
    f.bitRate = kbps * 1000;
    return f;
}

bool hasEncoder(const char* name)
{
    return avcodec_find_encoder_by_name(name) != nullptr;
}

// The counts of formats built are: PCM 8 rates × 3 depths × 2 channel counts = 48, float 16, each
// of the four ADPCM and law tags 8, GSM 1, and MPEG Layer-3 6×2×14 + 3×2×14 = 252.
std::vector<AcmFormatTag> buildAcmTags()
{
    const int pcmRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
    const int adpcmRates[] = {8000, 11025, 22050, 44100};
    std::vector<AcmFormatTag> tags;

    // The tag's encoder is only the 16-bit default; acmEncoderFor picks the PCM encoder by each
    // format's depth.
    AcmFormatTag pcm{QStringLiteral("PCM"), 0x0001, "pcm_s16le", {}};
    for (int rate : pcmRates)
        for (int bits : {8, 16, 24})
            for (int ch : {1, 2})
                pcm.formats.push_back(sampleFormat(rate, bits, ch));
    tags.push_back(pcm);

    AcmFormatTag flt{QStringLiteral("IEEE Float"), 0x0003, "pcm_f32le", {}};
    for (int rate : pcmRates)
        for (int ch : {1, 2})
            flt.formats.push_back(sampleFormat(rate, 32, ch));
    tags.push_back(flt);

    const struct {
        const char* name;
        int tag;
        const char* encoder;
        int bits;
    } fourOrEightBit[] = {
        {"MS ADPCM", 0x0002, "adpcm_ms", 4},
        {"IMA ADPCM", 0x0011, "adpcm_ima_wav", 4},
        {"A-Law", 0x0006, "pcm_alaw", 8},
        {"u-Law", 0x0007, "pcm_mulaw", 8},
    };
    for (const auto& k : fourOrEightBit) {
        AcmFormatTag t{QString::fromLatin1(k.name), k.tag, k.encoder, {}};
        for (int rate : adpcmRates)
            for (int ch : {1, 2})
                t.formats.push_back(sampleFormat(rate, k.bits, ch));
        tags.push_back(t);
    }

    AcmFormatTag gsm{QStringLiteral("GSM 6.10"), 0x0031, "libgsm_ms", {}};
    gsm.formats.push_back(bitRateFormat(8000, 1, 13));
    tags.push_back(gsm);

    // MPEG-2/2.5 rates take 8..160 kbit/s, MPEG-1 rates 32..320 kbit/s.
    AcmFormatTag mp3{QStringLiteral("MPEG Layer-3"), 0x0055, "libmp3lame", {}};
    for (int rate : {8000, 11025, 12000, 16000, 22050, 24000})
        for (int ch : {1, 2})
            for (int kbps : {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160})
                mp3.formats.push_back(bitRateFormat(rate, ch, kbps));
    for (int rate : {32000, 44100, 48000})
        for (int ch : {1, 2})
            for (int kbps : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
                mp3.formats.push_back(bitRateFormat(rate, ch, kbps));
    tags.push_back(mp3);

    // The PCM tag spans 8, 16 and 24 bits, so it needs all three encoders. Tags are moved out in
    // catalogue order, and a missing encoder drops its whole tag.
    std::vector<AcmFormatTag> present;
    for (auto& t : tags) {
        bool ok = t.waveFormatTag == 0x0001
                      ? hasEncoder("pcm_u8") && hasEncoder("pcm_s16le") && hasEncoder("pcm_s24le")
                      : hasEncoder(t.encoder);
        if (ok)
            present.push_back(std::move(t));
    }
    return present;
}

// Both codecs share one format list, so a format position means the same format under either
// codec.
std::vector<WmaCodec> buildWmaCodecs()
{
    // Each row is a format both wmav1 and wmav2 encode (at most 48 kHz, 2 channels and at least
    // 24 kbit/s), from the highest rate down.
    const struct {
        int kbps;
        int rate;
        int channels;
    } rows[] = {
        {192, 48000, 2}, {192, 44100, 2}, {160, 44100, 2}, {128, 48000, 2},
        {128, 44100, 2}, {96, 44100, 2},  {80, 44100, 2},  {64, 44100, 2},
        {48, 44100, 2},  {48, 32000, 2},  {40, 32000, 2},  {32, 22050, 2},
        {32, 32000, 1},  {32, 22050, 1},  {24, 22050, 1},  {24, 16000, 1},
    };
    std::vector<WmaFormat> formats;
    for (const auto& r : rows) {
        WmaFormat f;
        // The integer division shows 44100 as "44 kHz" and 22050 as "22 kHz".
        f.sName = QStringLiteral("%1 kbps, %2 kHz, %3")
                      .arg(r.kbps)
                      .arg(r.rate / 1000)
                      .arg(r.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
        f.bitRate = r.kbps * 1000;
        f.sampleRate = r.rate;
        f.channels = r.channels;
        formats.push_back(f);
    }
    std::vector<WmaCodec> codecs;
    // WMA Version 2 comes first when present; without it, Version 1 takes position 0.
    if (hasEncoder("wmav2"))
        codecs.push_back({QStringLiteral("WMA Version 2"), "wmav2", formats});
    if (hasEncoder("wmav1"))
        codecs.push_back({QStringLiteral("WMA Version 1"), "wmav1", formats});
    return codecs;
}

} // namespace

namespace AudioCatalog {

const std::vector<AcmFormatTag>& acmFormatTags()
{
    // It is built on the first call; C++ makes that initialisation run once, even across threads.
    static const std::vector<AcmFormatTag> tags = buildAcmTags();
    return tags;
}

const AcmFormatTag* findAcmFormatTag(const QString& name)
{
    for (const auto& t : acmFormatTags())
        if (t.sName == name)
            return &t;
    return nullptr;
}

const AcmFormat* findAcmFormat(const AcmFormatTag& tag, const QString& name)
{
    for (const auto& f : tag.formats)
        if (f.sName == name)
            return &f;
    return nullptr;
}

// PCM and float tags always fit. Other tags need a format with exactly the source's rate and
// channels: for a 44100 Hz stereo source the ADPCM tags fit, while GSM, with only 8000 Hz mono,
// does not.
QStringList acmTagsForSource(int sampleRate, int channels)
{
    QStringList names;
    for (const auto& t : acmFormatTags()) {
        bool fits = t.waveFormatTag == 0x0001 || t.waveFormatTag == 0x0003;
        for (const auto& f : t.formats)
            fits = fits || (f.sampleRate == sampleRate && f.channels == channels);
        if (fits)
            names << t.sName;
    }
    return names;
}

const char* acmEncoderFor(const AcmFormatTag& tag, const AcmFormat& format)
{
    // For PCM, 8 bits maps to the unsigned encoder, 24 bits to the 24-bit one, and any other depth
    // to 16-bit; every other tag ignores the format.
    if (tag.waveFormatTag == 0x0001) {
        switch (format.bitsPerSample) {
        case 8:
            return "pcm_u8";
        case 24:
            return "pcm_s24le";
        default:
            return "pcm_s16le";
        }
    }
    return tag.encoder;
}

const std::vector<WmaCodec>& wmaCodecs()
{
    static const std::vector<WmaCodec> codecs = buildWmaCodecs();
    return codecs;
}

const WmaCodec* wmaCodecAt(int codecIndex)
{
    const auto& codecs = wmaCodecs();
    // Negative positions are rejected before the cast to size_t, so they cannot wrap to a large
    // index.
    if (codecIndex < 0 || size_t(codecIndex) >= codecs.size())
        return nullptr;
    return &codecs[size_t(codecIndex)];
}

const WmaFormat* wmaFormatAt(int codecIndex, int formatIndex)
{
    const WmaCodec* codec = wmaCodecAt(codecIndex);
    if (!codec || formatIndex < 0 || size_t(formatIndex) >= codec->formats.size())
        return nullptr;
    return &codec->formats[size_t(formatIndex)];
}

} // namespace AudioCatalog
