// The "Hi Close" sweep of the close-microphone chain: after each accepted hit the gated signal
// passes unfiltered for a short delay, then a fourth-order low-pass fades in and closes from
// the top of the band down to the "hiclose" frequency over the "decay" time. Audio thread;
// prepare runs in prepareToPlay.
#pragma once

#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/DspMath.h"
#include "engine/close/CloseSettings.h"

#include <algorithm>
#include <xmmintrin.h>

namespace vortane
{
class HiCloseSweep
{
public:
    void prepare (double sampleRate) noexcept;

    /** Per-block delay, length and cutoff range. */
    void begin (const CloseSettings&) noexcept;

    /** Fills out with the sweep's output, taking each gated frame (channel k in lane k) from
        source (i, hit), which sets hit when a hit was accepted in frame i: the sweep restarts
        there. firstIndex is the block position of frame 0. Frames are taken one at a time, so
        that the caller's work for each frame overlaps with the filter. The pass steps a copy of
        source and gives it back at the end: a state the source holds by value then stays in
        registers, where through a reference every store to out could alias it. */
    template <typename Source>
    void process (cdl::LaneBlock& out, int firstIndex, Source& source) noexcept
    {
        Source frames = source;
        Progress progress = moved;
        __m128 s[4];
        for (int k = 0; k < 4; ++k)
            s[k] = sweepState[k].load();

        for (int begin = 0; begin < out.numFrames;)
        {
            // The cutoff moves only at every 16th sample of the block, so the frames up to the
            // next such sample share one set of coefficients.
            const int end = std::min (out.numFrames, begin + 16 - ((firstIndex + begin) & 15));
            __m128 v = next (frames, progress, begin, firstIndex);
            const StageLanes innerLanes (inner), outerLanes (outer);
            for (int i = begin;;)
            {
                const __m128 lp = outerLanes.run (s[2], s[3], innerLanes.run (s[0], s[1], v));
                out.set (i, _mm_add_ps (v, _mm_mul_ps (_mm_sub_ps (lp, v), _mm_set1_ps (progress.mix))));
                if (++i == end)
                    break;
                v = next (frames, progress, i, firstIndex);
            }
            begin = end;
        }

        for (int k = 0; k < 4; ++k)
            sweepState[k].store (s[k]);
        moved = progress;
        source = frames;
    }

private:
    static constexpr int kSinceHitLimit = 1 << 29;

    // What moves every sample: samples since the last hit and the filter's share of the output.
    struct Progress
    {
        int sinceHit = 1 << 30;
        float mix = 0.0f;
    };

    // Frame i of the run from source, and the sweep's step for it.
    template <typename Source>
    __m128 next (Source& source, Progress& progress, int i, int firstIndex) noexcept
    {
        bool hit = false;
        const __m128 v = source (i, hit);
        if (hit)
            progress.sinceHit = 0;
        step (progress, firstIndex + i);
        return v;
    }

    // Once per frame before its filtering; i counts the samples of the block from 0.
    void step (Progress& progress, int i) noexcept
    {
        int& sinceHit = progress.sinceHit;
        if (sinceHit < kSinceHitLimit)
            ++sinceHit;

        // The sweep's position is above 0 exactly when the delay has passed.
        progress.mix = cdl::smooth (progress.mix, sweepOn && sinceHit > delaySamples ? 1.0f : 0.0f, mixCoefficient);

        // The tangent is the costly part, so the cutoff moves in steps of 16 samples.
        if ((i & 15) == 0)
            setCutoff (std::clamp ((float) (sinceHit - delaySamples) / (float) lengthSamples, 0.0f, 1.0f));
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

    Progress moved;
    float sweepG = 1.0f;
    float cutoffPosition = -1.0f;   // the position sweepG was computed for; -1 forces the next
    cdl::PackedLanes sweepState[4]; // inner s1, s2, outer s1, s2; channel k in lane k
    // The two stages of a Butterworth low-pass of order 4, their damping 1 / Q written to four
    // places in its own right: 1 / section::butterworthQ[1] rounds to other floats.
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
