// The analyser's levels against a plain reading of the same transform: one masked copy of the
// ring, a magnitude per bin, and per point the interpolated or averaged power, the logarithm
// and the tilt, all worked out afresh for every point.
#include "cdl/dsp/SpectrumAnalyser.h"
#include "cdl/share/SpectrumShare.h"
#include "cdl/ui/graph/GraphGeometry.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using cdl::SpectrumAnalyser;
using Table = double (*) (int);

constexpr int kSize = SpectrumAnalyser::kSize;

// Takes the window in time order from writePos, applies a Hann window and transforms it. For each
// point it then either interpolates bin power linearly or averages the bins across the point's
// span. The result is returned as dB plus a tilt.
std::vector<float> referenceLevels (const cdl::Scope& scope, double sampleRate, int pointCount, Table frequencyOf)
{
    // Bin 0 is never read, and nothing above kSize/2 - 1 is used.
    constexpr int kLastBin = kSize / 2 - 1;
    std::vector<float> data (2 * kSize, 0.0f);
    // fill writes the first sample at writePos, so reading from there gives the signal in order.
    const int start = scope.writePos.load();

    for (int i = 0; i < kSize; ++i)
    {
        const float window = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) kSize);
        data[(size_t) i] = scope.ring[0][(size_t) ((start + i) & cdl::Scope::kMask)] * window;
    }

    juce::dsp::FFT (SpectrumAnalyser::kOrder).performRealOnlyForwardTransform (data.data(), true);

    std::vector<double> magnitude (kSize / 2);
    for (int j = 0; j < kSize / 2; ++j)
        magnitude[(size_t) j] = std::hypot (data[(size_t) (2 * j)], data[(size_t) (2 * j + 1)]);

    std::vector<float> levels;
    const double binHz = sampleRate / kSize;

    for (int k = 0; k < pointCount; ++k)
    {
        const double f = frequencyOf (k);
        // A point spans ±3% around its bin position w: w = 10 gives 9.71 to 10.3, under 1.5 bins,
        // so it interpolates; w = 100 gives 97.1 to 103 and averages bins 97 to 103.
        const double w = f / binHz, hi = 1.03 * w, lo = w / 1.03;
        double power = 0.0;

        if (hi - lo < 1.5)
        {
            // Clamping j to 1..kLastBin-1 keeps j + 1 a valid bin, and clamping t holds points
            // beyond the ends to the nearest bin pair.
            const int j = (int) std::clamp (std::floor (w), 1.0, kLastBin - 1.0);
            const double t = std::clamp (w - j, 0.0, 1.0);
            const double low = magnitude[(size_t) j] * magnitude[(size_t) j];
            const double high = magnitude[(size_t) j + 1] * magnitude[(size_t) j + 1];
            power = low + (high - low) * t;
        }
        else
        {
            const int first = (int) std::clamp (std::floor (lo), 1.0, (double) kLastBin);
            // last is never below first, so the division below never divides by zero.
            const int last = std::max (first, (int) std::min (std::ceil (hi), (double) kLastBin));
            for (int j = first; j <= last; ++j)
                power += magnitude[(size_t) j] * magnitude[(size_t) j];
            power /= last - first + 1;
        }

        // 4 / kSize turns a Hann-windowed magnitude into sine amplitude: a real sine of amplitude
        // A peaks at A * kSize / 2, and the window halves that.
        const auto amplitude = (float) (std::sqrt (power) * 4.0 / kSize);
        // 1e-9 keeps silence finite at about -180 dB; the tilt adds 3 dB per octave above 1 kHz
        // and subtracts it below, so 2 kHz gets +3 dB.
        levels.push_back (20.0f * std::log10 (amplitude + 1e-9f) + (float) (3.0 * std::log2 (f / 1000.0)));
    }

    return levels;
}

float largestDifference (const SpectrumAnalyser& analyser, const std::vector<float>& reference)
{
    float largest = 0.0f;
    for (size_t i = 0; i < reference.size(); ++i)
        largest = std::max (largest, std::abs (analyser.level ((int) i) - reference[i]));
    return largest;
}

struct NamedSignal
{
    const char* name;
    vortane::test::Signal samples;
};

