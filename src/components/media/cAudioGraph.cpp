#include "components/media/cAudioGraph.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace {

// Levels and band powers are shown on a decibel scale from kFloorDb (empty) to 0 dB (full).
constexpr double kFloorDb = -60.0;
constexpr int kFftSize = 2048;
constexpr double kLowestHz = 40.0;
constexpr double kHighestHz = 16000.0;

double toScale(double amplitude)
{
    if (amplitude <= 0)
        return 0;
    const double db = 20.0 * std::log10(amplitude);
    return std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
}

QColor fromVbColor(int32_t vbColor)
{
    const auto v = uint32_t(vbColor);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The latest blocks, by number: the player publishes from the UI thread, but a block is small
// and a graph may be fed from anywhere, so the store is guarded.
struct BlockStore {
    std::mutex lock;
    std::array<std::pair<int32_t, std::shared_ptr<const cAudioGraph::Block>>, 8> entries{};
    int32_t last = 0;
};

BlockStore& store()
{
    static BlockStore s;
    return s;
}

std::shared_ptr<const cAudioGraph::Block> findBlock(int32_t number)
{
    if (number == 0)
        return nullptr;
    BlockStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& slot : s.entries) {
        if (slot.first == number)
            return slot.second;
    }
    return nullptr;
}

} // namespace

// The transform's SIMD code loads and stores whole vectors at aligned addresses: its buffers come
// from av_malloc, which aligns them for the widest vectors the CPU has, never from the plain heap.
struct cAudioGraph::Fft {
    struct AvFree {
        void operator()(void* p) const { av_free(p); }
    };
    template <typename T> using AvBuffer = std::unique_ptr<T[], AvFree>;
    template <typename T> static AvBuffer<T> allocate()
    {
        return AvBuffer<T>(static_cast<T*>(av_malloc(sizeof(T) * kFftSize)));
    }

    AVTXContext* context = nullptr;
    av_tx_fn transform = nullptr;
    AvBuffer<AVComplexFloat> in = allocate<AVComplexFloat>();
    AvBuffer<AVComplexFloat> out = allocate<AVComplexFloat>();
    AvBuffer<float> window = allocate<float>();

    Fft()
    {
        if (!in || !out || !window)
            return;
        const float scale = 1.0f;
        if (av_tx_init(&context, &transform, AV_TX_FLOAT_FFT, 0, kFftSize, &scale, 0) < 0)
            context = nullptr;
        // A Hann window keeps a pure tone in its own band instead of smearing it over all.
        for (int i = 0; i < kFftSize; ++i)
            window[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kFftSize - 1)));
    }
    ~Fft() { av_tx_uninit(&context); }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
};

int32_t cAudioGraph::PublishData(Block block)
{
    auto shared = std::make_shared<const Block>(std::move(block));
    BlockStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.last = s.last == INT32_MAX ? 1 : s.last + 1;
    s.entries[size_t(s.last) % s.entries.size()] = {s.last, std::move(shared)};
    return s.last;
}

int cAudioGraph::BandOf(double frequency, int sampleRate)
{
    const double top = std::min(kHighestHz, sampleRate / 2.0);
    if (frequency < kLowestHz || frequency >= top || top <= kLowestHz)
        return -1;
    // Bands of equal width in octaves, as the ear hears them.
    const double position = std::log(frequency / kLowestHz) / std::log(top / kLowestHz);
    return std::clamp(int(position * kBands), 0, kBands - 1);
}

cAudioGraph::cAudioGraph(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    Clear();
}

cAudioGraph::~cAudioGraph() = default;

void cAudioGraph::FeedData(int32_t data)
{
    const std::shared_ptr<const Block> block = findBlock(data);
    if (!block || block->channels <= 0 || block->samples.empty()) {
        std::fill(m_values.begin(), m_values.end(), 0.0);
        return;
    }
    if (m_kind == Kind::Level)
        computeLevels(*block);
    else
        computeSpectrum(*block);
}

