// Fuzz target over the WAVE header reader: any bytes must read without a crash or a hang, and a
// header it accepts places its samples inside the bytes given, in a format it can stand by.

#include "components/media/cWaveRiff.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer bytes;
    bytes.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    bytes.open(QIODevice::ReadOnly);
    const Result<RiffWave> read = ReadRiffWave(bytes);
    if (!read)
        return 0;
    const RiffWave& wave = read.value();
    if (wave.dataOffset < 12 || wave.dataSize < 0 || wave.dataOffset + wave.dataSize > qint64(size))
        __builtin_trap();
    if (wave.format.wFormatTag == kWaveFormatPcm && !IsPlainPcm(wave.format))
        __builtin_trap();
    if (wave.format.nChannels <= 0 || wave.format.nBlockAlign <= 0)
        __builtin_trap();
    return 0;
}
