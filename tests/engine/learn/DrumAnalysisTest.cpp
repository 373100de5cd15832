#include "engine/learn/DrumAnalysis.h"
#include "engine/DrumType.h"
#include "support/Response.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using vortane::analyseDrum;
using vortane::DrumLearnResult;
using vortane::test::addHit;
using vortane::test::butterworthDb;
using vortane::test::drumHits;
using vortane::test::DrumTone;

namespace
{
constexpr int kKick = vortane::drum::kick, kSnare = vortane::drum::snare, kTom = vortane::drum::tom;

DrumLearnResult analyse (const std::vector<float>& x, double fs, int drum)
{
    return analyseDrum (x.data(), (int) x.size(), fs, drum);
}

double semitones (double measured, double truth)
{
    return 12.0 * std::log2 (measured / truth);
}

// Gain of a fourth-order Butterworth high-pass at lo and low-pass at hi (bilinear transform).
double bandGainDb (double f, double lo, double hi, double fs)
{
    return butterworthDb (true, 4, f, lo, fs) + butterworthDb (false, 4, f, hi, fs);
}

// 12 dB fall of a tone with time constant tau, read from a 40 ms peak envelope: between two
// half-period peaks the envelope sags by halfPeriod / 40 ms, so it crosses that much earlier,
// just before the next peak.
double levelDecayMs (double tau, double pitchHz)
{
    const double halfPeriod = 0.5 / pitchHz;
    return 1000.0 * (tau * (std::log (1.0 / 0.251) - halfPeriod / 0.04) + halfPeriod);
}

// Three times the 20 dB fall of the wires' component.
double wireDecayMs (double tau)
{
    return 3000.0 * tau * std::log (10.0);
}

struct TruthCase
{
    const char* name;
    int drum;
    double fs;
    DrumTone tone;
    int hits;
    double spacing;
    double decayMs, decayTolerance; // expected decay and its relative tolerance
};

DrumTone tone (double pitchHz, double tau, double attackRatio = 1.0, double highHz = 0.0)
{
    DrumTone t;
    t.pitchHz = pitchHz;
    t.decaySeconds = tau;
    t.attackRatio = attackRatio;
    t.attackSeconds = attackRatio != 1.0 ? 0.065 : 0.0; // the pitch drops as the attack window ends
    t.highHz = highHz;
    t.highAmplitude = highHz > 0.0 ? 0.3f : 0.0f;
    t.highDecaySeconds = 0.04;
    return t;
}
} // namespace

