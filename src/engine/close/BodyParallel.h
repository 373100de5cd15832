// The body-parallel compressor of the close-microphone chain: the band-pass tap on the body
// frequency, compressed with a 6 dB soft knee and made up, is added to the signal by the
// "bodyc" share. Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/SoftKnee.h"
#include "engine/HeldMeter.h"
#include "engine/close/ChannelPeak.h"
#include "engine/close/CloseSettings.h"

namespace vortane
{
class BodyParallel
{
public:
    /** Fixed coefficients; share and gain reduction back to 0. The meter keeps its state. */
    void prepare (double sampleRate) noexcept;

    /** Per-block curve, makeup and release; restarts the block maximum. */
    void begin (const CloseSettings&) noexcept;

    /** One sample: adds the compressed taps of channels 0 .. C - 1 to u and returns the sum of
        what was added (0 while the share is idle). */
    template <int C>
    float process (float* u, const float* tap) noexcept
    {
        bodyAmount = cdl::smooth (bodyAmount, target, shareCoefficient);

        // Below the knee the reduction is 0, so the logarithm is only taken near or above it.
        const float peak = channelPeak<C> (tap) + 1e-9f;
        float gr = 0.0f;
        if (peak >= kneeStartLevel)
        {
            gr = cdl::kneeGainReduction (cdl::fastGainToDb (peak) - threshold, slope, kneeDb);
        }

        bodyGr = cdl::smooth (bodyGr, gr, gr > bodyGr ? attack : release);

        if (bodyAmount <= 0.0005f)
            return 0.0f;

        const float gain = cdl::fastDbToGain (makeup - bodyGr);
        float added = 0.0f;
        for (int k = 0; k < C; ++k)
        {
            const float add = tap[k] * gain * bodyAmount;
            u[k] += add;
            added += add;
        }
        blockMax = std::max (blockMax, bodyGr);
        return added;
    }

    /** The held meter of the block's largest gain reduction (dB) after a block of numSamples. */
    float heldReductionDb (int numSamples) noexcept { return meter.update (blockMax, numSamples, sampleRate); }

private:
    static constexpr float kneeDb = 6.0f;

    float bodyAmount = 0.0f;
    float bodyGr = 0.0f;
    float blockMax = 0.0f;
    HeldMeter meter;

    // Per block.
    float target = 0.0f, threshold = 0.0f, slope = 0.0f, makeup = 0.0f, release = 0.0f;
    float kneeStartLevel = 0.0f; // linear, a tap peak below it is under the knee

    // Fixed by the sample rate.
    double sampleRate = 48000.0;
    float shareCoefficient = 0.0f, attack = 0.0f;
};
} // namespace vortane
