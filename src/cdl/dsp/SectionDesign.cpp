/*
 * Builds second-order sections from the cookbook formulas. angleOf turns a frequency into the
 * cosine and sine of its angle, and each design computes six raw coefficients in double.
 * storeDivided divides them by a0 and store narrows them to float, so the leading denominator term
 * of 1 is never stored. Both shelves share one body that flips the sign of the cosine terms. The
 * fourth-order Butterworth designs cascade two sections using the two-section row of butterworthQ.
 */
#include "cdl/dsp/SectionDesign.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace cdl::section
{
namespace
{
    struct Angle
    {
        double cs, sn;
    };

    Angle angleOf (double sampleRate, double frequency) noexcept
    {
        // w = 2 pi f / fs: 12 kHz at 48 kHz gives pi / 2, so cs is 0 and sn is 1.
        const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
        return { std::cos (w), std::sin (w) };
    }

    void storeDivided (Biquad& s, double b0, double b1, double b2, double a0, double a1, double a2) noexcept
    {
        // Dividing by a0 is what lets store take only five coefficients.
        store (s, b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
    }

    // The two shelves of slope 1 differ only in the sign of the cosine terms: +1 gives the low
    // shelf, -1 the high shelf.
    void shelf (Biquad& s, double sampleRate, double frequency, double gainDb, double sign) noexcept
    {
        const auto [cs, sn] = angleOf (sampleRate, frequency);
        // With slope 1 the shelf alpha reduces to sin (w) / sqrt 2.
        const double alpha = sn * std::sqrt (2.0) / 2.0;
        // a is the square root of the linear gain: +12 dB gives a of about 1.995, a full shelf
        // gain of about 3.98.
        const double a = std::pow (10.0, gainDb / 40.0);
        const double k = 2.0 * std::sqrt (a) * alpha;
        storeDivided (s,
                      a * ((a + 1.0) - sign * (a - 1.0) * cs + k),
                      2.0 * sign * a * ((a - 1.0) - sign * (a + 1.0) * cs),
                      a * ((a + 1.0) - sign * (a - 1.0) * cs - k),
                      (a + 1.0) + sign * (a - 1.0) * cs + k,
                      -2.0 * sign * ((a - 1.0) + sign * (a + 1.0) * cs),
                      (a + 1.0) + sign * (a - 1.0) * cs - k);
    }
} // namespace

void store (Biquad& s, double b0, double b1, double b2, double a1, double a2) noexcept
{
    // Every coefficient is rounded to float only once, after the whole design and the division
    // have run in double.
    s.b0 = (float) b0;
    s.b1 = (float) b1;
    s.b2 = (float) b2;
    s.a1 = (float) a1;
    s.a2 = (float) a2;
}

void highPass (Biquad& s, double sampleRate, double frequency, double q) noexcept
{
    const auto [cs, sn] = angleOf (sampleRate, frequency);
    // With the single-section q of 0.7071, alpha is about 0.707 sn.
    const double alpha = sn / (2.0 * q);
    storeDivided (s, (1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

void lowPass (Biquad& s, double sampleRate, double frequency, double q) noexcept
{
    const auto [cs, sn] = angleOf (sampleRate, frequency);
    const double alpha = sn / (2.0 * q);
    storeDivided (s, (1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

void bandPass (Biquad& s, double sampleRate, double frequency, double q) noexcept
{
    const auto [cs, sn] = angleOf (sampleRate, frequency);
    const double alpha = sn / (2.0 * q);
    storeDivided (s, alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

void peaking (Biquad& s, double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [cs, sn] = angleOf (sampleRate, frequency);
    const double alpha = sn / (2.0 * q);
    const double a = std::pow (10.0, gainDb / 40.0);
    // At 0 dB a is 1, so numerator and denominator match and the section passes the signal
    // unchanged.
    storeDivided (s, 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a);
}

void lowShelf (Biquad& s, double sampleRate, double frequency, double gainDb) noexcept
{
    shelf (s, sampleRate, frequency, gainDb, 1.0);
}

void highShelf (Biquad& s, double sampleRate, double frequency, double gainDb) noexcept
{
    shelf (s, sampleRate, frequency, gainDb, -1.0);
}

void butterworth4HighPass (Biquad* sections, double sampleRate, double frequency) noexcept
{
    // Row 1 holds the two Qs of a two-section design, 0.5412 and 1.3066.
    for (int k = 0; k < 2; ++k)
        highPass (sections[k], sampleRate, frequency, butterworthQ[1][k]);
}

void butterworth4LowPass (Biquad* sections, double sampleRate, double frequency) noexcept
{
    for (int k = 0; k < 2; ++k)
        lowPass (sections[k], sampleRate, frequency, butterworthQ[1][k]);
}

void butterworth4Band (Biquad* sections, double sampleRate, double lowHz, double highHz) noexcept
{
    // The high-pass fills sections 0 and 1 and the low-pass sections 2 and 3, so four sections run
    // in that order.
    butterworth4HighPass (sections, sampleRate, lowHz);
    butterworth4LowPass (sections + 2, sampleRate, highHz);
}
} // namespace cdl::section
