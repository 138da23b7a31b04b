#include "components/audio/ApeOutput.h"

#include "components/ape/ApeEncoder.h"
#include "components/ape/ApeFileSink.h"

#include <QFile>

#include <algorithm>

namespace {

// 16-bit interleaved PCM into the APE encoder; the file goes through the encoder's own sink,
// which renames it into place only when it is complete.
class ApeOutput : public AudioEncoder {
public:
    explicit ApeOutput(int level) : m_level(level) {}

    bool prepare(int sourceRate, int sourceChannels, QString& error) override
    {
        if (sourceRate <= 0) {
            error = QStringLiteral("APE output needs a sample rate.");
            return false;
        }
        m_spec.sampleRate = sourceRate;
        m_spec.channels = std::clamp(sourceChannels, 1, 2);
        m_spec.format = AV_SAMPLE_FMT_S16;
        m_spec.frameSize = 4096;
        return true;
    }
    PcmSpec spec() const override { return m_spec; }

    bool open(const QString& path, const AudioTags& tags, QString& error) override
    {
        m_tags = {{"Title", tags.sTitle.toStdString()},     {"Artist", tags.sArtist.toStdString()},
                  {"Album", tags.sAlbum.toStdString()},     {"Year", tags.sYear.toStdString()},
                  {"Comment", tags.sComment.toStdString()}, {"Genre", tags.sGenre.toStdString()},
                  {"Track", tags.sTrack.toStdString()}};
        if (!m_sink.open(QFile::encodeName(path).toStdString())) {
            error = QString::fromStdString(m_sink.errorText());
            return false;
        }
        if (!m_encoder.open(m_sink, uint32_t(m_spec.sampleRate), 16, m_spec.channels, m_level))
            return failed(error);
        return true;
    }

    bool write(const uint8_t* const* data, int samples, QString& error) override
    {
        const size_t bytes = size_t(samples) * size_t(m_spec.channels) * 2;
        return m_encoder.write(data[0], bytes) || failed(error);
    }

    bool finish(QString& error) override
    {
        if (!m_encoder.finish(m_tags))
            return failed(error);
        if (!m_sink.commit()) {
            error = QString::fromStdString(m_sink.errorText());
            return false;
        }
        return true;
    }

private:
    bool failed(QString& error)
    {
        error = QStringLiteral("APE encoding failed: %1")
                    .arg(QString::fromStdString(m_encoder.errorText()));
        m_sink.discard();
        return false;
    }

    int m_level;
    PcmSpec m_spec;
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
