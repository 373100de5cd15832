// The peak search of the learn analysis' pitch measurements over a magnitude spectrum. Pure
// function, message thread.
#pragma once

namespace vortane
{
/** The frequency of the strongest bin in lo .. hi, refined by a parabola through it and its two
    neighbours; with pickLocalMaximum only bins that are local maxima count. The refinement moves
    the result by at most half a bin, so a peak at an edge of the range stays at that edge. Returns
    0 when nothing is found: an empty range, no local maximum, or no magnitude above 0.
    magnitudes must be readable from lo - 1 to hi + 1, with lo >= 1. */
float spectrumPeakHz (const float* magnitudes, int lo, int hi, bool pickLocalMaximum, double hzPerBin) noexcept;
} // namespace vortane
