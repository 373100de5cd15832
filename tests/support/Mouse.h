// Synthetic mouse events for editor tests: a press, drags and a release delivered straight to a
// component, as JUCE's main mouse source would deliver them. Message thread (the test's own).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vortane::test
{
/** One left-button press-drag-release on a component, in its own coordinates. */
class MouseDrag
{
public:
    MouseDrag (juce::Component& target, juce::Point<float> downAt) :
        component (target),
        down (downAt),
        downTime (juce::Time::getCurrentTime())
    {
        component.mouseDown (event (down, false));
    }

    void moveTo (juce::Point<float> at)
    {
        component.mouseDrag (event (at, true));
        last = at;
        moved = true;
    }

    /** Drags to the press point moved by (dx, dy). */
    void moveBy (float dx, float dy) { moveTo (down.translated (dx, dy)); }

    void release()
    {
        component.mouseUp (event (last.value_or (down), moved, juce::ModifierKeys()));
    }

private:
    juce::MouseEvent event (juce::Point<float> at, bool dragged, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 juce::Time::getCurrentTime(),
                 down,
                 downTime,
                 1,
                 dragged };
    }

    juce::Component& component;
    juce::Point<float> down;
    juce::Time downTime;
    std::optional<juce::Point<float>> last;
    bool moved = false;
};

/** A press and release at one point. */
inline void click (juce::Component& component, juce::Point<float> at)
{
    MouseDrag (component, at).release();
}
} // namespace vortane::test
