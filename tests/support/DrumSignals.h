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
} // namespace vortane::test
