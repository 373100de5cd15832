// Seeded white noise for tests that need arbitrary but repeatable audio.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace vortane::test
{
inline juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, sample (random));
    return buffer;
}
} // namespace vortane::test
