/*
 * Turns interleaved PCM into a Monkey's Audio file written through an ApeSink at explicit offsets.
 * write() feeds consume(), which splits bytes into whole blocks for processBlocks().
 * processBlocks() fills the current Frame and hands each full frame to submitFrame(). Frames are
 * coded on std::async workers and collected oldest first, so storeFrame() appends them to the
 * frame region in input order. finish() then writes the descriptor, header and seek table in front
 * and the tag behind. m_generation counts restarts: fallBackToExtraHigh() replays the kept input
 * inside the current call, and every caller compares the counter to stop its own now-stale loop.
 */
#include "components/ape/ApeEncoder.h"

#include "components/ape/ApeFrameEncoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

namespace {

constexpr uint16_t kFileVersion = 3990;
constexpr uint32_t kDescriptorSize = 52;
constexpr uint32_t kHeaderSize = 24;
// Header flag: no WAV header is stored; decoders build a canonical one.
constexpr uint16_t kFlagCreateWavHeader = 32;
constexpr uint32_t kFrameHasFlags = 0x80000000u;
constexpr uint32_t kFlagCh1Silent = 1;
constexpr uint32_t kFlagCh0Silent = 2;
constexpr uint32_t kFlagPseudoStereo = 4;
// Frame bytes are buffered up to about this size before each flushRegion() write.
constexpr size_t kRegionBufferSize = 1 << 20;
constexpr size_t kCopyChunk = 1 << 20;
// How often a frame being coded looks for an abort.
constexpr uint32_t kStopCheckBlocks = 16384;
constexpr const char* kStopped = "The encoding was stopped";

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putBigEndian32(uint8_t* out, uint32_t v)
{
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// Slow uses 1179648 blocks per frame, Extra high 294912, and every other level 73728.
uint32_t blocksPerFrame(int level)
{
    if (level == ApeEncoder::kSlow)
        return 73728 * 16;
    if (level == ApeEncoder::kExtraHigh)
        return 73728 * 4;
    return 73728;
}

// The function-local static is built once, on first use, and shared by every frame's CRC.
const AVCRC* crcTable()
{
    static const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE_LE);
    return table;
}

} // namespace

// Maps list position 2 to 3000; -1 or 5 gives 0, which open() rejects.
int ApeEncoder::levelForPosition(int position)
{
    return position >= 0 && position <= 4 ? (position + 1) * 1000 : 0;
}

// hardware_concurrency() may return 0; the clamp still gives at least one worker.
ApeEncoder::ApeEncoder()
{
    const unsigned cores = std::thread::hardware_concurrency();
    m_threads = std::clamp(cores, 1u, 8u);
}

// Workers capture this, so they must all finish before the members go away.
ApeEncoder::~ApeEncoder()
{
    dropFramesInFlight();
    if (m_spool)
        std::fclose(m_spool);
    av_free(m_md5);
}

// Only the first error is kept, so later knock-on failures cannot hide the cause.
bool ApeEncoder::fail(const std::string& text)
{
    if (!m_failed) {
        m_failed = true;
        m_error = text;
    }
    return false;
}

bool ApeEncoder::open(ApeSink& sink, uint32_t sampleRate, int bitsPerSample, int channels,
                      int level, uint64_t expectedBlocks)
{
    if (m_open)
        return fail("The encoder is already in use");
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24)
        return fail("APE output takes 8, 16 or 24 bits per sample");
    if (channels != 1 && channels != 2)
        return fail("APE output takes mono or stereo");
    if (level < kFast || level > kSlow || level % 1000 != 0)
        return fail("Unknown APE compression level");
    if (sampleRate == 0)
        return fail("Invalid sample rate");
    if (!m_md5)
        m_md5 = av_md5_alloc();
    if (!m_md5)
        return fail("Out of memory");
    m_sink = &sink;
    m_sampleRate = sampleRate;
    m_bits = bitsPerSample;
    m_channels = channels;
    // Bytes per block: 24-bit stereo gives 3 * 2 = 6, which fits the 8-byte m_carry.
    m_blockAlign = static_cast<uint32_t>(bitsPerSample / 8 * channels);
    m_expectedBlocks = expectedBlocks;
    m_copyProblem.clear();
    // Loud 24-bit audio is what makes decoders' sums at Slow differ (8 and 16-bit samples are
    // too small for it), so only that keeps a copy to start over from. Without one the file is
    // still written, exact for FFmpeg, and the result says so.
    if (level == kSlow && bitsPerSample == 24)
        m_spool = sink.openScratch(m_copyProblem);
    // configure() resets every per-pass field, so open() and a restart share one path.
    configure(level);
    m_open = true;
    return true;
}

