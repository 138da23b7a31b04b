#include "components/ape/ApeRangeCoder.h"

namespace {

constexpr uint32_t kTop = 1u << 31;
constexpr uint32_t kBottom = 1u << 23;
constexpr unsigned kShiftBits = 23;

// Cumulative frequencies (total 65536) of the overflow counts 0..20; counts 21..62 take one
// slot each above 65493, and 63 escapes to a raw 32-bit count.
constexpr uint32_t kCumulative[22] = {0,     19578, 36160, 48417, 56323, 60899, 63265, 64435,
                                      64971, 65232, 65351, 65416, 65447, 65466, 65476, 65482,
                                      65485, 65488, 65490, 65491, 65492, 65493};

} // namespace

void ApeRangeCoder::start(std::vector<uint8_t>* out)
{
    m_out = out;
    m_low = 0;
    m_range = kTop;
    m_pending = 0;
    m_cache = 0;
}

void ApeRangeCoder::emitPending(uint8_t first, uint8_t fill)
{
    m_out->push_back(first);
    for (; m_pending > 0; --m_pending)
        m_out->push_back(fill);
}

void ApeRangeCoder::normalize()
{
    while (m_range <= kBottom) {
        if (m_low < (0xFFu << kShiftBits)) {
            emitPending(m_cache, 0xFF);
            m_cache = static_cast<uint8_t>(m_low >> kShiftBits);
        } else if (m_low & kTop) {
            emitPending(static_cast<uint8_t>(m_cache + 1), 0x00);
            m_cache = static_cast<uint8_t>(m_low >> kShiftBits);
        } else {
            ++m_pending;
        }
        m_low = (m_low << 8) & (kTop - 1);
        m_range <<= 8;
    }
}

void ApeRangeCoder::codeShift(unsigned shift, uint32_t low, uint32_t width)
{
    normalize();
    const uint32_t step = m_range >> shift;
    m_low += step * low;
    m_range = step * width;
}

void ApeRangeCoder::codeDiv(uint32_t total, uint32_t value)
{
    normalize();
    const uint32_t step = m_range / total;
    m_low += step * value;
    m_range = step;
}

void ApeRangeCoder::encodeValue(ApeRice& rice, int32_t value)
{
    // Fold to unsigned: 1, -1, 2, -2 ... become 1, 2, 3, 4 ...
    const uint32_t x = value > 0 ? 2u * static_cast<uint32_t>(value) - 1u
                                 : 0u - 2u * static_cast<uint32_t>(value);
    uint32_t pivot = rice.ksum >> 5;
    if (pivot == 0)
        pivot = 1;
    const uint32_t overflow = x / pivot;
    const uint32_t base = x - overflow * pivot;

    if (overflow < 21) {
        codeShift(16, kCumulative[overflow], kCumulative[overflow + 1] - kCumulative[overflow]);
    } else if (overflow < 63) {
        codeShift(16, 65472 + overflow, 1);
    } else {
        codeShift(16, 65535, 1);
        codeShift(16, overflow >> 16, 1);
        codeShift(16, overflow & 0xFFFF, 1);
    }

    if (pivot < 65536) {
        codeDiv(pivot, base);
    } else {
        unsigned bits = 0;
        while ((pivot >> bits) >= 65536)
            ++bits;
        codeDiv((pivot >> bits) + 1, base >> bits);
        codeDiv(1u << bits, base & ((1u << bits) - 1));
    }

    rice.ksum += (x + 1) / 2 - (rice.ksum + 16) / 32;
}

void ApeRangeCoder::finish()
{
    normalize();
    const uint32_t last = (m_low >> kShiftBits) + 1;
    if (last > 0xFF)
        emitPending(static_cast<uint8_t>(m_cache + 1), 0x00);
    else
        emitPending(m_cache, 0xFF);
    m_out->push_back(static_cast<uint8_t>(last & 0xFF));
    m_out->push_back(0);
    m_out->push_back(0);
    m_out->push_back(0);
}
