#pragma once
// Plays one audio file on the desktop's sound server. The file is decoded on a worker thread by
// the audio engine into a bounded buffer, which the sound output pulls from on the UI thread. The
// position is what the output has played, not what was decoded; the graphs are handed blocks of
// the samples being played (AudioData). Every end of playback, a stop included, is followed by
// PlayEnded.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class AudioSource;
class QTimer;
class WorkerJob;

class cPlayer : public QObject {
    Q_OBJECT
public:
    // Results of Play and OpenInfo.
    enum : int32_t {
        plOK = 0,
        plCannotOpenFile = 1, // missing, unreadable or no audio that can be decoded
        plNoSoundOutput = 2,  // the sound server or device cannot be opened
    };

    explicit cPlayer(QObject* parent = nullptr);
    ~cPlayer() override;

    // Starts playing the file from its beginning on output device `device` (-1: the desktop's
    // default). 0 when playback has started, else an error code for ShowError.
    int32_t Play(const QString& path, int32_t device);
    // Reports the error of a failed Play or OpenInfo (the Error signal carries the text).
    void ShowError(int32_t code);
    // The text ShowError reports for a code, with the reason of the last failure.
    QString ErrorText(int32_t code) const;
    // Ends playback at once (IsPlaying is false on return); PlayEnded follows.
    void Stop();
    void Pause();
    void Resume();
    // True from a successful Play until playback ends or is stopped, paused time included.
    bool IsPlaying() const { return m_playing; }
    bool IsPaused() const { return m_paused; }
    // Seconds: the length of the file last played or opened, and the position played.
    double Duration() const { return m_duration; }
    double Position() const;
    // Goes on playing from that second (paused playback stays paused).
    void Seek(int32_t seconds);
    // "H:MM:SS".
    static QString FormatSeconds(int32_t seconds);
    // Opens the file for its information only. 0 when it could be read.
    int32_t OpenInfo(const QString& path);
    int32_t SampleRate() const { return m_sampleRate; }
    int16_t Channels() const { return m_channels; }
    int32_t BitsPerSample() const { return m_bitsPerSample; }
    // The samples being played now, for cAudioGraph::FeedData; 0 when nothing plays.
    int32_t AudioData();
    // Stops and releases the output, without PlayEnded.
    void Close();

signals:
    void PlayEnded();
    // ShowError's report.
    void Error(const QString& text);
    // The first samples of a playback were handed to the sound output.
    void SamplesHandedOut();

private:
    struct Output;
    bool startOutput(std::shared_ptr<AudioSource> source, double startSecond, QString& error);
    void stopOutput();
    int64_t playedFrames() const;
    void onOutputState();
    void feedOutput();
    void checkEnd();
    void endPlayback();

    std::unique_ptr<Output> m_out;
    WorkerJob* m_job = nullptr;
    QTimer* m_endCheck = nullptr;
    QTimer* m_feed = nullptr;
    QString m_path;
    int32_t m_device = -1;
    bool m_playing = false;
    bool m_paused = false;
    double m_duration = 0;
    int32_t m_sampleRate = 0;
    int16_t m_channels = 0;
    int32_t m_bitsPerSample = 0;
    QString m_lastError;
    // The length last measured and the file it was measured on (path, size and time written), so
    // that playing the row just shown does not walk the file a second time.
    QString m_measuredFile;
    double m_measuredSeconds = 0;
    double measuredLength(const QString& path);
};
