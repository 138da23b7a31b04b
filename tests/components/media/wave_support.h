#pragma once
// Shared by the recorder's tests: formats, our reader on a file, and sox's view of a file.

#include "components/media/cWaveRiff.h"

#include <QProcess>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class cWave;

namespace wavetest {

// A PCM format record filled as the recorder window fills it.
WaveFormat pcmFormat(int channels, int rate, int bits);
// Our reader on a file.
bool readWave(const QString& path, RiffWave& wave);
// `soxi <flag> <path>`, trimmed; empty when soxi fails.
QString soxi(const QString& path, const char* flag);
// The 16-bit samples of a WAVE file as sox decodes them (mono mix, native order), for checks
// that must not trust our own reader.
QByteArray soxSamples(const QString& path);

// A sine played into the sound server's null sink for as long as this lives, so that the sink's
// monitor is an input that runs in real time: the server's sine source hands out its sound in
// blocks of two seconds, too coarse to time a recording by.
class SineIntoSink {
public:
    // The input that carries the monitor's sound.
    static constexpr const char* liveInputName = "korvane_live";

    explicit SineIntoSink(const QString& folder);
    ~SineIntoSink();
    bool playing() const
    {
        return m_heard && m_play.state() == QProcess::Running &&
               m_listen.state() == QProcess::Running;
    }

private:
    QProcess m_play;
    QProcess m_listen;
    bool m_heard = false; // the sine has reached the listener
};

// An input that hands over what it captured a second late, in blocks of a second, as some sound
// systems do: a pipe source on the sound server, fed a 440 Hz sine (16 bits, 44100 Hz, stereo)
// by a thread of its own from start() until this goes.
class LateInput {
public:
    static constexpr const char* inputName = "korvane_late";
    static constexpr int blockMs = 1000;

    explicit LateInput(const QString& folder);
    ~LateInput();
    LateInput(const LateInput&) = delete;
    LateInput& operator=(const LateInput&) = delete;
    bool loaded() const { return !m_module.isEmpty(); }
    // From now on, at the end of every block's time, that block (once; later calls do nothing).
    void start();

private:
    QString m_fifo;
    QString m_module;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_feeder;
};

// The index of the input with the sound system's name `id`, or -1.
int32_t inputIndex(const cWave& wave, const char* id);

} // namespace wavetest
