// The "Punch" transient stage of the close-microphone chain: a boost that starts when a fast
// peak envelope exceeds a slower one by 3 dB and reaches the full "punch" amount at 10 dB.
// Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "engine/close/ChannelPeak.h"
#include "engine/close/CloseSettings.h"

namespace vortane
{
class Punch
{
public:
    void prepare (double sampleRate) noexcept;

    void begin (const CloseSettings&) noexcept;

    /** One sample of channels 0 .. C - 1 in u, after the power stage. The envelopes run
        whether or not the stage boosts. */
    template <int C>
    void process (float* u) noexcept
    {
        const float loudest = channelPeak<C> (u);

        punchFast = std::max (loudest, punchFast * fastFall);
        punchSlow = punchFast < punchSlow ? punchFast : cdl::smooth (punchSlow, punchFast, rise);

        if (amountDb <= 0.05f)
            return;

        // Under 3 dB of excess the boost is 0 dB, so the logarithms are taken only above it.
        const float fast = punchFast + 1e-9f, slow = punchSlow + 1e-9f;
        if (fast < slow * startRatio)
            return;

        const float excess = cdl::fastGainToDb (fast) - cdl::fastGainToDb (slow);
        const float t = std::clamp ((excess - 3.0f) / 7.0f, 0.0f, 1.0f);
        const float gain = cdl::fastDbToGain (t * amountDb);
        for (int k = 0; k < C; ++k)
            u[k] *= gain;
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
