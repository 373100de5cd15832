// The "Power" stage of the close-microphone chain: a parallel upward compressor whose detector
// is normalised to the signal's slow peak, so that its action depends on the level relative to
// the drum's own hits. Audio thread; prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/DspMath.h"
#include "cdl/dsp/FastDecibels.h"
#include "cdl/dsp/LaneBlock.h"
#include "cdl/dsp/LaneSelect.h"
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

    /** The frames of a run, channels 0 .. C - 1 in lanes 0 .. C - 1 (after the free equaliser):
        adds the upward compressed signal and writes what each frame added in all into
        added[i] (0 while the share is idle). The detector follows the run sample by sample;
        the curve, which nothing feeds back from, then runs over the run four values at a time. */
    template <int C>
    void process (cdl::LaneBlock& frames, float* added) noexcept
    {
        constexpr size_t kMaxFrames = cdl::LaneBlock::kMaxFrames, kMaxValues = kMaxFrames * C + 3;
        alignas (16) float envelopes[kMaxValues], gains[kMaxValues];
        float normalised[kMaxFrames * C], amounts[kMaxFrames], norms[kMaxFrames];
        bool isActive[kMaxFrames];
        bool anyActive = false;

        const int count = frames.numFrames;
        for (int i = 0; i < count; ++i)
        {
            const float* u = frames.frames[i];
            powerAmount = cdl::smooth (powerAmount, target, shareCoefficient);

            const float loudest = channelPeak<C> (u);

            powerPeak = std::max (1e-4f, std::max (loudest, powerPeak * peakFall));
            float normTarget = 0.37f / powerPeak; // 0.37 is about -8.6 dBFS
            normTarget = normTarget < 0.05f ? 0.05f : std::min (normTarget, 40.0f);
            powerNorm += (normTarget - powerNorm) * 0.002f; // a fixed step per sample, whatever fs

            isActive[i] = active();
            anyActive = anyActive || isActive[i];
            amounts[i] = powerAmount;
            norms[i] = powerNorm;
            for (int k = 0; k < C; ++k)
            {
                // The envelope moves only while the share is active.
                float& env = powerEnv[k];
                const float n = u[k] * powerNorm;
                if (isActive[i])
                {
                    const float magnitude = std::abs (n);
                    const float a = magnitude > env ? powerAttack : powerRelease;
                    env = a * env + (1.0f - a) * magnitude;
                }
                normalised[i * C + k] = n;
                envelopes[i * C + k] = env;
            }
        }

        if (! anyActive)
        {
            std::fill_n (added, count, 0.0f);
            return;
        }

        const int values = count * C;
        std::fill (envelopes + values, envelopes + ((values + 3) & ~3), 1.0f);
        for (int j = 0; j < values; j += 4)
            _mm_store_ps (gains + j, gainOf (_mm_load_ps (envelopes + j)));

        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            if (isActive[i])
                for (int k = 0; k < C; ++k)
                {
                    // The normalisation acts on the detector only.
                    const float add = normalised[i * C + k] * gains[i * C + k] * amounts[i] / norms[i];
                    frames.frames[i][k] += add;
                    sum += add;
                }
            added[i] = sum;
        }
    }

    /** Compression amount of channel 0 at the end of the block (dB), 0 while idle. */
    float reductionDb() const noexcept;

private:
    bool active() const noexcept { return powerAmount > 0.0005f; }

    static float overKnee (float env) noexcept { return cdl::fastGainToDb (env + 1e-9f) + 36.0f; }

    // +14 dB below -36 dB of normalised level, 0.875 dB less per dB above it; the power of ten
    // is not taken below the knee, where the gain is fixed.
    __m128 gainOf (__m128 env) const noexcept
    {
        const __m128 level = _mm_add_ps (env, _mm_set1_ps (1e-9f));
        const __m128 over = _mm_add_ps (cdl::fastGainToDb (level), _mm_set1_ps (36.0f));
        const __m128 fixed = _mm_set1_ps (14.0f);
        const __m128 db = cdl::select (_mm_cmpgt_ps (over, _mm_setzero_ps()), _mm_sub_ps (fixed, _mm_mul_ps (_mm_set1_ps (0.875f), over)), fixed);
        return cdl::select (_mm_cmplt_ps (level, _mm_set1_ps (kneeLevel)), _mm_set1_ps (belowKneeGain), cdl::fastDbToGain (db));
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
