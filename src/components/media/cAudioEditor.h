#pragma once
// Shows one audio file as a waveform, keeps a selection made with the mouse, plays the selection
// and saves it as a WAV file. Any file the engine decodes is accepted (PCM and codec WAVs alike).
// The waveform is the smallest and largest sample of each pixel column, worked out from the
// visible range on a worker thread once per zoom level and kept for when that level comes back.

#include "components/audio/WorkerJob.h"
#include "components/media/cAudioEditorPeaks.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

class cPlayer;

// Sample and millisecond positions at a rate: milliseconds are whole, rounded down from samples;
// samples from milliseconds are rounded to the nearest.
int64_t samplesToMs(int64_t samples, int32_t rate);
int64_t msToSamples(int64_t ms, int32_t rate);

// Writes samples [first, first + count) of `source` to `output` as a PCM WAV at the source's
// rate, channels and precision, replacing the output only when it is complete. Returns an empty
// text on success, else the reason; `aborted` tells an abort apart.
QString WriteWavRange(const QString& source, const QString& output, int64_t first, int64_t count,
                      const std::atomic<bool>& abort, const std::function<void(int)>& progress,
                      bool* aborted = nullptr);

class cAudioEditor : public QWidget {
    Q_OBJECT
public:
    // Codes of the Error event.
    enum : int32_t {
        aeCannotOpenFile = 1,
        aeSave = 2,
        aeNoSoundOutput = 3,
    };

    explicit cAudioEditor(QWidget* parent = nullptr);
    ~cAudioEditor() override;

    // Shows the file and selects all of it; FileInfo follows once it has been read through, or
    // Error when it cannot be decoded.
    void LoadFile(const QString& path);
    // The waveform, the selection and the background under it.
    void setDisplayColor1(const QColor& color);
    void setDisplayColor2(const QColor& color);
    void setDisplayColor3(const QColor& color);

    // 0 when the selection (the whole file when nothing is selected) is on its way to play: it
    // is copied first, then played. PlayEnded follows when playing ends by itself, and also when
    // it cannot start (after an Error); a Stop asked for raises none.
    int32_t Play();
    void Pause();
    void Resume();
    bool IsPaused() const;
    void Stop();
    void ZoomSelection();
    void ZoomFull();

    // What SaveSelection writes: the range [SelStart, SelStart + SelLength) in milliseconds of
    // the source, to the output file.
    void SetSource(const QString& path) { m_saveSource = path; }
    void setOutputFile(const QString& path) { m_outputFile = path; }
    void setSelStart(int32_t ms) { m_selStartMs = ms; }
    void setSelLength(int32_t ms) { m_selLengthMs = ms; }
    // Starts writing the range and returns at once; Progress, then SaveDone, SaveStopped
    // (aborted) or Error.
    void SaveSelection();
    // Stops playing or saving.
    void Abort();
    // Stops everything and lets go of the file.
    void Close();

    // The file last handed to LoadFile.
    QString FileName() const { return m_path; }
    // The loaded file's shape; 0 before a file has been read.
    int32_t sampleRate() const { return m_rate; }
    int32_t channels() const { return m_channels; }
    int32_t bitsPerSample() const { return m_bits; }
    int64_t totalSamples() const { return m_total; }
    int64_t selectionStart() const { return m_selStart; }
    int64_t selectionEnd() const { return m_selEnd; }
    // Selects samples [start, end) and reports it.
    void setSelection(int64_t start, int64_t end);
    // The visible range in samples.
    int64_t viewStart() const { return m_viewStart; }
    int64_t viewLength() const { return m_viewLength; }
    // The peaks drawn now, or null while they are being worked out.
    const PeakColumns* peaks() const;
    bool isBusy() const;

signals:
    void FileInfo(int32_t sampleRate, int32_t bitsPerSample, int32_t channels,
                  int32_t lengthSeconds, int32_t samples);
    void SelectionChanged(int32_t startSample, int32_t endSample, int32_t startMs, int32_t endMs);
    void Progress(int32_t percent);
    void SaveStopped();
    void SaveDone();
    void Error(int32_t code, const QString& text);
    // The copied selection has started playing.
    void PlayStarted();
    void PlayEnded();
    // The peaks of the visible range are ready and drawn.
    void WaveformReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct View {
        int64_t first;
        int64_t count;
        int columns;
        bool operator==(const View& o) const
        {
            return first == o.first && count == o.count && columns == o.columns;
        }
    };
    friend size_t qHash(const View& v, size_t seed)
    {
        return qHashMulti(seed, v.first, v.count, v.columns);
    }
    void showView(int64_t first, int64_t count);
    void requestPeaks();
    int64_t sampleAt(int x) const;
    void removePlayFile();
    // What the save worker writes for: the selection to play, or the file asked for.
    enum class SaveFor { Nothing, Play, Save };
    // Starts writing the range on the save worker; false while it is busy.
    bool startWrite(SaveFor purpose, const QString& source, const QString& output, int64_t first,
                    int64_t count);
    void onWriteFinished(const WorkerJob::Outcome& end);

    WorkerJob* m_peakJob = nullptr;
    WorkerJob* m_saveJob = nullptr;
    cPlayer* m_player = nullptr;
    QString m_path;
    bool m_loaded = false; // the first read-through has ended
    int32_t m_rate = 0;
    int32_t m_channels = 0;
    int32_t m_bits = 0;
    int64_t m_total = 0;
    int64_t m_viewStart = 0;
    int64_t m_viewLength = 0;
    int64_t m_selStart = 0;
    int64_t m_selEnd = 0;
    int64_t m_anchor = -1;
    QHash<View, PeakColumns> m_peakCache;
    View m_pending{0, 0, 0};
    QString m_saveSource;
    QString m_outputFile;
    int32_t m_selStartMs = 0;
    int32_t m_selLengthMs = 0;
    QString m_playFile;
    int m_stopsPending = 0; // PlayEnded reports of stops still to come
    SaveFor m_saveFor = SaveFor::Nothing;
    QColor m_color1;
    QColor m_color2;
    QColor m_color3;
};
