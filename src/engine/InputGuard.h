// Keeps a NaN or infinity that a host hands over from ever reaching a filter state or delay
// line, where it would stay long after the input is finite again. Audio thread.
#pragma once

#include "cdl/dsp/SampleScan.h"

#include <cmath>

namespace vortane
{
/** Replaces every non-finite input sample with 0. The check takes four samples at a time; only
    a block that holds such a sample is searched. */
inline void replaceNonFiniteSamples (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = channels[ch];
        if (cdl::allFinite (samples, numSamples))
            continue;

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}
} // namespace vortane
