// Runs JUCE's message loop in a test, so that timers and asynchronous updates fire.
#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vortane::test
{
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop in slices shorter than a timer period until the condition holds, so
    that a slow machine (or a sanitizer) only makes the wait longer. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        runMessageLoop (10);
        if (condition())
            return true;
    }
    return false;
}

/** Runs the message loop until every message posted before the call has been dispatched. */
inline bool runMessageLoopUntilDispatched()
{
    auto dispatched = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([dispatched]
                                     { *dispatched = true; });
    return runMessageLoopUntil ([dispatched]
                                { return dispatched->load(); });
}
} // namespace vortane::test
