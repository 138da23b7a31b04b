/*
 * Speaks text to an audio output with word-by-word highlighting, or into a WAVE file, running the
 * synthesiser on a WorkerJob. For speech, Speak opens a sink and starts a job that converts the
 * synthesiser's samples to the chosen format and posts bytes and word marks to receive. receive
 * queues them in the sink, and a 20 ms timer drives follow. follow raises WordPosition as the sink
 * reports frames played and ends the speech once all is heard. SpeakToFile runs writeSpeechFile on
 * the same job, and onJobFinished tells the two apart by m_toFile. m_speech counts speeches, so
 * follow notices when a handler ended the current one.
 */
#include "components/speech/cWaveTTS.h"

#include "components/audio/AudioPipeline.h"
#include "components/audio/FfmpegEncoder.h"
#include "platform/AtomicFile.h"

#include <utility>

extern "C" {
#include <libavutil/channel_layout.h>
}

using speech::EspeakEngine;
using speech::SpeechFormat;
using Outcome = WorkerJob::Outcome;
using End = WorkerJob::End;

namespace {

// Gathers the resampled speech as interleaved bytes for the sink.
class PcmCollector : public AudioEncoder {
public:
    explicit PcmCollector(const SpeechFormat& format) : m_bytesPerFrame(format.bytesPerFrame())
    {
        // The spec tells the pipeline which rate, channel count and interleaved sample format to
        // produce; this object only gathers the result.
        m_spec = PcmSpec{format.sampleRate, format.channels,
                         format.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, 0};
    }
    bool prepare(const SourceFormat&, QString&) override { return true; }
    bool open(const QString&, const AudioTags&, QString&) override { return true; }
    bool write(const uint8_t* const* data, int samples, QString&) override
    {
        // samples counts frames, and with interleaved output they all sit in data[0], so samples ×
        // bytes per frame is the byte count.
        m_bytes.append(reinterpret_cast<const char*>(data[0]),
                       qsizetype(samples) * m_bytesPerFrame);
        return true;
    }
    bool finish(QString&) override { return true; }
    // Hands over what was gathered and leaves the collector empty, so each delivery carries only
    // new bytes.
    QByteArray take() { return std::exchange(m_bytes, QByteArray()); }

private:
    int m_bytesPerFrame;
    QByteArray m_bytes;
};

// Feeds the synthesiser's mono 16-bit samples to a pipeline.
bool feedSpeech(AudioPipeline& pipeline, const int16_t* samples, int count, QString& error)
{
    // The synthesiser may report words with no samples; nothing is fed then.
    if (count <= 0)
        return true;
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples)};
    // The samples are declared as one mono 16-bit plane at the engine's own rate, and the pipeline
    // brings them to the output format.
    return pipeline.feed(planes, AV_SAMPLE_FMT_S16, EspeakEngine::instance().sampleRate(), mono,
                         count, error);
}

// Speaks `text` into a WAV file of `format` at `path`, replacing it only when complete.
Outcome writeSpeechFile(const QString& text, const QString& path,
                        const speech::SynthSettings& settings, const SpeechFormat& format,
                        const WorkerJob::Context& job)
{
    EspeakEngine& engine = EspeakEngine::instance();
    if (!engine.isReady())
        return Outcome{End::Error, cWaveTTS::stfSpeechFailed,
                       QStringLiteral("The speech synthesiser could not start.")};
    // The encoder writes to the temporary path, and only commit at the end replaces the file at
    // path.
    platform::AtomicFile output(path);
    if (Result<> opened = output.open(); !opened)
        return Outcome{End::Error, cWaveTTS::stfWriteFailed, opened.failure().text};
    // Declared after the file, so it closes its handle before the file is dropped.
    FfmpegEncoder encoder(format.bits == 8 ? "pcm_u8" : "pcm_s16le", "wav", format.sampleRate,
                          format.channels, 0);
    QString error;
    if (!encoder.prepare(SourceFormat{engine.sampleRate(), 1, 16}, error) ||
        !encoder.open(output.tempPath(), AudioTags(), error))
        return Outcome{End::Error, cWaveTTS::stfWriteFailed, error};
    AudioPipeline pipeline(encoder);
    bool written = true;
    QString speechError;
    // A false from the callback stops the synthesis; an aborted job and a failed feed both return
    // it.
    const bool spoken = engine.synthesize(
        text, settings,
        [&](const int16_t* samples, int count, const QList<speech::WordMark>&) {
            if (job.aborted())
                return false;
            written = feedSpeech(pipeline, samples, count, error);
            return written;
        },
        speechError);
    if (!spoken)
        return Outcome{End::Error, cWaveTTS::stfSpeechFailed, speechError};
    // The synthesiser ends a stopped speech as if complete: a stopped file is not kept.
    if (job.aborted())
        return Outcome{End::Aborted, cWaveTTS::stfSpeechFailed, QString()};
    // The pipeline and the encoder are flushed only when every feed succeeded.
    if (written)
        written = pipeline.finish(error) && encoder.finish(error);
    // A failed feed stops the synthesis without making synthesize fail, so it is reported here as
    // a write failure.
    if (!written)
        return Outcome{End::Error, cWaveTTS::stfWriteFailed, error};
    if (Result<> committed = output.commit(); !committed)
        return Outcome{End::Error, cWaveTTS::stfWriteFailed, committed.failure().text};
    return Outcome{End::Done, cWaveTTS::stfDone, QString()};
}

} // namespace

