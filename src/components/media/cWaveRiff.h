#pragma once
// Our own RIFF WAVE files for the recorder, PCM only. The writer keeps the header true at every
// moment: samples are appended first and the sizes are patched after them, so a crash or a full
// disk leaves a file whose header never claims more than it holds. The reader checks every size
// against the file before it trusts one.

#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

class QFile;

// The platform's WAVEFORMATEX, field for field.
struct WaveFormat {
    int16_t wFormatTag = 0;
    int16_t nChannels = 0;
    int32_t nSamplesPerSec = 0;
    int32_t nAvgBytesPerSec = 0;
    int16_t nBlockAlign = 0;
    int16_t wBitsPerSample = 0;
    int16_t cbSize = 0;
};

constexpr int16_t kWaveFormatPcm = 1;
constexpr qint64 kWaveHeaderSize = 44;

// True for the PCM formats we record and play: 1 or 2 channels, 8 or 16 bits, a rate from 1000
// to 192000 Hz, and a block and byte rate that agree with them.
bool IsPlainPcm(const WaveFormat& format);

// Where a WAVE file's samples are.
struct RiffWave {
    WaveFormat format;
    qint64 dataOffset = 0;
    qint64 dataSize = 0;
};

// Reads the header of a RIFF WAVE file; a failure, with the reason, when it is damaged or is no
// WAVE. PCM is taken only in the plain forms IsPlainPcm names, unless `anyPcm` is set.
Result<RiffWave> ReadRiffWave(QIODevice& device, bool anyPcm = false);

// Once a call has failed, every later one fails with that first failure.
class WaveRiffWriter {
public:
    // Writes the header of an empty recording at the start of an open file.
    Result<> begin(QFile* file, const WaveFormat& format);
    // Appends samples (whole blocks are kept, a broken block waits for its rest) and states them in
    // the header. A failure when the file took less: it is then cut back to the whole blocks it
    // holds, and the header states exactly those.
    Result<> append(const char* data, qint64 size);
    // Cuts the samples back to the first `dataSize` bytes (whole blocks), dropping any broken
    // block still waiting; a failure when the file cannot be cut (it stays valid).
    Result<> cut(qint64 dataSize);
    // The pad byte of an odd data chunk; a failure when it cannot be written (the file stays
    // valid).
    Result<> finish();
    qint64 dataSize() const { return m_dataSize; }
    // Whether a call has failed since begin.
    bool failed() const { return !m_failure.text.isEmpty(); }

private:
    bool writeSizes();
    Failure fail(const QString& what);
    // A failure when there is no file or one came before.
    Result<> usable() const;

    QFile* m_file = nullptr;
    WaveFormat m_format;
    qint64 m_dataSize = 0;
    QByteArray m_partial;
    Failure m_failure; // the first; no text while there was none
};

// The samples of a WAVE file as a device of their own, read from the file as they are needed.
// A file cut shorter meanwhile (a recording into it that met a full disk) just ends them sooner.
// The device holds the file: a sound output let go may read it after its player is gone.
class WaveSamplesDevice : public QIODevice {
public:
    // `file` is open for reading.
    WaveSamplesDevice(std::unique_ptr<QFile> file, qint64 offset, qint64 size);
    ~WaveSamplesDevice() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<QFile> m_file;
    qint64 m_offset;
    qint64 m_size;
};
