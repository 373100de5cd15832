#include "engine/learn/AmbienceAnalysis.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vortane::analyseAmbience;
using vortane::test::drumHits;
using vortane::test::DrumTone;

namespace
{
// What the ambience chain records for hits of a decaying 1 kHz tone: the magnitude per sample.
std::vector<float> levelHits (double fs, double seconds, double first, double spacing, double levelDb, double tau)
{
    DrumTone tone;
    tone.pitchHz = 1000.0;
    tone.amplitude = (float) std::pow (10.0, levelDb / 20.0);
    tone.decaySeconds = tau;

    auto x = drumHits (fs, seconds, first, spacing, tone);
    for (auto& v : x)
        v = std::abs (v);
    return x;
}

// The time for the tone to fall 12 dB, in the 2 ms blocks the analysis steps by.
float releaseFromRecovery (double tau)
{
    return (float) (0.0004 * 1000.0 * tau * std::log (std::pow (10.0, 12.0 / 20.0)));
}

// The hits come a whole number of cycles apart, so the tails of all earlier hits add to a peak
// in phase: by the factor 1 / (1 - q), q the fall over one spacing.
double peakLevelDb (double levelDb, double tau, double spacing)
{
    return levelDb - 20.0 * std::log10 (1.0 - std::exp (-spacing / tau));
}
} // namespace

TEST (AmbienceAnalysis, SetsThresholdAndReleaseFromThePeaks)
{
    struct Case
    {
        const char* name;
        bool room;
        float ratioChoice;
        double fs, levelDb, tau, spacing;
        int peaks;
        double reductionDb; // k r / (r - 1): the threshold at which the peak is reduced by k dB
        float crel;
    };

    const Case cases[] {
        { "Overhead 4:1, 48 kHz", false, 1.0f, 48000.0, -10.0, 0.1, 0.5, 12, 8.0 * 4.0 / 3.0, releaseFromRecovery (0.1) },
        { "Overhead 2:1 with a long tail, 44.1 kHz", false, 0.0f, 44100.0, -20.0, 0.5, 1.5, 4, 8.0 * 2.0, 0.25f },
        { "Room 10:1, 44.1 kHz", true, 1.0f, 44100.0, -6.0, 0.2, 0.5, 12, 12.0 * 10.0 / 9.0, releaseFromRecovery (0.2) },
        { "Room 18:1 at -25 dB, 96 kHz", true, 2.0f, 96000.0, -25.0, 0.1, 0.5, 12, 12.0 * 18.0 / 17.0, releaseFromRecovery (0.1) },
        // -40 - 16 dB lies under the threshold's range: the threshold stops at -40 dB.
        { "Room 4:1 at -40 dB, clamped", true, 0.0f, 48000.0, -40.0, 0.1, 0.5, 12, 12.0 * 4.0 / 3.0, releaseFromRecovery (0.1) },
        // The level never falls 12 dB before the next peak: 160 ms stands in.
        { "Room with peaks too close to recover", true, 1.0f, 48000.0, -12.0, 0.3, 0.35, 17, 12.0 * 10.0 / 9.0, 0.064f },
    };

    for (const auto& c : cases)
    {
        const auto x = levelHits (c.fs, c.peaks * c.spacing, 0.25, c.spacing, c.levelDb, c.tau);
        const auto r = analyseAmbience (x.data(), (int) x.size(), c.fs, c.room, c.ratioChoice);
        ASSERT_TRUE (r.succeeded) << c.name;
        EXPECT_EQ (r.hitCount, c.peaks) << c.name;
        const double threshold = peakLevelDb (c.levelDb, c.tau, c.spacing) - c.reductionDb;
        EXPECT_NEAR (r.cthr, std::clamp (threshold, -40.0, 0.0), 0.1) << c.name;
        EXPECT_NEAR (r.crel, c.crel, 0.0004f * 2.0f) << c.name; // one 2 ms block
    }
}

TEST (AmbienceAnalysis, FailsWithoutEnoughPeaks)
{
    constexpr double fs = 48000.0;

    const std::pair<const char*, std::vector<float>> cases[] {
        { "silence", std::vector<float> ((size_t) (5.0 * fs), 0.0f) },
        { "two peaks", levelHits (fs, 1.0, 0.25, 0.5, -10.0, 0.05) },
        { "peaks under -70 dB", levelHits (fs, 5.0, 0.25, 0.5, -75.0, 0.1) },
    };

    for (const auto& [name, x] : cases)
    {
        const auto r = analyseAmbience (x.data(), (int) x.size(), fs, false, 1.0f);
        EXPECT_FALSE (r.succeeded) << name;
        EXPECT_EQ (r.hitCount, 0) << name;
    }
}
