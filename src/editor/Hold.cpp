// Message thread: called by the overhead and room pages' meter text and marker.
#include "editor/Hold.h"

#include <juce_core/juce_core.h>

namespace vortane
{
float Hold::get (float x)
{
    return get (x, juce::Time::getMillisecondCounter());
}

float Hold::get (float x, uint32_t nowMs)
{
    // A newer value at least as large outlives every older smaller one, so those can go.
    while (! entries.empty() && x >= entries.back().second)
        entries.pop_back();
    entries.emplace_back (nowMs, x);

    // An entry exactly kWindowMs old still counts; the newest entry always stays.
    while (entries.size() > 1 && (uint32_t) (nowMs - entries.front().first) > kWindowMs)
        entries.pop_front();

    return entries.front().second;
}
} // namespace vortane
