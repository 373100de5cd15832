// Peak hold for a gain-reduction meter: a new peak holds for 0.15 s, then falls by 30 dB per
// second, never below the current block's maximum. Audio thread.
#pragma once

#include <algorithm>

namespace vortane
{
class HeldMeter
{
public:
    /** Takes the block maximum (dB) of a block of numSamples and returns the value to show. */
    float update (float blockMax, int numSamples, double sampleRate) noexcept
    {
        if (blockMax >= held)
        {
            held = blockMax;
            holdCount = (int) (0.15 * sampleRate);
        }
        else if (holdCount > 0)
        {
            holdCount -= numSamples;
        }
        else
        {
            held = std::max (held - (float) (30.0 * numSamples / sampleRate), blockMax);
        }
        return held;
    }

private:
    float held = 0.0f;
    int holdCount = 0;
};
} // namespace vortane
