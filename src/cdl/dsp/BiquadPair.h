// Two independent second-order sections in the two low lanes of one SSE register, so that
// two channels or two bands cost about one section, and cascades of them pipelined two
// sections to a register. Each lane computes exactly what Biquad computes (the same
// operations in the same order, no fused multiply-add). Audio thread.
#pragma once

#include "cdl/dsp/Biquad.h"
#include "cdl/dsp/LaneBlock.h"
#include "cdl/dsp/LaneSelect.h"

#include <algorithm>
#include <cstddef>
#include <emmintrin.h>
#include <initializer_list>

namespace cdl
{
/** Four SSE lanes kept in memory without an alignment demand: loaded and stored unaligned, so
    that whatever holds them (a chain inside the processor a host allocates, an object on a
    stack) never needs more than the default alignment. */
struct PackedLanes
{
    float values[4] {};

    __m128 load() const noexcept { return _mm_loadu_ps (values); }
    void store (__m128 v) noexcept { _mm_storeu_ps (values, v); }
};

struct BiquadPair
{
    PackedLanes b0 { { 1.0f, 1.0f, 1.0f, 1.0f } }, b1, b2, a1, a2, z1, z2;

    void clearState() noexcept { z1 = z2 = PackedLanes {}; }

    /** Takes the coefficients of the two sections for lanes 0 and 1; the states are kept. */
    void setCoefficients (const Biquad& lane0, const Biquad& lane1) noexcept
    {
        b0 = { { lane0.b0, lane1.b0, 0.0f, 0.0f } };
        b1 = { { lane0.b1, lane1.b1, 0.0f, 0.0f } };
        b2 = { { lane0.b2, lane1.b2, 0.0f, 0.0f } };
        a1 = { { lane0.a1, lane1.a1, 0.0f, 0.0f } };
        a2 = { { lane0.a2, lane1.a2, 0.0f, 0.0f } };
    }

    /** Lane k's coefficients and states as one section. */
    Biquad lane (int k) const noexcept
    {
        const auto i = (size_t) k;
        return { b0.values[i], b1.values[i], b2.values[i], a1.values[i], a2.values[i], z1.values[i], z2.values[i] };
    }
};

/** A BiquadPair's coefficients and states as register values, for the time of one pass. */
struct BiquadLanes
{
    __m128 b0, b1, b2, a1, a2, z1, z2;

    static BiquadLanes of (const BiquadPair& p) noexcept
    {
        return { p.b0.load(), p.b1.load(), p.b2.load(), p.a1.load(), p.a2.load(), p.z1.load(), p.z2.load() };
    }

    /** Hands the states back to the pair they were taken from. */
    void storeStates (BiquadPair& p) const noexcept
    {
        p.z1.store (z1);
        p.z2.store (z2);
    }

    /** Lanes 0 and 1 of x through their sections; the other lanes carry no meaning. */
    __m128 step (__m128 x) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), z1);
        z1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), z2);
        z2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }
};

namespace detail
{
    // Sections first and second of a cascade in one register, the first in lanes 0 and 1 and
    // the second in lanes 2 and 3; without a second those lanes run on zero coefficients.
    inline BiquadLanes joinLanes (const BiquadPair& first, const BiquadPair* second) noexcept
    {
        const auto join = [&] (const PackedLanes& low, PackedLanes BiquadPair::*member)
        { return second != nullptr ? _mm_movelh_ps (low.load(), (second->*member).load()) : low.load(); };
        return { join (first.b0, &BiquadPair::b0), join (first.b1, &BiquadPair::b1), join (first.b2, &BiquadPair::b2), join (first.a1, &BiquadPair::a1), join (first.a2, &BiquadPair::a2), join (first.z1, &BiquadPair::z1), join (first.z2, &BiquadPair::z2) };
    }

