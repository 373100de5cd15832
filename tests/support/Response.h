// Frequency response of designed sections, evaluated from their coefficients, and reference
// responses to compare them with.
#pragma once

#include "cdl/dsp/Biquad.h"

#include <cmath>
#include <complex>

namespace vortane::test
{
inline double magnitudeDb (const cdl::Biquad* sections, int count, double frequency, double sampleRate)
{
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;

    for (int i = 0; i < count; ++i)
    {
        const auto& s = sections[i];
        h *= ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) / (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);
    }
    return 20.0 * std::log10 (std::abs (h));
}

inline double magnitudeDb (const cdl::Biquad& section, double frequency, double sampleRate)
{
    return magnitudeDb (&section, 1, frequency, sampleRate);
}

/** Reference magnitude of a Butterworth high- or low-pass of the given order at fc, mapped by
    the bilinear transform. */
inline double butterworthDb (bool highPass, int order, double frequency, double fc, double sampleRate)
{
    const double ratio = std::tan (M_PI * frequency / sampleRate) / std::tan (M_PI * fc / sampleRate);
    const double x = highPass ? 1.0 / ratio : ratio;
    return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * order));
}

/** The cookbook's analogue prototypes, evaluated at the frequency that the bilinear transform
    (prewarped at f0) maps f to. */
struct Prototype
{
    using Complex = std::complex<double>;

    double fs;

    Complex s (double f, double f0) const
    {
        return { 0.0, std::tan (M_PI * f / fs) / std::tan (M_PI * f0 / fs) };
    }

    double highPassDb (double f, double f0, double q) const
    {
        const Complex x = s (f, f0);
        return 20.0 * std::log10 (std::abs (x * x / (x * x + x / q + 1.0)));
    }

    double bandPassDb (double f, double f0, double q) const
    {
        const Complex x = s (f, f0);
        return 20.0 * std::log10 (std::abs ((x / q) / (x * x + x / q + 1.0)));
    }

    double peakingDb (double f, double f0, double q, double gainDb) const
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const Complex x = s (f, f0);
        return 20.0 * std::log10 (std::abs ((x * x + x * (a / q) + 1.0) / (x * x + x / (a * q) + 1.0)));
    }

    double highShelfDb (double f, double f0, double gainDb) const
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const Complex x = s (f, f0);
        const Complex k = std::sqrt (a) * std::sqrt (2.0) * x;
        return 20.0 * std::log10 (std::abs (a * (a * x * x + k + 1.0) / (x * x + k + a)));
    }
};
} // namespace vortane::test
