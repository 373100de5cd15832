// The peak hold of the compressor pages' main meter: the largest value fed in during the last
// 3000 ms. Message thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

namespace vortane
{
class Hold
{
public:
    static constexpr uint32_t kWindowMs = 3000;

    /** Feeds x in at the millisecond counter's time and returns the maximum of the window. */
    float get (float x);

    /** The same at a given millisecond count; times compare by unsigned difference, so the
        counter may wrap past zero. */
    float get (float x, uint32_t nowMs);

private:
    // Times increase from front to back and values strictly decrease, so the front entry holds
    // the window's maximum.
    std::deque<std::pair<uint32_t, float>> entries;
};
} // namespace vortane
