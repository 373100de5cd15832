// The body-parallel compressor of the close-microphone chain: the band-pass tap on the body
// frequency, compressed with a 6 dB soft knee and made up, is added to the signal by the
// "bodyc" share. Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/LaneBlock.h"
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

    /** The frames of a run: adds the compressed taps of channels 0 .. C - 1 (lane k of taps,
        frame by frame) to the frames and writes what each frame added in all into added[i] (0
        while the share is idle). The level curve runs over the run four frames at a time, then
        the smoothers sample by sample, then the makeup curve four frames at a time. */
    template <int C>
    void process (cdl::LaneBlock& frames, const cdl::LaneBlock& taps, float* added) noexcept
    {
        constexpr int kMaxFrames = cdl::LaneBlock::kMaxFrames;
        alignas (16) float peaks[kMaxFrames], reductions[kMaxFrames], gainDb[kMaxFrames], gains[kMaxFrames];
        float amounts[kMaxFrames];
        bool isActive[kMaxFrames];
        const int count = frames.numFrames, padded = (count + 3) & ~3;

        for (int i = 0; i < count; ++i)
            peaks[i] = channelPeak<C> (taps.frames[i]) + 1e-9f;
        std::fill (peaks + count, peaks + padded, 0.0f);

        // Below the knee the reduction is 0, so the logarithm is only taken near or above it.
        const __m128 kneeStart = _mm_set1_ps (kneeStartLevel);
        for (int i = 0; i < padded; i += 4)
        {
            const __m128 peak = _mm_load_ps (peaks + i);
            const __m128 inKnee = _mm_cmpge_ps (peak, kneeStart);
            __m128 gr = _mm_setzero_ps();
            if (_mm_movemask_ps (inKnee) != 0)
            {
                const __m128 over = _mm_sub_ps (cdl::fastGainToDb (peak), _mm_set1_ps (threshold));
                gr = _mm_and_ps (inKnee, cdl::kneeGainReduction (over, slope, kneeDb));
            }
            _mm_store_ps (reductions + i, gr);
        }

        bool anyActive = false;
        for (int i = 0; i < count; ++i)
        {
            bodyAmount = cdl::smooth (bodyAmount, target, shareCoefficient);
            const float gr = reductions[i];
            bodyGr = cdl::smooth (bodyGr, gr, gr > bodyGr ? attack : release);
            amounts[i] = bodyAmount;
            gainDb[i] = makeup - bodyGr;
            isActive[i] = bodyAmount > 0.0005f;
            if (isActive[i])
                blockMax = std::max (blockMax, bodyGr);
            anyActive = anyActive || isActive[i];
        }

        if (! anyActive)
        {
            std::fill_n (added, count, 0.0f);
            return;
        }

        std::fill (gainDb + count, gainDb + padded, 0.0f);
        for (int i = 0; i < padded; i += 4)
            _mm_store_ps (gains + i, cdl::fastDbToGain (_mm_load_ps (gainDb + i)));

        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            if (isActive[i])
                for (int k = 0; k < C; ++k)
                {
                    const float add = taps.frames[i][k] * gains[i] * amounts[i];
                    frames.frames[i][k] += add;
                    sum += add;
                }
            added[i] = sum;
        }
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
