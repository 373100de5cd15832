/*
 * Checks the small numeric helpers. Half-even rounding must map NaN and both infinities to 0 and
 * saturate huge values at a fixed bound instead of overflowing. Index rounding clamps into a
 * range. A one-pole coefficient, stepped 480 times, must reach its time constant, and decibel
 * conversion must give exactly 0 at -100 dB.
 */
#include "cdl/dsp/DspMath.h"

#include <gtest/gtest.h>

#include <limits>

TEST (DspMath, RoundsHalvesToEvenAndNeverFromGarbage)
{
    struct Case
    {
        double value;
        int rounded;
    };
    const Case cases[] {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -0.5, 0 },
        { -1.5, -2 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
        { -std::numeric_limits<double>::infinity(), 0 },
        { 1e300, 2147483520 },
        { -1e300, -2147483520 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cdl::roundHalfEven (c.value), c.rounded) << c.value;

    // 7 lies past the upper bound 4 and clamps to it; NaN falls back to the lower bound 1, so a
    // garbage position still names a valid index.
    EXPECT_EQ (cdl::roundedIndex (7.0, 0, 4), 4);
    EXPECT_EQ (cdl::roundedIndex (std::numeric_limits<double>::quiet_NaN(), 1, 4), 1);
}

TEST (DspMath, OnePoleCoefficientHasItsTimeConstant)
{
    const double fs = 48000.0;
    const float c = cdl::onePoleCoefficient (0.01, fs);

    // After one time constant a step has covered 1 - 1/e of the way.
    float y = 0.0f;
    // 480 samples at 48 kHz is 10 ms, exactly the 0.01 s time constant asked for above.
    for (int i = 0; i < 480; ++i)
        y = cdl::smooth (y, 1.0f, c);
    EXPECT_NEAR (y, 1.0 - std::exp (-1.0), 1e-3);

    EXPECT_EQ (cdl::onePoleCoefficient (0.0, fs), 0.0f) << "a time constant of 0 is an instant change";
    EXPECT_EQ (cdl::dbToGainOrZero (-100.0f), 0.0f);
    EXPECT_FLOAT_EQ (cdl::dbToGainOrZero (-6.0f), std::pow (10.0f, -0.3f));
}
