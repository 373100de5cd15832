// Two independent second-order sections in the two low lanes of one SSE register, so that
// two channels or two bands cost about one section. Each lane computes exactly what Biquad
// computes (the same operations in the same order, no fused multiply-add). Audio thread.
#pragma once

#include "Biquad.h"

#include <xmmintrin.h>

namespace cdl
{
struct BiquadPair
{
    __m128 b0 = _mm_set1_ps (1.0f), b1 = _mm_setzero_ps(), b2 = _mm_setzero_ps();
    __m128 a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps();
    __m128 z1 = _mm_setzero_ps(), z2 = _mm_setzero_ps();

    /** Lanes 0 and 1 of x through their sections; the other lanes carry no meaning. */
    __m128 process (__m128 x) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), z1);
        z1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), z2);
        z2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    void clearState() noexcept { z1 = z2 = _mm_setzero_ps(); }

    /** Takes the coefficients of the two sections for lanes 0 and 1; the states are kept. */
    void setCoefficients (const Biquad& lane0, const Biquad& lane1) noexcept
    {
        b0 = _mm_setr_ps (lane0.b0, lane1.b0, 0.0f, 0.0f);
        b1 = _mm_setr_ps (lane0.b1, lane1.b1, 0.0f, 0.0f);
        b2 = _mm_setr_ps (lane0.b2, lane1.b2, 0.0f, 0.0f);
        a1 = _mm_setr_ps (lane0.a1, lane1.a1, 0.0f, 0.0f);
        a2 = _mm_setr_ps (lane0.a2, lane1.a2, 0.0f, 0.0f);
    }
};

/** Lanes 0 and 1 of x through pairs[0 .. count - 1] in order. */
inline __m128 processCascade (BiquadPair* pairs, int count, __m128 x) noexcept
{
    for (int i = 0; i < count; ++i)
        x = pairs[i].process (x);
    return x;
}

/** The pair's lanes 0 and 1 as two floats. */
inline void lanes (__m128 v, float& lane0, float& lane1) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, v);
    lane0 = values[0];
    lane1 = values[1];
}
} // namespace cdl