void ApeEncoder::configure(int level)
{
    m_level = level;
    m_blocksPerFrame = m_customBlocksPerFrame != 0 ? m_customBlocksPerFrame : blocksPerFrame(level);
    dropFramesInFlight();
    m_spare.clear();
    m_current = newFrame();
    m_totalBlocks = 0;
    m_carrySize = 0;
    // Rounded up, e.g. 200000 expected blocks at 73728 per frame give 3 frames. Frame data then
    // starts at 52 + 24 + 4 * 3 = 88, leaving room for the seek table. An unknown length gives
    // base 76, and finish() moves the data up later.
    const uint64_t expectedFrames = (m_expectedBlocks + m_blocksPerFrame - 1) / m_blocksPerFrame;
    m_regionBase = kDescriptorSize + kHeaderSize + 4 * expectedFrames;
    m_regionLength = 0;
    m_regionFlushed = 0;
    m_regionBuffer.clear();
    m_regionBuffer.reserve(kRegionBufferSize + 16);
    m_frameOffsets.clear();
    // The MD5 covers only bytes flushed from this pass on; a restart overwrites the file from the
    // same base.
    av_md5_init(m_md5);
    m_result = Result{};
}

// Reuses a stored frame's vectors when possible. ch1 stays empty for mono, and the flags start
// true so that processBlocks() can AND them down.
ApeEncoder::FramePtr ApeEncoder::newFrame()
{
    FramePtr frame;
    if (!m_spare.empty()) {
        frame = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        frame = std::make_unique<Frame>();
    }
    frame->ch0.resize(m_blocksPerFrame);
    frame->ch1.resize(m_channels == 2 ? m_blocksPerFrame : 0);
    frame->blocks = 0;
    frame->crc = 0xFFFFFFFFu;
    frame->ch0Zero = frame->ch1Zero = frame->channelsEqual = true;
    frame->flags = 0;
    frame->sensitive = false;
    frame->abandoned = false;
    frame->coded.clear();
    return frame;
}

bool ApeEncoder::write(const void* pcm, size_t bytes)
{
    if (!m_open || m_failed)
        return false;
    if (bytes == 0)
        return true;
    // The whole chunk is spooled before any of it is consumed. A restart triggered inside
    // consume() therefore replays these bytes, and the rest of this chunk must not be processed
    // again.
    if (m_spool && std::fwrite(pcm, 1, bytes, m_spool) != bytes)
        dropCopy("Cannot keep a copy of the input");
    return consume(static_cast<const uint8_t*>(pcm), bytes);
}

// Bytes of a block split across calls wait in m_carry. With a 4-byte block, 3 bytes carried and 10
// new ones, 1 byte completes the carried block, 2 blocks follow, and 1 byte is carried again.
bool ApeEncoder::consume(const uint8_t* data, size_t size)
{
    const uint32_t generation = m_generation;
    if (m_carrySize > 0) {
        const size_t take = std::min<size_t>(m_blockAlign - m_carrySize, size);
        std::memcpy(m_carry + m_carrySize, data, take);
        m_carrySize += static_cast<uint32_t>(take);
        data += take;
        size -= take;
        if (m_carrySize < m_blockAlign)
            return true;
        m_carrySize = 0;
        if (!processBlocks(m_carry, 1))
            return false;
        // A restart already replayed all spooled input, including the rest of this chunk.
        if (generation != m_generation)
            return true;
    }
    const size_t blocks = size / m_blockAlign;
    size_t done = 0;
    while (done < blocks) {
        // Runs of at most 2^20 blocks keep the cast to uint32_t in range.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(blocks - done, 1u << 20));
        if (!processBlocks(data + done * m_blockAlign, n))
            return false;
        if (generation != m_generation)
            return true;
        done += n;
    }
    m_carrySize = static_cast<uint32_t>(size - blocks * m_blockAlign);
    std::memcpy(m_carry, data + blocks * m_blockAlign, m_carrySize);
    return true;
}

