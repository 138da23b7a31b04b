#pragma once

#include <cstdint>
#include <vector>

// Adaptive state of one coded residual stream; every frame starts a fresh one.
struct ApeRice {
    uint32_t ksum = 16384;
};

// Range coder of the 3.99 bitstream: a carry-propagating coder with a 31-bit low end and byte
// output, plus the pivot-based coding of signed residuals. Bytes are produced in logical
// (big-endian word) order; the caller does the file's word swap. The per-value path is inline:
// it runs once per sample and channel.
class ApeRangeCoder {
public:
    // Starts a frame's coder; output is appended to *out. The first byte that comes out is the
    // placeholder byte decoders skip.
    void start(std::vector<uint8_t>* out);
    inline void encodeValue(ApeRice& rice, int32_t value);
    // Ends the frame's coder: the decoder's last reads are all satisfied afterwards.
    void finish();

private:
    static constexpr uint32_t kTop = 1u << 31;
    static constexpr uint32_t kBottom = 1u << 23;
    static constexpr unsigned kShiftBits = 23;

    [[gnu::always_inline]] inline void normalize();
    inline void codeShift(unsigned shift, uint32_t low, uint32_t width);
    inline void codeDiv(uint32_t total, uint32_t value);
    void shiftOut();
    void emitPending(uint8_t first, uint8_t fill);
    void encodeLarge(uint32_t overflow, uint32_t base, uint32_t pivot);

    uint32_t m_low = 0;
    uint32_t m_range = 0;
    uint32_t m_pending = 0;
    uint8_t m_cache = 0;
    std::vector<uint8_t>* m_out = nullptr;
};

// Cumulative frequencies (total 65536) of the overflow counts 0..20; counts 21..62 take one
// slot each above 65493, and 63 escapes to a raw 32-bit count.
inline constexpr uint32_t kApeCumulative[22] = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492, 65493};

inline void ApeRangeCoder::normalize()
{
    while (m_range <= kBottom) {
        // The usual case inline: no carry to resolve, nothing pending.
        if (m_pending == 0 && m_low < (0xFFu << kShiftBits)) {
            m_out->push_back(m_cache);
            m_cache = static_cast<uint8_t>(m_low >> kShiftBits);
            m_low = (m_low << 8) & (kTop - 1);
            m_range <<= 8;
        } else {
            shiftOut();
        }
    }
}

inline void ApeRangeCoder::codeShift(unsigned shift, uint32_t low, uint32_t width)
{
    normalize();
    const uint32_t step = m_range >> shift;
    m_low += step * low;
    m_range = step * width;
}

inline void ApeRangeCoder::codeDiv(uint32_t total, uint32_t value)
{
    normalize();
    const uint32_t step = m_range / total;
    m_low += step * value;
    m_range = step;
}

inline void ApeRangeCoder::encodeValue(ApeRice& rice, int32_t value)
{
    // Fold to unsigned: 1, -1, 2, -2 ... become 1, 2, 3, 4 ...
    const uint32_t x =
        value > 0 ? 2u * static_cast<uint32_t>(value) - 1u : 0u - 2u * static_cast<uint32_t>(value);
    uint32_t pivot = rice.ksum >> 5;
    if (pivot == 0)
        pivot = 1;
    const uint32_t overflow = x / pivot;
    const uint32_t base = x - overflow * pivot;
    if (overflow < 21 && pivot < 65536) {
        codeShift(16, kApeCumulative[overflow],
                  kApeCumulative[overflow + 1] - kApeCumulative[overflow]);
        codeDiv(pivot, base);
    } else {
        encodeLarge(overflow, base, pivot);
    }
    rice.ksum += (x + 1) / 2 - (rice.ksum + 16) / 32;
}