std::vector<NamedSignal> signals()
{
    using namespace vortane::test;
    constexpr double fs = 48000.0;

    DrumTone snare;
    snare.pitchHz = 190.0;
    snare.decaySeconds = 0.06;
    snare.amplitude = 0.6f;
    snare.highHz = 5200.0;
    snare.highAmplitude = 0.3f;
    auto hits = drumHits (fs, kSize / fs, 0.01, 0.07, snare);
    const auto hiss = noise (1, kSize, 3, 1.0e-3f);
    for (int i = 0; i < kSize; ++i)
        hits[(size_t) i] += hiss.getSample (0, i);

    // A lone tone leaves most bands at the transform's rounding noise, far below its peak.
    auto tone = constant (kSize);
    addTone (tone, fs, 0, 382.0, 0.3);

    // A busy spectrum, a single tone, and silence, where every level rests on the 1e-9 floor.
    return { { "snare hits over hiss", hits }, { "steady tone", tone }, { "silence", constant (kSize) } };
}

void fill (cdl::Scope& scope, const vortane::test::Signal& samples, int writePos)
{
    scope.writePos = writePos;
    for (int i = 0; i < kSize; ++i)
        scope.ring[0][(size_t) ((writePos + i) & cdl::Scope::kMask)] = samples[(size_t) i];
}
} // namespace

TEST (SpectrumAnalyser, LevelsMatchAPlainReadingAtEveryRateAndPosition)
{
    const struct
    {
        const char* name;
        int count;
        Table frequencyOf;
    } tables[] = { { "shared spectrum", cdl::spectra::kPoints, &cdl::SpectrumShare::pointFrequency },
                   { "graph", cdl::GraphGeometry::kPoints, &cdl::GraphGeometry::analysisFrequency } };

    auto scope = std::make_unique<cdl::Scope>();

    for (const auto& table : tables)
    {
        // One analyser throughout, so each new rate must move the points' bins with it.
        SpectrumAnalyser analyser (table.count, table.frequencyOf);

        // Five rates, with 22050 last so the mapping must shrink as well as grow, and three write
        // positions, from the ring's start to slot kSize - 1.
        for (const auto& signal : signals())
            for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 22050.0 })
                for (const int writePos : { 0, 3001, kSize - 1 })
                {
                    fill (*scope, signal.samples, writePos);
                    analyser.analyse (*scope, cdl::Scope::output, rate);
                    // Every point must agree with the plain reading within 1e-4 dB.
                    EXPECT_LT (largestDifference (analyser, referenceLevels (*scope, rate, table.count, table.frequencyOf)), 1.0e-4f)
                        << table.name << ", " << signal.name << " at " << rate << " Hz, write position " << writePos;
                }
    }
}

TEST (SpectrumAnalyser, UnusableRateKeepsTheLastUsableOne)
{
    auto scope = std::make_unique<cdl::Scope>();
    fill (*scope, signals().front().samples, 17);
    SpectrumAnalyser analyser (cdl::spectra::kPoints, &cdl::SpectrumShare::pointFrequency);
    // The expected levels are those at 96 kHz, the last usable rate handed to the analyser.
    const auto atRate = referenceLevels (*scope, 96000.0, cdl::spectra::kPoints, &cdl::SpectrumShare::pointFrequency);

    analyser.analyse (*scope, cdl::Scope::output, 96000.0);

    // Zero, negative, NaN and infinite rates must all leave the 96 kHz bin mapping in place.
    for (const double rate : { 0.0, -44100.0, std::nan (""), HUGE_VAL })
    {
        analyser.analyse (*scope, cdl::Scope::output, rate);
        EXPECT_LT (largestDifference (analyser, atRate), 1.0e-4f) << rate;
    }
}

TEST (SpectrumAnalyser, AnalysingAllocatesNothing)
{
    auto scope = std::make_unique<cdl::Scope>();
    fill (*scope, signals().front().samples, 5);
    SpectrumAnalyser analyser (cdl::GraphGeometry::kPoints, &cdl::GraphGeometry::analysisFrequency);

    // Counting starts after construction and fill, so only analyse is measured, including a change
    // of rate.
    const vortane::test::ScopedAllocationCount allocations;
    analyser.analyse (*scope, cdl::Scope::output, 48000.0);
    analyser.analyse (*scope, cdl::Scope::output, 44100.0);
    EXPECT_EQ (allocations.count(), 0u);
}