bool ApeEncoder::processBlocks(const uint8_t* data, uint32_t blocks)
{
    while (blocks > 0) {
        Frame& f = *m_current;
        // Only as many blocks as fit the current frame; the rest go to the next frame on the next
        // loop turn.
        const uint32_t n = std::min(blocks, m_blocksPerFrame - f.blocks);
        // The CRC runs over the raw little-endian PCM bytes and continues across calls until the
        // frame is full.
        f.crc = av_crc(crcTable(), f.crc, data, static_cast<size_t>(n) * m_blockAlign);
        int32_t* ch0 = f.ch0.data() + f.blocks;
        int32_t* ch1 = m_channels == 2 ? f.ch1.data() + f.blocks : nullptr;
        const int bytesPerSample = m_bits / 8;
        for (uint32_t i = 0; i < n; ++i) {
            for (int c = 0; c < m_channels; ++c) {
                const uint8_t* p =
                    data + (static_cast<size_t>(i) * m_channels + c) * bytesPerSample;
                int32_t s;
                if (bytesPerSample == 1) {
                    // 8-bit samples are unsigned, so 0 becomes -128 and 255 becomes 127.
                    s = static_cast<int32_t>(p[0]) - 128;
                } else if (bytesPerSample == 2) {
                    s = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
                } else {
                    const uint32_t bits24 = p[0] | (p[1] << 8) | (p[2] << 16);
                    // Shifting up and back down sign-extends bit 23: bytes FF FF FF give
                    // 0xFFFFFF00 >> 8 = -1.
                    s = static_cast<int32_t>(bits24 << 8) >> 8;
                }
                (c == 0 ? ch0 : ch1)[i] = s;
            }
        }
        bool ch0Zero = f.ch0Zero;
        bool ch1Zero = f.ch1Zero;
        bool equal = f.channelsEqual;
        // The running flags stay true only while every block so far is zero or equal in both
        // channels.
        for (uint32_t i = 0; i < n; ++i) {
            ch0Zero = ch0Zero && ch0[i] == 0;
            if (ch1) {
                ch1Zero = ch1Zero && ch1[i] == 0;
                equal = equal && ch0[i] == ch1[i];
            }
        }
        f.ch0Zero = ch0Zero;
        f.ch1Zero = ch1Zero;
        f.channelsEqual = equal;
        f.blocks += n;
        m_totalBlocks += n;
        data += static_cast<size_t>(n) * m_blockAlign;
        blocks -= n;
        if (f.blocks == m_blocksPerFrame) {
            const uint32_t generation = m_generation;
            if (!submitFrame())
                return false;
            // The submitted frame triggered a restart that rebuilt m_current, so the blocks left
            // here are already replayed.
            if (generation != m_generation)
                return true;
        }
    }
    return true;
}

// Runs on worker threads and touches only the given frame and the stop flags. Level and channels
// come as arguments rather than being read from members that a restart may change.
void ApeEncoder::encodeFrame(Frame& frame, int level, int channels) const
{
    bool silent = false;
    bool mono = channels == 1;
    if (channels == 1) {
        if (frame.ch0Zero) {
            frame.flags = kFlagCh1Silent;
            silent = true;
        }
    } else if (frame.ch0Zero && frame.ch1Zero) {
        frame.flags = kFlagCh1Silent | kFlagCh0Silent | kFlagPseudoStereo;
        silent = true;
    } else if (frame.channelsEqual) {
        // Both channels alike: coded once, as mono.
        frame.flags = kFlagPseudoStereo;
        mono = true;
    } else {
        frame.flags = (frame.ch1Zero ? kFlagCh1Silent : 0) | (frame.ch0Zero ? kFlagCh0Silent : 0);
    }

    ApeFrameEncoder coder(level,
                          level == ApeEncoder::kSlow ? ApePredictor::Arithmetic::Wide64
                                                     : ApePredictor::Arithmetic::Wrap32,
                          frame.coded);
    const int32_t* ch0 = frame.ch0.data();
    const int32_t* ch1 = frame.ch1.data();
    // Silent frames code no samples; only coder.finish() adds bytes.
    for (uint32_t at = 0; !silent && at < frame.blocks; at += kStopCheckBlocks) {
        // The check runs every kStopCheckBlocks blocks, so an abort or a cancel from
        // dropFramesInFlight() takes effect mid-frame.
        if (stopRequested()) {
            frame.abandoned = true;
            return;
        }
        const uint32_t end = std::min(frame.blocks, at + kStopCheckBlocks);
        if (mono)
            for (uint32_t i = at; i < end; ++i)
                coder.addMono(ch0[i]);
        else
            for (uint32_t i = at; i < end; ++i)
                coder.addStereo(ch0[i], ch1[i]);
    }
    coder.finish();
    // Sensitive means 32-bit wrapping and 64-bit predictor sums differ for this frame;
    // storeFrame() reacts to it.
    frame.sensitive = coder.arithmeticSensitive();
}

