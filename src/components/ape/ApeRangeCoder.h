#pragma once

#include <cstdint>
#include <vector>

// Adaptive state of one coded residual stream; every frame starts a fresh one.
struct ApeRice {
    uint32_t ksum = 16384;
};

// Range coder of the 3.99 bitstream: a carry-propagating coder with a 31-bit low end and byte
// output, plus the pivot-based coding of signed residuals. Bytes are produced in logical
// (big-endian word) order; the caller does the file's word swap.
class ApeRangeCoder {
public:
    // Starts a frame's coder; output is appended to *out. The first byte that comes out is the
    // placeholder byte decoders skip.
    void start(std::vector<uint8_t>* out);
    void encodeValue(ApeRice& rice, int32_t value);
    // Ends the frame's coder: the decoder's last reads are all satisfied afterwards.
    void finish();

private:
    void normalize();
    void codeShift(unsigned shift, uint32_t low, uint32_t width);
    void codeDiv(uint32_t total, uint32_t value);
    void emitPending(uint8_t first, uint8_t fill);

    uint32_t m_low = 0;
    uint32_t m_range = 0;
    uint32_t m_pending = 0;
    uint8_t m_cache = 0;
    std::vector<uint8_t>* m_out = nullptr;
};
