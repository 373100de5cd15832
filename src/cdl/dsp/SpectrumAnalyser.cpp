// Windowed transform of one scope ring and the level read-out at a frequency. Message thread.
#include "cdl/dsp/SpectrumAnalyser.h"

#include "cdl/dsp/DspMath.h"

#include <cmath>

namespace cdl
{
static_assert (SpectrumAnalyser::kSize == Scope::kSize, "the analysis covers exactly one ring");

SpectrumAnalyser::SpectrumAnalyser()
{
    for (int i = 0; i < kSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) kSize);
}

void SpectrumAnalyser::analyse (const Scope& scope, int ringIndex, double sampleRate) noexcept
{
    const auto& ring = scope.ring[(size_t) ringIndex];
    const int start = scope.writePos.load (std::memory_order_relaxed);

    for (int i = 0; i < kSize; ++i)
        fftData[(size_t) i] = ring[(size_t) ((start + i) & Scope::kMask)] * window[(size_t) i];

    fft.performRealOnlyForwardTransform (fftData.data(), true);

    // Bin j's parts lie at 2j and 2j + 1, so writing magnitude j never overwrites a part still unread.
    for (int j = 0; j <= kSize / 2; ++j)
        fftData[(size_t) j] = magnitude (fftData[(size_t) (2 * j)], fftData[(size_t) (2 * j + 1)]);
    std::fill (fftData.begin() + kSize / 2 + 1, fftData.end(), 0.0f);
    binHz = sampleRate / kSize;
}

float SpectrumAnalyser::levelAt (double frequency) const noexcept
{
    constexpr int kLastBin = kSize / 2 - 1;
    const auto magnitude = [this] (int bin)
    { return (double) fftData[(size_t) bin]; };

    const double w = frequency / binHz;
    const double hi = 1.03 * w;
    const double lo = w / 1.03;
    double power = 0.0;

    if (hi - lo < 1.5)
    {
        const int j = (int) std::clamp (std::floor (w), 1.0, (double) kLastBin - 1.0);
        const double t = std::clamp (w - j, 0.0, 1.0);
        const double low = magnitude (j) * magnitude (j);
        const double high = magnitude (j + 1) * magnitude (j + 1);
        power = low + (high - low) * t;
    }
    else
    {
        const int first = (int) std::clamp (std::floor (lo), 1.0, (double) kLastBin);
        const int last = std::max (first, (int) std::min (std::ceil (hi), (double) kLastBin));

        for (int j = first; j <= last; ++j)
            power += magnitude (j) * magnitude (j);

        power /= last - first + 1;
    }

    const auto amplitude = (float) (std::sqrt (power) * 4.0 / kSize);
    return gainToDb (amplitude + 1e-9f) + (float) (3.0 * std::log2 (frequency / 1000.0));
}
} // namespace cdl