bool ApeEncoder::submitFrame()
{
    FramePtr frame = std::move(m_current);
    m_current = newFrame();
    if (m_threads > 0) {
        // Each frame in flight holds its samples: keep them to about 48 MiB in all.
        const size_t frameBytes = size_t{m_blocksPerFrame} * 2 * sizeof(int32_t);
        // With 73728 blocks a frame holds 589824 bytes, so up to 85 would fit and the thread count
        // limits it. At Slow a frame holds 9437184 bytes, giving 5, so at most 5 frames run even
        // with 8 threads.
        const size_t limit = std::clamp<size_t>((size_t{48} << 20) / frameBytes, 1, m_threads);
        while (m_inFlight.size() >= limit) {
            const uint32_t generation = m_generation;
            if (!collectOldest())
                return false;
            if (generation != m_generation)
                return true; // started over; this frame belongs to the abandoned pass
        }
        const int level = m_level;
        const int channels = m_channels;
        // The pointer is released before std::async so that, if no thread can be started, the
        // catch can take the frame back instead of losing it.
        Frame* raw = frame.release();
        try {
            m_inFlight.push_back(std::async(std::launch::async, [this, raw, level, channels] {
                FramePtr owned(raw);
                encodeFrame(*owned, level, channels);
                return owned;
            }));
            return true;
        } catch (const std::system_error&) {
            // No thread to be had: code it here.
            frame.reset(raw);
        }
    }
    // Reached with m_threads == 0 or after a failed thread start; the frame is coded on this
    // thread.
    encodeFrame(*frame, m_level, m_channels);
    // Frames already handed to workers go first.
    while (!m_inFlight.empty()) {
        const uint32_t generation = m_generation;
        if (!collectOldest())
            return false;
        if (generation != m_generation)
            return true;
    }
    return storeFrame(std::move(frame));
}

// get() waits for the oldest worker and rethrows anything it threw. The future is popped in both
// paths, so the deque never holds a consumed future.
bool ApeEncoder::collectOldest()
{
    FramePtr frame;
    try {
        frame = m_inFlight.front().get();
    } catch (const std::exception&) {
        m_inFlight.pop_front();
        return fail("Out of memory");
    }
    m_inFlight.pop_front();
    return storeFrame(std::move(frame));
}

// Each future is waited for, because the workers still reference this and their frames; any
// exception is discarded with the result.
void ApeEncoder::dropFramesInFlight()
{
    // Their results are not wanted: the workers stop early.
    m_cancel.store(true);
    for (auto& pending : m_inFlight) {
        try {
            pending.get();
        } catch (const std::exception&) {
        }
    }
    m_inFlight.clear();
    // Cleared again so that frames submitted afterwards are coded normally.
    m_cancel.store(false);
}

bool ApeEncoder::storeFrame(FramePtr frame)
{
    // A frame cut short by an abort has incomplete coded data, so the whole encode fails.
    if (frame->abandoned)
        return fail(kStopped);
    // Only Slow keeps a copy, and the first such frame turns it into Extra high.
    if (frame->sensitive && m_spool) {
        // A failed flush means the spool is incomplete and cannot be replayed. The copy is then
        // dropped and the frame is stored as is, counted below.
        if (std::fflush(m_spool) == 0)
            return fallBackToExtraHigh();
        dropCopy("Cannot keep a copy of the input");
    }
    if (frame->sensitive)
        ++m_result.arithmeticSensitiveFrames;
    uint8_t head[8];
    // The final XOR gives the standard CRC-32, which is then shifted right by one. This frees the
    // top bit, which marks that a flags word follows: an 8-byte head instead of 4.
    uint32_t crcWord = (frame->crc ^ 0xFFFFFFFFu) >> 1;
    if (frame->flags != 0)
        crcWord |= kFrameHasFlags;
    putBigEndian32(head, crcWord);
    putBigEndian32(head + 4, frame->flags);
    // Offsets are relative to the start of the region; finish() adds the final base once the seek
    // table size is known.
    m_frameOffsets.push_back(m_regionLength);
    if (!regionWrite(head, frame->flags != 0 ? 8 : 4) ||
        !regionWrite(frame->coded.data(), frame->coded.size()))
        return false;
    // The coded buffers are kept for newFrame() to reuse.
    m_spare.push_back(std::move(frame));
    return true;
}

