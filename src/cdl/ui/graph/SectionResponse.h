// Magnitude of a cascade of designed sections at a frequency, from their stored coefficients
// in double precision: what the graphs draw, exactly the response the audio thread runs. Pure
// function, safe on any thread.
#pragma once

#include "cdl/dsp/Biquad.h"

#include <cmath>
#include <complex>

namespace cdl
{
/** Sum over the sections of 20 log10 (|H (e^jw)| + 1e-12), w = 2 pi f / fs. */
inline double sectionsDb (const Biquad* sections, int count, double frequency, double sampleRate) noexcept
{
    const double omega = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    double db = 0.0;

    for (int k = 0; k < count; ++k)
    {
        const auto& s = sections[k];
        const auto h = ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) / (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);
        db += 20.0 * std::log10 (std::abs (h) + 1e-12);
    }
    return db;
}
} // namespace cdl
