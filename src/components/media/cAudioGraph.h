#pragma once
// A graph of the sound being played: the level of each channel, or its spectrum. A player hands
// out a short block of the samples it is playing as a number (PublishData); the window passes that
// number to FeedData unchanged and calls Draw at its own pace.

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class cAudioGraph : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Level, Frequency };

    // A block of samples as they are played: interleaved, -1..1.
    struct Block {
        int sampleRate = 0;
        int channels = 0;
        std::vector<float> samples;
    };
    // Keeps the block for the graphs and returns its number (never 0). Only the latest few blocks
    // are kept: a graph fed an old number draws nothing.
    static int32_t PublishData(Block block);

    explicit cAudioGraph(Kind kind, QWidget* parent = nullptr);
    ~cAudioGraph() override;

    Kind kind() const { return m_kind; }
    // Takes the block of that number (0 or an unknown number: silence) and computes the graph.
    void FeedData(int32_t data);
    // Repaints with what was fed last.
    void Draw();
    // Empties the graph.
    void Clear();
    // Releases what the graph holds; it stays usable.
    void Close();

    // Colour numbers 0x00BBGGRR: the bars (3) on white, and the frame, drawn in colour 2 by a
    // level graph and in colour 1 by a frequency graph.
    void GraphColor1(int32_t vbColor);
    void GraphColor2(int32_t vbColor);
    void GraphColor3(int32_t vbColor);

    // What the graph shows, 0..1: one value per channel (Level) or per band, lowest first
    // (Frequency).
    const std::vector<double>& Values() const { return m_values; }
    static constexpr int kBands = 24;
    // The band of a frequency at a sample rate, or -1 outside the graph's range.
    static int BandOf(double frequency, int sampleRate);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void computeLevels(const Block& block);
    void computeSpectrum(const Block& block);

    Kind m_kind;
    std::vector<double> m_values;
    QColor m_bars = Qt::darkBlue;
    QColor m_frame1 = Qt::gray;
    QColor m_frame2 = Qt::gray;
    struct Fft;
    std::unique_ptr<Fft> m_fft;
};
