// Fuzz target over the MPEG audio frame scanner: any bytes, as a whole file or as a region of
// one, must measure without a crash or a hang, and a length found is one the bytes can hold.

#include "components/audio/Mp3Length.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// The fewest bytes a frame's samples take: 48 samples a byte (a VBRI count at 8 kbit/s and 48
// kHz) is more than any frame holds.
void checkLength(const Mp3Length& m, int64_t bytes)
{
    if (m.sampleRate < 8000 || m.sampleRate > 48000 || m.channels < 1 || m.channels > 2 ||
        m.samples < 0 || m.samples > 48 * bytes + 1152)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer file;
    file.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    file.open(QIODevice::ReadOnly);
    Mp3Length whole;
    if (measureMp3(file, whole))
        checkLength(whole, int64_t(size));
    // A region from the first two bytes: its start, and its end counted back from the file's.
    if (size >= 2) {
        const int64_t start = data[0];
        const int64_t end = int64_t(size) - data[1];
        Mp3Length part;
        if (measureMpegFrames(file, start, end, part))
            checkLength(part, end - start);
    }
    for (size_t at = 0; at + 4 <= size && at < 64; ++at) {
        MpegFrameHeader h;
        if (parseMpegFrameHeader(data + at, h) && (h.length < 4 || h.samplesPerFrame <= 0))
            __builtin_trap();
    }
    return 0;
}
