#pragma once
// Helpers of the APE encoder tests: PCM made in the test, files checked by independent
// decoders (FFmpeg, and JMAC, a Java implementation of the format).

#include "components/ape/ApeEncoder.h"
#include "components/ape/ApeSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace apetest {

// Kinds of test signal; every frame of a test input holds one kind.
enum class Signal {
    Silence,
    Square,     // full-scale square wave, both channels in phase
    Noise,      // full-scale white noise, channels independent
    ToneNoise,  // two tones plus a little noise, a stand-in for music
    Equal,      // both channels carry the same tone and noise
    Ch0Silent,  // first channel silent, second noise
    Ch1Silent,  // second channel silent, first noise
    QuietTones, // tones at -20 dBFS
};

// Interleaved little-endian PCM as in WAV (8-bit unsigned): `blocks` per segment, in order.
QByteArray makePcm(const std::vector<Signal>& segments, uint32_t blocksPerSegment, int bits,
                   int channels, uint32_t seed = 1);

// A sink held in memory.
class MemorySink : public ApeSink {
public:
    bool writeAt(uint64_t offset, const uint8_t* data, size_t size) override;
    bool readAt(uint64_t offset, uint8_t* data, size_t size) override;
    bool truncate(uint64_t size) override;
    QByteArray bytes;
};

struct EncodeOptions {
    int level = ApeEncoder::kNormal;
    int bits = 16;
    int channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t blocksPerFrame = 0; // 0 = the level's own
    uint64_t expectedBlocks = 0;
    size_t chunkBytes = 65536;
    int threads = -1; // -1 = the encoder's default
    std::vector<ApeTagItem> tags;
    MemorySink* sink = nullptr; // null: a plain one
};

// Encodes into memory; fails the calling test (and returns empty) when the encoder fails.
QByteArray encode(const QByteArray& pcm, const EncodeOptions& options,
                  ApeEncoder::Result* result = nullptr);

// Runs a program; standard output into *out, standard error into *err; false when it could not
// run, timed out or exited non-zero.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
         QByteArray* err = nullptr);

struct Decoded {
    QByteArray pcm;
    QString messages; // anything FFmpeg printed (CRC mismatches, decode errors)
};

// FFmpeg decode with frame CRCs checked, to the PCM layout of the given bit depth.
Decoded decodeWithFfmpeg(const QString& path, int bits);

// True when JMAC (the second decoder) is installed.
bool haveJmac();
// JMAC decode: the PCM of the WAV it writes (the canonical 44-byte header dropped).
QByteArray decodeWithJmac(const QString& path);
// JMAC's verification, which checks the header's MD5; returns what it reported when the file
// did not verify, else the empty text.
QString jmacVerifyProblems(const QString& path);

QString writeFile(const QString& path, const QByteArray& bytes);

} // namespace apetest
