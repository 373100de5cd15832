// Test signals and the ambience chain rig as a fixture.
#pragma once

#include "engine/ambience/AmbienceChainRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vortane::test
{
inline Signal constantSignal (float value, int numSamples)
{
    return Signal ((size_t) numSamples, value);
}

inline Signal sineSignal (double frequency, float amplitude, int numSamples, double sampleRate)
{
    Signal s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate);
    return s;
}

/** Deterministic white noise in -amplitude .. amplitude. */
inline Signal noiseSignal (float amplitude, int numSamples, int seed)
{
    juce::Random random (seed);
    Signal s ((size_t) numSamples);
    for (auto& x : s)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return s;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

/** The rig as a test fixture. */
struct AmbienceChainFixture : testing::Test, AmbienceChainRig
{
};
} // namespace vortane::test
