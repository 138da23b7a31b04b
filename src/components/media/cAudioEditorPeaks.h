#pragma once
// The waveform's peaks: the smallest and largest sample of each pixel column of a range of a file.
// A PCM WAV's samples are read straight from the file, several parts at once; every other file
// (codec WAVs among them) goes through the engine's decoder. Both ways give the same peaks.

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

struct AVFrame;

// Peaks of a range of samples over a number of columns: column c covers the samples from
// first + c * count / columns up to the next column's first. All channels share one column.
class PeakColumns {
public:
    PeakColumns(int64_t first, int64_t count, int columns);
    // One sample value (-1..1) at a sample index; indexes outside the range are ignored.
    void add(int64_t sample, float value);
    // Takes in the smallest and largest values of some samples of a column.
    void merge(int column, float lo, float hi);
    int columns() const { return int(m_min.size()); }
    int64_t first() const { return m_first; }
    int64_t count() const { return m_count; }
    // A column no sample reached has min > max.
    float min(int column) const { return m_min[size_t(column)]; }
    float max(int column) const { return m_max[size_t(column)]; }
    int columnOf(int64_t sample) const;
    // The first sample of a column; for columns() it is the end of the range.
    int64_t columnStart(int column) const;

private:
    int64_t m_first;
    int64_t m_count;
    std::vector<float> m_min;
    std::vector<float> m_max;
};

// The value (-1..1) of one sample of one channel of a decoded frame, whatever its sample format.
float frameSample(const AVFrame* frame, int channel, int index);

// The peaks of the range of `peaks` in the file. With `total`, the whole file is gone through and
// the number of samples it holds is put there; otherwise reading stops after the range. Returns an
// empty text on success or abort, else the reason.
QString ScanPeaks(const QString& path, PeakColumns& peaks, const std::atomic<bool>& abort,
                  int64_t* total);
// The same through the decoder alone, whatever the file holds.
QString DecodePeaks(const QString& path, PeakColumns& peaks, const std::atomic<bool>& abort,
                    int64_t* total);
