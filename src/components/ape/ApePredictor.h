#pragma once

#include <cstdint>

// The adaptive prediction stage that runs before the NN filters in the decoder (last in the
// encoder): a first-order filter followed by a sign-adapted linear predictor over the channel's
// own history and, for stereo, over the other channel's filtered history. Inline: it runs once
// per sample and channel.
class ApePredictor {
public:
    // How the decoder sums the stereo prediction: wrapped to 32 bits at every step, or in 64-bit
    // arithmetic. The two agree unless a sum leaves the 32-bit range.
    enum class Arithmetic { Wrap32, Wide64 };

    // The state of a frame's start.
    explicit ApePredictor(Arithmetic arithmetic = Arithmetic::Wrap32);

    // Stereo block: y (= ch1 - ch0) first, then x; each returns the residual for the NN stages.
    [[gnu::always_inline]] int32_t encodeY(int32_t y) { return step(m_y, y, m_x.last); }
    [[gnu::always_inline]] int32_t encodeX(int32_t x) { return step(m_x, x, m_y.last); }
    // Mono files and frames whose two channels are equal.
    [[gnu::always_inline]] inline int32_t encodeMono(int32_t sample);

    // With Wide64: true once a prediction of this frame differed from the 32-bit one (or a
    // residual would not fit in 32 bits), so that wrapping decoders would go astray.
    bool arithmeticSensitive() const { return m_sensitive; }

private:
    struct Channel {
        // Own history: the last first-order-filtered value and the last three differences of
        // successive ones (newest first).
        int32_t a1;
        int32_t dA[3];
        int32_t last;      // last sample (the first-order filter's state)
        int32_t crossLast; // last cross-channel input seen
        // Cross history: last e0 and the last three differences of successive e0 values.
        int32_t e0;
        int32_t dB[3];
        int32_t coeffA[4];
        int32_t coeffB[5];
    };

    static int32_t sign(int32_t v) { return (v > 0) - (v < 0); }
    // x - 31/32 of the previous value (floored): the first-order filter.
    static int32_t firstOrder(int32_t x, int32_t previous) { return x - ((previous * 31) >> 5); }
    static uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

    static void resetChannel(Channel& c);
    [[gnu::always_inline]] inline int32_t step(Channel& c, int32_t sample, int32_t cross);
    [[gnu::always_inline]] inline void adaptOwn(Channel& c, int32_t a0, int32_t sample, int32_t s);

    Arithmetic m_arithmetic;
    bool m_sensitive = false;
    Channel m_y;
    Channel m_x;
};

inline void ApePredictor::adaptOwn(Channel& c, int32_t a0, int32_t sample, int32_t s)
{
    c.coeffA[0] += sign(c.a1) * s;
    c.coeffA[1] += sign(c.dA[0]) * s;
    c.coeffA[2] += sign(c.dA[1]) * s;
    c.coeffA[3] += sign(c.dA[2]) * s;
    c.dA[2] = c.dA[1];
    c.dA[1] = c.dA[0];
    c.dA[0] = a0 - c.a1;
    c.a1 = a0;
    c.last = sample;
}

inline int32_t ApePredictor::step(Channel& c, int32_t sample, int32_t cross)
{
    // Samples are at most 25 bits wide (the stereo difference of 24-bit audio), so the filter
    // states and their differences fit in 32 bits; only the weighted sums can overflow.
    const int32_t e0 = firstOrder(cross, c.crossLast);
    const int32_t e1 = e0 - c.e0;
    const int32_t a0 = firstOrder(sample, c.last);

    const uint32_t sumA = u(c.a1) * u(c.coeffA[0]) + u(c.dA[0]) * u(c.coeffA[1]) +
                          u(c.dA[1]) * u(c.coeffA[2]) + u(c.dA[2]) * u(c.coeffA[3]);
    const uint32_t sumB = u(e0) * u(c.coeffB[0]) + u(e1) * u(c.coeffB[1]) +
                          u(c.dB[0]) * u(c.coeffB[2]) + u(c.dB[1]) * u(c.coeffB[3]) +
                          u(c.dB[2]) * u(c.coeffB[4]);
    const int32_t narrow = static_cast<int32_t>(sumA + u(static_cast<int32_t>(sumB) >> 1)) >> 10;

    int32_t residual;
    if (m_arithmetic == Arithmetic::Wrap32) {
        residual = static_cast<int32_t>(u(a0) - u(narrow));
    } else {
        const int64_t wideA = int64_t{c.a1} * c.coeffA[0] + int64_t{c.dA[0]} * c.coeffA[1] +
                              int64_t{c.dA[1]} * c.coeffA[2] + int64_t{c.dA[2]} * c.coeffA[3];
        const int64_t wideB = int64_t{e0} * c.coeffB[0] + int64_t{e1} * c.coeffB[1] +
                              int64_t{c.dB[0]} * c.coeffB[2] + int64_t{c.dB[1]} * c.coeffB[3] +
                              int64_t{c.dB[2]} * c.coeffB[4];
        const int64_t wide = (wideA + (wideB >> 1)) >> 10;
        const int64_t r = int64_t{a0} - wide;
        // Wrapping decoders would predict otherwise, or the residual cannot be stored.
        if (wide != narrow || r != static_cast<int32_t>(r))
            m_sensitive = true;
        residual = static_cast<int32_t>(r);
    }

    const int32_t s = sign(residual);
    c.coeffB[0] += sign(e0) * s;
    c.coeffB[1] += sign(e1) * s;
    c.coeffB[2] += sign(c.dB[0]) * s;
    c.coeffB[3] += sign(c.dB[1]) * s;
    c.coeffB[4] += sign(c.dB[2]) * s;
    c.dB[2] = c.dB[1];
    c.dB[1] = c.dB[0];
    c.dB[0] = e1;
    c.e0 = e0;
    c.crossLast = cross;
    adaptOwn(c, a0, sample, s);
    return residual;
}

inline int32_t ApePredictor::encodeMono(int32_t sample)
{
    Channel& c = m_y;
    const uint32_t sumA = u(c.a1) * u(c.coeffA[0]) + u(c.dA[0]) * u(c.coeffA[1]) +
                          u(c.dA[1]) * u(c.coeffA[2]) + u(c.dA[2]) * u(c.coeffA[3]);
    // Every decoder sums the mono prediction in 32 bits.
    const int32_t a0 = firstOrder(sample, c.last);
    const int32_t residual = static_cast<int32_t>(u(a0) - u(static_cast<int32_t>(sumA) >> 10));
    adaptOwn(c, a0, sample, sign(residual));
    return residual;
}
