#include "cdl/ui/Look.h"
#include "cdl/ui/Palette.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vortane::test;

namespace
{
/** A parent that draws its children through the look, as a page does. */
struct LookFixture : ::testing::Test
{
    LookFixture() { parent.setLookAndFeel (&look); }
    ~LookFixture() override { parent.setLookAndFeel (nullptr); }

    /** Adds the child at the given size; a button's state is set after this, since showing
        a button resets its state from the mouse. */
    void show (juce::Component& child, int width, int height)
    {
        parent.setBounds (0, 0, width, height);
        parent.addAndMakeVisible (child);
        child.setBounds (0, 0, width, height);
    }

    juce::Image renderChild (juce::Component& child, int width, int height)
    {
        show (child, width, height);
        return render (child);
    }

    juce::Image renderButton (juce::Button& button, int width, int height, juce::Button::ButtonState state)
    {
        show (button, width, height);
        button.setState (state);
        return render (button);
    }

    cdl::Look look;
    juce::Component parent;
};

const juce::Colour kOutlineProbe { 0xFFFF0000 }; // an outline colour nothing else uses
} // namespace

TEST_F (LookFixture, RaisedSwitchFollowsItsStates)
{
    struct Case
    {
        const char* name;
        juce::Button::ButtonState state;
        bool on;
        bool shadow;     // shadow row under the body
        bool lightOnTop; // gradient direction
        bool outline;    // outline colour on the left edge
    };
    const Case cases[] {
        { "up, off", juce::Button::buttonNormal, false, true, true, true },
        { "up, on", juce::Button::buttonNormal, true, true, true, false },
        { "down, off", juce::Button::buttonDown, false, false, false, true },
        { "down, on", juce::Button::buttonDown, true, false, false, false },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setColour (juce::TextButton::buttonOnColourId, cdl::kBlue);
        button.setColour (juce::ComboBox::outlineColourId, kOutlineProbe);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = renderButton (button, 92, 28, c.state);
        saveForViewing (image, juce::String ("raised-switch-") + juce::String (c.name).replaceCharacters (" ,", "-_"));

        // Body (0.5, 0.5, 91, 26) up, (0.5, 1, 91, 26) down; the shadow reaches y 27.5.
        const auto under = image.getPixelAt (46, 27);
        EXPECT_EQ (under.getAlpha() > 0x20 && under.getRed() < 0x40, c.shadow) << c.name;
        EXPECT_EQ (image.getPixelAt (46, 25).getAlpha(), 0xFF) << c.name;
        EXPECT_EQ (brightness (image.getPixelAt (46, 4)) > brightness (image.getPixelAt (46, 22)), c.lightOnTop) << c.name;
        EXPECT_EQ (image.getPixelAt (0, 14).getRed() > 0xA0, c.outline) << c.name;
    }
}

TEST_F (LookFixture, RaisedButtonBrightensWhileHovered)
{
    juce::TextButton button;
    const auto normal = renderButton (button, 92, 28, juce::Button::buttonNormal).getPixelAt (46, 13);
    const auto hovered = renderButton (button, 92, 28, juce::Button::buttonOver).getPixelAt (46, 13);
    EXPECT_GT (brightness (hovered), brightness (normal));
}

TEST_F (LookFixture, DisabledParentHalvesButtonAlpha)
{
    // Probed where nothing lies under the fill: a flat button, and a raised one pressed in
    // (which has no shadow).
    for (const bool flat : { true, false })
    {
        juce::TextButton button;
        if (flat)
            button.getProperties().set (cdl::Look::kFlatProperty, true);
        const auto state = flat ? juce::Button::buttonNormal : juce::Button::buttonDown;

        const auto enabled = renderButton (button, 92, 28, state).getPixelAt (46, 13);
        parent.setEnabled (false);
        const auto disabled = renderButton (button, 92, 28, state).getPixelAt (46, 13);
        parent.setEnabled (true);

        EXPECT_EQ (enabled.getAlpha(), 0xFF) << (flat ? "flat" : "raised");
        EXPECT_NEAR (disabled.getAlpha(), 0x80, 2) << (flat ? "flat" : "raised");
    }
}

TEST_F (LookFixture, FlatPowerButtonDrawsIconAndCentredText)
{
    for (const bool on : { false, true })
    {
        const auto name = juce::String ("power-button-") + (on ? "on" : "off");
        juce::TextButton button (juce::CharPointer_UTF8 ("BYPASS"));
        button.getProperties().set (cdl::Look::kFlatProperty, true);
        button.getProperties().set (cdl::Look::kPowerProperty, true);
        button.setToggleState (on, juce::dontSendNotification);
        button.setColour (juce::TextButton::buttonOnColourId, cdl::kPanel); // same fill both ways: only icon, text and outline differ
        const auto image = renderChild (button, 98, 24);
        saveForViewing (image, name);

        // Icon: radius 6.5 about (15.5, 12.5), open at the top, a stem from y 4.5 to 12.
        const auto icon = on ? juce::Colours::white : cdl::kCyan;
        EXPECT_TRUE (containsColour (image, { 14, 18, 3, 2 }, icon, 40)) << name << ": bottom of the ring";
        EXPECT_TRUE (containsColour (image, { 21, 11, 2, 3 }, icon, 40)) << name << ": right of the ring";
        EXPECT_TRUE (containsColour (image, { 15, 6, 1, 3 }, icon, 40)) << name << ": stem";
        EXPECT_FALSE (containsColour (image, { 17, 5, 1, 1 }, icon, 120)) << name << ": gap at the top";

        // Flat fill: the base colour unchanged from top to bottom, right of the text box.
        EXPECT_LE (colourDistance (image.getPixelAt (95, 4), cdl::kPanel), 1) << name;
        EXPECT_LE (colourDistance (image.getPixelAt (95, 19), cdl::kPanel), 1) << name;

        // Text in (25, 0, 68, 24), centred.
        const auto text = on ? cdl::kBg : cdl::kCream;
        int left = 98, right = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 98; ++x)
                if (colourDistance (image.getPixelAt (x, y), text) < 60 && y > 3 && y < 21)
                    left = std::min (left, x), right = std::max (right, x);
        if (! on) // kBg text on kPanel is too close to the fill to find reliably
        {
            ASSERT_GE (right, left) << name;
            EXPECT_GE (left, 25) << name;
            EXPECT_LT (right, 93) << name;
            EXPECT_NEAR ((left + right + 1) / 2.0, 59.0, 2.0) << name;
        }
    }
}

