#include "components/audio/SourceInput.h"

#include "components/audio/AvError.h"

#include <QFile>

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferSize = 64 * 1024;

std::mutex& openerMutex()
{
    static std::mutex m;
    return m;
}

SourceDeviceOpener& openerSlot()
{
    static SourceDeviceOpener opener;
    return opener;
}

// Demuxers of lists and playlists open their entries through this: every one is refused.
int refuseNestedOpen(AVFormatContext* /*s*/, AVIOContext** /*pb*/, const char* /*url*/,
                     int /*flags*/, AVDictionary** /*options*/)
{
    return AVERROR(EPERM);
}

} // namespace

void setSourceDeviceOpener(SourceDeviceOpener opener)
{
    std::lock_guard lock(openerMutex());
    openerSlot() = std::move(opener);
}

std::unique_ptr<QIODevice> openSourceDevice(const QString& path, QString& error)
{
    SourceDeviceOpener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = openerSlot();
    }
    if (opener)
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
    avformat_close_input(&m_fmt);
    if (m_io)
        av_freep(&m_io->buffer);
    avio_context_free(&m_io);
}

bool SourceInput::open(const QString& path, QString& error)
{
    m_device = openSourceDevice(path, error);
    if (!m_device)
        return false;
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
    // Contexts that a demuxer makes for itself copy this list: with no protocol on it, they
    // cannot open anything either.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "", 0);
    const QByteArray name = QFile::encodeName(path);
    const int rc = avformat_open_input(&m_fmt, name.constData(), nullptr, &options);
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