// Decaying sines of known pitch and time constant, every 0.5 s (1 s for Tom, whose isolation
// gap is 600 ms), at the three usual rates.
TEST (DrumAnalysis, MeasuresKnownTones)
{
    const TruthCase cases[] {
        { "Kick 60 Hz, 48 kHz", kKick, 48000.0, tone (60.0, 0.15), 16, 0.5, levelDecayMs (0.15, 60.0), 0.05 },
        { "Kick with a high component, 44.1 kHz", kKick, 44100.0, tone (60.0, 0.15, 1.0, 8000.0), 16, 0.5, levelDecayMs (0.15, 60.0), 0.05 },
        // No energy above 5 kHz but the onset: the decay sits at its lower limit.
        { "Snare without wires, 44.1 kHz", kSnare, 44100.0, tone (180.0, 0.04), 16, 0.5, 100.0, 0.0 },
        { "Snare with wires, 48 kHz", kSnare, 48000.0, tone (180.0, 0.04, 1.0, 8000.0), 16, 0.5, wireDecayMs (0.04), 0.05 },
        { "Snare with a pitch drop, 96 kHz", kSnare, 96000.0, tone (180.0, 0.1, 1.3, 8000.0), 16, 0.5, wireDecayMs (0.04), 0.05 },
        { "Tom 100 Hz, 44.1 kHz", kTom, 44100.0, tone (100.0, 0.3), 10, 1.0, levelDecayMs (0.3, 100.0), 0.06 },
        { "Tom with a pitch drop and a high component, 96 kHz", kTom, 96000.0, tone (100.0, 0.3, 1.3, 8000.0), 10, 1.0, levelDecayMs (0.3, 100.0), 0.06 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& t = c.tone;
        const auto r = analyse (drumHits (c.fs, c.hits * c.spacing, 0.25, c.spacing, t), c.fs, c.drum);

        ASSERT_TRUE (r.succeeded);
        EXPECT_EQ (r.hitCount, c.hits);
        EXPECT_NEAR (semitones (r.note, t.pitchHz), 0.0, 0.15);
        if (c.drum == kKick)
        {
            EXPECT_EQ (r.bend, 1.0f);
        }
        else
        {
            EXPECT_NEAR (r.bend, t.attackRatio, 0.02);
            EXPECT_FLOAT_EQ (r.subf, 0.5f * r.note);
        }
        EXPECT_NEAR (r.decay, c.decayMs, c.decayMs * c.decayTolerance);

        // The first 30 ms carry the attack pitch through the level band; rising through the band
        // while the tone decays costs up to 2 dB.
        const double bandLo = c.drum == kKick ? 35.0 : 0.9 * t.pitchHz;
        const double bandHi = c.drum == kKick ? 1.2 * t.pitchHz : 1.1 * t.attackRatio * t.pitchHz;
        const double level = 20.0 * std::log10 (t.amplitude) + bandGainDb (t.attackRatio * t.pitchHz, bandLo, bandHi, c.fs);
        EXPECT_LT (r.strong, level + 0.5);
        EXPECT_GT (r.strong, level - 2.0);

        // Both releases are 0.6 of the tone's 20 dB fall, measured in 5 ms windows.
        const double release = 0.6 * 1000.0 * t.decaySeconds * std::log (10.0);
        const double floor = std::max (25.0, 3000.0 / t.pitchHz);
        EXPECT_NEAR (r.bprel, std::clamp (release, floor, 150.0), 5.0);
        EXPECT_NEAR (r.pwrel, std::clamp (release, std::max (floor, 30.0), 80.0), 5.0);
    }
}

TEST (DrumAnalysis, KickSubFrequency)
{
    constexpr double fs = 96000.0;
    auto t = tone (70.0, 0.15);
    const auto plain = analyse (drumHits (fs, 8.0, 0.25, 0.5, t), fs, kKick);

    t.subHz = 35.0;
    t.subAmplitude = 0.25f;
    const auto withSub = analyse (drumHits (fs, 8.0, 0.25, 0.5, t), fs, kKick);

    ASSERT_TRUE (withSub.succeeded);
    EXPECT_NEAR (semitones (withSub.note, 70.0), 0.0, 0.15);
    EXPECT_NEAR (semitones (withSub.subf, 35.0), 0.0, 0.15);

    // Without a sub tone the search finds only the skirt of the note, never beyond its range.
    ASSERT_TRUE (plain.succeeded);
    EXPECT_GE (plain.subf, 25.0f);
    EXPECT_LE (plain.subf, 0.7f * plain.note + 0.5f);
}

// Which onsets become the strong hits that hitCount reports.
TEST (DrumAnalysis, CountsStrongHits)
{
    constexpr double fs = 48000.0;
    const auto snare = tone (180.0, 0.02, 1.0, 8000.0);

    struct Case
    {
        const char* name;
        double seconds;
        std::vector<std::pair<double, float>> hits; // time, amplitude
        int expected;
    };

    std::vector<Case> cases {
        { "hits 60 ms apart count once", 8.0, {}, 8 },
        { "hits 120 ms apart count twice", 8.0, {}, 16 },
        { "a hit under half the loudest is not strong", 8.0, {}, 8 },
        // Too close to the end to be isolated, but used because no strong hit is.
        { "a lone hit near the end", 3.0, { { 2.85, 0.5f } }, 1 },
    };
    for (int k = 0; k < 8; ++k)
    {
        const double t = 0.25 + 0.9 * k;
        cases[0].hits.insert (cases[0].hits.end(), { { t, 0.5f }, { t + 0.06, 0.5f } });
        cases[1].hits.insert (cases[1].hits.end(), { { t, 0.5f }, { t + 0.12, 0.5f } });
        cases[2].hits.insert (cases[2].hits.end(), { { t, 0.5f }, { t + 0.45, 0.2f } });
    }

    for (const auto& c : cases)
    {
        std::vector<float> x ((size_t) (c.seconds * fs), 0.0f);
        for (const auto& [time, amplitude] : c.hits)
        {
            auto t = snare;
            t.amplitude = amplitude;
            t.highAmplitude *= amplitude / snare.amplitude;
            addHit (x, fs, (int) (time * fs), t);
        }

        const auto r = analyse (x, fs, kSnare);
        EXPECT_TRUE (r.succeeded) << c.name;
        EXPECT_EQ (r.hitCount, c.expected) << c.name;
    }
}

TEST (DrumAnalysis, PitchComesFromTheFirstSixteenHitsOnly)
{
    constexpr double fs = 48000.0;
    std::vector<float> x ((size_t) (10.5 * fs), 0.0f);

    // Nine hits at 180 Hz, then eleven at 220 Hz: the median of the first sixteen is 180 Hz,
    // that of all twenty would be 220 Hz.
    for (int k = 0; k < 20; ++k)
        addHit (x, fs, (int) ((0.25 + 0.5 * k) * fs), tone (k < 9 ? 180.0 : 220.0, 0.1));

    const auto r = analyse (x, fs, kSnare);
    ASSERT_TRUE (r.succeeded);
    EXPECT_EQ (r.hitCount, 20);
    EXPECT_NEAR (semitones (r.note, 180.0), 0.0, 0.15);
}

// Every failure writes nothing and reports no hits.
TEST (DrumAnalysis, FailsWithoutUsableHits)
{
    constexpr double fs = 48000.0;

    std::vector<float> clicks ((size_t) (5.0 * fs), 0.0f);
    for (double t = 0.25; t < 5.0; t += 1.0)
        clicks[(size_t) (t * fs)] = 0.8f;

    auto quiet = tone (100.0, 0.2);
    quiet.amplitude = 0.002f; // -54 dB: under the onset threshold

    auto shortOne = drumHits (fs, 0.499, 0.1, 0.5, tone (100.0, 0.2));

    const std::pair<const char*, std::vector<float>> cases[] {
        { "silence", std::vector<float> ((size_t) (5.0 * fs), 0.0f) },
        { "hits under -50 dB", drumHits (fs, 5.0, 0.25, 0.5, quiet) },
        { "under 500 blocks of 1 ms", shortOne },
        // Nothing but silence where the pitch is looked for: no pitch, rather than the bottom
        // of the search range.
        { "clicks without a tone", clicks },
    };

    for (const auto& [name, x] : cases)
        for (int drum : { kKick, kSnare, kTom })
        {
            const auto r = analyse (x, fs, drum);
            EXPECT_FALSE (r.succeeded) << name << ", drum " << drum;
            EXPECT_EQ (r.hitCount, 0) << name << ", drum " << drum;
        }
}

TEST (DrumAnalysis, ReadsNonFiniteValuesAsSilence)
{
    constexpr double fs = 48000.0;
    auto x = drumHits (fs, 6.0, 0.25, 0.5, tone (60.0, 0.1));
    const auto clean = analyse (x, fs, kKick);

    // In the silence before the first hit.
    x[(size_t) (0.1 * fs)] = std::numeric_limits<float>::quiet_NaN();
    x[(size_t) (0.2 * fs)] = std::numeric_limits<float>::infinity();
    const auto r = analyse (x, fs, kKick);

    ASSERT_TRUE (r.succeeded);
    EXPECT_EQ (r.hitCount, clean.hitCount);
    for (auto [measured, reference] : { std::pair { r.note, clean.note }, { r.decay, clean.decay }, { r.strong, clean.strong }, { r.subf, clean.subf }, { r.bprel, clean.bprel }, { r.pwrel, clean.pwrel } })
        EXPECT_FLOAT_EQ (measured, reference);
}
