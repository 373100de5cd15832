// The editor's drawing style: raised and flat buttons, the power icon, combo boxes and rotary
// knobs, drawn in the palette's colours. Each page holds one by value and sets it as its
// look-and-feel, so every child of the page draws through it. Message thread only.
#pragma once

#include "cdl/ui/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

namespace cdl
{
class Look : public juce::LookAndFeel_V4
{
public:
    /** Presence of this component property (any value) draws a button in the flat style. */
    static constexpr const char* kFlatProperty = "cdlFlat";
    /** Presence of this component property (any value) draws a power icon left of a button's text. */
    static constexpr const char* kPowerProperty = "cdlPower";

    /** Assigns the palette to the framework's colour slots that the pages' children use. */
    Look();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool buttonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider&) override;

private:
    void drawFlatButton (juce::Graphics&, juce::Button&, juce::Colour base, bool highlighted, bool down);
    void drawRaisedButton (juce::Graphics&, juce::Button&, juce::Colour base, bool highlighted, bool down);
    /** The knob without its value: shadow, track, body, cap and rim. */
    static void drawKnobFace (juce::Graphics&, juce::Rectangle<int> bounds, float startAngle, float endAngle);

    /** Knob faces by slider size and travel. */
    std::map<std::tuple<int, int, float, float>, CachedLayer> knobFaces;
};
} // namespace cdl