// This constructor plays through the system's outputs; the other one takes any SpeechOutputs.
cWaveTTS::cWaveTTS(QObject* parent) : cWaveTTS(speech::systemSpeechOutputs(), parent) {}

cWaveTTS::cWaveTTS(std::unique_ptr<speech::SpeechOutputs> outputs, QObject* parent)
    : QObject(parent), m_outputs(std::move(outputs))
{
    // Every 20 ms follow compares the sink's played frames with the queued word marks.
    m_clock.setInterval(20);
    connect(&m_clock, &QTimer::timeout, this, &cWaveTTS::follow);
    connect(&m_job, &WorkerJob::finished, this, &cWaveTTS::onJobFinished);
}

cWaveTTS::~cWaveTTS()
{
    Close();
}

int32_t cWaveTTS::VoiceCount() const
{
    return int32_t(EspeakEngine::instance().voices().size());
}

QString cWaveTTS::VoiceName(int32_t n) const
{
    const QList<speech::Voice>& voices = EspeakEngine::instance().voices();
    // Voices are numbered from 1; any other n gives an empty name.
    return n >= 1 && n <= voices.size() ? voices.at(n - 1).name : QString();
}

int32_t cWaveTTS::AudioOutputCount() const
{
    return int32_t(m_outputs->names().size());
}

QString cWaveTTS::AudioOutputName(int32_t n) const
{
    const QStringList names = m_outputs->names();
    // Outputs are numbered from 1 here as well, with an empty name out of range.
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}

void cWaveTTS::Init()
{
    // Raises one FormatFound per entry of the format table, in table order.
    for (const SpeechFormat& f : speech::speechFormats())
        emit FormatFound(f.name, f.id);
}

bool cWaveTTS::AudioFormat(int32_t id)
{
    // An unknown id is refused, and the current format is kept.
    if (!speech::findSpeechFormat(id))
        return false;
    m_format = id;
    return true;
}

speech::SynthSettings cWaveTTS::settings() const
{
    const QList<speech::Voice>& voices = EspeakEngine::instance().voices();
    speech::SynthSettings s;
    if (!voices.isEmpty())
        s.voice = voices.at(m_voice >= 0 && m_voice < voices.size() ? m_voice : 0).identifier;
    s.wordsPerMinute = speech::wordsPerMinute(m_rate);
    s.volume = speech::synthVolume(m_volume);
    s.markup = (m_mode & SpeakModeXml) != 0;
    return s;
}

const SpeechFormat& cWaveTTS::format() const
{
    const SpeechFormat* f = speech::findSpeechFormat(m_format);
    // Id 22 is in the table, so the fallback always finds a format.
    return f ? *f : *speech::findSpeechFormat(speech::kDefaultFormatId);
}

void cWaveTTS::Speak(const QString& text)
{
    if (m_closed)
        return;
    endSpeech(true); // a new text replaces the speech in progress
    if (m_toFile) {  // asked while a file is made: refused
        queueSpeakDone();
        return;
    }
    const SpeechFormat fmt = format();
    m_sink = m_outputs->createSink(m_output);
    // When the output cannot be made or cannot play the format, SpeakDone is still queued although
    // nothing was spoken.
    if (!m_sink || !m_sink->open(fmt)) {
        m_sink.reset();
        queueSpeakDone();
        return;
    }
    m_busy = true;
    m_bytesPerFrame = fmt.bytesPerFrame();
    // -1 matches no frame count, so the first follow restarts the stall clock.
    m_lastPlayed = -1;
    m_stalled.start();
    const speech::SynthSettings s = settings();
    // The job captures copies of the text, settings and format, so later changes on this object do
    // not reach a running speech.
    m_job.start([this, text, s, fmt](const WorkerJob::Context& job) {
        const speech::CodePointIndex positions(text);
        PcmCollector pcm(fmt);
        AudioPipeline pipeline(pcm);
        QString error;
        bool fed = true;
        auto deliver = [&](const QList<HeardWord>& words) {
            const QByteArray bytes = pcm.take();
            // Empty deliveries are skipped, so not every callback posts.
            if (!bytes.isEmpty() || !words.isEmpty())
                job.post([this, bytes, words] { receive(bytes, words); });
        };
        const bool spoken = EspeakEngine::instance().synthesize(
            text, s,
            [&](const int16_t* samples, int count, const QList<speech::WordMark>& marks) {
                if (job.aborted())
                    return false;
                QList<HeardWord> words;
                // Word times in milliseconds become frames at the output rate: 1500 ms at 22050 Hz
                // is frame 33075.
                for (const speech::WordMark& m : marks)
                    words.append(HeardWord{qint64(m.audioMs) * fmt.sampleRate / 1000,
                                           positions.span(m.textPosition, m.length)});
                fed = feedSpeech(pipeline, samples, count, error);
                deliver(words);
                return fed;
            },
            error);
        if (spoken && fed && pipeline.finish(error)) {
            // A last delivery carries what pipeline.finish flushed into the collector.
            deliver({});
            return Outcome{End::Done, 0, QString()};
        }
        return Outcome{End::Error, 1, error};
    });
    m_clock.start();
}

