// The "Hi Close" sweep of the close-microphone chain: after each accepted hit the gated signal
// passes unfiltered for a short delay, then a fourth-order low-pass fades in and closes from
// the top of the band down to the "hiclose" frequency over the "decay" time. Audio thread;
// prepare runs in prepareToPlay.
#pragma once

#include "../../cdl/dsp/DspMath.h"
#include "../CloseSettings.h"

namespace vortane
{
class HiCloseSweep
{
public:
    void prepare (double sampleRate) noexcept;

    /** Per-block delay, length and cutoff range. */
    void begin (const CloseSettings&) noexcept;

    /** An accepted hit restarts the sweep. */
    void restart() noexcept { sinceHit = 0; }

    /** Once per sample before the channels; i counts the samples of the block from 0. */
    void step (int i) noexcept
    {
        if (sinceHit < kSinceHitLimit)
            ++sinceHit;

        const float t = std::clamp ((float) (sinceHit - delaySamples) / (float) lengthSamples, 0.0f, 1.0f);
        sweepMix = cdl::smooth (sweepMix, sweepOn && t > 0.0f ? 1.0f : 0.0f, mixCoefficient);

        // The tangent is the costly part, so the cutoff moves in steps of 16 samples.
        if ((i & 15) == 0)
            setCutoff (t);
    }

    /** Channel k's gated sample v, low-passed by the current share. */
    float process (int k, float v) noexcept
    {
        float* s = sweepState[k];
        const float lp = outer.run (s[2], s[3], inner.run (s[0], s[1], v));
        return v + (lp - v) * sweepMix;
    }

private:
    static constexpr int kSinceHitLimit = 1 << 29;

    // One topology-preserving state-variable low-pass stage with damping r.
    struct Stage
    {
        float damping;
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

        void set (float g) noexcept
        {
            a1 = 1.0f / (1.0f + g * (g + damping));
            a2 = g * a1;
            a3 = g * a2;
        }

        float run (float& s1, float& s2, float x) const noexcept
        {
            const float y3 = x - s2;
            const float y1 = a1 * s1 + a2 * y3;
            const float y2 = s2 + a2 * s1 + a3 * y3;
            s1 = 2.0f * y1 - s1;
            s2 = 2.0f * y2 - s2;
            return y2;
        }
    };

    void setCutoff (float t) noexcept;

    int sinceHit = 1 << 30;
    float sweepMix = 0.0f;
    float sweepG = 1.0f;
    float sweepState[2][4] {};
    Stage inner { 1.8478f }, outer { 0.7654f };

    // Per block.
    bool sweepOn = false;
    int delaySamples = 0, lengthSamples = 1;
    float rho = 1.0f;

    // Fixed by the sample rate.
    double sampleRate = 48000.0;
    float sampleRateF = 48000.0f;
    float fmax = 20000.0f;
    float piFmax = 0.0f;
    float mixCoefficient = 0.0f;
};
} // namespace vortane
