#include "support/CloseChainHarness.h"

#include <gtest/gtest.h>

using namespace vortane::test;

TEST (Punch, BoostsWhileTheFastEnvelopeLeadsTheSlowOneBy3To10Db)
{
    struct Case
    {
        double fs;
        float punch;
        bool long_;
        double rise;
    };
    const Case cases[] {
        { 48000.0, 6.0f, false, 0.008 },
        { 48000.0, 12.0f, true, 0.025 },
        { 96000.0, 9.0f, false, 0.008 },
    };

    for (const auto& c : cases)
    {
        CloseChainHarness h (c.fs);
        h.set ("punch", c.punch);
        h.set ("punchl", c.long_ ? 1.0f : 0.0f);

        // A step to a constant level, a drop and a second step. On a step the fast envelope
        // jumps at once while the slow one rises from where it was with the length's time
        // constant; on the drop the fast one falls by its 0.1 s, the slow one follows it down
        // at once, and nothing is boosted.
        const int step = (int) (0.01 * c.fs), drop = (int) (0.2 * c.fs), again = (int) (0.3 * c.fs);
        Signal x = constant ((int) (0.45 * c.fs), 0.5f);
        std::fill (x.begin(), x.begin() + step, 0.0f);
        std::fill (x.begin() + drop, x.begin() + again, 0.05f);
        const auto out = h.run ({ x }).out[0];
        const auto boostDb = [&] (int i)
        { return 20.0 * std::log10 (out[(size_t) i] / x[(size_t) i]); };

        const double r = std::exp (-1.0 / (c.rise * c.fs));
        const auto expectStep = [&] (int from, int to, double slowBefore)
        {
            for (int i = from; i < to; ++i)
            {
                const double slow = 0.5 - (0.5 - slowBefore) * std::pow (r, i - from + 1);
                const double expected = std::clamp ((20.0 * std::log10 (0.5 / slow) - 3.0) / 7.0, 0.0, 1.0) * c.punch;
                ASSERT_NEAR (boostDb (i), expected, 0.01) << c.rise << " sample " << i - from << " of the step at " << from;
            }
        };

        expectStep (step, drop, 0.0);
        for (int i = drop; i < again; ++i)
            ASSERT_EQ (out[(size_t) i], x[(size_t) i]) << c.rise << " sample " << i - drop << " after the drop";
        const double fastFall = cdl::onePoleCoefficient (0.1, c.fs);
        expectStep (again, (int) x.size(), std::max (0.05, 0.5 * std::pow (fastFall, again - drop)));
    }
}
