// The tests' synthetic signals, built in double precision and stored as float: decaying sine
// hits, steady tones and constant probes for the close chain; drum recordings with known truth
// (struck decaying sines, optionally with a pitch step at the attack, a sub tone and a high
// component) for the learn analysis; seeded white noise for arbitrary but repeatable audio.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>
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

struct DrumTone
{
    double pitchHz = 180.0;
    double decaySeconds = 0.1; // time constant of the body
    float amplitude = 0.5f;
    double attackRatio = 1.0;   // the body starts at attackRatio x pitchHz ...
    double attackSeconds = 0.0; // ... for this long, then steps down with a continuous phase
    double subHz = 0.0;
    float subAmplitude = 0.0f;
    double highHz = 0.0; // a high component (snare wires), off at 0
    float highAmplitude = 0.0f;
    double highDecaySeconds = 0.04;
};

/** Adds one hit at sample `at` into x; each component runs until it has fallen by 120 dB. */
inline void addHit (std::vector<float>& x, double fs, int at, const DrumTone& tone)
{
    const auto component = [&] (double hz, double attackHz, double attackSeconds, float amplitude, double tau)
    {
        if (amplitude == 0.0f)
            return;
        const int length = (int) std::ceil (tau * std::log (1.0e6) * fs);
        double phase = 0.0;
        for (int i = 0; i < length && at + i < (int) x.size(); ++i)
        {
            const double t = i / fs;
            x[(size_t) (at + i)] += (float) (amplitude * std::exp (-t / tau) * std::sin (phase));
            phase += 2.0 * M_PI * (t < attackSeconds ? attackHz : hz) / fs;
        }
    };

    component (tone.pitchHz, tone.attackRatio * tone.pitchHz, tone.attackSeconds, tone.amplitude, tone.decaySeconds);
    component (tone.subHz, tone.subHz, 0.0, tone.subAmplitude, tone.decaySeconds);
    component (tone.highHz, tone.highHz, 0.0, tone.highAmplitude, tone.highDecaySeconds);
}

/** A recording of the given length with a hit every spacing seconds from the first. */
inline std::vector<float> drumHits (double fs, double seconds, double first, double spacing, const DrumTone& tone)
{
    std::vector<float> x ((size_t) std::lround (seconds * fs), 0.0f);
    for (double t = first; t < seconds; t += spacing)
        addHit (x, fs, (int) std::lround (t * fs), tone);
    return x;
}

/** Seeded white noise of the given peak amplitude. */
inline juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, sample (random));
    return buffer;
}
} // namespace vortane::test
