// Fuzz target over the measuring of audio files for the lists (ASF, chained Ogg, WAVE of every
// codec, MPEG audio): any bytes must measure without a crash, a hang or an overflow, and a file
// that measures has a rate, channels and a length that is no negative.

#include "components/audio/AudioProbe.h"
#include "components/audio/SourceInput.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

namespace {
QByteArray g_input;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The measuring opens a path: one empty file stands for every input, whose bytes the source
    // opener hands over in its place.
    static QTemporaryDir dir;
    static const QString path = [] {
        av_log_set_level(AV_LOG_QUIET);
        setSourceDeviceOpener([](const QString&, QString&) -> std::unique_ptr<QIODevice> {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(g_input);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        });
        const QString p = dir.filePath("input");
        QFile(p).open(QIODevice::WriteOnly);
        return p;
    }();
    g_input = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    AudioFileInfo info;
    AudioTags tags;
    if (!probeAudioFile(path, info, &tags))
        return 0;
    if (info.sampleRate <= 0 || info.channels <= 0 || info.lengthMs < 0)
        __builtin_trap();
    return 0;
}
