// The static curve of a compressor with a soft knee, shared by every compressor of the
// plug-in. Pure function, safe on any thread.
#pragma once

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
} // namespace cdl
