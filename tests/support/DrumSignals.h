// Synthetic signals for the close-chain tests: decaying sine hits, steady tones and constant
// probes, built in double precision and stored as float.
#pragma once

#include <cmath>
#include <vector>

namespace vortane::test
{
using Signal = std::vector<float>;

inline Signal constant (int length, float value = 0.0f)
{
    return Signal ((size_t) length, value);
}

/** Adds amplitude * exp (-t / decay) * cos (2 pi f t) from sample onset on: a hit whose largest
    sample is its first. */
inline void addHit (Signal& s, double fs, int onset, double frequency, double amplitude, double decaySeconds)
{
    for (size_t i = (size_t) onset; i < s.size(); ++i)
    {
        const double t = (double) (i - (size_t) onset) / fs;
        s[i] += (float) (amplitude * std::exp (-t / decaySeconds) * std::cos (2.0 * M_PI * frequency * t));
    }
}

/** Adds a steady sine from onset to the end, faded in by a raised cosine over fadeSeconds. */
inline void addTone (Signal& s, double fs, int onset, double frequency, double amplitude, double fadeSeconds = 0.0)
{
    for (size_t i = (size_t) onset; i < s.size(); ++i)
    {
        const double t = (double) (i - (size_t) onset) / fs;
        const double fade = t < fadeSeconds ? 0.5 - 0.5 * std::cos (M_PI * t / fadeSeconds) : 1.0;
        s[i] += (float) (amplitude * fade * std::sin (2.0 * M_PI * frequency * t));
    }
}

/** Amplitude of the sine of frequency f in s[from ..], from a least-squares fit of a sine and
    a cosine, exact for a steady sine of any phase over any length. */
inline double sineAmplitude (const Signal& s, double f, double fs, size_t from)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = from; i < s.size(); ++i)
    {
        const double sn = std::sin (2.0 * M_PI * f * (double) i / fs), cs = std::cos (2.0 * M_PI * f * (double) i / fs);
        ss += sn * sn;
        cc += cs * cs;
        sc += sn * cs;
        ys += s[i] * sn;
        yc += s[i] * cs;
    }
    const double det = ss * cc - sc * sc;
    return std::hypot ((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}
} // namespace vortane::test
