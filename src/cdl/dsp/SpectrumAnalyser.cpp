// Windowed transform of one scope ring and the level read-out at the analyser's points.
// Message thread.
#include "cdl/dsp/SpectrumAnalyser.h"

#include "cdl/dsp/DspMath.h"

#include <cmath>
#include <numeric>

namespace cdl
{
static_assert (SpectrumAnalyser::kSize == Scope::kSize, "the analysis covers exactly one ring");

namespace
{
    constexpr int kLastBin = SpectrumAnalyser::kSize / 2 - 1;
    constexpr double kDefaultRate = 48000.0;
} // namespace

SpectrumAnalyser::SpectrumAnalyser (int pointCount, double (*frequencyOfPoint) (int)) :
    levels ((size_t) pointCount)
{
    for (int i = 0; i < kSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) kSize);

    points.reserve ((size_t) pointCount);

    for (int i = 0; i < pointCount; ++i)
    {
        const double frequency = frequencyOfPoint (i);
        points.push_back ({ frequency, (float) (3.0 * std::log2 (frequency / 1000.0)) });
    }

    placePoints (kDefaultRate);
}

void SpectrumAnalyser::placePoints (double sampleRate) noexcept
{
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        return;

    const double binHz = sampleRate / kSize;

    for (auto& point : points)
    {
        const double w = point.frequency / binHz;
        const double hi = 1.03 * w;
        const double lo = w / 1.03;
        point.interpolated = hi - lo < 1.5;

        if (point.interpolated)
        {
            point.first = (int) std::clamp (std::floor (w), 1.0, (double) kLastBin - 1.0);
            point.last = point.first + 1;
            point.fraction = std::clamp (w - point.first, 0.0, 1.0);
        }
        else
        {
            point.first = (int) std::clamp (std::floor (lo), 1.0, (double) kLastBin);
            point.last = std::max (point.first, (int) std::min (std::ceil (hi), (double) kLastBin));
        }
    }

    placedRate = sampleRate;
}

void SpectrumAnalyser::analyse (const Scope& scope, int ringIndex, double sampleRate) noexcept
{
    const float* ring = scope.ring[(size_t) ringIndex].data();
    const int start = scope.writePos.load (std::memory_order_relaxed) & Scope::kMask;
    const int oldest = kSize - start;

    // The ring as two straight runs, oldest first, rather than one masked index: both vectorise.
    juce::FloatVectorOperations::multiply (fftData.data(), ring + start, window.data(), oldest);
    juce::FloatVectorOperations::multiply (fftData.data() + oldest, ring, window.data() + oldest, start);

    fft.performRealOnlyForwardTransform (fftData.data(), true);

    // Into an array of its own, so that the loop does not overlap its input and vectorises.
    for (size_t j = 0; j < power.size(); ++j)
    {
        const double re = fftData[2 * j];
        const double im = fftData[2 * j + 1];
        power[j] = re * re + im * im;
    }

    if (sampleRate != placedRate)
        placePoints (sampleRate);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto amplitude = (float) (std::sqrt (pointPower (points[i])) * 4.0 / kSize);
        levels[i] = gainToDb (amplitude + 1e-9f) + points[i].tiltDb;
    }
}

double SpectrumAnalyser::pointPower (const Point& point) const noexcept
{
    const double low = power[(size_t) point.first];

    if (point.interpolated)
        return low + (power[(size_t) point.last] - low) * point.fraction;

    // std::reduce may add in any order, which shortens the chain of dependent additions.
    const auto* bins = power.data();
    return std::reduce (bins + point.first, bins + point.last + 1, 0.0) / (point.last - point.first + 1);
}
} // namespace cdl
