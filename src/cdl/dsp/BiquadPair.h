// Two independent second-order sections in the two low lanes of one SSE register, so that
// two channels or two bands cost about one section. Each lane computes exactly what Biquad
// computes (the same operations in the same order, no fused multiply-add). Audio thread.
#pragma once

#include "cdl/dsp/Biquad.h"
#include "cdl/dsp/LaneBlock.h"

#include <cstddef>
#include <initializer_list>
#include <xmmintrin.h>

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
    // N sections in one pass over the frames: their recurrences are independent within a
    // frame, so the processor overlaps them instead of waiting for each in turn. Coefficients
    // and states are copied to locals, which nothing written to the frames can alias.
    template <size_t N>
    void runCascade (BiquadPair* const* pairs, LaneBlock& block) noexcept
    {
        BiquadLanes sections[N];
        for (size_t n = 0; n < N; ++n)
            sections[n] = BiquadLanes::of (*pairs[n]);

        for (int i = 0; i < block.numFrames; ++i)
        {
            __m128 x = block.get (i);
            for (auto& section : sections)
                x = section.step (x);
            block.set (i, x);
        }

        for (size_t n = 0; n < N; ++n)
            sections[n].storeStates (*pairs[n]);
    }
} // namespace detail

/** Every frame of block through *pairs[0] .. *pairs[count - 1] in order. Three sections share
    a pass: enough for their recurrences to overlap, few enough that little of their state
    leaves the registers (more spill to the stack, whose traffic then collides with the
    frames' at some stack addresses and makes the cost depend on where the stack lies). */
inline void processCascade (BiquadPair* const* pairs, int count, LaneBlock& block) noexcept
{
    for (; count >= 3; count -= 3, pairs += 3)
        detail::runCascade<3> (pairs, block);

    switch (count)
    {
        case 2:
            detail::runCascade<2> (pairs, block);
            break;
        case 1:
            detail::runCascade<1> (pairs, block);
            break;
        default:
            break;
    }
}

/** Every frame of block through the sections given in order, skipping null ones (stages that
    are switched off). */
inline void processStages (std::initializer_list<BiquadPair*> stages, LaneBlock& block) noexcept
{
    BiquadPair* on[3];
    int count = 0;
    for (auto* stage : stages)
    {
        if (stage == nullptr)
            continue;

        on[count++] = stage;
        if (count == 3)
        {
            processCascade (on, count, block);
            count = 0;
        }
    }
    processCascade (on, count, block);
}
} // namespace cdl
