/*
 * Frame-level range coder operations. start resets the state. shiftOut moves one byte out of low,
 * holding back 0xFF bytes until a carry decides them. encodeLarge codes the residuals that the
 * inline fast path cannot. finish flushes the cached byte, the pending bytes and a closing byte,
 * then three zero bytes.
 */
#include "components/ape/ApeRangeCoder.h"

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
    if (m_pending > 0) {
        m_out->insert(m_out->end(), m_pending, fill);
        m_pending = 0;
    }
}

// One byte out of the top of `low`, resolving a pending carry.
void ApeRangeCoder::shiftOut()
{
    // A top byte below 0xFF means no carry can reach the cache. A set carry bit increments the
    // cache and turns pending 0xFF bytes into 0x00. A top byte of exactly 0xFF stays undecided.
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

void ApeRangeCoder::encodeLarge(uint32_t overflow, uint32_t base, uint32_t pivot)
{
    // Counts 21 to 62 take one slot each. Larger counts escape with 65535, then send their high
    // and low 16 bits.
    if (overflow < 21) {
        codeShift(16, kApeCumulative[overflow],
                  kApeCumulative[overflow + 1] - kApeCumulative[overflow]);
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
        // Example pivot 200000: bits = 2, so the coder codes base >> 2 out of 50001, then base & 3
        // out of 4.
        unsigned bits = 0;
        while ((pivot >> bits) >= 65536)
            ++bits;
        codeDiv((pivot >> bits) + 1, base >> bits);
        codeDiv(1u << bits, base & ((1u << bits) - 1));
    }
}

void ApeRangeCoder::finish()
{
    normalize();
    // Adding one to low's top byte can carry out of the byte, which resolves the cache upward.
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
