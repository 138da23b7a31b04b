#include "components/ape/ApePredictor.h"

#include <limits>

namespace {

int32_t sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

int32_t wrap32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

bool fits32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The stage-1 filter: x - 31/32 of the previous sample (floored).
int64_t firstOrderInput(int32_t sample, int32_t previous)
{
    return static_cast<int64_t>(sample) - ((static_cast<int64_t>(previous) * 31) >> 5);
}

} // namespace

ApePredictor::ApePredictor(Arithmetic arithmetic)
    : m_arithmetic(arithmetic)
{
    reset();
}

void ApePredictor::resetChannel(Channel& c)
{
    c = Channel{};
    c.coeffA[0] = 360;
    c.coeffA[1] = 317;
    c.coeffA[2] = -109;
    c.coeffA[3] = 98;
}

void ApePredictor::reset()
{
    resetChannel(m_y);
    resetChannel(m_x);
    m_sensitive = false;
}

// The channel's own-history part: differences of its last four first-order-filtered values.
void ApePredictor::ownTerms(const Channel& c, int64_t dA[4], int64_t& prediction)
{
    dA[0] = c.a[0];
    dA[1] = int64_t{c.a[0]} - c.a[1];
    dA[2] = int64_t{c.a[1]} - c.a[2];
    dA[3] = int64_t{c.a[2]} - c.a[3];
    prediction = 0;
    for (int k = 0; k < 4; ++k)
        prediction += dA[k] * c.coeffA[k];
}

void ApePredictor::adaptOwn(Channel& c, const int64_t dA[4], int32_t residual, int64_t a0,
                            int32_t sample)
{
    const int32_t s = sign(residual);
    for (int k = 0; k < 4; ++k)
        c.coeffA[k] += sign(dA[k]) * s;
    c.a[3] = c.a[2];
    c.a[2] = c.a[1];
    c.a[1] = c.a[0];
    c.a[0] = static_cast<int32_t>(a0);
    c.filtered = sample;
}

int32_t ApePredictor::step(Channel& c, int32_t sample, int32_t cross)
{
    int64_t dA[4];
    int64_t predA;
    ownTerms(c, dA, predA);

    const int64_t e0 = firstOrderInput(cross, c.crossLast);
    const int64_t dB[5] = {e0, e0 - c.e[0], c.e[1], c.e[2], c.e[3]};
    int64_t predB = 0;
    for (int k = 0; k < 5; ++k)
        predB += dB[k] * c.coeffB[k];

    const int64_t wide = (predA + (predB >> 1)) >> 10;
    const int64_t narrow = wrap32(int64_t{wrap32(predA)} + (wrap32(predB) >> 1)) >> 10;
    const int64_t a0 = firstOrderInput(sample, c.filtered);

    int32_t residual;
    if (m_arithmetic == Arithmetic::Wide64) {
        const int64_t r = a0 - wide;
        // Wrapping decoders would predict otherwise, or the residual cannot be stored.
        if (wide != narrow || !fits32(r))
            m_sensitive = true;
        residual = wrap32(r);
    } else {
        // Every decoder wraps at these levels, overflow or not.
        residual = wrap32(a0 - narrow);
    }

    const int32_t s = sign(residual);
    for (int k = 0; k < 5; ++k)
        c.coeffB[k] += sign(dB[k]) * s;
    c.e[3] = c.e[2];
    c.e[2] = c.e[1];
    c.e[1] = static_cast<int32_t>(dB[1]);
    c.e[0] = static_cast<int32_t>(e0);
    c.crossLast = cross;
    adaptOwn(c, dA, residual, a0, sample);
    return residual;
}

int32_t ApePredictor::encodeY(int32_t y)
{
    return step(m_y, y, m_x.filtered);
}

int32_t ApePredictor::encodeX(int32_t x)
{
    return step(m_x, x, m_y.filtered);
}

int32_t ApePredictor::encodeMono(int32_t sample)
{
    int64_t dA[4];
    int64_t predA;
    ownTerms(m_y, dA, predA);
    // Every decoder sums the mono prediction in 32 bits.
    const int64_t a0 = firstOrderInput(sample, m_y.filtered);
    const int32_t residual = wrap32(a0 - (wrap32(predA) >> 10));
    adaptOwn(m_y, dA, residual, a0, sample);
    return residual;
}
