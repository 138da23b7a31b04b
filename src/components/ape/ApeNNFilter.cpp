/*
 * An adaptive FIR stage for the encoder side. Each call predicts from the last m_order clipped
 * outputs in a sliding window. It returns the difference between the target and the prediction. It
 * then adapts the coefficients using the signed steps stored beside the history. The decoder
 * repeats the same updates from the same values.
 */
#include "components/ape/ApeNNFilter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Entries kept beyond the filter order before the window slides back to the buffer's start.
constexpr size_t kWindowSlack = 4096;

// Sum of products with 32-bit wrap-around, as every decoder computes it.
int32_t dotProduct(const int16_t* a, const int16_t* b, int count)
{
    int i = 0;
    uint32_t sum = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    // Each pass covers 16 products. _mm_madd_epi16 multiplies 16-bit pairs and adds neighbouring
    // products into 32-bit lanes. Lanes wrap modulo 2^32, so the total matches the scalar unsigned
    // sum.
    for (; i + 16 <= count; i += 16) {
        const __m128i p0 = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        const __m128i p1 =
            _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 8)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 8)));
        acc = _mm_add_epi32(acc, _mm_add_epi32(p0, p1));
    }
    // Swapping the 64-bit halves (0x4E) and then neighbouring lanes (0xB1) leaves the sum of all
    // four lanes in lane 0.
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0x4E));
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0xB1));
    sum = static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
#endif
    // This handles the leftover of fewer than 16 entries, or every entry when SSE2 is absent.
    for (; i < count; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(a[i]) * b[i]);
    return static_cast<int32_t>(sum);
}

// c[i] += step[i] (or -= when subtract), wrapping at 16 bits.
void adaptCoefficients(int16_t* c, const int16_t* step, int count, bool subtract)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        __m128i* dst = reinterpret_cast<__m128i*>(c + i);
        const __m128i cv = _mm_loadu_si128(dst);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + i));
        _mm_storeu_si128(dst, subtract ? _mm_sub_epi16(cv, sv) : _mm_add_epi16(cv, sv));
    }
#endif
    for (; i < count; ++i)
        c[i] = static_cast<int16_t>(subtract ? c[i] - step[i] : c[i] + step[i]);
}

int16_t clip16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

} // namespace

// m_position starts at order, so the first window [0, order) is all zeros. The slack allows
// kWindowSlack calls before the window has to be moved back.
ApeNNFilter::ApeNNFilter(int order, int fractionBits)
    : m_order(order), m_fractionBits(fractionBits), m_position(order), m_coefficients(order),
      m_history(order + kWindowSlack), m_adapt(order + kWindowSlack)
{
}

int32_t ApeNNFilter::encode(int32_t output)
{
    const size_t window = m_position - m_order;
    const int32_t dot = dotProduct(m_coefficients.data(), m_history.data() + window, m_order);
    // This adds half a unit before the shift. With 11 fraction bits it adds 1024, so a dot of
    // 2147483000 already passes the 32-bit maximum.
    const int64_t rounded = static_cast<int64_t>(dot) + (int64_t{1} << (m_fractionBits - 1));
    if (rounded > std::numeric_limits<int32_t>::max())
        m_roundingOverflow = true;
    const int64_t prediction = rounded >> m_fractionBits;
    // The subtraction wraps at 32 bits, so the decoder's wrapped addition of the same prediction
    // gives output back.
    const int32_t input =
        static_cast<int32_t>(static_cast<uint32_t>(output) - static_cast<uint32_t>(prediction));

    // The adaption steps hold -sign(old output) * magnitude, so a positive input subtracts them.
    if (input != 0)
        adaptCoefficients(m_coefficients.data(), m_adapt.data() + window, m_order, input > 0);

    // Negating as unsigned lets INT32_MIN have magnitude 2^31 without overflow.
    const uint32_t magnitude =
        output < 0 ? 0u - static_cast<uint32_t>(output) : static_cast<uint32_t>(output);
    int16_t step = 0;
    if (magnitude != 0) {
        const int64_t avg = m_average;
        // Example with average 300: magnitude 1000 (> 900) gives step 32, 500 (> 400) gives 16,
        // and 350 gives 8. A zero output stores step 0.
        if (magnitude > avg * 3)
            step = 32;
        else if (magnitude > avg + avg / 3)
            step = 16;
        else
            step = 8;
        if (output > 0)
            step = static_cast<int16_t>(-step);
    }
    m_history[m_position] = clip16(output);
    m_adapt[m_position] = step;
    // The average moves a sixteenth of the gap, truncated. From 300 toward 1000 it rises by 43. A
    // smaller magnitude wraps to a negative difference and lowers it.
    m_average += static_cast<int32_t>(magnitude - static_cast<uint32_t>(m_average)) / 16;
    // This halves older steps at distances 1, 2 and 8, which needs m_order of at least 8 for the
    // indices to stay in the buffer.
    m_adapt[m_position - 1] >>= 1;
    m_adapt[m_position - 2] >>= 1;
    m_adapt[m_position - 8] >>= 1;

    // When the buffer is full, the last m_order entries move to the front and the window continues
    // from m_position = m_order.
    if (++m_position == m_history.size()) {
        std::memmove(m_history.data(), m_history.data() + m_position - m_order,
                     m_order * sizeof(int16_t));
        std::memmove(m_adapt.data(), m_adapt.data() + m_position - m_order,
                     m_order * sizeof(int16_t));
        m_position = m_order;
    }
    return input;
}
