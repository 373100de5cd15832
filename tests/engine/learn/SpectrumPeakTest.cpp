#include "engine/learn/SpectrumPeak.h"

#include <gtest/gtest.h>

#include <vector>

TEST (SpectrumPeak, RefinesWithinHalfABinAndReportsNothingFoundAsZero)
{
    constexpr double hzPerBin = 2.0;

    struct Case
    {
        const char* name;
        std::vector<float> magnitudes;
        int lo, hi;
        bool localMaximum;
        double expectedBin; // 0: nothing found
    };

    const Case cases[] {
        // 20 - (k - 4.3)^2 sampled at the bins: the parabola's vertex is found exactly.
        { "parabola, plain maximum", { 1.51f, 9.11f, 14.71f, 18.31f, 19.91f, 19.51f, 17.11f, 12.71f }, 1, 6, false, 4.3 },
        { "parabola, local maximum", { 1.51f, 9.11f, 14.71f, 18.31f, 19.91f, 19.51f, 17.11f, 12.71f }, 1, 6, true, 4.3 },
        // A nearly straight rise through the top of the range: the parabola through the edge bin
        // would put the peak 100 bins lower, below 0 Hz.
        { "rising through the top edge", { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.01f }, 1, 4, false, 3.5 },
        { "falling from the bottom edge", { 10.0f, 8.0f, 6.1f, 4.0f, 2.0f, 0.0f }, 1, 4, false, 1.5 },
        { "equal maxima: the first wins", { 0.0f, 1.0f, 3.0f, 1.0f, 0.0f, 1.0f, 3.0f, 1.0f }, 1, 6, false, 2.0 },
        { "all-zero magnitudes", std::vector<float> (8, 0.0f), 1, 6, false, 0.0 },
        { "empty range", { 0.0f, 1.0f, 3.0f, 1.0f, 0.0f }, 3, 2, false, 0.0 },
        { "empty range, local maximum", { 0.0f, 1.0f, 3.0f, 1.0f, 0.0f }, 3, 2, true, 0.0 },
        { "slope without a local maximum", { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f }, 1, 4, true, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (vortane::spectrumPeakHz (c.magnitudes.data(), c.lo, c.hi, c.localMaximum, hzPerBin),
                     c.expectedBin * hzPerBin,
                     1e-3)
            << c.name;
}
