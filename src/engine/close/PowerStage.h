// The "Power" stage of the close-microphone chain: a parallel upward compressor whose detector
// is normalised to the signal's slow peak, so that its action depends on the level relative to
// the drum's own hits. Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "engine/close/ChannelPeak.h"
#include "engine/close/CloseSettings.h"

namespace vortane
{
class PowerStage
{
public:
    /** Fixed coefficients and every state back to its start value. */
    void prepare (double sampleRate) noexcept;

    /** Per-block share and release. */
    void begin (const CloseSettings&) noexcept;

    /** One sample of channels 0 .. C - 1 in u (after the free equaliser): adds the upward
        compressed signal and returns the sum of what was added (0 while the share is idle). */
    template <int C>
    float process (float* u) noexcept
    {
        powerAmount = cdl::smooth (powerAmount, target, shareCoefficient);

        const float loudest = channelPeak<C> (u);

        powerPeak = std::max (1e-4f, std::max (loudest, powerPeak * peakFall));
        float normTarget = 0.37f / powerPeak; // 0.37 is about -8.6 dBFS
        normTarget = normTarget < 0.05f ? 0.05f : std::min (normTarget, 40.0f);
        powerNorm += (normTarget - powerNorm) * 0.002f; // a fixed step per sample, whatever fs

        if (! active())
            return 0.0f;

        float added = 0.0f;
        for (int k = 0; k < C; ++k)
        {
            const float n = u[k] * powerNorm;
            const float magnitude = std::abs (n);
            float& env = powerEnv[k];
            const float a = magnitude > env ? powerAttack : powerRelease;
            env = a * env + (1.0f - a) * magnitude;

            // The normalisation acts on the detector only.
            const float add = n * gainOf (env) * powerAmount / powerNorm;
            u[k] += add;
            added += add;
        }
        return added;
    }

    /** Compression amount of channel 0 at the end of the block (dB), 0 while idle. */
    float reductionDb() const noexcept;

private:
    bool active() const noexcept { return powerAmount > 0.0005f; }

    static float overKnee (float env) noexcept { return cdl::fastGainToDb (env + 1e-9f) + 36.0f; }

    // +14 dB below -36 dB of normalised level, 0.875 dB less per dB above it.
    static float gainDb (float env) noexcept
    {
        const float over = overKnee (env);
        return over > 0.0f ? 14.0f - 0.875f * over : 14.0f;
    }

    // The gain of gainDb, whose power of ten is skipped below the knee, where it is fixed.
    float gainOf (float env) const noexcept
    {
        return env + 1e-9f < kneeLevel ? belowKneeGain : cdl::fastDbToGain (gainDb (env));
    }

    float powerAmount = 0.0f;
    float powerPeak = 0.37f;
    float powerNorm = 1.0f;
    float powerEnv[2] { 1e-6f, 1e-6f };
    float powerAttack = 0.0f, powerRelease = 0.0f;

    // Per block.
    float target = 0.0f;

    // Fixed by the sample rate.
    float sampleRateF = 48000.0f;
    float shareCoefficient = 0.0f, peakFall = 0.0f;

    // Constants of the curve.
    float kneeLevel = cdl::gainSafelyBelowDb (-36.0f);
    float belowKneeGain = cdl::fastDbToGain (14.0f);
};
} // namespace vortane
