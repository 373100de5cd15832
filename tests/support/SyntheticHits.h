// Synthetic drum recordings with known truth: exponentially decaying sines struck at chosen
// times, optionally with a pitch step at the attack, a sub tone and a high component.
#pragma once

#include <cmath>
#include <vector>

namespace vortane::test
{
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
} // namespace vortane::test
