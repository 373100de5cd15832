// The equalisers of the close-microphone chain: clean cut, body, sub, attack and air, and the
// band-pass tap on the body frequency that feeds the body-parallel compressor. Both channels
// share the coefficients and run side by side, channel k in lane k. Audio thread; reset runs in prepareToPlay.
#pragma once

#include "../../cdl/dsp/BiquadPair.h"
#include "../CloseSettings.h"

namespace vortane
{
class ToneStages
{
public:
    /** Clears every section state. */
    void reset() noexcept;

    /** Designs every section for both channels; the states are kept. */
    void design (const CloseDesign&, double sampleRate) noexcept;

    /** Which stages filter in this block. */
    void begin (const CloseSettings&) noexcept;

    /** Both channels' clean cut, body and sub over the frames (channel k in lane k); tap
        receives the body band after the clean cut. */
    void cleanBodySub (cdl::LaneBlock& frames, cdl::LaneBlock& tap) noexcept;

    /** Both channels' attack and air, after the body-parallel compressor. */
    void attackAir (cdl::LaneBlock& frames) noexcept;

private:
    cdl::BiquadPair cleanEq, bodyEq, subEq, attackEq, airEq, bodyTap;
    bool cleanOn = false, bodyOn = false, subOn = false, attackOn = false, airOn = false;
};
} // namespace vortane