    // Hands lanes 0 and 1 back to first and lanes 2 and 3 to second; the pairs' idle lanes
    // keep what they hold.
    inline void splitStates (const BiquadLanes& lanes, BiquadPair& first, BiquadPair* second) noexcept
    {
        first.z1.store (_mm_shuffle_ps (lanes.z1, first.z1.load(), _MM_SHUFFLE (3, 2, 1, 0)));
        first.z2.store (_mm_shuffle_ps (lanes.z2, first.z2.load(), _MM_SHUFFLE (3, 2, 1, 0)));
        if (second != nullptr)
        {
            second->z1.store (_mm_shuffle_ps (lanes.z1, second->z1.load(), _MM_SHUFFLE (3, 2, 3, 2)));
            second->z2.store (_mm_shuffle_ps (lanes.z2, second->z2.load(), _MM_SHUFFLE (3, 2, 3, 2)));
        }
    }

    // A cascade of count sections (2 P - 1 or 2 P) pipelined across lanes: register p holds
    // sections 2p and 2p + 1, and section k works on sample i - k in step i, so the outputs
    // move one lane pair per step and the cascade costs about P section steps per sample.
    // While the pipeline fills and drains, a section outside its samples keeps its states, so
    // that each lane computes exactly what a sample-by-sample cascade computes.
    template <int P>
    void runPipelined (BiquadPair* const* pairs, int count, LaneBlock& block) noexcept
    {
        BiquadLanes sections[(size_t) P];
        for (int p = 0; p < P; ++p)
            sections[p] = joinLanes (*pairs[2 * p], 2 * p + 1 < count ? pairs[2 * p + 1] : nullptr);

        const __m128 zero = _mm_setzero_ps();
        const int n = block.numFrames, last = count - 1;
        __m128 out[(size_t) P];
        for (auto& o : out)
            o = zero;

        // One step of every register; the inputs come from the outputs of the step before.
        const auto step = [&] (int i, bool masked)
        {
            const __m128 x = i < n ? block.get (i) : zero;
            for (int p = P - 1; p >= 0; --p)
            {
                const __m128 in = p == 0 ? _mm_movelh_ps (x, out[0]) : _mm_shuffle_ps (out[p - 1], out[p], _MM_SHUFFLE (1, 0, 3, 2));
                auto& s = sections[p];
                if (! masked)
                {
                    out[p] = s.step (in);
                    continue;
                }

                const auto on = [&] (int k)
                { return k <= i && i - k < n ? -1 : 0; };
                const __m128 active = _mm_castsi128_ps (_mm_setr_epi32 (on (2 * p), on (2 * p), on (2 * p + 1), on (2 * p + 1)));
                const __m128 z1 = s.z1, z2 = s.z2;
                out[p] = s.step (in);
                s.z1 = select (active, s.z1, z1);
                s.z2 = select (active, s.z2, z2);
            }

            // The last section's output, for sample i - last.
            if (i >= last)
                block.set (i - last, count % 2 == 0 ? _mm_movehl_ps (zero, out[P - 1]) : _mm_movelh_ps (out[P - 1], zero));
        };

        const int steps = n + last;
        int i = 0;
        for (; i < std::min (last, steps); ++i)
            step (i, true);
        for (; i < n; ++i)
            step (i, false);
        for (; i < steps; ++i)
            step (i, true);

        for (int p = 0; p < P; ++p)
            splitStates (sections[p], *pairs[2 * p], 2 * p + 1 < count ? pairs[2 * p + 1] : nullptr);
    }
} // namespace detail

/** Every frame of block through *pairs[0] .. *pairs[count - 1] in order. Up to four sections
    share a pass, pipelined two to a register: enough for the recurrences of the two registers
    to overlap, few enough that their coefficients and states stay in the registers. */
inline void processCascade (BiquadPair* const* pairs, int count, LaneBlock& block) noexcept
{
    for (; count > 0; count -= 4, pairs += 4)
    {
        if (count > 2)
            detail::runPipelined<2> (pairs, std::min (count, 4), block);
        else
            detail::runPipelined<1> (pairs, count, block);
    }
}

/** Every frame of block through the sections given in order, skipping null ones (stages that
    are switched off). */
inline void processStages (std::initializer_list<BiquadPair*> stages, LaneBlock& block) noexcept
{
    BiquadPair* on[4];
    int count = 0;
    for (auto* stage : stages)
    {
        if (stage == nullptr)
            continue;

        on[count++] = stage;
        if (count == 4)
        {
            processCascade (on, count, block);
            count = 0;
        }
    }
    processCascade (on, count, block);
}
} // namespace cdl
