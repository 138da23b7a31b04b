#include "components/audio/SourceInput.h"

#include "components/audio/AvError.h"
#include "components/audio/DiscTrackSource.h"
#include "components/audio/Id3v2Skip.h"
#include "components/audio/InstalledHook.h"

#include <QFile>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferSize = 64 * 1024;

// Demuxers of lists and playlists open their entries through this: every one is refused.
int refuseNestedOpen(AVFormatContext* /*s*/, AVIOContext** /*pb*/, const char* /*url*/,
                     int /*flags*/, AVDictionary** /*options*/)
{
    return AVERROR(EPERM);
}

} // namespace

void setSourceDeviceOpener(SourceDeviceOpener opener)
{
    hooks::install(std::move(opener));
}

std::unique_ptr<QIODevice> openSourceDevice(const QString& path, QString& error)
{
    if (const std::optional<DiscTrackName> track = discTrackOf(path))
        return openDiscTrack(*track, error);
    if (const SourceDeviceOpener opener = hooks::installed<SourceDeviceOpener>())
        return opener(path, error);
    auto file = std::make_unique<QFile>(path);
    // FFmpeg buffers already.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = file->errorString();
        return nullptr;
    }
    return file;
}

SourceInput::SourceInput() = default;

SourceInput::~SourceInput()
{
    closeContainer();
}

namespace {

bool isMpegAudioSync(const QByteArray& b)
{
    // Frame sync, a known MPEG version and a layer (ADTS, whose layer bits are 0, is no MPEG
    // audio file).
    return b.size() >= 2 && uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0 &&
           (uint8_t(b[1]) & 0x18) != 0x08 && (uint8_t(b[1]) & 0x06) != 0;
}

// The demuxer that the file's first bytes name beyond doubt, or none. Letting FFmpeg probe means
// running every demuxer it has over the start of the file, which costs several times more than
// reading the headers themselves; files these magic numbers do not settle are still probed.
const AVInputFormat* formatByMagic(QIODevice& device)
{
    const QByteArray head = device.read(16);
    const auto at = [&](int offset, const char* magic, int size) {
        return head.size() >= offset + size && memcmp(head.constData() + offset, magic, size) == 0;
    };
    const char* name = nullptr;
    if (at(0, "RIFF", 4) && at(8, "WAVE", 4))
        name = "wav";
    else if (at(0, "OggS", 4))
        name = "ogg";
    else if (at(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16))
        name = "asf";
    else if (isMpegAudioSync(head))
        name = "mp3";
    else if (at(0, "ID3", 3)) {
        // ID3v2 tags can stand before any kind of audio: look behind them.
        const Id3v2Skip tags = skipId3v2Tags(device);
        if (!tags.truncated && device.seek(tags.audioStart) && isMpegAudioSync(device.read(2)))
            name = "mp3";
    }
    return name ? av_find_input_format(name) : nullptr;
}

} // namespace

bool SourceInput::open(const QString& path, QString& error)
{
    m_device = openSourceDevice(path, error);
    if (!m_device)
        return false;
    const AVInputFormat* known = nullptr;
    if (!m_device->isSequential()) {
        known = formatByMagic(*m_device);
        if (!m_device->seek(0)) {
            error = m_device->errorString();
            return false;
        }
    }
    if (known) {
        if (openContainer(path, known, error))
            return true;
        // The magic misled (a damaged file): start again and let FFmpeg probe.
        closeContainer();
        m_readFailed = false;
        if (!m_device->seek(0)) {
            error = m_device->errorString();
            return false;
        }
    }
    return openContainer(path, nullptr, error);
}

void SourceInput::closeContainer()
{
    avformat_close_input(&m_fmt);
    if (m_io)
        av_freep(&m_io->buffer);
    avio_context_free(&m_io);
}

bool SourceInput::openContainer(const QString& path, const AVInputFormat* format, QString& error)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer)
        m_io = avio_alloc_context(buffer, kBufferSize, 0, this, &SourceInput::readPacket, nullptr,
                                  m_device->isSequential() ? nullptr : &SourceInput::seek);
    m_fmt = avformat_alloc_context();
    if (!m_io || !m_fmt) {
        if (!m_io)
            av_free(buffer);
        error = QStringLiteral("Out of memory.");
        return false;
    }
    m_fmt->pb = m_io;
    m_fmt->io_open = refuseNestedOpen;
    // Demuxers allocate what a header declares (a RIFF LIST chunk of 1.8 GB in a file of 125
    // bytes): no block of audio, header or picture needs more than this, so a damaged file
    // fails instead of taking the memory.
    static std::once_flag allocationCap;
    std::call_once(allocationCap, [] { av_max_alloc(size_t(256) << 20); });
    // Contexts that a demuxer makes for itself copy this list: with no protocol on it, they
    // cannot open anything either.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "", 0);
    // FFmpeg looks into the samples of a 16-bit PCM WAV for another codec carried as PCM (DTS
    // or AC-3 on a CD) by running every demuxer's probe over its first packets, up to 128 KiB;
    // for short items that costs a quarter of their conversion. Such a stream shows its sync
    // words within the first frames: 16 KiB is what FFmpeg itself used to look at.
    if (format && strcmp(format->name, "wav") == 0)
        av_dict_set(&options, "probesize", "16384", 0);
    const QByteArray name = QFile::encodeName(path);
    const int rc = avformat_open_input(&m_fmt, name.constData(), format, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = m_readFailed ? m_readError : avErrorText(rc);
        return false;
    }
    return true;
}

qint64 SourceInput::size() const
{
    return m_device && !m_device->isSequential() ? m_device->size() : -1;
}

int SourceInput::readPacket(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<SourceInput*>(opaque);
    const qint64 got = self->m_device->read(reinterpret_cast<char*>(buf), size);
    if (got < 0) {
        self->m_readFailed = true;
        self->m_readError = self->m_device->errorString();
        return AVERROR(EIO);
    }
    return got == 0 ? AVERROR_EOF : int(got);
}

int64_t SourceInput::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<SourceInput*>(opaque);
    QIODevice& d = *self->m_device;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return d.size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += d.pos();
        break;
    case SEEK_END:
        offset += d.size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return offset >= 0 && d.seek(offset) ? offset : AVERROR(EIO);
}
