// The fixed filters of the ambience chain for two channels: the fourth-order high-pass, the
// three-band equaliser and the Room's fourth-order low-pass. design runs on the audio thread
// only when the design snapshot changes; the filters run per sample.
#pragma once

#include "../cdl/dsp/Biquad.h"
#include "AmbienceSettings.h"

namespace vortane
{
/** The values the fixed filters are designed from, compared bytewise block by block. */
struct AmbienceDesign
{
    float type = -1.0f; // -1 matches no snapshot, so the next block redesigns
    float hpf = 0.0f;
    float lpf = 0.0f; // 20000 for Overhead, which never low-passes, so "lpf" cannot redesign it
    float eqLow = 0.0f, eqMid = 0.0f, eqMidFreq = 0.0f, eqHigh = 0.0f;
    float reserved = 0.0f;

    static AmbienceDesign of (const AmbienceSettings&) noexcept;

    bool sameBytes (const AmbienceDesign&) const noexcept;
};

class AmbienceFilters
{
public:
    /** Designs every section of both channels; states are left as they are. */
    void design (const AmbienceDesign&, double sampleRate) noexcept;

    /** Clears every state. */
    void reset() noexcept;

    /** Per block: which stages run. */
    void configure (const AmbienceSettings&) noexcept;

    float highPass (float x, int channel) noexcept
    {
        return highPassOn ? cdl::processCascade (highPassSections[channel], 2, x) : x;
    }

    /** The three-band equaliser; a band at (nearly) 0 dB is skipped. */
    float tone (float x, int channel) noexcept
    {
        if (lowOn)
            x = low[channel].process (x);
        if (midOn)
            x = mid[channel].process (x);
        if (highOn)
            x = high[channel].process (x);
        return x;
    }

    float lowPass (float x, int channel) noexcept
    {
        return lowPassOn ? cdl::processCascade (lowPassSections[channel], 2, x) : x;
    }

private:
    cdl::Biquad highPassSections[2][2], lowPassSections[2][2];
    cdl::Biquad low[2], mid[2], high[2];
    bool highPassOn = false, lowPassOn = false, lowOn = false, midOn = false, highOn = false;
};
} // namespace vortane
