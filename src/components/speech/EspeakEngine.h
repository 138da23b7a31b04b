#pragma once
// The one speech synthesiser of the process. The library keeps its state in globals and is not
// thread-safe, so every component shares this object, which runs one synthesis at a time.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

namespace speech {

struct Voice {
    QString name;          // shown to the user: "English (America)"
    QByteArray identifier; // what the synthesiser loads: "gmw/en-US"
    QString language;      // "en-us"
};

// A word the synthesiser reached: where in the text (code points from 1) and when (ms from the
// start of the speech).
struct WordMark {
    int textPosition = 0;
    int length = 0;
    int audioMs = 0;
};

struct SynthSettings {
    QByteArray voice; // identifier; empty = the default voice
    int wordsPerMinute = 175;
    int volume = 100;
    bool markup = false; // the text holds speech mark-up
};

class EspeakEngine {
public:
    // The engine, started on first use.
    static EspeakEngine& instance();

    bool isReady() const { return m_sampleRate > 0; }
    // Mono signed 16-bit samples at this rate.
    int sampleRate() const { return m_sampleRate; }
    // The voices, the one of the user's language first (else the default English one), then the
    // synthesiser's order.
    const QList<Voice>& voices() const { return m_voices; }

    // Receives each stretch of samples with the words that start in it; false stops the speech.
    using Block =
        std::function<bool(const int16_t* samples, int count, const QList<WordMark>& words)>;
    // Speaks `text` into `block`, waiting while another synthesis runs. False with the reason
    // when the synthesiser refused; a stop asked by `block` is no failure.
    bool synthesize(const QString& text, const SynthSettings& settings, const Block& block,
                    QString& error);

private:
    EspeakEngine();
    static int onSynth(short* samples, int count, void* events);

    std::mutex m_mutex; // one synthesis at a time
    int m_sampleRate = 0;
    QList<Voice> m_voices;
    const Block* m_block = nullptr; // the running synthesis's receiver
    bool m_stopped = false;
};

} // namespace speech
