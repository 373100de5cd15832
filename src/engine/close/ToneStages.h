// The equalisers of the close-microphone chain: clean cut, body, sub, attack and air, and the
// band-pass tap on the body frequency that feeds the body-parallel compressor. Both channels
// share the coefficients. Audio thread; reset runs in prepareToPlay.
#pragma once

#include "../../cdl/dsp/Biquad.h"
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

    /** Channel k's clean cut, body and sub; tap receives the body band after the clean cut. */
    float cleanBodySub (int k, float w, float& tap) noexcept
    {
        float u = w;
        if (cleanOn)
            u = cleanEq[k].process (u);
        tap = bodyTap[k].process (u);
        if (bodyOn)
            u = bodyEq[k].process (u);
        if (subOn)
            u = subEq[k].process (u);
        return u;
    }

    /** Channel k's attack and air, after the body-parallel compressor. */
    float attackAir (int k, float u) noexcept
    {
        if (attackOn)
            u = attackEq[k].process (u);
        if (airOn)
            u = airEq[k].process (u);
        return u;
    }

private:
    cdl::Biquad cleanEq[2], bodyEq[2], subEq[2], attackEq[2], airEq[2], bodyTap[2];
    bool cleanOn = false, bodyOn = false, subOn = false, attackOn = false, airOn = false;
};
} // namespace vortane
