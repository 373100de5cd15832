/*
 * Checks the audition solo filter that CloseChainHarness applies from an AuditionRequest of mode,
 * frequency and Q. Each request's measured sine gain must match a reference band-pass or high-pass
 * curve from Prototype, within clamped limits. A new solo starts from cleared filter state only
 * after a block without solo, and mode -1 leaves the output untouched.
 */
#include "support/CloseChainHarness.h"
#include "support/Response.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
constexpr double kFs = 48000.0;
constexpr Prototype kPrototype { kFs };
} // namespace

TEST (AuditionFilter, BandPassOrHighPassWithinItsLimits)
{
    struct Case
    {
        const char* name;
        vortane::AuditionRequest request;
        bool highPass;
        double f0, q;
    };
    // Each request is {mode, frequency, Q}; the expected f0 and q are the clamped values. For
    // example, 30000 Hz at 48 kHz becomes 0.45 × 48000 = 21600 Hz, and the high-pass ignores the
    // requested Q of 9 and expects 0.7071.
    const Case cases[] {
        { "band-pass", { 0, 500.0f, 2.0f }, false, 500.0, 2.0 },
        { "any mode but 1 is a band-pass", { 7, 500.0f, 2.0f }, false, 500.0, 2.0 },
        { "Q under 0.7 uses 0.7", { 0, 500.0f, 0.5f }, false, 500.0, 0.7 },
        { "Q over 30 uses 30", { 0, 500.0f, 50.0f }, false, 500.0, 30.0 },
        { "under 20 Hz uses 20 Hz", { 0, 10.0f, 1.0f }, false, 20.0, 1.0 },
        { "over 0.45 fs uses 0.45 fs", { 0, 30000.0f, 1.0f }, false, 21600.0, 1.0 },
        { "high-pass", { 1, 2000.0f, 9.0f }, true, 2000.0, 0.7071 },
    };

    for (const auto& c : cases)
    {
        for (const double ratio : { 0.5, 1.0, 1.1, 2.0 })
        {
            CloseChainHarness h (kFs);
            // Probes below, at, just above and well above f0, capped at 0.45 fs. In the 21600 Hz
            // case, ratios 1.1 and 2 both land on the 21600 Hz cap.
            const double f = std::min (c.f0 * ratio, 0.45 * kFs);
            EXPECT_NEAR (h.sineGainDb (f, c.request), (c.highPass ? kPrototype.highPassDb (f, c.f0, c.q) : kPrototype.bandPassDb (f, c.f0, c.q)), 0.02) << c.name << " at " << f << " Hz";
        }
    }
}

TEST (AuditionFilter, StartsFromSilenceOnlyWhenASoloBegins)
{
    // A tone, then silence: the filter rings on unless a block without solo came in between.
    for (const bool pause : { false, true })
    {
        CloseChainHarness h (kFs);
        Signal tone = constant (4800);
        addTone (tone, kFs, 0, 500.0, 0.5);
        // Primes the filter with a Q 10 band-pass tone, so its state is still ringing when the
        // tone stops.
        h.run ({ tone }, 512, { 0, 500.0f, 10.0f });
        if (pause)
            h.run ({ constant (512) }, 512, { -1 });
        const auto after = h.run ({ constant (512) }, 512, { 1, 500.0f, 1.0f }).out[0];
        // Straight on, the high-pass keeps the ringing state, so the silent input gives a
        // non-silent output.
        EXPECT_EQ (after == constant (512), pause) << (pause ? "after a pause" : "straight on");
    }
}

TEST (AuditionFilter, OffLeavesTheOutput)
{
    CloseChainHarness h (kFs);
    Signal x = constant (2048);
    addHit (x, kFs, 10, 300.0, 0.7, 0.01);
    // Both channels carry the same hit; channel 1 must come out bit-identical even though
    // frequency and Q are set.
    EXPECT_EQ (h.run ({ x, x }, 512, { -1, 500.0f, 1.0f }).out[1], x);
}
