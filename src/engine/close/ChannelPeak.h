// The largest magnitude across the channels of one sample frame, as the close chain's
// detectors take it. Audio thread.
#pragma once

#include <algorithm>
#include <cmath>

namespace vortane
{
/** max (|x[0]|, .. |x[C - 1]|) for one or two channels. */
template <int C>
float channelPeak (const float* x) noexcept
{
    static_assert (C == 1 || C == 2, "the chain runs mono or stereo");
    if constexpr (C == 1)
        return std::abs (x[0]);
    else
        return std::max (std::abs (x[0]), std::abs (x[1]));
}
} // namespace vortane
