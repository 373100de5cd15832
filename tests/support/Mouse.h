// Synthetic mouse, wheel and key input for editor tests: events built on JUCE's real main mouse
// source and handed straight to a component's handlers, in the order JUCE sends them (down,
// drags, up; a double-click as down, up, down, up, double-click). Message thread (the test's own).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vortane::test
{
class Mouse
{
public:
    explicit Mouse (juce::Component& target) :
        component (target) {}

    /** An event at p with the given modifiers, as the last press at pressAt. */
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1, bool dragged = false) const
    {
        const auto time = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, time, pressAt, time, clicks, dragged };
    }

    void move (juce::Point<float> p) { component.mouseMove (event (p)); }

    void press (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        pressAt = p;
        held = mods.withFlags (mods.isAnyMouseButtonDown() ? 0 : juce::ModifierKeys::leftButtonModifier);
        component.mouseDown (event (p, held, clicks));
    }

    void drag (juce::Point<float> p) { component.mouseDrag (event (p, held, 1, true)); }

    void release (juce::Point<float> p, int clicks = 1)
    {
        component.mouseUp (event (p, held.withoutMouseButtons(), clicks));
        held = {};
    }

    /** Press, drag to each point in turn, release at the last one. */
    void dragThrough (juce::Point<float> from, std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = {})
    {
        press (from, mods);
        auto last = from;
        for (auto p : path)
            drag (last = p);
        release (last);
    }

    void click (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        press (p, mods);
        release (p);
    }

    void doubleClick (juce::Point<float> p)
    {
        click (p);
        press (p, {}, 2);
        release (p, 2);
        component.mouseDoubleClick (event (p, {}, 2));
    }

    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        component.mouseWheelMove (event (p), details);
    }

    bool key (int keyCode, juce::ModifierKeys mods = {}) { return component.keyPressed (juce::KeyPress (keyCode, mods, 0)); }

private:
    juce::Component& component;
    juce::Point<float> pressAt;
    juce::ModifierKeys held;
};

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