void cAudioGraph::computeLevels(const Block& block)
{
    // The root mean square of each channel: what the ear takes as loudness.
    const int channels = block.channels;
    const size_t frames = block.samples.size() / size_t(channels);
    m_values.assign(size_t(channels), 0.0);
    if (frames == 0)
        return;
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (size_t f = 0; f < frames; ++f) {
            const double v = block.samples[f * size_t(channels) + size_t(c)];
            sum += v * v;
        }
        m_values[size_t(c)] = toScale(std::sqrt(sum / double(frames)));
    }
}

void cAudioGraph::computeSpectrum(const Block& block)
{
    m_values.assign(kBands, 0.0);
    if (!m_fft)
        m_fft = std::make_unique<Fft>();
    if (!m_fft->context)
        return;
    // The channels mixed to one, the latest samples last; a short block is padded with silence.
    const int channels = block.channels;
    const size_t frames = block.samples.size() / size_t(channels);
    const size_t used = std::min(frames, size_t(kFftSize));
    const size_t first = frames - used;
    for (size_t i = 0; i < size_t(kFftSize); ++i) {
        float v = 0;
        if (i < used) {
            for (int c = 0; c < channels; ++c)
                v += block.samples[(first + i) * size_t(channels) + size_t(c)];
            v /= float(channels);
        }
        m_fft->in[i] = {v * m_fft->window[i], 0.0f};
    }
    m_fft->transform(m_fft->context, m_fft->out.get(), m_fft->in.get(), sizeof(AVComplexFloat));
    // The strongest bin of each band, as the amplitude of a sine at that frequency: a full-scale
    // tone fills its band (the Hann window halves the peak).
    std::vector<double> peak(kBands, 0.0);
    for (int bin = 1; bin < kFftSize / 2; ++bin) {
        const int band = BandOf(double(bin) * block.sampleRate / kFftSize, block.sampleRate);
        if (band < 0)
            continue;
        const AVComplexFloat& o = m_fft->out[size_t(bin)];
        const double amplitude = 4.0 * std::hypot(o.re, o.im) / kFftSize;
        peak[size_t(band)] = std::max(peak[size_t(band)], amplitude);
    }
    for (int b = 0; b < kBands; ++b)
        m_values[size_t(b)] = toScale(peak[size_t(b)]);
}

void cAudioGraph::Draw()
{
    update();
}

void cAudioGraph::Clear()
{
    m_values.assign(m_kind == Kind::Level ? 2 : kBands, 0.0);
    update();
}

void cAudioGraph::Close()
{
    m_fft.reset();
    Clear();
}

void cAudioGraph::GraphColor1(int32_t vbColor)
{
    m_frame1 = fromVbColor(vbColor);
    update();
}

void cAudioGraph::GraphColor2(int32_t vbColor)
{
    m_frame2 = fromVbColor(vbColor);
    update();
}

void cAudioGraph::GraphColor3(int32_t vbColor)
{
    m_bars = fromVbColor(vbColor);
    update();
}

void cAudioGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int n = int(m_values.size());
    if (n > 0) {
        const QRect area = rect().adjusted(1, 1, -1, -1);
        if (m_kind == Kind::Level) {
            // One horizontal bar per channel.
            const double rowHeight = double(area.height()) / n;
            for (int i = 0; i < n; ++i) {
                const int w = int(std::lround(m_values[size_t(i)] * area.width()));
                p.fillRect(QRect(area.left(), area.top() + int(i * rowHeight), w,
                                 std::max(1, int(rowHeight) - 1)),
                           m_bars);
            }
        } else {
            // One vertical bar per band, lowest on the left.
            const double colWidth = double(area.width()) / n;
            for (int i = 0; i < n; ++i) {
                const int h = int(std::lround(m_values[size_t(i)] * area.height()));
                p.fillRect(QRect(area.left() + int(i * colWidth), area.bottom() - h + 1,
                                 std::max(1, int(colWidth) - 1), h),
                           m_bars);
            }
        }
    }
    p.setPen(m_kind == Kind::Level ? m_frame2 : m_frame1);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
