/*
 * Builds synthetic PCM test signals, encodes them with ApeEncoder into an in-memory sink, and
 * checks the results with external decoders run as child processes. makePcm produces interleaved
 * sample bytes, which encode feeds to the encoder in fixed-size chunks. MemorySink holds the file
 * bytes that encode returns, growing as the encoder writes. run is the process wrapper shared by
 * the FFmpeg and JMAC helpers. Encoder and JMAC failures are reported to the running gtest test
 * through ADD_FAILURE, and the helper then returns an empty value.
 */
#include "ape_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace apetest {

namespace {

// 8-bit samples are stored unsigned with an offset of 128 (-128 becomes 0, 0 becomes 128). Wider
// depths write bits/8 little-endian bytes of the two's-complement value, so -1 at 16 bits gives FF
// FF.
void putSample(QByteArray& out, int32_t v, int bits)
{
    if (bits == 8) {
        out.append(static_cast<char>(v + 128));
        return;
    }
    for (int i = 0; i < bits / 8; ++i)
        out.append(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
}

} // namespace

QByteArray makePcm(const std::vector<Signal>& segments, uint32_t blocksPerSegment, int bits,
                   int channels, uint32_t seed)
{
    // For 16 bits these are 32767 and -32768. Tone plus hiss can pass them, so every sample is
    // clamped before it is written.
    const int32_t top = (1 << (bits - 1)) - 1;
    const int32_t bottom = -(1 << (bits - 1));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> full(bottom, top);
    std::normal_distribution<double> hiss(0.0, top * 0.01);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(segments.size() * blocksPerSegment * channels * bits / 8));
    // t counts blocks across all segments, so the sine waves and the square wave run on without a
    // phase reset at segment boundaries.
    uint64_t t = 0;
    for (Signal signal : segments) {
        for (uint32_t i = 0; i < blocksPerSegment; ++i, ++t) {
            const double tone = 0.45 * std::sin(t * 0.0313) + 0.25 * std::sin(t * 0.1711);
            // hiss is drawn once per block for every signal kind, so the random stream, and any
            // segment's noise, depends on the segments before it. Equal relies on this single draw
            // to give identical channels.
            const int32_t shared = static_cast<int32_t>(std::lround(top * tone + hiss(random)));
            for (int c = 0; c < channels; ++c) {
                int32_t v = 0;
                switch (signal) {
                case Signal::Silence:
                    break;
                case Signal::Square:
                    // The value flips every 50 blocks, a period of 100 blocks, and is the same on
                    // every channel.
                    v = (t / 50) % 2 ? top : bottom;
                    break;
                case Signal::Noise:
                    v = full(random);
                    break;
                case Signal::ToneNoise:
                    v = static_cast<int32_t>(
                            std::lround(top * 0.6 * std::sin(t * 0.021 * (c + 1)) + hiss(random))) +
                        shared / 3;
                    break;
                case Signal::Equal:
                    v = shared;
                    break;
                case Signal::Ch0Silent:
                    // Channel 0 is silenced only in stereo; a mono input gets noise on its one
                    // channel.
                    v = c == 0 && channels == 2 ? 0 : full(random);
                    break;
                case Signal::Ch1Silent:
                    v = c == 1 ? 0 : full(random);
                    break;
                case Signal::QuietTones:
                    v = static_cast<int32_t>(std::lround(top * 0.1 * tone * (c + 1)));
                    break;
                }
                putSample(out, std::clamp(v, bottom, top), bits);
            }
        }
    }
    return out;
}

