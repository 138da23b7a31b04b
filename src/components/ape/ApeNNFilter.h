#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One adaptive FIR stage ("NN filter") of the higher compression levels. The decoder adds the
// stage's prediction to its input; the encoder subtracts it, so encode() takes the value the
// decoder's stage must output and returns the value to hand to the next stage towards the
// entropy coder. Both sides adapt from the same two values and stay in step.
class ApeNNFilter {
public:
    // Zero coefficients and history, as at a frame's start.
    ApeNNFilter(int order, int fractionBits);

    int32_t encode(int32_t output);

    // True once a rounding add of this frame went past 32 bits. Decoders that round in 64-bit
    // arithmetic and those that wrap at 32 bits then reconstruct different samples.
    bool roundingOverflow() const { return m_roundingOverflow; }

private:
    int m_order;
    int m_fractionBits;
    int32_t m_average = 0;
    size_t m_position;
    bool m_roundingOverflow = false;
    std::vector<int16_t> m_coefficients;
    // Clipped past outputs and their signed adaption steps, as a sliding window: the newest
    // entry sits just below m_position.
    std::vector<int16_t> m_history;
    std::vector<int16_t> m_adapt;
};