bool ApeEncoder::fallBackToExtraHigh()
{
    // Decoders disagree on how to sum this signal's predictions at the highest level (32-bit
    // wrap-around or 64-bit); one level lower they all agree. Start over from the kept input.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool(m_spool, std::fclose);
    m_spool = nullptr;
    // Tells every caller up the stack that its state was rebuilt.
    ++m_generation;
    // This also cancels and waits for all workers, and resets the region and MD5 to refill the
    // output from its base.
    configure(kExtraHigh);
    const auto readError = [] {
        return std::string("Cannot read back the copy of the input: ") + std::strerror(errno);
    };
    if (std::fseek(spool.get(), 0, SEEK_SET) != 0)
        return fail(readError());
    std::vector<uint8_t> chunk(kCopyChunk);
    for (;;) {
        // All the input so far goes through again, in this one call.
        if (stopRequested())
            return fail(kStopped);
        const size_t n = std::fread(chunk.data(), 1, chunk.size(), spool.get());
        if (n == 0)
            return !std::ferror(spool.get()) || fail(readError());
        if (!consume(chunk.data(), n))
            return false;
    }
}

void ApeEncoder::dropCopy(const char* what)
{
    // errno is the one left by the stdio call that just failed.
    m_copyProblem = std::string(what) + ": " + std::strerror(errno);
    std::fclose(m_spool);
    m_spool = nullptr;
}

// Bytes are taken in groups of four, and each complete group goes to the buffer reversed: A B C D
// is stored as D C B A. Bytes of an unfinished group wait in m_word until later calls complete it.
bool ApeEncoder::regionWrite(const uint8_t* data, size_t size)
{
    // First completes a group left partly filled by an earlier call.
    while (size > 0 && (m_regionLength & 3) != 0) {
        m_word[m_regionLength & 3] = *data++;
        --size;
        if ((++m_regionLength & 3) == 0)
            m_regionBuffer.insert(m_regionBuffer.end(),
                                  {m_word[3], m_word[2], m_word[1], m_word[0]});
    }
    while (size >= 4) {
        // Whole groups are swapped in bulk, at most kRegionBufferSize bytes per round.
        const size_t words = std::min(size / 4, kRegionBufferSize / 4);
        const size_t at = m_regionBuffer.size();
        m_regionBuffer.resize(at + words * 4);
        uint8_t* out = m_regionBuffer.data() + at;
        for (size_t w = 0; w < words; ++w, data += 4, out += 4) {
            out[0] = data[3];
            out[1] = data[2];
            out[2] = data[1];
            out[3] = data[0];
        }
        size -= words * 4;
        m_regionLength += words * 4;
        if (m_regionBuffer.size() >= kRegionBufferSize && !flushRegion())
            return false;
    }
    // Up to 3 leftover bytes start the next group.
    for (; size > 0; --size)
        m_word[m_regionLength++ & 3] = *data++;
    if (m_regionBuffer.size() >= kRegionBufferSize)
        return flushRegion();
    return true;
}

bool ApeEncoder::flushRegion()
{
    if (m_regionBuffer.empty())
        return true;
    // Region bytes are written strictly in order, so the MD5 sees them in file order.
    if (!m_sink->writeAt(m_regionBase + m_regionFlushed, m_regionBuffer.data(),
                         m_regionBuffer.size()))
        return fail("Cannot write the output file");
    av_md5_update(m_md5, m_regionBuffer.data(), m_regionBuffer.size());
    m_regionFlushed += m_regionBuffer.size();
    m_regionBuffer.clear();
    return true;
}

bool ApeEncoder::moveRegion(uint64_t from, uint64_t to, uint64_t size)
{
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(size, kCopyChunk)));
    // Copy away from the overlap: from the end when moving up, from the start when moving down.
    uint64_t done = 0;
    while (done < size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size - done, kCopyChunk));
        // Moving up starts from the last chunk, moving down from the first. This way no chunk
        // overwrites source bytes not yet copied.
        const uint64_t at = to > from ? size - done - n : done;
        if (!m_sink->readAt(from + at, chunk.data(), n) ||
            !m_sink->writeAt(to + at, chunk.data(), n))
            return fail("Cannot write the output file");
        done += n;
    }
    return true;
}

