#pragma once

#include "components/ape/ApeSink.h"
#include "components/ape/ApeTag.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct AVMD5;

// Streaming Monkey's Audio encoder (file version 3.99: descriptor, header, seek table, framed
// range-coded bitstream, APEv2 tag). Frames are independent, so worker threads code several at
// once; memory stays bounded by a few frames whatever the length of the input.
//
// Use: open(), write() the PCM as it comes (any chunk sizes), finish(). After any false result
// the encoder is failed for good and errorText() says why; the caller drops the output (see
// ApeFileSink). Abort = stop calling write() and drop the output; setAbortFlag() also cuts short
// the long steps inside one call.
class ApeEncoder {
public:
    // Compression levels of the format; the user's list position 0..4 maps to 1000..5000.
    static constexpr int kFast = 1000;
    static constexpr int kNormal = 2000;
    static constexpr int kHigh = 3000;
    static constexpr int kExtraHigh = 4000;
    static constexpr int kSlow = 5000;
    static int levelForPosition(int position);

    struct Result {
        uint64_t blocks = 0; // samples per channel
        uint32_t frames = 0;
        uint64_t fileSize = 0; // bytes, tag included
        int level = 0;         // level written (Slow may fall back, see below)
        // Frames that 64-bit and 32-bit decoders reconstruct differently: the file is exact in
        // decoders that sum as FFmpeg does (which this program decodes with), not in those that
        // wrap at 32 bits. Slow with 24-bit input steps down to Extra high instead, starting over
        // from a copy of the input it keeps, so this stays 0 unless that copy was lost (see
        // copyProblem) or for freak signals.
        uint32_t arithmeticSensitiveFrames = 0;
        std::string copyProblem; // why that copy could not be kept, if it could not
    };

    ApeEncoder();
    // Waits for frames still being coded.
    ~ApeEncoder();
    ApeEncoder(const ApeEncoder&) = delete;
    ApeEncoder& operator=(const ApeEncoder&) = delete;

    // pcm format: interleaved, little-endian, 8-bit unsigned or 16/24-bit signed, as in WAV.
    // expectedBlocks: the length when known (0 = unknown); a wrong guess costs one extra copy
    // of the encoded data at the end, never a wrong file.
    bool open(ApeSink& sink, uint32_t sampleRate, int bitsPerSample, int channels, int level,
              uint64_t expectedBlocks = 0);
    [[nodiscard]] bool write(const void* pcm, size_t bytes);
    // Before open(): frames of this many blocks instead of the level's usual size. Decoders take
    // any size from the header; short frames make every frame-boundary case cheap to reach.
    void setBlocksPerFrame(uint32_t blocks) { m_customBlocksPerFrame = blocks; }
    // Before open(): how many frames may be coded at once on worker threads; 0 codes them on
    // the calling thread. The default follows the machine (at most 8). The file is the same.
    void setThreads(unsigned threads) { m_threads = threads; }
    unsigned threads() const { return m_threads; }
    // Before open(): once this flag is set, coding stops as soon as it can and the call in
    // progress fails (starting over from the kept copy codes the whole input so far at once).
    void setAbortFlag(const std::atomic<bool>* flag) { m_abort = flag; }
    // Completes the file: last frame, header, seek table, MD5, tag. An empty input is refused.
    [[nodiscard]] bool finish(const std::vector<ApeTagItem>& tags = {});

    const std::string& errorText() const { return m_error; }
    const Result& result() const { return m_result; }
    uint64_t blocksWritten() const { return m_totalBlocks; }

private:
    // One frame on its way: samples in, coded bytes out.
    struct Frame {
        std::vector<int32_t> ch0;
        std::vector<int32_t> ch1;
        uint32_t blocks = 0;
        uint32_t crc = 0xFFFFFFFFu; // running CRC-32 of the frame's PCM bytes
        bool ch0Zero = true;
        bool ch1Zero = true;
        bool channelsEqual = true;
        uint32_t flags = 0;
        bool sensitive = false;
        bool abandoned = false; // coding stopped half-way
        std::vector<uint8_t> coded;
    };
    using FramePtr = std::unique_ptr<Frame>;

    // Any thread: the frames being coded are not wanted any more.
    bool stopRequested() const
    {
        return m_cancel.load(std::memory_order_relaxed) ||
               (m_abort && m_abort->load(std::memory_order_relaxed));
    }
    void encodeFrame(Frame& frame, int level, int channels) const;
    bool fail(const std::string& text);
    void configure(int level);
    FramePtr newFrame();
    bool consume(const uint8_t* data, size_t size);
    bool processBlocks(const uint8_t* data, uint32_t blocks);
    bool submitFrame();
    bool collectOldest();
    bool storeFrame(FramePtr frame);
    void dropFramesInFlight();
    bool fallBackToExtraHigh();
    void dropCopy(const char* what);
    [[nodiscard]] bool regionWrite(const uint8_t* data, size_t size);
    [[nodiscard]] bool flushRegion();
    [[nodiscard]] bool moveRegion(uint64_t from, uint64_t to, uint64_t size);

    ApeSink* m_sink = nullptr;
    bool m_open = false;
    bool m_failed = false;
    std::string m_error;
    Result m_result;

    uint32_t m_sampleRate = 0;
    int m_bits = 0;
    int m_channels = 0;
    int m_level = 0;
    uint32_t m_blockAlign = 0;
    uint32_t m_blocksPerFrame = 0;
    uint32_t m_customBlocksPerFrame = 0;
    uint64_t m_expectedBlocks = 0;
    unsigned m_threads = 0;
    const std::atomic<bool>* m_abort = nullptr;
    std::atomic<bool> m_cancel{false};

    // The frame being filled, frames being coded by workers (oldest first), spare buffers.
    FramePtr m_current;
    std::deque<std::future<FramePtr>> m_inFlight;
    std::vector<FramePtr> m_spare;
    uint64_t m_totalBlocks = 0;
    uint8_t m_carry[8] = {};
    uint32_t m_carrySize = 0;

    // Frame data region: logical bytes go out as byte-swapped 32-bit words.
    uint64_t m_regionBase = 0;
    uint64_t m_regionLength = 0;
    uint64_t m_regionFlushed = 0;
    uint8_t m_word[4] = {};
    std::vector<uint8_t> m_regionBuffer;
    std::vector<uint64_t> m_frameOffsets;
    AVMD5* m_md5 = nullptr;

    // Slow keeps a copy of 24-bit input so that it can start over at Extra high (see Result).
    std::FILE* m_spool = nullptr;
    std::string m_copyProblem;
    uint32_t m_generation = 0;
};