bool MemorySink::writeAt(uint64_t offset, const uint8_t* data, size_t size)
{
    // A write past the end grows the buffer to offset + size first, so the encoder can write
    // headers and frames out of order.
    if (offset + size > static_cast<uint64_t>(bytes.size()))
        bytes.resize(static_cast<qsizetype>(offset + size));
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool MemorySink::readAt(uint64_t offset, uint8_t* data, size_t size)
{
    // A read reaching past the current end fails outright instead of returning fewer bytes.
    if (offset + size > static_cast<uint64_t>(bytes.size()))
        return false;
    std::memcpy(data, bytes.constData() + offset, size);
    return true;
}

bool MemorySink::truncate(uint64_t size)
{
    bytes.resize(static_cast<qsizetype>(size));
    return true;
}

QByteArray encode(const QByteArray& pcm, const EncodeOptions& options, ApeEncoder::Result* result)
{
    MemorySink plain;
    // Without a caller's sink the local one is used, and its bytes are returned by value before it
    // goes away.
    MemorySink& sink = options.sink ? *options.sink : plain;
    ApeEncoder encoder;
    encoder.setBlocksPerFrame(options.blocksPerFrame);
    if (options.threads >= 0)
        encoder.setThreads(static_cast<unsigned>(options.threads));
    if (!encoder.open(sink, options.sampleRate, options.bits, options.channels, options.level,
                      options.expectedBlocks)) {
        ADD_FAILURE() << "open: " << encoder.errorText();
        return {};
    }
    // With chunkBytes 65536, 200000 bytes go in as three full chunks and a last one of 3392.
    for (qsizetype at = 0; at < pcm.size(); at += static_cast<qsizetype>(options.chunkBytes)) {
        const qsizetype n =
            std::min<qsizetype>(static_cast<qsizetype>(options.chunkBytes), pcm.size() - at);
        if (!encoder.write(pcm.constData() + at, static_cast<size_t>(n))) {
            ADD_FAILURE() << "write: " << encoder.errorText();
            return {};
        }
    }
    if (!encoder.finish(options.tags)) {
        ADD_FAILURE() << "finish: " << encoder.errorText();
        return {};
    }
    if (result)
        *result = encoder.result();
    return sink.bytes;
}

bool run(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    // Closing stdin gives a program that reads input an end of file instead of a wait until the
    // timeout. Output is collected even after a timeout or failure, so callers can show it.
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(120000);
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Decoded decodeWithFfmpeg(const QString& path, int bits)
{
    // This matches makePcm's layout: unsigned for 8 bits, signed little-endian otherwise. Any
    // depth other than 8 or 16 is read as 24.
    const QString format = bits == 8 ? "u8" : bits == 16 ? "s16le" : "s24le";
    Decoded d;
    QByteArray err;
    // FFmpeg exits with 0 even after a CRC mismatch: its messages are the verdict.
    if (!run("ffmpeg",
             {"-nostdin", "-v", "error", "-err_detect", "crccheck", "-i", path, "-f", format, "-"},
             &d.pcm, &err))
        d.messages = "ffmpeg failed. ";
    d.messages += QString::fromUtf8(err);
    return d;
}

bool haveJmac()
{
    return QFileInfo::exists("/usr/bin/jmac");
}

QByteArray decodeWithJmac(const QString& path)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("jmac.wav");
    QByteArray err;
    if (!run("jmac", {"d", path, wav}, nullptr, &err)) {
        ADD_FAILURE() << "jmac d failed: " << err.toStdString();
        return {};
    }
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray riff = f.readAll();
    // Walk the RIFF chunks to "data".
    qsizetype at = 12;
    while (at + 8 <= riff.size()) {
        uint32_t size = 0;
        std::memcpy(&size, riff.constData() + at + 4, 4);
        if (riff.mid(at, 4) == "data")
            return riff.mid(at + 8, static_cast<qsizetype>(size));
        at += 8 + static_cast<qsizetype>(size) + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in JMAC's WAV";
    return {};
}

QString jmacVerifyProblems(const QString& path)
{
    QByteArray out;
    QByteArray err;
    const bool ok = run("jmac", {"v", path}, &out, &err);
    const QString all = QString::fromUtf8(out + err);
    // It reports a bad checksum as an exception trace, with exit code 0.
    if (!ok || all.contains("Exception"))
        return all.isEmpty() ? QStringLiteral("jmac v failed") : all;
    return {};
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    // The path is returned even after a failed write, so calls can be nested inside other
    // expressions.
    return path;
}

} // namespace apetest
