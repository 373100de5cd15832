// Lane-wise choice between two SSE values, the vector form of `condition ? a : b`: the
// compressors' four-lane curves and the masked steps of pipelined cascades use it. Pure
// function, safe on any thread.
#pragma once

#include <xmmintrin.h>

namespace cdl
{
/** Lane k of ifTrue where lane k of mask is all ones, else lane k of ifFalse. */
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}
} // namespace cdl
