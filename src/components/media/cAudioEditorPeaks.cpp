#include "components/media/cAudioEditorPeaks.h"

#include "components/audio/AudioSource.h"
#include "components/media/cWaveRiff.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

PeakColumns::PeakColumns(int64_t first, int64_t count, int columns)
    : m_first(first), m_count(std::max<int64_t>(count, 0)),
      m_min(size_t(std::max(columns, 1)), std::numeric_limits<float>::max()),
      m_max(size_t(std::max(columns, 1)), std::numeric_limits<float>::lowest())
{
}

int PeakColumns::columnOf(int64_t sample) const
{
    if (m_count <= 0)
        return 0;
    // The last column whose first sample, first + c * count / columns, is not after it.
    return int(((sample - m_first + 1) * int64_t(m_min.size()) - 1) / m_count);
}

int64_t PeakColumns::columnStart(int column) const
{
    return m_first + int64_t(column) * m_count / int64_t(m_min.size());
}

void PeakColumns::add(int64_t sample, float value)
{
    if (sample < m_first || sample >= m_first + m_count)
        return;
    merge(columnOf(sample), value, value);
}

void PeakColumns::merge(int column, float lo, float hi)
{
    const size_t c = size_t(column);
    m_min[c] = std::min(m_min[c], lo);
    m_max[c] = std::max(m_max[c], hi);
}

namespace {

// Sample values (-1..1) as the decoder gives them, one per sample format it puts out.
float valueOf(uint8_t v)
{
    return (int(v) - 128) / 128.0f;
}

float valueOf(int16_t v)
{
    return v / 32768.0f;
}

float valueOf(int32_t v)
{
    return float(v / 2147483648.0);
}

float valueOf(int64_t v)
{
    return float(double(v) / 9223372036854775808.0);
}

float valueOf(float v)
{
    return v;
}

float valueOf(double v)
{
    return float(v);
}

} // namespace

float frameSample(const AVFrame* frame, int channel, int index)
{
    const auto format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* plane = frame->extended_data[planar ? channel : 0];
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return valueOf(plane[at]);
    case AV_SAMPLE_FMT_S16:
        return valueOf(reinterpret_cast<const int16_t*>(plane)[at]);
    case AV_SAMPLE_FMT_S32:
        return valueOf(reinterpret_cast<const int32_t*>(plane)[at]);
    case AV_SAMPLE_FMT_S64:
        return valueOf(reinterpret_cast<const int64_t*>(plane)[at]);
    case AV_SAMPLE_FMT_FLT:
        return valueOf(reinterpret_cast<const float*>(plane)[at]);
    case AV_SAMPLE_FMT_DBL:
        return valueOf(reinterpret_cast<const double*>(plane)[at]);
    default:
        return 0;
    }
}

