// The compressor pages' peak hold: a 3000 ms window fed with explicit millisecond times.
#include "editor/Hold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct Feed
{
    uint32_t ms;
    float value;
    float expected;
};

struct HoldCase
{
    const char* name;
    uint32_t start; // added to every time, to run the same story across the counter's wrap
    std::vector<Feed> feeds;
};

TEST (Hold, KeepsTheLargestValueOfTheLastThreeSeconds)
{
    const std::vector<HoldCase> cases {
        { "a peak holds for 3000 ms, then the largest later value shows",
          0,
          { { 0, 6, 6 }, { 1000, 3, 6 }, { 2000, 1, 6 }, { 3000, 2, 6 }, { 3001, 0.5f, 3 }, { 4001, 0, 2 }, { 6001, 0, 0.5f } } },
        { "a larger value replaces the peak at once",
          0,
          { { 0, 6, 6 }, { 500, 9, 9 }, { 1000, 4, 9 } } },
        { "an equal value restarts the peak's three seconds",
          0,
          { { 0, 6, 6 }, { 2000, 6, 6 }, { 4000, 1, 6 }, { 5000, 1, 6 }, { 5001, 1, 1 } } },
        { "the counter wrapping past zero between 1000 and 3000 ms",
          0xFFFFF830u, // 2000 ms before the wrap
          { { 0, 6, 6 }, { 1000, 3, 6 }, { 3000, 2, 6 }, { 3001, 1, 3 } } },
    };

    for (const auto& c : cases)
    {
        vortane::Hold hold;
        for (const auto& feed : c.feeds)
            EXPECT_FLOAT_EQ (hold.get (feed.value, c.start + feed.ms), feed.expected) << c.name << ", at " << feed.ms << " ms";
    }
}
} // namespace
