// The learn analysis' band filters, two at a time in the lanes of one SSE pass. Message thread.
#pragma once

#include "cdl/dsp/Biquad.h"
#include "cdl/dsp/BiquadPair.h"
#include "cdl/dsp/LaneBlock.h"

#include <algorithm>
#include <xmmintrin.h>

namespace vortane
{
// Two signals, each through its own cascade of four sections starting from a fresh state, side
// by side in the two lanes of one pass, piece by piece: the states carry over from one piece to
// the next. Each lane computes exactly what its sections would alone, however it is cut.
class SideBySide
{
public:
    SideBySide (const cdl::Biquad* lane0, const cdl::Biquad* lane1) noexcept
    {
        for (int k = 0; k < 4; ++k)
            pairs[k].setCoefficients (lane0[k], lane1[k]);
    }

    // One lane's piece: it reads in[i] and writes out[i] for i < length, and reads 0 after.
    struct Piece
    {
        const float* in;
        float* out;
        int length;
    };

    void run (const Piece (&lanes)[2], int count) noexcept
    {
        cdl::BiquadPair* cascade[4] { &pairs[0], &pairs[1], &pairs[2], &pairs[3] };
        cdl::LaneBlock block;
        for (int from = 0; from < count; from += cdl::LaneBlock::kMaxFrames)
        {
            block.numFrames = std::min (count - from, cdl::LaneBlock::kMaxFrames);
            const bool whole = from + block.numFrames <= std::min (lanes[0].length, lanes[1].length);
            if (whole)
                fill (block, lanes[0].in + from, lanes[1].in + from);
            else
                fillPartly (block, lanes, from);

            cdl::processCascade (cascade, 4, block);

            if (whole)
                spill (block, lanes[0].out + from, lanes[1].out + from);
            else
                spillPartly (block, lanes, from);
        }
    }

private:
    // Four frames at a time: the lanes' values interleaved into frames and back.
    static void fill (cdl::LaneBlock& block, const float* in0, const float* in1) noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        int i = 0;
        for (; i + 4 <= block.numFrames; i += 4)
        {
            const __m128 a = _mm_loadu_ps (in0 + i), b = _mm_loadu_ps (in1 + i);
            const __m128 low = _mm_unpacklo_ps (a, b), high = _mm_unpackhi_ps (a, b);
            block.set (i, _mm_movelh_ps (low, zero));
            block.set (i + 1, _mm_movehl_ps (zero, low));
            block.set (i + 2, _mm_movelh_ps (high, zero));
            block.set (i + 3, _mm_movehl_ps (zero, high));
        }
        for (; i < block.numFrames; ++i)
            block.set (i, in0[i], in1[i]);
    }

    static void spill (const cdl::LaneBlock& block, float* out0, float* out1) noexcept
    {
        int i = 0;
        for (; i + 4 <= block.numFrames; i += 4)
        {
            const __m128 first = _mm_unpacklo_ps (block.get (i), block.get (i + 1));
            const __m128 second = _mm_unpacklo_ps (block.get (i + 2), block.get (i + 3));
            _mm_storeu_ps (out0 + i, _mm_movelh_ps (first, second));
            _mm_storeu_ps (out1 + i, _mm_movehl_ps (second, first));
        }
        for (; i < block.numFrames; ++i)
        {
            out0[i] = block.frames[i][0];
            out1[i] = block.frames[i][1];
        }
    }

    // Frames past a lane's end read 0 and write nothing.
    static void fillPartly (cdl::LaneBlock& block, const Piece (&lanes)[2], int from) noexcept
    {
        const auto sample = [&lanes] (int lane, int i)
        { return i < lanes[lane].length ? lanes[lane].in[i] : 0.0f; };
        for (int i = 0; i < block.numFrames; ++i)
            block.set (i, sample (0, from + i), sample (1, from + i));
    }

    static void spillPartly (const cdl::LaneBlock& block, const Piece (&lanes)[2], int from) noexcept
    {
        for (int lane = 0; lane < 2; ++lane)
            for (int i = 0; i < std::min (block.numFrames, lanes[lane].length - from); ++i)
                lanes[lane].out[from + i] = block.frames[i][lane];
    }

    cdl::BiquadPair pairs[4];
};
} // namespace vortane