namespace {

QString decodePeaks(AudioSource& source, PeakColumns& peaks, const std::atomic<bool>& abort,
                    int64_t* total)
{
    QString error;
    const int64_t end = peaks.first() + peaks.count();
    for (;;) {
        if (abort)
            return QString();
        AVFrame* frame = nullptr;
        const AudioSource::Read read = source.next(frame, error);
        if (read == AudioSource::Read::Failed)
            return error;
        if (read == AudioSource::Read::End)
            break;
        const int64_t pos = source.framePosition();
        if (total)
            *total = pos + frame->nb_samples;
        else if (pos >= end)
            break;
        const int from = int(std::max<int64_t>(peaks.first() - pos, 0));
        const int to = int(std::min<int64_t>(end - pos, frame->nb_samples));
        const int channels = frame->ch_layout.nb_channels;
        for (int i = from; i < to; ++i)
            for (int c = 0; c < channels; ++c)
                peaks.add(pos + i, frameSample(frame, c, i));
    }
    return QString();
}

// The stored sample formats of PCM WAVs, each loaded as the decoder would put it out.
struct U8 {
    using Value = uint8_t;
    static constexpr int kBytes = 1;
    static Value load(const uchar* p) { return *p; }
};
struct S16 {
    using Value = int16_t;
    static constexpr int kBytes = 2;
    static Value load(const uchar* p) { return qFromLittleEndian<int16_t>(p); }
};
struct S24 {
    // The decoder widens 24-bit samples to 32 bits by shifting them up.
    using Value = int32_t;
    static constexpr int kBytes = 3;
    static Value load(const uchar* p)
    {
        return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
    }
};
struct S32 {
    using Value = int32_t;
    static constexpr int kBytes = 4;
    static Value load(const uchar* p) { return qFromLittleEndian<int32_t>(p); }
};
struct F32 {
    using Value = float;
    static constexpr int kBytes = 4;
    static Value load(const uchar* p)
    {
        return std::bit_cast<float>(qFromLittleEndian<quint32>(p));
    }
};
struct F64 {
    using Value = double;
    static constexpr int kBytes = 8;
    static Value load(const uchar* p)
    {
        return std::bit_cast<double>(qFromLittleEndian<quint64>(p));
    }
};

// Frames [frame, end) of interleaved samples at `data` into the peaks, one tight loop per
// column. The value conversion keeps order, so the extremes convert to the converted extremes;
// the comparisons are those of std::min and std::max, which pass over NaNs as a per-sample
// pass does.
template <class Format>
void blockPeaks(const uchar* data, int64_t frame, int64_t end, int channels, PeakColumns& peaks)
{
    using Value = typename Format::Value;
    while (frame < end) {
        const int column = peaks.columnOf(frame);
        const int64_t stop = std::min(end, peaks.columnStart(column + 1));
        const int64_t n = (stop - frame) * channels;
        Value lo = std::numeric_limits<Value>::max();
        Value hi = std::numeric_limits<Value>::lowest();
        for (int64_t i = 0; i < n; ++i) {
            const Value v = Format::load(data + i * Format::kBytes);
            lo = v < lo ? v : lo;
            hi = hi < v ? v : hi;
        }
        if (lo <= hi)
            peaks.merge(column, valueOf(lo), valueOf(hi));
        data += n * Format::kBytes;
        frame = stop;
    }
}

using BlockPeaks = void (*)(const uchar*, int64_t, int64_t, int, PeakColumns&);

// Where a PCM WAV's samples are, in a form read here exactly as the decoder reads it.
struct PcmLayout {
    BlockPeaks block;
    int channels;
    int frameBytes;
    qint64 offset;
    int64_t frames;
};

template <class Format> std::pair<BlockPeaks, int> formatOf()
{
    return {&blockPeaks<Format>, Format::kBytes};
}

// The layout when the decoder reads the file as plain PCM and agrees with the header on its
// length; none otherwise (codecs, damaged or odd headers), and the decoder is used.
std::optional<PcmLayout> pcmLayout(const QString& path, const AudioSource& source)
{
    std::pair<BlockPeaks, int> format{nullptr, 0};
    switch (source.codecId()) {
    case AV_CODEC_ID_PCM_U8:
        format = formatOf<U8>();
        break;
    case AV_CODEC_ID_PCM_S16LE:
        format = formatOf<S16>();
        break;
    case AV_CODEC_ID_PCM_S24LE:
        format = formatOf<S24>();
        break;
    case AV_CODEC_ID_PCM_S32LE:
        format = formatOf<S32>();
        break;
    case AV_CODEC_ID_PCM_F32LE:
        format = formatOf<F32>();
        break;
    case AV_CODEC_ID_PCM_F64LE:
        format = formatOf<F64>();
        break;
    default:
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Result<RiffWave> read = ReadRiffWave(file, true);
    if (!read)
        return std::nullopt;
    const RiffWave& wave = read.value();
    const int channels = source.channels();
    if (wave.format.nChannels != channels || wave.format.nBlockAlign != channels * format.second)
        return std::nullopt;
    // A data chunk of size 0 is read to the end of the file by the decoder.
    const int64_t frames = wave.dataSize / wave.format.nBlockAlign;
    if (frames <= 0 || frames != source.expectedSamples())
        return std::nullopt;
    return PcmLayout{format.first, channels, wave.format.nBlockAlign, wave.dataOffset, frames};
}

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kBytesPerPart = 32 << 20;
constexpr int kMostParts = 4;

// Frames [from, to) of the file into the peaks; false when the file holds fewer bytes than its
// header promised (it changed since).
bool readPart(const QString& path, const PcmLayout& pcm, int64_t from, int64_t to,
              PeakColumns& peaks, const std::atomic<bool>& abort)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !file.seek(pcm.offset + from * pcm.frameBytes))
        return false;
    const int64_t chunkFrames = std::max<int64_t>(1, kChunkBytes / pcm.frameBytes);
    std::vector<uchar> buffer(size_t(chunkFrames * pcm.frameBytes));
    for (int64_t at = from; at < to && !abort; at += chunkFrames) {
        const int64_t frames = std::min(chunkFrames, to - at);
        const qint64 want = frames * pcm.frameBytes;
        qint64 got = 0;
        while (got < want) {
            const qint64 r = file.read(reinterpret_cast<char*>(buffer.data()) + got, want - got);
            if (r <= 0)
                return false;
            got += r;
        }
        pcm.block(buffer.data(), at, at + frames, pcm.channels, peaks);
    }
    return true;
}

