#pragma once
// Shared by the recorder's tests: formats, our reader on a file, and sox's view of a file.

#include "components/media/cWaveRiff.h"

#include <QProcess>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class cWave;

namespace wavetest {

// A PCM format record filled as the recorder window fills it.
WaveFormat pcmFormat(int channels, int rate, int bits);
// Our reader on a file.
bool readWave(const QString& path, RiffWave& wave);
// `soxi <flag> <path>`, trimmed; empty when soxi fails.
QString soxi(const QString& path, const char* flag);
// The 16-bit samples of a WAVE file as sox decodes them (mixed to `channels`, native order),
// for checks that must not trust our own reader.
QByteArray soxSamples(const QString& path, int channels = 1);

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

// An input that hands over what it captured late, as some sound systems do: a pipe source on the
// sound server (16 bits, 44100 Hz, stereo), fed by a thread of its own from start() until this
// goes. It never runs dry: a busy machine makes it later, never silent.
class LateInput {
public:
    static constexpr const char* inputName = "korvane_late";
    static constexpr int blockMs = 1000;
    static constexpr int releasedBlockMs = 20;
    // What its frames carry: each its place in the input (the frame's number from 0, plus one,
    // in 32 bits, the low half on the left), or a 440 Hz sine at half of full scale.
    enum class Frames { Numbered, Sine };

    explicit LateInput(const QString& folder, Frames frames = Frames::Numbered);
    ~LateInput();
    LateInput(const LateInput&) = delete;
    LateInput& operator=(const LateInput&) = delete;
    bool loaded() const { return !m_module.isEmpty(); }
    // Captures from now on, and at the end of every block's time hands over that block: by
    // default each second a second late. Once only: later calls, and startHeld(), do nothing.
    void start(int everyMs = blockMs);
    // Captures from now on but hands over nothing until release(); from then on all that was
    // captured, and the rest as it comes, within releasedBlockMs.
    void startHeld();
    void release();

private:
    void feed(int block, bool held);

    QString m_fifo;
    QString m_module;
    Frames m_frames;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_held = false;
    std::thread m_feeder;
};

// A stretch of consecutive frames of a LateInput: the number of its first, and how many.
struct InputRun {
    long long first = 0;
    long long length = 0;
};
// The stretches of a LateInput that 16-bit stereo samples hold, in order; the silence before
// its first frame (the server's, until the pipe is written) left out.
std::vector<InputRun> inputRuns(const QByteArray& frames);

// The index of the input with the sound system's name `id`, or -1.
int32_t inputIndex(const cWave& wave, const char* id);

} // namespace wavetest
