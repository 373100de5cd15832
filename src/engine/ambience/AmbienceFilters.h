// The fixed filters of the ambience chain for two channels: the fourth-order high-pass, the
// three-band equaliser and the Room's fourth-order low-pass, both channels side by side. design
// runs on the audio thread only when the design snapshot changes; the filters run over runs of
// frames.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "engine/ambience/AmbienceSettings.h"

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

    /** Whether the cut filters run with these settings, and where the low-pass sits; the
        editor draws their response from the same rules. */
    static bool highPassRuns (const AmbienceSettings&) noexcept;
    static bool lowPassRuns (const AmbienceSettings&) noexcept;
    static double lowPassHz (float lpf, double sampleRate) noexcept;

    /** Each stage over the frames (channel k in lane k) while it is on; a band of the
        three-band equaliser at (nearly) 0 dB is skipped. */
    void highPass (cdl::LaneBlock& frames) noexcept;
    void tone (cdl::LaneBlock& frames) noexcept;
    void lowPass (cdl::LaneBlock& frames) noexcept;

private:
    cdl::BiquadPair highPassSections[2], lowPassSections[2];
    cdl::BiquadPair low, mid, high;
    bool highPassOn = false, lowPassOn = false, lowOn = false, midOn = false, highOn = false;
};
} // namespace vortane