// The range's peaks read straight from the samples, in parts of whole columns run at once;
// false when a part could not be read.
bool readPcmPeaks(const QString& path, const PcmLayout& pcm, PeakColumns& peaks,
                  const std::atomic<bool>& abort)
{
    const int64_t first = std::clamp<int64_t>(peaks.first(), 0, pcm.frames);
    const int64_t end = std::clamp<int64_t>(peaks.first() + peaks.count(), first, pcm.frames);
    const int64_t bytes = (end - first) * pcm.frameBytes;
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int parts = int(std::clamp<int64_t>(bytes / kBytesPerPart, 1,
                                              std::min({cores, kMostParts, peaks.columns()})));
    std::vector<std::thread> threads;
    std::vector<char> done(size_t(parts), 0);
    for (int k = 0; k < parts; ++k) {
        const int64_t a = std::clamp(peaks.columnStart(k * peaks.columns() / parts), first, end);
        const int64_t b =
            std::clamp(peaks.columnStart((k + 1) * peaks.columns() / parts), first, end);
        const auto run = [&, k, a, b] {
            done[size_t(k)] = readPart(path, pcm, a, b, peaks, abort);
        };
        if (k + 1 == parts) {
            run();
            continue;
        }
        // Without a thread to spare, the part is read here after all.
        try {
            threads.emplace_back(run);
        } catch (const std::system_error&) {
            run();
        }
    }
    for (std::thread& t : threads)
        t.join();
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; });
}

} // namespace

QString DecodePeaks(const QString& path, PeakColumns& peaks, const std::atomic<bool>& abort,
                    int64_t* total)
{
    QString error;
    AudioSource source;
    if (!source.open(path, error))
        return error;
    return decodePeaks(source, peaks, abort, total);
}

QString ScanPeaks(const QString& path, PeakColumns& peaks, const std::atomic<bool>& abort,
                  int64_t* total)
{
    QString error;
    AudioSource source;
    if (!source.open(path, error))
        return error;
    if (const std::optional<PcmLayout> pcm = pcmLayout(path, source)) {
        if (readPcmPeaks(path, *pcm, peaks, abort)) {
            if (total)
                *total = pcm->frames;
            return QString();
        }
        // The file changed under us: the decoder tells what it holds now.
        peaks = PeakColumns(peaks.first(), peaks.count(), peaks.columns());
    }
    return decodePeaks(source, peaks, abort, total);
}
