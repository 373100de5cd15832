// A button click as JUCE's triggerClick makes it: a posted message, waited for until the button
// has handled it, however slowly the message loop runs. Message thread (the test's own thread).
#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vortane::test
{
/** Posts a click to the button and runs the message loop until the button has sent it to its
    listeners and its onClick; false when it never arrives (a disabled button ignores it). */
inline bool clickAndWait (juce::Button& button)
{
    struct Arrival : juce::Button::Listener
    {
        bool arrived = false;
        void buttonClicked (juce::Button*) override { arrived = true; }
    } arrival;

    button.addListener (&arrival);
    button.triggerClick();
    const bool arrived = runMessageLoopUntil ([&arrival]
                                              { return arrival.arrived; });
    button.removeListener (&arrival);
    return arrived;
}
} // namespace vortane::test
