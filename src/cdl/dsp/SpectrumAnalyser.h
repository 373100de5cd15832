// Level analysis of one scope ring: an 8192-point periodic-Hann transform of the newest
// samples, read at a fixed table of frequencies as levels in dB with a +3 dB per octave tilt
// about 1 kHz. Used on the message thread; every buffer is allocated at construction, so
// analysing allocates nothing. The ring is read without a lock and a torn block is accepted.
#pragma once

#include "cdl/dsp/Scope.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace cdl
{
class SpectrumAnalyser
{
public:
    static constexpr int kOrder = 13;
    static constexpr int kSize = 1 << kOrder;

    /** Reads its levels at frequencyOfPoint (0) .. frequencyOfPoint (pointCount - 1). */
    SpectrumAnalyser (int pointCount, double (*frequencyOfPoint) (int));

    /** Transforms the newest kSize samples of one ring, oldest first, recorded at sampleRate,
        and reads the levels at every point. A rate that is not positive and finite is read
        as the last usable one (48 kHz before any). */
    void analyse (const Scope& scope, int ringIndex, double sampleRate) noexcept;

    /** Level in dB at point i of the last analysis: bins interpolated where the +-3 percent
        band around the point's frequency is narrower than 1.5 bins, else their mean power. */
    float level (int i) const noexcept { return levels[(size_t) i]; }

    /** The levels of all points, in their order. */
    const float* allLevels() const noexcept { return levels.data(); }

private:
    /** A point's frequency and tilt, worked out once, and the bins that it reads at the
        current sample rate: the two around it, or the mean of first .. last. */
    struct Point
    {
        double frequency;
        float tiltDb;
        bool interpolated = true;
        int first = 1;
        int last = 2;
        double fraction = 0.0; // of the way from bin first to bin last, when interpolated
    };

    void placePoints (double sampleRate) noexcept;
    double pointPower (const Point&) const noexcept;

    juce::dsp::FFT fft { kOrder };
    std::array<float, kSize> window;
    std::array<float, 2 * kSize> fftData {};
    std::array<double, kSize / 2> power {}; // bins 0 .. kSize / 2 - 1, the ones read
    std::vector<Point> points;
    std::vector<float> levels;
    double placedRate = 0.0;
};
} // namespace cdl
