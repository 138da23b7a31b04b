#include "components/audio/ApeOutput.h"

#include "components/ape/ApeEncoder.h"
#include "components/ape/ApeFileSink.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Interleaved PCM of the source's depth (8, 16 or 24 bits) into the APE encoder, written through
// the encoder's own sink into the file the job puts in place only when it is complete.
class ApeOutput : public AudioEncoder {
public:
    explicit ApeOutput(int level) : m_level(level) {}

    bool prepare(const SourceFormat& source, QString& error) override
    {
        if (source.sampleRate <= 0) {
            error = QStringLiteral("APE output needs a sample rate.");
            return false;
        }
        // Lossless: sources finer than 16 bits keep 24 of them, 8-bit sources stay 8-bit.
        m_bits = source.bitsPerSample > 16 ? 24 : source.bitsPerSample == 8 ? 8 : 16;
        m_spec.sampleRate = source.sampleRate;
        m_spec.channels = std::clamp(source.channels, 1, 2);
        m_spec.format = m_bits == 24  ? AV_SAMPLE_FMT_S32
                        : m_bits == 8 ? AV_SAMPLE_FMT_U8
                                      : AV_SAMPLE_FMT_S16;
        m_spec.frameSize = 4096;
        return true;
    }

    bool open(const QString& path, const AudioTags& tags, QString& error) override
    {
        m_tags = {{"Title", tags.sTitle.toStdString()},     {"Artist", tags.sArtist.toStdString()},
                  {"Album", tags.sAlbum.toStdString()},     {"Year", tags.sYear.toStdString()},
                  {"Comment", tags.sComment.toStdString()}, {"Genre", tags.sGenre.toStdString()},
                  {"Track", tags.sTrack.toStdString()}};
        m_path = path;
        if (!m_sink.openExisting(QFile::encodeName(path).toStdString())) {
            error = QString::fromStdString(m_sink.errorText());
            return false;
        }
        if (!m_encoder.open(m_sink, uint32_t(m_spec.sampleRate), m_bits, m_spec.channels, m_level,
                            m_expectedBlocks))
            return failed(error);
        return true;
    }

    bool write(const uint8_t* const* data, int samples, QString& error) override
    {
        const size_t values = size_t(samples) * size_t(m_spec.channels);
        // Unsigned 8-bit and 16-bit samples are laid out as the encoder takes them.
        if (m_bits != 24)
            return m_encoder.write(data[0], values * size_t(m_bits / 8)) || failed(error);
        // 32-bit samples to packed 24-bit little-endian: the top three bytes.
        m_packed.resize(values * 3);
        const auto* in = reinterpret_cast<const int32_t*>(data[0]);
        for (size_t i = 0; i < values; ++i) {
            const uint32_t v = uint32_t(in[i]) >> 8;
            m_packed[3 * i] = uint8_t(v);
            m_packed[3 * i + 1] = uint8_t(v >> 8);
            m_packed[3 * i + 2] = uint8_t(v >> 16);
        }
        return m_encoder.write(m_packed.data(), m_packed.size()) || failed(error);
    }

    bool finish(QString& error) override
    {
        if (!m_encoder.finish(m_tags))
            return failed(error);
        if (!m_sink.commit()) {
            error = QString::fromStdString(m_sink.errorText());
            return false;
        }
        // Kept rather than failed: the file is exact for FFmpeg, which is what this program
        // decodes APE with; only decoders that wrap at 32 bits read those frames differently.
        const ApeEncoder::Result& r = m_encoder.result();
        if (r.arithmeticSensitiveFrames > 0)
            qWarning("%s: %u of %u APE frames decode exactly only in decoders that compute as "
                     "FFmpeg does, not in those that wrap at 32 bits. %s",
                     qUtf8Printable(m_path), r.arithmeticSensitiveFrames, r.frames,
                     r.copyProblem.c_str());
        return true;
    }

    void setAbortFlag(const std::atomic<bool>* flag) override { m_encoder.setAbortFlag(flag); }
    // Room for the seek table is left at the start, so the frames need not move at the end.
    void setExpectedSamples(int64_t samples) override
    {
        m_expectedBlocks = uint64_t(std::max<int64_t>(samples, 0));
    }

private:
    bool failed(QString& error)
    {
        // The sink's text carries the system's reason (a full disk, a lost drive).
        const std::string& why =
            m_sink.errorText().empty() ? m_encoder.errorText() : m_sink.errorText();
        error = QStringLiteral("APE encoding failed: %1").arg(QString::fromStdString(why));
        m_sink.discard();
        return false;
    }

    int m_level;
    QString m_path;
    int m_bits = 16;
    uint64_t m_expectedBlocks = 0;
    std::vector<uint8_t> m_packed;
    ApeFileSink m_sink;
    ApeEncoder m_encoder;
    std::vector<ApeTagItem> m_tags;
};

} // namespace

std::unique_ptr<AudioEncoder> createApeEncoder(int32_t compressionLevel, QString& error)
{
    const int level = ApeEncoder::levelForPosition(compressionLevel);
    if (level == 0) {
        error = QStringLiteral("Unknown APE compression level %1.").arg(compressionLevel);
        return nullptr;
    }
    return std::make_unique<ApeOutput>(level);
}
