#pragma once

#include <cstdint>

// The adaptive prediction stage that runs before the NN filters in the decoder (last in the
// encoder): a first-order filter followed by a sign-adapted linear predictor over the channel's
// own history and, for stereo, over the other channel's filtered history.
class ApePredictor {
public:
    // How the decoder sums the stereo prediction: wrapped to 32 bits at every step, or in 64-bit
    // arithmetic. The two agree unless a sum leaves the 32-bit range.
    enum class Arithmetic { Wrap32, Wide64 };

    explicit ApePredictor(Arithmetic arithmetic = Arithmetic::Wrap32);

    void reset();

    // Stereo block: y (= ch1 - ch0) first, then x; each returns the residual for the NN stages.
    int32_t encodeY(int32_t y);
    int32_t encodeX(int32_t x);
    // Mono files and frames whose two channels are equal.
    int32_t encodeMono(int32_t sample);

    // With Wide64: true once a prediction of this frame differed from the 32-bit one (or a
    // residual would not fit in 32 bits), so that wrapping decoders would go astray.
    bool arithmeticSensitive() const { return m_sensitive; }

private:
    struct Channel {
        int32_t a[4];      // last four first-order-filtered values, newest first
        int32_t filtered;  // last sample (the first-order filter's state)
        int32_t crossLast; // last cross-channel input seen
        int32_t e[4];      // cross terms: newest e0, then the last three first differences
        int32_t coeffA[4];
        int32_t coeffB[5];
    };

    void resetChannel(Channel& c);
    static void ownTerms(const Channel& c, int64_t dA[4], int64_t& prediction);
    static void adaptOwn(Channel& c, const int64_t dA[4], int32_t residual, int64_t a0,
                         int32_t sample);
    int32_t step(Channel& c, int32_t sample, int32_t cross);

    Arithmetic m_arithmetic;
    bool m_sensitive = false;
    Channel m_y;
    Channel m_x;
};
