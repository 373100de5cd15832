// The equalisers of the close-microphone chain: clean cut, body, sub, attack and air, and the
// band-pass tap on the body frequency that feeds the body-parallel compressor. Both channels
// share the coefficients and run side by side, channel k in lane k. Audio thread; reset runs
// in prepareToPlay.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "engine/close/CloseSettings.h"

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

    /** Both channels' clean cut (while it is on), body and sub over the frames, in one pass
        with the band-pass tap on the body frequency after the clean cut, whose output for each
        frame goes into taps (channel k in lane k) for the body-parallel compressor. */
    void cleanBodySub (cdl::LaneBlock& frames, cdl::LaneBlock& taps) noexcept;

    /** Both channels' attack and air, after the body-parallel compressor. */
    void attackAir (cdl::LaneBlock& frames) noexcept;

private:
    cdl::BiquadPair cleanEq, bodyEq, subEq, attackEq, airEq, bodyTap;
    bool cleanOn = false, bodyOn = false, subOn = false, attackOn = false, airOn = false;
};
} // namespace vortane
