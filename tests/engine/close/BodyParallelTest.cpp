/*
 * Tests the body parallel stage. The chain band-passes the input at the drum's body frequency,
 * compresses that tap with a per-drum soft-knee curve and makeup, and adds the result to the
 * output, exposing the added signal as bodyRing. The helpers rebuild the tap and the static curve
 * independently. That lets the tests read the smoothed gain reduction back as makeup minus the dB
 * ratio of bodyRing to tap, and check the below-knee makeup, the 2 ms attack, the release times
 * and the published block maximum.
 */
#include "support/CloseChainHarness.h"

#include "cdl/dsp/SectionDesign.h"
#include "engine/state/DrumPresets.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
constexpr double kFs = 48000.0;

// Each drum's compressor: threshold below "strong", slope, makeup; with the preset's note.
struct Drum
{
    int type;
    // The threshold sits this far below kStrong: kick −18 − 18 = −36 dB, snare −18 − 26 = −44 dB.
    double thresholdBelowStrong, slope, makeupDb;
};

// A slope of 0.8333 is dB of reduction per dB over the threshold, equal to 1 − 1/6; the snare's
// 0.875 equals 1 − 1/8.
constexpr Drum kKick { 0, 18.0, 0.8333, 9.0 };
constexpr Drum kSnare { 1, 26.0, 0.875, 15.0 };
constexpr Drum kTom { 2, 18.0, 0.8333, 9.0 };
constexpr float kStrong = -18.0f;

double bodyHz (const Drum& d)
{
    // Preset note times the square root of the preset bend, the same form CloseChainTest uses for
    // 180 × sqrt(1.03).
    return vortane::presetValue ((vortane::drum::Type) d.type, "note") * std::sqrt ((double) vortane::presetValue ((vortane::drum::Type) d.type, "bend"));
}

// The soft-knee curve: gain reduction (dB) for a level L (dB) over the threshold.
double curveDb (const Drum& d, double level)
{
    // A 6 dB knee centred on the threshold. At level 3 the quadratic gives slope × 36 / 12 = 3 ×
    // slope, which meets the straight line, so the curve is continuous. On the kick at level 0 the
    // reduction is 0.8333 × 9 / 12 ≈ 0.625 dB.
    if (level > 3.0)
        return d.slope * level;
    if (level > -3.0)
        return d.slope * (level + 3.0) * (level + 3.0) / 12.0;
    return 0.0;
}

// A sine on the body frequency whose amplitude steps at the given times (seconds).
Signal steppedSine (const Drum& d, std::initializer_list<std::pair<double, double>> steps, double seconds)
{
    Signal x = constant ((int) (seconds * kFs));
    for (size_t i = 0; i < x.size(); ++i)
    {
        double amplitude = 0.0;
        // The last step whose start time has passed wins, so the steps must be listed in ascending
        // time.
        for (const auto& [from, a] : steps)
            if ((double) i >= from * kFs)
                amplitude = a;
        // The phase comes from the sample index alone, so an amplitude step keeps the sine
        // continuous.
        x[i] = (float) (amplitude * std::sin (2.0 * M_PI * bodyHz (d) * (double) i / kFs));
    }
    return x;
}

// The body tap the chain computes, rebuilt from the same band-pass section.
Signal tapOf (const Drum& d, const Signal& x)
{
    cdl::Biquad tap;
    // A fresh biquad starts from zero state, as the chain's tap does in a new harness, so the two
    // run sample for sample.
    cdl::section::bandPass (tap, kFs, bodyHz (d), 1.2);
    Signal out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = tap.process (x[i]);
    return out;
}

void bodyParallelOn (CloseChainHarness& h, const Drum& d, float bprel = 0.0f)
{
    // Sets type, note and bend from the drum's preset, so the chain's body frequency equals
    // bodyHz; a bprel of 0 selects the default release (see the cases below).
    h.set ("type", (float) d.type);
    h.set ("note", vortane::presetValue ((vortane::drum::Type) d.type, "note"));
    h.set ("bend", vortane::presetValue ((vortane::drum::Type) d.type, "bend"));
    h.set ("strong", kStrong);
    h.set ("bodyc", 100.0f);
    h.set ("bprel", bprel);
}

double thresholdDb (const Drum& d)
{
    // Absolute threshold in dB, e.g. −36 dB on the kick.
    return kStrong - d.thresholdBelowStrong;
}
} // namespace

TEST (BodyParallel, AddsTheMadeUpTapBelowTheKnee)
{
    for (const auto& d : { kKick, kSnare, kTom })
    {
        // 20 dB under the threshold: no gain reduction, only the makeup.
        const double amplitude = std::pow (10.0, (thresholdDb (d) - 20.0) / 20.0);
        const Signal x = steppedSine (d, { { 0.0, amplitude } }, 0.5);
        CloseChainHarness h (kFs);
        bodyParallelOn (h, d);
        const auto run = h.run ({ x });
        const Signal tap = tapOf (d, x);

        // The share settles within 3e-5 of 1, where a float one-pole stops moving.
        const double makeup = std::pow (10.0, d.makeupDb / 20.0);
        // Only the last 0.1 s is checked, once the tap and the smoothed share have settled.
        for (size_t i = (size_t) (0.4 * kFs); i < x.size(); ++i)
        {
            ASSERT_NEAR (run.bodyRing[i], tap[i] * makeup, 1e-4 * amplitude * makeup) << d.type << " sample " << i;
            // The output must be exactly the input plus the ring, with no other stage acting.
            ASSERT_FLOAT_EQ (run.out[0][i], x[i] + run.bodyRing[i]) << d.type << " sample " << i;
        }
    }
}

