#include "components/speech/EspeakEngine.h"

#include <QLocale>

#include <espeak-ng/speak_lib.h>

namespace speech {

namespace {

// The voice to offer first: the one of the user's language and country, else of the language,
// else the synthesiser's default.
int preferredVoice(const QList<Voice>& voices)
{
    const QString full =
        QLocale::system().name().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString language = full.section(QLatin1Char('-'), 0, 0);
    for (const QString& wanted : {full, language, QStringLiteral("en-us"), QStringLiteral("en")})
        for (int i = 0; i < voices.size(); ++i)
            if (voices.at(i).language == wanted)
                return i;
    return 0;
}

} // namespace

EspeakEngine& EspeakEngine::instance()
{
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine()
{
    // Synthesis hands its samples to our callback and returns when the text is spoken; the
    // library must report a missing data folder instead of ending the process.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return;
    m_sampleRate = rate;
    espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) -> int {
        return onSynth(samples, count, events);
    });
    if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
        for (; *list; ++list) {
            const espeak_VOICE* v = *list;
            // `languages` is a priority byte followed by the language name.
            const char* language = v->languages && v->languages[0] ? v->languages + 1 : "";
            m_voices.append(Voice{QString::fromUtf8(v->name), QByteArray(v->identifier),
                                  QString::fromUtf8(language)});
        }
    }
    if (!m_voices.isEmpty())
        m_voices.move(preferredVoice(m_voices), 0);
}

int EspeakEngine::onSynth(short* samples, int count, void* events)
{
    EspeakEngine& self = instance();
    if (!self.m_block || self.m_stopped)
        return 1;
    QList<WordMark> words;
    for (auto* e = static_cast<espeak_EVENT*>(events); e && e->type != espeakEVENT_LIST_TERMINATED;
         ++e)
        // After some voice changes the library adds an empty word at position 0: not a word.
        if (e->type == espeakEVENT_WORD && e->text_position >= 1 && e->length >= 1)
            words.append(WordMark{e->text_position, e->length, e->audio_position});
    if (count <= 0 && words.isEmpty())
        return 0;
    if (!(*self.m_block)(samples, samples ? count : 0, words)) {
        self.m_stopped = true;
        return 1;
    }
    return 0;
}

bool EspeakEngine::synthesize(const QString& text, const SynthSettings& settings,
                              const Block& block, QString& error)
{
    std::lock_guard lock(m_mutex);
    if (!isReady()) {
        error = QStringLiteral("The speech synthesiser could not start (its data is missing).");
        return false;
    }
    const QByteArray voice = settings.voice.isEmpty() ? QByteArray("en") : settings.voice;
    if (espeak_SetVoiceByName(voice.constData()) != EE_OK) {
        error = QStringLiteral("The voice %1 cannot be loaded.").arg(QString::fromUtf8(voice));
        return false;
    }
    espeak_SetParameter(espeakRATE, settings.wordsPerMinute, 0);
    espeak_SetParameter(espeakVOLUME, settings.volume, 0);
    const QByteArray utf8 = text.toUtf8();
    m_block = &block;
    m_stopped = false;
    unsigned flags = espeakCHARS_UTF8;
    if (settings.markup)
        flags |= espeakSSML;
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                         POS_CHARACTER, 0, flags, nullptr, nullptr);
    m_block = nullptr;
    if (rc != EE_OK && !m_stopped) {
        error = QStringLiteral("The speech synthesiser failed (%1).").arg(int(rc));
        return false;
    }
    return true;
}

} // namespace speech
