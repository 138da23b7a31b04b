#pragma once
// The speech component: speaks a text aloud on a chosen audio output, raising an event for each
// word as it is heard, or speaks it into a WAV file. Voices come from the synthesiser; the audio
// is made at its own rate and resampled to the chosen format.

#include "components/audio/WorkerJob.h"
#include "components/speech/EspeakEngine.h"
#include "components/speech/SpeechFormats.h"
#include "components/speech/SpeechSink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>

class cWaveTTS : public QObject {
    Q_OBJECT
public:
    // A speech whose output has played nothing for this long after the last of it was handed
    // over ends as if played.
    static constexpr qint64 kStallMs = 2000;

    // SpeakMode bit: the text holds speech mark-up. Whatever the mode, Speak returns at once and
    // a text handed over while speaking replaces the speech in progress.
    static constexpr int32_t SpeakModeXml = 8;

    // Results of SpeakToFile, in FileDone.
    enum SpeakToFileResult : int32_t {
        stfDone = 0,
        stfSpeechFailed = 1, // the synthesiser refused (no data, voice not loadable)
        stfWriteFailed = 2,  // the file could not be written; nothing is left at the path
    };

    // On the system's audio outputs.
    explicit cWaveTTS(QObject* parent = nullptr);
    // On the given outputs (tests give scripted ones).
    explicit cWaveTTS(std::unique_ptr<speech::SpeechOutputs> outputs, QObject* parent = nullptr);
    ~cWaveTTS() override;

    int32_t VoiceCount() const;
    QString VoiceName(int32_t n) const; // n from 1; "" outside
    int32_t AudioOutputCount() const;
    QString AudioOutputName(int32_t n) const; // n from 1; "" outside

    // Raises FormatFound for every format offered before it returns.
    void Init();
    // True from Speak until its SpeakDone.
    bool IsBusy() const { return m_busy; }

    // Settings of the next speech. Positions are 0-based; one outside the list means the default
    // output, or the first voice.
    int32_t AudioOutput() const { return m_output; }
    void AudioOutput(int32_t position) { m_output = position; }
    int32_t Voice() const { return m_voice; }
    void Voice(int32_t position) { m_voice = position; }
    // -10 (slowest) .. 10 (fastest), 0 normal.
    int32_t Rate() const { return m_rate; }
    void Rate(int32_t rate) { m_rate = rate; }
    // 0 .. 100 (full).
    int32_t Volume() const { return m_volume; }
    void Volume(int32_t volume) { m_volume = volume; }
    int32_t SpeakMode() const { return m_mode; }
    void SpeakMode(int32_t mode) { m_mode = mode; }
    int32_t AudioFormat() const { return m_format; }
    // False, and the format stays as it was, for an id FormatFound never reported.
    bool AudioFormat(int32_t id);

    // Starts speaking and returns at once: WordPosition for each word as it is heard, then
    // SpeakDone. Every speech ends with exactly one SpeakDone, also when it cannot be played,
    // when Stop ends it or when a new Speak replaces it.
    void Speak(const QString& text);
    // Starts speaking into a WAV file of the chosen format and returns at once; FileDone follows
    // with the result (stfSpeechFailed at once while another file is being made). The file
    // replaces `path` in one step; a failure leaves the old file, or none, at `path`. Ends a
    // speech in progress first; Speak is refused until the file is complete.
    void SpeakToFile(const QString& text, const QString& path);
    // Ends the speech in progress at once; its SpeakDone follows.
    void Stop();
    // Ends everything without further events; the component's last call.
    void Close();

signals:
    void FormatFound(const QString& name, int32_t id);
    // The word now heard: its 0-based position in the spoken text and its length, in the text's
    // characters (UTF-16 units, as the text box counts them).
    void WordPosition(int32_t position, int32_t length);
    void SpeakDone();
    // The end of SpeakToFile, with one of SpeakToFileResult.
    void FileDone(int32_t result);

private:
    struct HeardWord {
        qint64 frame = 0; // when it starts, in frames of the chosen format
        speech::TextSpan span;
    };
    speech::SynthSettings settings() const;
    const speech::SpeechFormat& format() const;
    void receive(const QByteArray& pcm, const QList<HeardWord>& words);
    void onJobFinished(const WorkerJob::Outcome& outcome);
    void follow();
    // Ends the speech in progress: sink closed, words dropped, SpeakDone queued (or not).
    void endSpeech(bool raiseDone);
    void queueSpeakDone();
    void queueFileDone(int32_t result);

    std::unique_ptr<speech::SpeechOutputs> m_outputs;
    WorkerJob m_job;
    QTimer m_clock; // follows the sink while speaking
    std::unique_ptr<speech::SpeechSink> m_sink;
    std::deque<HeardWord> m_words;
    qint64 m_framesQueued = 0;
    int m_bytesPerFrame = 2; // of the format being played
    qint64 m_lastPlayed = -1;
    QElapsedTimer m_stalled; // since the output last played a frame, once all is synthesised
    bool m_synthDone = false;
    bool m_busy = false;
    bool m_closed = false;
    bool m_toFile = false; // a SpeakToFile job runs
    quint64 m_speech = 0;  // counts speeches, so a handler's Stop or Speak is noticed

    int32_t m_output = -1;
    int32_t m_voice = 0;
    int32_t m_rate = 0;
    int32_t m_volume = 100;
    int32_t m_mode = 0;
    int32_t m_format = speech::kDefaultFormatId;
};