bool ApeEncoder::finish(const std::vector<ApeTagItem>& tags)
{
    if (!m_open || m_failed)
        return false;
    // Leftover carry bytes mean the input did not end on a block boundary.
    if (m_carrySize != 0)
        return fail("The audio data ends inside a sample");
    // Code the last frame and store everything still in flight, in order. A step down to
    // Extra high on the way starts everything over, so go round again.
    for (;;) {
        const uint32_t generation = m_generation;
        // Submitting or collecting may restart at Extra high and rebuild everything, so the loop
        // repeats until one pass completes with an unchanged generation.
        if (m_current->blocks > 0 && !submitFrame())
            return false;
        while (generation == m_generation && !m_inFlight.empty())
            if (!collectOldest())
                return false;
        if (generation == m_generation)
            break;
    }
    if (m_totalBlocks == 0)
        return fail("There is no audio to write");

    // Pad the frame data to whole words; at least one byte, as decoders expect.
    const uint8_t zeros[4] = {};
    // A length of 8 gets 4 zero bytes, a length of 11 gets 1. The region then ends on a whole
    // group, so m_word is empty and the flush writes everything.
    if (!regionWrite(zeros, 4 - (m_regionLength & 3)) || !flushRegion())
        return false;

    const uint64_t frames = m_frameOffsets.size();
    const uint64_t base = kDescriptorSize + kHeaderSize + 4 * frames;
    // Seek table entries and descriptor lengths are 32-bit, so the whole file before the tag must
    // fit below 4 GiB.
    if (base + m_regionLength > std::numeric_limits<uint32_t>::max())
        return fail("The APE file would exceed 4 GiB");
    if (base != m_regionBase && !moveRegion(m_regionBase, base, m_regionLength))
        return false;

    std::vector<uint8_t> header;
    put16(header, static_cast<uint32_t>(m_level));
    put16(header, kFlagCreateWavHeader);
    put32(header, m_blocksPerFrame);
    // The last frame's block count: 200000 blocks at 73728 per frame give 3 frames and 200000 -
    // 147456 = 52544.
    put32(header, static_cast<uint32_t>(m_totalBlocks - (frames - 1) * m_blocksPerFrame));
    put32(header, static_cast<uint32_t>(frames));
    put16(header, static_cast<uint32_t>(m_bits));
    put16(header, static_cast<uint32_t>(m_channels));
    put32(header, m_sampleRate);
    std::vector<uint8_t> seekTable;
    seekTable.reserve(4 * frames);
    for (uint64_t offset : m_frameOffsets)
        put32(seekTable, static_cast<uint32_t>(base + offset));

    uint8_t md5[16];
    // The MD5 covers the frame data, then the header, then the seek table; the descriptor that
    // stores it is outside.
    av_md5_update(m_md5, header.data(), header.size());
    av_md5_update(m_md5, seekTable.data(), seekTable.size());
    av_md5_final(m_md5, md5);

    std::vector<uint8_t> head;
    head.insert(head.end(), {'M', 'A', 'C', ' '});
    put16(head, kFileVersion);
    put16(head, 0);
    put32(head, kDescriptorSize);
    put32(head, kHeaderSize);
    put32(head, static_cast<uint32_t>(seekTable.size()));
    put32(head, 0); // stored WAV header
    put32(head, static_cast<uint32_t>(m_regionLength));
    put32(head, static_cast<uint32_t>(m_regionLength >> 32));
    put32(head, 0); // stored WAV tail
    head.insert(head.end(), md5, md5 + 16);
    head.insert(head.end(), header.begin(), header.end());
    head.insert(head.end(), seekTable.begin(), seekTable.end());

    const std::vector<uint8_t> tag = ApeTag::render(tags);
    const uint64_t end = base + m_regionLength;
    // The descriptor goes at offset 0 and the tag right after the region. Truncation removes any
    // bytes beyond, such as those left by a longer earlier pass.
    if (!m_sink->writeAt(0, head.data(), head.size()) ||
        (!tag.empty() && !m_sink->writeAt(end, tag.data(), tag.size())) ||
        !m_sink->truncate(end + tag.size()))
        return fail("Cannot write the output file");

    if (m_spool) {
        std::fclose(m_spool);
        m_spool = nullptr;
    }
    m_result.blocks = m_totalBlocks;
    m_result.frames = static_cast<uint32_t>(frames);
    m_result.fileSize = end + tag.size();
    m_result.level = m_level;
    m_result.copyProblem = m_copyProblem;
    m_open = false;
    return true;
}