TEST (BodyParallel, FollowsItsKneeWithItsAttackAndRelease)
{
    struct Case
    {
        const char* name;
        Drum drum;
        double peakOverThresholdDb;
        float bprel;
        double release;
    };
    // A bprel of 0 or 1 both give the drum's default release (kick 0.15 s, snare 0.06 s), while
    // the tom's 100 gives 0.1 s.
    const Case cases[] {
        { "kick, peaks in the knee", kKick, 2.0, 0.0f, 0.15 },
        { "kick, loud", kKick, 20.0, 0.0f, 0.15 },
        { "snare, loud", kSnare, 20.0, 0.0f, 0.06 },
        { "snare, release 1 ms means the default", kSnare, 12.0, 1.0f, 0.06 },
        { "tom, release 100 ms", kTom, 12.0, 100.0f, 0.1 },
    };

    for (const auto& c : cases)
    {
        const auto& d = c.drum;
        // Quiet sits 20 dB under the threshold, so its curve value is 0 and only the release acts
        // after the loud part.
        const double loud = std::pow (10.0, (thresholdDb (d) + c.peakOverThresholdDb) / 20.0);
        const double quiet = std::pow (10.0, (thresholdDb (d) - 20.0) / 20.0);
        // The signal is quiet from 0 to 0.3 s, loud from 0.3 to 0.6 s, then quiet until 1.0 s.
        const double loudFrom = 0.3, quietFrom = 0.6;
        const Signal x = steppedSine (d, { { 0.0, quiet }, { loudFrom, loud }, { quietFrom, quiet } }, 1.0);

        CloseChainHarness h (kFs);
        bodyParallelOn (h, d, c.bprel);
        const auto run = h.run ({ x });
        const Signal tap = tapOf (d, x);

        // The smoothed gain reduction of each sample, read from what the stage adds.
        const auto reduction = [&] (size_t i)
        { return d.makeupDb - 20.0 * std::log10 (run.bodyRing[i] / tap[i]); };
        // The static curve at the tap's instantaneous level over the threshold; 1e-9 keeps the log
        // finite at zero crossings.
        const auto target = [&] (size_t i)
        { return curveDb (d, 20.0 * std::log10 (std::abs (tap[i]) + 1e-9) - thresholdDb (d)); };

        // While loud, every sample whose curve value lies above the smoothed reduction moves
        // towards it by the 2 ms attack coefficient.
        int attackSamples = 0;
        for (auto i = (size_t) (loudFrom * kFs) + 1; i < (size_t) (quietFrom * kFs); ++i)
        {
            const double before = reduction (i - 1), now = reduction (i), g = target (i);
            // Skips samples near zero crossings, where the bodyRing/tap ratio is ill-conditioned,
            // and samples whose target is not at least 0.5 dB above the current reduction, i.e.
            // not attacking.
            if (std::abs (tap[i - 1]) < 0.2 * loud || std::abs (tap[i]) < 0.2 * loud || g < before + 0.5)
                continue;
            // For a one-pole y = g + c·(y₋₁ − g), c = (now − g)/(before − g) and the time constant
            // is −1/(fs·ln c). At 48 kHz, 2 ms gives c = exp(−1/96) ≈ 0.9896; the tolerance is 1
            // %.
            const double coefficient = (now - g) / (before - g);
            ASSERT_NEAR (-1.0 / (kFs * std::log (coefficient)), 0.002, 0.002 * 0.01) << c.name << " sample " << i;
            ++attackSamples;
        }
        // Guards against the loop passing with too few qualifying samples.
        EXPECT_GT (attackSamples, 20) << c.name;

        // Once quiet, the reduction falls exponentially with the release time.
        const auto start = (size_t) ((quietFrom + 0.02) * kFs);
        const auto span = (size_t) (c.release * kFs);
        // Moves forward to a sample near a sine peak, where the reduction read from the ratio is
        // well conditioned.
        auto peakNear = [&] (size_t i)
        {
            while (std::abs (tap[i]) < 0.9 * quiet)
                ++i;
            return i;
        };
        // Starting 20 ms after the step gives the band-pass tap time to settle to the quiet level,
        // and b lies about one release time after a.
        const size_t a = peakNear (start), b = peakNear (start + span);
        ASSERT_GT (reduction (b), 0.1) << c.name;
        // If the reduction falls as exp(−t/τ), then τ = Δt / ln(r_a / r_b).
        const double measured = (double) (b - a) / (kFs * std::log (reduction (a) / reduction (b)));
        EXPECT_NEAR (measured, c.release, c.release * 0.01) << c.name;
    }
}

TEST (BodyParallel, MetersTheLargestGainReductionOfTheBlock)
{
    const Drum& d = kSnare;
    const double loud = std::pow (10.0, (thresholdDb (d) + 12.0) / 20.0);
    const Signal x = steppedSine (d, { { 0.0, loud } }, 0.5);

    CloseChainHarness h (kFs);
    bodyParallelOn (h, d);
    const auto run = h.run ({ x });
    const Signal tap = tapOf (d, x);

    double largest = 0.0;
    // Takes the largest reduction over the final 512 samples, skipping samples whose tap is under
    // 10 % of loud.
    for (size_t i = x.size() - 512; i < x.size(); ++i)
        if (std::abs (tap[i]) > 0.1 * loud)
            largest = std::max (largest, d.makeupDb - 20.0 * std::log10 (run.bodyRing[i] / tap[i]));
    EXPECT_NEAR (h.published.bodyGrDb.load(), largest, 0.01);
}