void cWaveTTS::receive(const QByteArray& pcm, const QList<HeardWord>& words)
{
    // Reports that arrive after the speech has ended are ignored.
    if (!m_busy || !m_sink)
        return;
    if (!pcm.isEmpty()) {
        m_sink->write(pcm);
        // m_framesQueued counts the frames given to the sink; follow compares played frames
        // against it to know that everything was heard.
        m_framesQueued += pcm.size() / m_bytesPerFrame;
    }
    m_words.insert(m_words.end(), words.begin(), words.end());
}

void cWaveTTS::onJobFinished(const WorkerJob::Outcome& outcome)
{
    // A file job is recognised by m_toFile, which is cleared here so that another file may start.
    if (std::exchange(m_toFile, false)) {
        // A failed file job that carries stfDone as its code is reported as stfSpeechFailed
        // instead.
        if (outcome.end == End::Done)
            emit FileDone(stfDone);
        else
            emit FileDone(outcome.code != stfDone ? outcome.code : int32_t(stfSpeechFailed));
        return;
    }
    if (!m_busy)
        return;
    if (outcome.end == End::Done) {
        // The synthesis has ended, but the sink may still be playing; follow decides whether
        // everything was heard.
        m_synthDone = true;
        follow();
    } else {
        // A failed synthesis ends the speech at once, still with SpeakDone.
        endSpeech(true);
    }
}

void cWaveTTS::follow()
{
    if (!m_busy || !m_sink)
        return;
    const qint64 played = m_sink->playedFrames();
    // Once synthesis is done and every queued frame has played, all words still waiting are raised
    // in order.
    const bool heardAll = m_synthDone && played >= m_framesQueued;
    // endSpeech increments the counter, so comparing it after each emit shows whether a
    // WordPosition handler called Stop or Speak.
    const quint64 speech = m_speech;
    while (!m_words.empty() && (heardAll || m_words.front().frame <= played)) {
        const speech::TextSpan span = m_words.front().span;
        m_words.pop_front();
        emit WordPosition(span.position, span.length);
        if (m_speech != speech)
            return; // a handler stopped or replaced the speech
    }
    // An output that stops playing before the end (a suspended device) must not keep the
    // component busy for ever.
    if (played != m_lastPlayed || !m_synthDone) {
        // The stall clock restarts whenever playback moves or synthesis is still running, so only
        // a frozen count after the last samples can expire it.
        m_lastPlayed = played;
        m_stalled.restart();
    }
    if (heardAll || m_sink->failed() || m_stalled.hasExpired(kStallMs))
        endSpeech(true);
}

void cWaveTTS::endSpeech(bool raiseDone)
{
    // A running file job is left alone, so Stop or a new Speak never cancels a file being written.
    if (!m_toFile)
        m_job.stop(); // waits for the synthesis; none of its reports follow
    m_clock.stop();
    if (m_sink)
        m_sink->close();
    m_sink.reset();
    m_words.clear();
    m_framesQueued = 0;
    m_synthDone = false;
    ++m_speech;
    // SpeakDone comes only for a speech that was running, so repeated Stop calls raise it once.
    const bool wasBusy = std::exchange(m_busy, false);
    if (wasBusy && raiseDone)
        queueSpeakDone();
}

void cWaveTTS::queueSpeakDone()
{
    // Raised from the event loop, as every event of a speech, never inside the call that ends it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the event runs, so events queued before Close are dropped.
            if (!m_closed)
                emit SpeakDone();
        },
        Qt::QueuedConnection);
}

void cWaveTTS::Stop()
{
    endSpeech(true);
}

void cWaveTTS::SpeakToFile(const QString& text, const QString& path)
{
    if (m_closed)
        return;
    if (m_toFile) { // one file at a time
        queueFileDone(stfSpeechFailed);
        return;
    }
    // Any speech in progress ends with SpeakDone before the file job takes the worker.
    endSpeech(true);
    const SpeechFormat fmt = format();
    const speech::SynthSettings s = settings();
    // Set before start so that onJobFinished treats this job's outcome as a file; it is reset if
    // the job cannot start.
    m_toFile = true;
    if (!m_job.start([=](const WorkerJob::Context& job) {
            return writeSpeechFile(text, path, s, fmt, job);
        })) {
        m_toFile = false;
        queueFileDone(stfSpeechFailed);
    }
}

void cWaveTTS::queueFileDone(int32_t result)
{
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (!m_closed)
                emit FileDone(result);
        },
        Qt::QueuedConnection);
}

void cWaveTTS::Close()
{
    // Set first, so every event already queued is dropped when it runs.
    m_closed = true;
    if (std::exchange(m_toFile, false))
        m_job.stop(); // the file is not written, and no FileDone follows
    // A speech cut off by Close raises no SpeakDone.
    endSpeech(false);
}
