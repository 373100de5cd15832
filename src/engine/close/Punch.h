// The "Punch" transient stage of the close-microphone chain: a boost that starts when a fast
// peak envelope exceeds a slower one by 3 dB and reaches the full "punch" amount at 10 dB.
// Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/LaneBlock.h"
#include "cdl/dsp/LaneSelect.h"
#include "engine/close/ChannelPeak.h"
#include "engine/close/CloseSettings.h"

namespace vortane
{
class Punch
{
public:
    void prepare (double sampleRate) noexcept;

    void begin (const CloseSettings&) noexcept;

    /** The frames of a run, channels 0 .. C - 1 in lanes 0 .. C - 1, after the power stage.
        The envelopes run sample by sample whether or not the stage boosts; the boost curve
        then runs over the run four frames at a time. */
    template <int C>
    void process (cdl::LaneBlock& frames) noexcept
    {
        constexpr int kMaxFrames = cdl::LaneBlock::kMaxFrames;
        alignas (16) float fast[kMaxFrames], slow[kMaxFrames], gains[kMaxFrames];
        const int count = frames.numFrames, padded = (count + 3) & ~3;

        bool anyOver = false;
        for (int i = 0; i < count; ++i)
        {
            const float loudest = channelPeak<C> (frames.frames[i]);

            punchFast = std::max (loudest, punchFast * fastFall);
            punchSlow = punchFast < punchSlow ? punchFast : cdl::smooth (punchSlow, punchFast, rise);

            fast[i] = punchFast + 1e-9f;
            slow[i] = punchSlow + 1e-9f;
            anyOver = anyOver || ! (fast[i] < slow[i] * startRatio);
        }

        // Under 3 dB of excess the boost is 0 dB, so the logarithms are taken only above it.
        if (amountDb <= 0.05f || ! anyOver)
            return;

        std::fill (fast + count, fast + padded, 1.0f);
        std::fill (slow + count, slow + padded, 1.0f);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
        for (int i = 0; i < padded; i += 4)
        {
            const __m128 excess = _mm_sub_ps (cdl::fastGainToDb (_mm_load_ps (fast + i)), cdl::fastGainToDb (_mm_load_ps (slow + i)));
            const __m128 t = _mm_div_ps (_mm_sub_ps (excess, _mm_set1_ps (3.0f)), _mm_set1_ps (7.0f));
            // std::clamp (t, 0, 1), lane by lane.
            const __m128 clamped = cdl::select (_mm_cmplt_ps (t, zero), zero, cdl::select (_mm_cmplt_ps (one, t), one, t));
            _mm_store_ps (gains + i, cdl::fastDbToGain (_mm_mul_ps (clamped, _mm_set1_ps (amountDb))));
        }

        for (int i = 0; i < count; ++i)
            if (! (fast[i] < slow[i] * startRatio))
                for (int k = 0; k < C; ++k)
                    frames.frames[i][k] *= gains[i];
    }

private:
    float punchFast = 0.0f, punchSlow = 0.0f;

    // Per block.
    float amountDb = 0.0f, rise = 0.0f;

    // Fixed by the sample rate.
    float fastFall = 0.0f, riseShort = 0.0f, riseLong = 0.0f;

    // The fast-to-slow ratio below which the excess is surely under 3 dB.
    float startRatio = cdl::gainSafelyBelowDb (3.0f);
};
} // namespace vortane
