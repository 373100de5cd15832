// Keeps a NaN or infinity that a host hands over from ever reaching a filter state or delay
// line, where it would stay long after the input is finite again. Audio thread.
#pragma once

#include <cmath>

namespace vortane
{
/** Replaces every non-finite input sample with 0. The probe costs one multiply-add per sample
    and vectorises; only a block that holds such a sample is searched. */
inline void replaceNonFiniteSamples (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = channels[ch];
        float probe = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            probe += samples[i] * 0.0f; // 0 for every finite sample, NaN otherwise

        if (probe == 0.0f)
            continue;

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}
} // namespace vortane