TEST_F (LookFixture, FlatButtonBrightensWhenPressedAndOutlinesByToggle)
{
    const auto draw = [this] (juce::Button::ButtonState state, bool on)
    {
        juce::TextButton button;
        button.getProperties().set (cdl::Look::kFlatProperty, juce::var());
        button.setColour (juce::TextButton::buttonOnColourId, cdl::kPanel);
        button.setToggleState (on, juce::dontSendNotification);
        return renderButton (button, 98, 24, state);
    };

    EXPECT_LE (colourDistance (draw (juce::Button::buttonDown, false).getPixelAt (50, 12), cdl::kPanel.brighter (0.12f)), 1);
    EXPECT_LE (colourDistance (draw (juce::Button::buttonOver, false).getPixelAt (50, 12), cdl::kPanel.brighter (0.06f)), 1);

    // The outline (0.75 inset, 0.7 wide) is white when on, cream when off.
    const auto off = draw (juce::Button::buttonNormal, false).getPixelAt (50, 0);
    const auto on = draw (juce::Button::buttonNormal, true).getPixelAt (50, 0);
    EXPECT_GT (on.getBlue(), off.getBlue() + 4);
    EXPECT_GT (on.getAlpha(), off.getAlpha());
}

TEST_F (LookFixture, DisabledComboDimsItsChevron)
{
    juce::ComboBox box;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    // The chevron's left stroke runs through the centre of pixel (w - 17, h / 2).
    const auto enabled = renderChild (box, 120, 24);
    saveForViewing (enabled, "combo");
    parent.setEnabled (false);
    const auto disabled = renderChild (box, 120, 24).getPixelAt (103, 12);
    parent.setEnabled (true);

    const auto lit = enabled.getPixelAt (103, 12);
    EXPECT_LE (colourDistance (lit.withAlpha ((juce::uint8) 0xFF), cdl::kCyan), 2);
    EXPECT_NEAR (lit.getAlpha() / (double) disabled.getAlpha(), 0xE6 / (double) 0x33, 0.6);
}

TEST_F (LookFixture, KnobArcTakesOnlyTheSlidersOwnFillColour)
{
    struct Case
    {
        const char* name;
        bool ownColour;
        bool parentColour;
        juce::Colour arc;
    };
    const juce::Colour accent { 0xFFFF9F43 };
    const Case cases[] {
        { "own fill colour", true, false, accent },
        { "fill colour on the parent only", false, true, cdl::kCyan },
        { "no fill colour", false, false, cdl::kCyan },
    };

    for (const auto& c : cases)
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0);
        knob.setValue (1.0);
        if (c.ownColour)
            knob.setColour (juce::Slider::rotarySliderFillColourId, accent);
        if (c.parentColour)
            parent.setColour (juce::Slider::rotarySliderFillColourId, accent);
        const auto image = renderChild (knob, 100, 100);
        parent.removeColour (juce::Slider::rotarySliderFillColourId);
        saveForViewing (image, juce::String ("knob-") + juce::String (c.name).replaceCharacter (' ', '-'));

        // Arc radius 41 about (50, 50): its top at y 9, 5 wide.
        EXPECT_LE (colourDistance (image.getPixelAt (49, 8), c.arc), 6) << c.name;
    }
}

TEST_F (LookFixture, KnobPointerFollowsTheValue)
{
    const auto pi = juce::MathConstants<double>::pi;
    const double start = 1.2 * pi, end = 2.8 * pi; // the slider's default rotary angles

    for (const double position : { 0.0, 0.25, 0.5, 1.0 })
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0);
        knob.setValue (position);
        const auto image = renderChild (knob, 100, 100);
        saveForViewing (image, "knob-at-" + juce::String (position));

        // The pointer covers radii 11.7 to 26.4 about (50, 50) along the value's angle; the
        // arc (radius 41) is lit from the start up to the value and dark beyond.
        const auto along = [] (double angle, double radius)
        { return juce::Point<int> ((int) std::floor (50 + radius * std::sin (angle)), (int) std::floor (50 - radius * std::cos (angle))); };
        const auto angle = start + position * (end - start);
        const auto tip = along (angle, 19.0);
        EXPECT_LE (colourDistance (image.getPixelAt (tip.x, tip.y), cdl::kCream), 12) << position;
        const auto opposite = along (angle + pi, 19.0);
        EXPECT_GT (colourDistance (image.getPixelAt (opposite.x, opposite.y), cdl::kCream), 100) << position;

        const auto startOfArc = along (start + 0.05, 41.0);
        const auto track = cdl::kPanel.brighter (0.25f);
        EXPECT_LE (colourDistance (image.getPixelAt (startOfArc.x, startOfArc.y), position > 0 ? cdl::kCyan : track), 6) << position;
        const auto endOfArc = along (end - 0.05, 41.0);
        EXPECT_LE (colourDistance (image.getPixelAt (endOfArc.x, endOfArc.y), position < 1 ? track : cdl::kCyan), 6) << position;
    }
}
