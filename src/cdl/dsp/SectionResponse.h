// The response of designed sections at one frequency, as the equaliser graphs draw it. Pure
// functions, safe on any thread.
#pragma once

#include "cdl/dsp/Biquad.h"

#include <cmath>
#include <complex>

namespace cdl
{
/** Gain in dB of one section at the angular frequency omega = 2 pi f / fs, from its single-
    precision coefficients evaluated in double precision: 20 log10 (|H| + 1e-12). */
inline double sectionResponseDb (const Biquad& s, double omega) noexcept
{
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    const auto h = ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2)
                   / (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);
    return 20.0 * std::log10 (std::abs (h) + 1e-12);
}
} // namespace cdl
