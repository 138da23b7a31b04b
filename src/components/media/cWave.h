#pragma once
// The WAVE recorder and player the recorder window hosts: records a sound input into a PCM WAVE
// file through QAudioSource, with pause, resume and a level meter from the samples, and plays a
// PCM WAVE file through QAudioSink on the default output. Calls return an error code (0 is
// success, ErrorText gives the text); the events come on the UI thread, after the call that
// caused them has returned.

#include "components/media/cWaveRiff.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

class QAudioSink;
class QAudioSource;
class QIODevice;
class QTimer;

struct WaveDeviceCaps {
    QString szPname;   // the device's description
    QString sDeviceId; // the sound system's own name of the device
    int32_t vDriverVersion = 0;
    // The standard formats the device takes, one bit each: 11025, 22050 and 44100 Hz (bits 0-3,
    // 4-7, 8-11), and within each mono 8, stereo 8, mono 16, stereo 16 bits.
    int32_t dwFormats = 0;
};

// The format fields first, in their order and widths, then the file's names and length.
struct WaveFileInfo : WaveFormat {
    QString FileName;
    QString FilePath;
    int32_t SecondsLength = 0;
};

class cWave : public QObject {
    Q_OBJECT
public:
    // Device kinds.
    static constexpr int16_t dkOutput = 1;
    static constexpr int16_t dkInput = 2;

    // Error codes.
    enum : int32_t {
        errNone = 0,
        errBadDevice = 2,   // no device with that index (or no device at all)
        errBusy = 4,        // the recorder (or player) is already running
        errBadFormat = 32,  // the format is no PCM the device can take
        errDeviceOpen = 40, // the sound device does not open
        errFileCreate = 50, // the destination cannot be created
        errFileWrite = 51,  // the destination cannot be written (disk full, removed, ...)
        errFileOpen = 52,   // the file to play does not open
        errNotWave = 53,    // the file to play is no PCM WAVE file we can play
    };

    explicit cWave(QObject* parent = nullptr);
    ~cWave() override;

    int32_t DeviceCount(int16_t kind) const;
    void DeviceCaps(int32_t& index, WaveDeviceCaps& caps, int16_t kind) const;

    bool MeterOn() const { return m_bMeterOn; }
    void MeterOn(bool on) { m_bMeterOn = on; }
    // A live copy of the input to an output is never opened here, so there is none to close.
    void ClosePreScreen() {}

    // Records from input `device` (-1: the default input) into `fileName`, replacing it.
    // `bufferFrames` is the length of the sound system's buffer in sample frames.
    int32_t StartRecord(int32_t& device, const QString& fileName, WaveFormat& format,
                        int16_t bufferFrames);
    // Ends the recording at this moment: the file gets all that was captured until now, neither
    // less (a sound system may hand over what it captured seconds later, in large blocks) nor
    // more. RecordDone follows once those samples are in, at most kStopWaitMs later; until then
    // the recording is still running.
    int32_t StopRecord();
    static constexpr int kStopWaitMs = 4000;
    // Pauses at this moment: the file gets all that was captured until now, and the input is
    // held once those samples are in (at most kStopWaitMs later), so that a stop while paused
    // loses none of them.
    int32_t PauseRecord();
    int32_t ResumeRecord();
    bool IsRecording() const { return m_source != nullptr; }
    bool IsRecordPaused() const { return m_source && m_bPaused; }
    // Between a stop and RecordDone: the samples up to the stop are still awaited.
    bool IsRecordStopping() const { return m_source && m_stopBytes >= 0; }
    // What ended the last recording: 0 when it was stopped, else the error code.
    int32_t RecordError() const { return m_lRecordError; }
    // The samples written so far (or by the last recording), in bytes.
    qint64 RecordedBytes() const { return m_writer.dataSize(); }
    // The time recorded so far, paused time left out, in milliseconds: what the file will hold.
    qint64 RecordedMs() const
    {
        return m_recordedMs + (m_bClockRunning ? m_recordClock.elapsed() : 0);
    }

    int32_t ReadWaveInfo(const QString& fileName, WaveFileInfo& info) const;
    // Plays a PCM WAVE file on the default output; `device` indexes inputs at the window's call
    // site and means nothing for outputs. `bufferFrames` as for recording.
    int32_t StartPlay(const QString& fileName, int16_t device, int16_t bufferFrames);
    int32_t StopPlay();
    int32_t PausePlay();
    int32_t ResumePlay();
    bool IsPlaying() const;
    bool IsPlayPaused() const;
    // The play position in milliseconds, and in whole seconds.
    int32_t PlayPosition() const;
    int32_t PlayPositionSeconds() const;
    // The length of the file played, in milliseconds (0 when none).
    int32_t PlayLength() const { return m_lPlayLengthMs; }

    // Hours, two-digit minutes and two-digit seconds: 0:00:00.
    QString FormatSeconds(int32_t& seconds) const;
    QString ErrorText(int32_t& code) const;
    // Stops both directions and releases the sound devices.
    void CloseDevice();

    // The loudest sample of a buffer, 0 to 32767.
    static int16_t PeakLevel(const char* data, qint64 size, int bitsPerSample);

signals:
    void PlayDone();
    void RecordDone();
    void MeterLevel(int16_t level);

private:
    // Writes what the input has delivered; true once the file holds all up to the stop.
    bool takeInput();
    void inputReady();
    // Ends the recording with a write error once the input has finished telling of its samples.
    void failWrite();
    // While paused: true once the file holds the samples up to the pause.
    bool pauseIsComplete() const;
    // Stops the paused input, once it has delivered what came before the pause.
    void holdInput();
    // The samples of `ms` of the recording's format, and of the time recorded so far (paused
    // time left out), in whole blocks.
    qint64 bytesOfMs(qint64 ms) const;
    qint64 bytesOfTimeRecorded() const;
    // Waits here (at most until the stop's time limit) for the samples up to the stop, and ends.
    void finishStopNow();
    void endRecording(int32_t error);
    void sinkStateChanged();
    void endPlaying();

    bool m_bMeterOn = false;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_input = nullptr;
    QFile m_recordFile;
    WaveRiffWriter m_writer;
    int m_recordBits = 16;
    int32_t m_lRecordError = 0;
    WaveFormat m_recordFormat;
    // The time recorded: the running stretch on the clock, the earlier ones (before pauses) added.
    QElapsedTimer m_recordClock;
    qint64 m_recordedMs = 0;
    bool m_bClockRunning = false;
    // A pause: where it falls in the file, and how much input it takes, -1 while it lasts. The
    // input runs on after a pause until the samples before it are in, so until then it may carry
    // paused time, which is left out.
    struct Gap {
        qint64 at = 0;
        qint64 skip = -1;
    };
    std::deque<Gap> m_gaps;
    bool m_bPaused = false;
    QElapsedTimer m_pauseClock;
    QTimer* m_pauseWait = nullptr;
    // From the stop on: the samples the file is to hold (-1 before), and how long to wait for them.
    qint64 m_stopBytes = -1;
    QElapsedTimer m_stopClock;
    QTimer* m_stopWait = nullptr;

    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<WaveSamplesDevice> m_playData;
    int32_t m_lPlayLengthMs = 0;
    int32_t m_lPlayBytesPerSec = 0;
};
