#include "support/CloseChainHarness.h"

#include <gtest/gtest.h>

using namespace vortane::test;

namespace
{
constexpr double kFs = 48000.0;

// Constant levels (DC) held from the given times (seconds): the stage has no filter in front,
// so its detector sees each level exactly.
Signal levels (std::initializer_list<std::pair<double, float>> steps, double seconds)
{
    Signal x = constant ((int) (seconds * kFs));
    for (const auto& [from, level] : steps)
        std::fill (x.begin() + (long) (from * kFs), x.end(), level);
    return x;
}

// The upward curve: +14 dB below -36 dB of normalised level, 0.875 dB less per dB above.
double curveDb (double normalisedDb)
{
    return normalisedDb + 36.0 > 0.0 ? 14.0 - 0.875 * (normalisedDb + 36.0) : 14.0;
}

// The gain (dB) of what the stage adds, relative to its input, at full share.
double addedGainDb (const CloseChainHarness::Run& run, const Signal& x, size_t i)
{
    return 20.0 * std::log10 (run.powerRing[i] / x[i]);
}

// The detector envelope behind an added gain above the curve's knee.
double envelopeOf (double gainDb)
{
    return std::pow (10.0, ((14.0 - gainDb) / 0.875 - 36.0) / 20.0);
}
} // namespace

TEST (PowerStage, LiftsQuietPartsRelativeToTheLoudestOnItsCurve)
{
    // After a full-scale burst the slow peak holds (20 s fall), the detector is normalised so
    // that the burst reads 0.37 (-8.6 dB), and a later level is judged relative to it once the
    // detector has released.
    for (const float level : { 1.0f, 0.3f, 0.1f, 0.0398f, 0.01f })
    {
        CloseChainHarness h (kFs);
        h.set ("power", 100.0f);
        const double burst = 0.3;
        const Signal x = levels ({ { 0.0, 1.0f }, { burst, level } }, 1.5);
        const auto run = h.run ({ x });

        const size_t last = x.size() - 1;
        const double fallen = std::pow ((double) cdl::onePoleCoefficient (20.0, kFs), (double) last - burst * kFs);
        const double peak = std::max ((double) level, fallen);
        const double expected = curveDb (20.0 * std::log10 (0.37 * level / peak));
        EXPECT_NEAR (addedGainDb (run, x, last), expected, 0.01) << level;
        EXPECT_NEAR (h.published.powerGrDb.load(), 14.0 - expected, 0.01) << level;
        EXPECT_FLOAT_EQ (run.out[0][last], x[last] + run.powerRing[last]) << level;
    }
}

TEST (PowerStage, DetectorRisesIn1MsAndFallsWithItsRelease)
{
    struct Case
    {
        float pwrel;
        double release;
    };
    for (const auto& c : { Case { 0.0f, 0.08 }, Case { 1.0f, 0.08 }, Case { 200.0f, 0.2 } })
    {
        CloseChainHarness h (kFs);
        h.set ("power", 100.0f);
        h.set ("pwrel", c.pwrel);
        // Each level lasts long enough for the slowest release to settle.
        const double up = 1.3, down = 1.6;
        const Signal x = levels ({ { 0.0, 1.0f }, { 0.3, 0.01f }, { up, 0.3f }, { down, 0.01f } }, 2.8);
        const auto run = h.run ({ x });

        // The envelope moves towards its new level by one time constant to 1/e of the distance;
        // it is readable above the knee, from the start of each move to well within it.
        const auto timeConstant = [&] (size_t from, double target, int span)
        {
            const auto a = from, b = from + (size_t) span;
            const double ea = envelopeOf (addedGainDb (run, x, a)), eb = envelopeOf (addedGainDb (run, x, b));
            return span / (kFs * std::log ((target - ea) / (target - eb)));
        };

        const auto upAt = (size_t) (up * kFs);
        size_t rise = upAt;
        while (addedGainDb (run, x, rise) > 13.9)
            ++rise;
        const double loud = envelopeOf (addedGainDb (run, x, rise + (size_t) (0.02 * kFs)));
        EXPECT_NEAR (timeConstant (rise, loud, 48), 0.001, 0.001 * 0.02) << c.pwrel;

        const double quiet = loud * 0.01 / 0.3;
        EXPECT_NEAR (timeConstant ((size_t) (down * kFs), quiet, (int) (c.release * kFs)), c.release, c.release * 0.01) << c.pwrel;
    }
}
