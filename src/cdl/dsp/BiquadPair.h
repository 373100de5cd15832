// Two independent second-order sections in the two low lanes of one SSE register, so that
// two channels or two bands cost about one section. Each lane computes exactly what Biquad
// computes (the same operations in the same order, no fused multiply-add). Audio thread.
#pragma once

#include "Biquad.h"

#include <xmmintrin.h>

namespace cdl
{
/** Four SSE lanes kept in memory without an alignment demand: loaded and stored unaligned, so
    that whatever holds them (a chain inside the processor a host allocates, an object on a
    stack) never needs more than the default alignment. */
struct PackedLanes
{
    float values[4] {};

    __m128 load() const noexcept { return _mm_loadu_ps (values); }
    void store (__m128 v) noexcept { _mm_storeu_ps (values, v); }
};

struct BiquadPair
{
    PackedLanes b0 { { 1.0f, 1.0f, 1.0f, 1.0f } }, b1, b2, a1, a2, z1, z2;

    /** Lanes 0 and 1 of x through their sections; the other lanes carry no meaning. */
    __m128 process (__m128 x) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0.load(), x), z1.load());
        z1.store (_mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1.load(), x), _mm_mul_ps (a1.load(), y)), z2.load()));
        z2.store (_mm_sub_ps (_mm_mul_ps (b2.load(), x), _mm_mul_ps (a2.load(), y)));
        return y;
    }

    void clearState() noexcept { z1 = z2 = PackedLanes {}; }

    /** Takes the coefficients of the two sections for lanes 0 and 1; the states are kept. */
    void setCoefficients (const Biquad& lane0, const Biquad& lane1) noexcept
    {
        b0 = { { lane0.b0, lane1.b0, 0.0f, 0.0f } };
        b1 = { { lane0.b1, lane1.b1, 0.0f, 0.0f } };
        b2 = { { lane0.b2, lane1.b2, 0.0f, 0.0f } };
        a1 = { { lane0.a1, lane1.a1, 0.0f, 0.0f } };
        a2 = { { lane0.a2, lane1.a2, 0.0f, 0.0f } };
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
    float values[4];
    _mm_storeu_ps (values, v);
    lane0 = values[0];
    lane1 = values[1];
}
} // namespace cdl
