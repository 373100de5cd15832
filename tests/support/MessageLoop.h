// Runs JUCE's message loop in a test, so that timers and asynchronous updates fire.
#pragma once

#include <juce_events/juce_events.h>

namespace vortane::test
{
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace vortane::test
