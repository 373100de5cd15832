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

    /** Both channels' clean cut over the frames (channel k in lane k), while it is on. */
    void clean (cdl::LaneBlock& frames) noexcept;

    /** Both channels' body and sub over the frames after the clean cut, in one pass with the
        band-pass tap on the body frequency: addTap (i, tap) gets frame i's tap (channel k in
        tap[k]) as soon as the frame holds its body and sub output, so that the body-parallel
        compressor runs in the same pass. */
    template <typename AddTap>
    void bodySub (cdl::LaneBlock& frames, AddTap&& addTap) noexcept
    {
        auto tap = cdl::BiquadLanes::of (bodyTap);
        auto body = cdl::BiquadLanes::of (bodyEq);
        auto sub = cdl::BiquadLanes::of (subEq);

        for (int i = 0; i < frames.numFrames; ++i)
        {
            __m128 x = frames.get (i);
            alignas (16) float tapFrame[4];
            _mm_store_ps (tapFrame, tap.step (x));
            if (bodyOn)
                x = body.step (x);
            if (subOn)
                x = sub.step (x);
            frames.set (i, x);
            addTap (i, tapFrame);
        }

        tap.storeStates (bodyTap);
        body.storeStates (bodyEq);
        sub.storeStates (subEq);
    }

    /** Both channels' attack and air, after the body-parallel compressor. */
    void attackAir (cdl::LaneBlock& frames) noexcept;

private:
    cdl::BiquadPair cleanEq, bodyEq, subEq, attackEq, airEq, bodyTap;
    bool cleanOn = false, bodyOn = false, subOn = false, attackOn = false, airOn = false;
};
} // namespace vortane
