/*
 * Builds the fixed table of speech audio formats and maps the component's rate and volume scales
 * onto the synthesiser's. It also turns the synthesiser's code-point word positions into UTF-16
 * spans of the text.
 */
#include "components/speech/SpeechFormats.h"

#include <algorithm>
#include <cmath>

namespace speech {

const QList<SpeechFormat>& speechFormats()
{
    // Built once, on the first call, as 36 formats with ids 4 to 39. Rate is the outer loop, then
    // bits, then channels, so each rate takes four consecutive ids. 22050 Hz is the fifth rate, so
    // 8-bit mono gets 4 + 4 × 4 = 20 and 16-bit mono gets 22.
    static const QList<SpeechFormat> formats = [] {
        struct Rate {
            int hz;
            const char* label;
        };
        const Rate rates[] = {{8000, "8"},   {11025, "11"}, {12000, "12"},
                              {16000, "16"}, {22050, "22"}, {24000, "24"},
                              {32000, "32"}, {44100, "44"}, {48000, "48"}};
        QList<SpeechFormat> list;
        int32_t id = 4; // ids below 4 name no PCM format in the usual numbering
        for (const Rate& r : rates)
            for (int bits : {8, 16})
                for (int channels : {1, 2}) {
                    const QString name =
                        QStringLiteral("SAFT%1kHz%2Bit%3")
                            .arg(QLatin1String(r.label))
                            .arg(bits)
                            .arg(channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
                    list.append(SpeechFormat{id++, name, r.hz, channels, bits});
                }
        return list;
    }();
    return formats;
}

const SpeechFormat* findSpeechFormat(int32_t id)
{
    for (const SpeechFormat& f : speechFormats())
        if (f.id == id)
            return &f;
    return nullptr;
}

int wordsPerMinute(int32_t rate)
{
    // The rate is clamped to ±100 before the power. Rate 5 gives 175 × 3^0.5 ≈ 303; rate 10 gives
    // 525, held to 450; rate -10 gives about 58, raised to 80.
    const double wpm = 175.0 * std::pow(3.0, double(std::clamp(rate, -100, 100)) / 10.0);
    return std::clamp(int(std::lround(wpm)), 80, 450);
}

int synthVolume(int32_t volume)
{
    return std::clamp(volume, 0, 100);
}

CodePointIndex::CodePointIndex(const QString& text)
{
    m_starts.reserve(text.size() + 1);
    for (int32_t i = 0; i < text.size(); ++i) {
        m_starts.append(i);
        // A surrogate pair is one code point: for "a", an emoji, "b" the starts are 0, 1 and 3,
        // and the end is 4.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    m_starts.append(int32_t(text.size()));
}

TextSpan CodePointIndex::span(int codePointFrom1, int codePoints) const
{
    const int32_t count = int32_t(m_starts.size()) - 1;
    // Both ends are clamped into the text. On that text span(2, 1) gives {1, 2}, and a position
    // past the end gives an empty span at offset 4.
    const int32_t first = std::clamp(codePointFrom1 - 1, 0, count);
    const int32_t last = std::clamp(first + std::max(codePoints, 0), first, count);
    return TextSpan{m_starts.at(first), m_starts.at(last) - m_starts.at(first)};
}

} // namespace speech
