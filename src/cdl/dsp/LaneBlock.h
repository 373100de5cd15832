// A short run of sample frames with two channels side by side, the form in which the stereo
// stages hand audio to each other: every stage runs over the whole run with its state in
// registers instead of stepping through memory once per sample. Audio thread.
#pragma once

#include <xmmintrin.h>

namespace cdl
{
struct LaneBlock
{
    static constexpr int kMaxFrames = 64;

    /** Channel k of frame i in frames[i][k]; lanes 2 and 3 stay 0 (and lane 1 in mono). */
    alignas (16) float frames[kMaxFrames][4];
    int numFrames = 0;

    __m128 get (int i) const noexcept { return _mm_load_ps (frames[i]); }
    void set (int i, __m128 v) noexcept { _mm_store_ps (frames[i], v); }

    /** Frame i from two channel samples, the unused lanes cleared. */
    void set (int i, float lane0, float lane1) noexcept { set (i, _mm_setr_ps (lane0, lane1, 0.0f, 0.0f)); }
};
} // namespace cdl
