// Scans over a run of samples, four at a time: whether all are finite, and their largest
// magnitude. Any thread; they allocate nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace cdl
{
/** Whether every value is finite: x - x is 0 for a finite x and not a number otherwise. */
inline bool allFinite (const float* values, int count) noexcept
{
    const __m128 zero = _mm_setzero_ps();
    __m128 finite = _mm_cmpeq_ps (zero, zero);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 v = _mm_loadu_ps (values + i);
        finite = _mm_and_ps (finite, _mm_cmpeq_ps (_mm_sub_ps (v, v), zero));
    }
    bool all = _mm_movemask_ps (finite) == 0xf;
    for (; i < count; ++i)
        all = all && std::isfinite (values[i]);
    return all;
}

/** The largest magnitude of x[0 .. count - 1], 0 for none, a value that is not a number passed
    over. Eight running maxima side by side: a maximum is exact, so the order of the comparisons
    does not change it, and _mm_max_ps (v, m) keeps m where v is not a number, as
    std::max (m, v) does. */
inline float maxAbs (const float* x, int count) noexcept
{
    const __m128 magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 m0 = _mm_setzero_ps(), m1 = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        m0 = _mm_max_ps (_mm_and_ps (magnitudeBits, _mm_loadu_ps (x + i)), m0);
        m1 = _mm_max_ps (_mm_and_ps (magnitudeBits, _mm_loadu_ps (x + i + 4)), m1);
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_max_ps (m0, m1));
    float m = std::max ({ lanes[0], lanes[1], lanes[2], lanes[3] });
    for (; i < count; ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}
} // namespace cdl
