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

        // A step to a constant level, then a drop: the fast envelope jumps at once while the
        // slow one rises with the length's time constant; on the drop the slow one follows
        // down at once and nothing is boosted.
        const int step = (int) (0.01 * c.fs), drop = (int) (0.2 * c.fs);
        Signal x = constant ((int) (0.3 * c.fs));
        std::fill (x.begin() + step, x.begin() + drop, 0.5f);
        std::fill (x.begin() + drop, x.end(), 0.05f);
        const auto out = h.run ({ x }).out[0];

        const double r = std::exp (-1.0 / (c.rise * c.fs));
        for (int i = step; i < drop; ++i)
        {
            const double lead = -20.0 * std::log10 (1.0 - std::pow (r, i - step + 1));
            const double expected = std::clamp ((lead - 3.0) / 7.0, 0.0, 1.0) * c.punch;
            ASSERT_NEAR (20.0 * std::log10 (out[(size_t) i] / x[(size_t) i]), expected, 0.01) << c.rise << " sample " << i - step;
        }
        for (int i = drop; i < (int) x.size(); ++i)
            ASSERT_EQ (out[(size_t) i], x[(size_t) i]) << c.rise << " sample " << i - drop << " after the drop";
    }
}

TEST (Punch, SwitchedOffOrAtZeroLeavesTheSignal)
{
    for (const auto& [punch, punchSwitch] : { std::pair { 0.05f, 0.0f }, std::pair { 12.0f, 1.0f } })
    {
        CloseChainHarness h;
        h.set ("punch", punch);
        h.set ("punchbyp", punchSwitch);
        Signal x = constant (9600);
        addHit (x, 48000.0, 100, 200.0, 0.8, 0.02);
        EXPECT_EQ (h.run ({ x }).out[0], x) << punch;
    }
}
