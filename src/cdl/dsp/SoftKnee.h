// The static curve of a compressor with a soft knee, shared by every compressor of the
// plug-in, for one level or four lanes of levels (the same operations per lane, so the same
// bits). Pure functions, safe on any thread.
#pragma once

#include "cdl/dsp/LaneSelect.h"

namespace cdl
{
/** Gain reduction (dB) of a soft knee knee dB wide for a level over dB above the threshold:
    slope × over above the knee, a quadratic blend inside it, 0 below it. */
inline float kneeGainReduction (float over, float slope, float knee) noexcept
{
    const float half = 0.5f * knee;
    if (over > half)
        return slope * over;
    if (over > -half)
        return slope * (over + half) * (over + half) / (2.0f * knee);
    return 0.0f;
}

/** kneeGainReduction of each lane of over. */
inline __m128 kneeGainReduction (__m128 over, float slope, float knee) noexcept
{
    const float half = 0.5f * knee;
    const __m128 halfLanes = _mm_set1_ps (half), slopeLanes = _mm_set1_ps (slope);
    const __m128 inKnee = _mm_add_ps (over, halfLanes);
    const __m128 blend = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (slopeLanes, inKnee), inKnee), _mm_set1_ps (2.0f * knee));
    const __m128 belowAbove = select (_mm_cmpgt_ps (over, _mm_set1_ps (-half)), blend, _mm_setzero_ps());
    return select (_mm_cmpgt_ps (over, halfLanes), _mm_mul_ps (slopeLanes, over), belowAbove);
}
} // namespace cdl
