#pragma once
// What the speech component offers and how its settings map onto the synthesiser: the audio
// formats by their usual speech names, the rate and volume scales, and word positions.

#include <QList>
#include <QString>

#include <cstdint>

namespace speech {

// One audio format the speech is delivered in (files and playing alike).
struct SpeechFormat {
    int32_t id = 0;
    QString name; // "SAFT22kHz16BitMono"
    int sampleRate = 0;
    int channels = 0;
    int bits = 0; // 8 (unsigned) or 16 (signed)
    int bytesPerFrame() const { return channels * bits / 8; }
};

// Every format offered, in order: 8 to 48 kHz, 8 and 16 bits, mono and stereo. The ids follow
// the usual speech stream numbering (22 is "SAFT22kHz16BitMono"), so stored ids keep meaning.
const QList<SpeechFormat>& speechFormats();
// The format of an id; nullptr when none has it.
const SpeechFormat* findSpeechFormat(int32_t id);
// The synthesiser's own format, the default.
constexpr int32_t kDefaultFormatId = 22;

// Rate -10 (slowest) .. 0 (normal) .. 10 (fastest) as words per minute: 175 x 3^(rate / 10),
// within what the synthesiser can speak (80 to 450).
int wordsPerMinute(int32_t rate);
// Volume 0 .. 100 (full); values outside are taken as the nearer end.
int synthVolume(int32_t volume);

// A word as the window selects it: UTF-16 position from 0 and length.
struct TextSpan {
    int32_t position = 0;
    int32_t length = 0;
    bool operator==(const TextSpan&) const = default;
};
// Turns the synthesiser's word positions (code points, counted from 1) and lengths (code points)
// into spans of the text, kept inside it.
class CodePointIndex {
public:
    explicit CodePointIndex(const QString& text);
    TextSpan span(int codePointFrom1, int codePoints) const;

private:
    QList<int32_t> m_starts; // UTF-16 offset of each code point, then of the end
};

} // namespace speech
