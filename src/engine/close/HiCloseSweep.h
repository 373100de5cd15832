// The "Hi Close" sweep of the close-microphone chain: after each accepted hit the gated signal
// passes unfiltered for a short delay, then a fourth-order low-pass fades in and closes from
// the top of the band down to the "hiclose" frequency over the "decay" time. Audio thread;
// prepare runs in prepareToPlay.
#pragma once

#include "../../cdl/dsp/BiquadPair.h"
#include "../../cdl/dsp/DspMath.h"
#include "../CloseSettings.h"

#include <cstdint>
#include <xmmintrin.h>

namespace vortane
{
class HiCloseSweep
{
public:
    void prepare (double sampleRate) noexcept;

    /** Per-block delay, length and cutoff range. */
    void begin (const CloseSettings&) noexcept;

    /** Both channels of the gated frames (channel k in lane k), low-passed by the current
        share. Bit i of hits marks a hit accepted in frame i, which restarts the sweep there;
        firstIndex is the block position of frame 0. */
    void process (cdl::LaneBlock& frames, std::uint64_t hits, int firstIndex) noexcept;

private:
    static constexpr int kSinceHitLimit = 1 << 29;

    // Once per sample before the channels; i counts the samples of the block from 0.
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
    };

    // A stage's coefficients in every lane, for a run of frames that shares them.
    struct StageLanes
    {
        __m128 c1, c2, c3;

        explicit StageLanes (const Stage& stage) noexcept
            :
            c1 (_mm_set1_ps (stage.a1)),
            c2 (_mm_set1_ps (stage.a2)), c3 (_mm_set1_ps (stage.a3))
        {
        }

        // Both channels at once, in the lanes of x and the states.
        __m128 run (__m128& s1, __m128& s2, __m128 x) const noexcept
        {
            const __m128 two = _mm_set1_ps (2.0f);
            const __m128 y3 = _mm_sub_ps (x, s2);
            const __m128 y1 = _mm_add_ps (_mm_mul_ps (c1, s1), _mm_mul_ps (c2, y3));
            const __m128 y2 = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (c2, s1)), _mm_mul_ps (c3, y3));
            s1 = _mm_sub_ps (_mm_mul_ps (two, y1), s1);
            s2 = _mm_sub_ps (_mm_mul_ps (two, y2), s2);
            return y2;
        }
    };

    void setCutoff (float t) noexcept;

    int sinceHit = 1 << 30;
    float sweepMix = 0.0f;
    float sweepG = 1.0f;
    cdl::PackedLanes sweepState[4]; // inner s1, s2, outer s1, s2; channel k in lane k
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
