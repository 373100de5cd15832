/*
 * Tests the page's extras on top of its controls: status text and blinking alerts on a button,
 * small toggles beside knob labels, level, meter and threshold arcs drawn around knobs, and accent
 * colours. Each fixture builds a page through `makePage`, wires lambdas that read fixture fields,
 * then drives the page by calling `timerCallback` or by rendering it to an image. Paint-driven
 * state (`held`, `smoothed`) advances once per render, so the tests count renders exactly. Arc
 * checks find the pixel on a knob's arc at a proportion of its rotary travel and look for orange
 * in a 3 by 3 square around it.
 */
#include "cdl/dsp/DspMath.h"
#include "cdl/ui/Palette.h"
#include "cdl/ui/page/PageFixture.h"
#include "support/Click.h"
#include "support/Render.h"

#include <cmath>

using vortane::test::colourDistance;
using vortane::test::HostLog;
using vortane::test::PageFixture;
using vortane::test::render;

namespace
{
// A non-finite input for the arc providers; every arc test expects it not to push a proportion
// outside 0 to 1.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The blink keeps orange's hue and saturation and changes only the HSV brightness, so each alert
// step can name its expected colour by brightness alone.
juce::Colour blinkColour (float brightness)
{
    return juce::Colour::fromHSV (cdl::kOrange.getHue(), cdl::kOrange.getSaturation(), brightness, 1.0f);
}

// Both the page clock and the learn button's status read fixture fields, so a test sets the text
// and the time together and the page sees them on its next timer call.
struct StatusPage : PageFixture
{
    juce::uint32 now = 0;
    juce::String status;
    std::unique_ptr<cdl::Editor> page = makePage ({ "learn", "gain" });
    juce::TextButton& button = *control (*page, "learn").button;

    StatusPage()
    {
        page->clock = [this]
        { return now; };
        page->setButtonStatus ("learn", [this]
                               { return status; });
    }

    // Sets the status text and the clock before `timerCallback`, because the page reads both in
    // that call.
    void tick (const juce::String& text, juce::uint32 atMs)
    {
        status = text;
        now = atMs;
        page->timerCallback();
    }

    juce::Colour colour (int id) const { return button.findColour (id); }
};

// The blink period is 800 ms: full brightness from 0 to 399 ms, 0.45 from 400 ms, and full again
// at 800 ms.
TEST_F (StatusPage, AnAlertBlinksAndItsEndRestoresTheButtonsColours)
{
    const auto ownBackground = colour (juce::TextButton::buttonColourId);
    const auto ownText = colour (juce::TextButton::textColourOffId);
    // A 12-pixel strip inside the button's left edge, kept clear of the border and the text, where
    // the fill colour shows in the rendered page.
    const juce::Rectangle<int> face = button.getBounds().reduced (4, 8).withWidth (12);

    struct Step
    {
        const char* text;
        juce::uint32 atMs;
        const char* shown;
        bool alert;
        float brightness;
    };
    const Step steps[] = {
        { "!No hits", 0, "No hits", true, 1.0f },
        { "!No hits", 399, "No hits", true, 1.0f },
        { "!No hits", 400, "No hits", true, 0.45f },
        { "!", 800, "No hits", true, 1.0f },  // "!" alone blinks and keeps the text
        { "", 1250, "No hits", false, 1.0f }, // an empty text changes nothing and ends the alert
    };

    for (const auto& step : steps)
    {
        tick (step.text, step.atMs);
        EXPECT_EQ (button.getButtonText(), step.shown) << step.text << " at " << step.atMs;
        if (step.alert)
        {
            const auto blink = blinkColour (step.brightness);
            // A distance of at most 1 allows for rounding when the HSV colour is made.
            EXPECT_LE (colourDistance (colour (juce::TextButton::buttonColourId), blink), 1) << step.atMs;
            EXPECT_LE (colourDistance (colour (juce::TextButton::buttonOnColourId), blink), 1) << step.atMs;
            // Both text colours are set to the same value during an alert, so the text looks the
            // same whether the button is on or off.
            EXPECT_EQ (colour (juce::TextButton::textColourOffId), colour (juce::TextButton::textColourOnId)) << step.atMs;
            const auto image = render (*page);
            EXPECT_TRUE (vortane::test::containsColour (image, face, blink, 24)) << step.atMs;
        }
    }
    // After the alert ends, the background and off-text colours return to the button's own, and
    // the on colour returns to cyan.
    EXPECT_EQ (colour (juce::TextButton::buttonColourId), ownBackground);
    EXPECT_EQ (colour (juce::TextButton::textColourOffId), ownText);
    EXPECT_EQ (colour (juce::TextButton::buttonOnColourId), cdl::kCyan);

    // Text without a leading "!" is shown as given and puts neither blink brightness on the face.
    tick ("Learn", 1300);
    EXPECT_EQ (button.getButtonText(), "Learn");
    const auto image = render (*page);
    EXPECT_FALSE (vortane::test::containsColour (image, face, blinkColour (1.0f), 24));
    EXPECT_FALSE (vortane::test::containsColour (image, face, blinkColour (0.45f), 24));
}

// Statuses on the "gain" knob and on an ID that names no control must leave the learn button's
// text and colours alone.
TEST_F (StatusPage, StatusesOnOtherControlsChangeNothing)
{
    page->setButtonStatus ("gain", []
                           { return juce::String ("!knob"); });
    page->setButtonStatus ("nope", []
                           { return juce::String ("!none"); });
    tick ("Learn", 0);
    EXPECT_EQ (button.getButtonText(), "Learn");
    EXPECT_EQ (colour (juce::TextButton::buttonOnColourId), cdl::kCyan);
}

struct TogglePage : PageFixture
{
    std::unique_ptr<cdl::Editor> page = makePage ({ "gain", "thr" });

    /** The label's text width, as the page measures it. */
    static int textWidth (const juce::Label& label)
    {
        // The width is rounded half to even, so the expected bounds round the same way the page
        // does.
        return cdl::roundHalfEven (label.getFont().getStringWidthFloat (label.getText()));
    }
};

// On a label, the first toggle goes to the right of the centred text and the second to its left.
// For example, with a label at x 190 that is 104 wide and text 30 wide, the centre is 242. "LONG"
// starts at max (242 + 15 + 4, 294 - 32 + 4) = 266. "F" starts at min (242 - (15 + 18) - 4, 186) =
// 186.
TEST_F (TogglePage, MiniTogglesSitBesideTheLabelText)
{
    page->addMiniToggle ("gain", "long", "LONG");
    page->addMiniToggle ("gain", "fast", "F");
    page->addMiniToggle ("thr", "fast", "FASTER");
    ASSERT_EQ (page->miniToggles.size(), 3u);

    const auto& gain = control (*page, "gain").label;
    const auto& thr = control (*page, "thr").label;
    const int gainCentre = gain.getX() + 52, thrCentre = thr.getX() + 52;

    struct Expected
    {
        int width;
        int left;
    };
    const Expected expected[] = {
        { 32, std::max (gainCentre + textWidth (gain) / 2 + 4, gain.getRight() - 32 + 4) },
        { 18, std::min (gainCentre - (textWidth (gain) / 2 + 18) - 4, gain.getX() - 4) },
        { 40, std::max (thrCentre + textWidth (thr) / 2 + 4, thr.getRight() - 40 + 4) },
    };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& toggle = *page->miniToggles[i].button;
        // Every toggle is 14 high, 2 below the label top at 48.
        EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (expected[i].left, 48 + 2, expected[i].width, 14)) << i;
        EXPECT_TRUE (toggle.isVisible()) << i;
    }
    EXPECT_LT (page->miniToggles[1].button->getRight(), gain.getX() + 52 - textWidth (gain) / 2) << "left of the text";
    EXPECT_GT (page->miniToggles[0].button->getX(), gain.getX() + 52 + textWidth (gain) / 2) << "right of the text";

    // Hiding a label hides only its own toggles, and only once the next timer call syncs
    // visibility.
    control (*page, "gain").label.setVisible (false);
    page->timerCallback();
    EXPECT_FALSE (page->miniToggles[0].button->isVisible());
    EXPECT_TRUE (page->miniToggles[2].button->isVisible());
}

TEST_F (TogglePage, MiniToggleFlipsItsParameterAndFollowsIt)
{
    page->addMiniToggle ("gain", "long", "LONG");
    auto& toggle = *page->miniToggles[0].button;
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (toggle.findColour (juce::TextButton::buttonOnColourId), cdl::kOrange);

    // A click sets the parameter to 1 inside a single begin/end gesture, and the host log stays
    // balanced.
    ASSERT_TRUE (vortane::test::clickAndWait (toggle));
    EXPECT_EQ (value ("long"), 1.0f);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (host.balanced());
    EXPECT_EQ (host.count (HostLog::Event::begin), 1);

    // The toggle follows changes made by the host, not only its own clicks.
    hostSets ("long", 0.0f);
    EXPECT_FALSE (toggle.getToggleState());
}

// An unknown parameter or an unknown control adds no toggle and no child component, so the page
// keeps its four children.
TEST_F (TogglePage, MiniTogglesWithoutParameterOrControlAddNothing)
{
    page->addMiniToggle ("gain", "nope", "X");
    page->addMiniToggle ("nope", "long", "X");
    EXPECT_TRUE (page->miniToggles.empty());
    EXPECT_EQ (page->getNumChildComponents(), 4);

    auto empty = makePage ({});
    empty->addMiniToggle ("gain", "long", "X");
    EXPECT_TRUE (empty->miniToggles.empty());
}

/** The pixel of a knob's arc at a proportion of its travel, at a distance from the knob's area
    reduced by 6 (radius m + offset). */
juce::Point<int> arcPoint (const juce::Slider& knob, float proportion, float radiusOffset)
{
    // The knob's area comes from its look and feel's slider layout, moved into the parent's
    // coordinates and reduced by 6, which matches the area the page draws its arcs in.
    const auto area = knob.getLookAndFeel().getSliderLayout (const_cast<juce::Slider&> (knob)).sliderBounds.translated (knob.getX(), knob.getY()).reduced (6).toFloat();
    const auto rotary = knob.getRotaryParameters();
    // The angle is interpolated linearly between the rotary start and end angles.
    const float angle = rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
    const float r = std::min (area.getWidth(), area.getHeight()) / 2.0f + radiusOffset;
    // Angle zero points straight up and angles grow clockwise, so x uses sine and y uses minus
    // cosine. For example, an 80 by 80 area with offset 3.5 gives a radius of 43.5.
    return area.getCentre().translated (r * std::sin (angle), -r * std::cos (angle)).roundToInt();
}

bool orangeNear (const juce::Image& image, juce::Point<int> p)
{
    // A 3 by 3 square with tolerance 10 allows for the arc's anti-aliasing and for rounding to a
    // whole pixel.
    return vortane::test::containsColour (image, juce::Rectangle<int> (p.x - 1, p.y - 1, 3, 3), cdl::kOrange, 10);
}

struct ArcPage : PageFixture
{
    float level = 0.0f;
    std::unique_ptr<cdl::Editor> page = makePage ({ "thr", "make", "gain" });
    const juce::Slider& thr = *control (*page, "thr").slider;
    const juce::Slider& make = *control (*page, "make").slider;
    const juce::Slider& gain = *control (*page, "gain").slider;
};

// A 0 dB level makes `held` jump to 1 on the first paint. Orange is drawn only between the knob's
// setting (two thirds) and `held`, so it shows at 0.9 of the travel but not at 0.4.
TEST_F (ArcPage, LevelArcRisesAtOnceAndFallsTwoPercentPerPaint)
{
    page->addKnobLevel ("thr", [this]
                        { return level; });
    auto& arc = page->knobLevels[0];

    // "thr" runs from -60 to 0 dB and sits at -20 dB: two thirds of its travel.
    level = 0.0f;
    auto image = render (*page);
    EXPECT_FLOAT_EQ (arc.held, 1.0f);
    EXPECT_TRUE (orangeNear (image, arcPoint (thr, 0.9f, 3.5f))) << "orange above the knob's setting";
    EXPECT_FALSE (orangeNear (image, arcPoint (thr, 0.4f, 3.5f)));

    // Each input here is at or below `held`, including -30 dB (half the travel) and NaN, so each
    // paint lowers `held` by exactly 0.02.
    const std::pair<float, float> paints[] = { { -70.0f, 0.98f }, { kNaN, 0.96f }, { -30.0f, 0.94f }, { -57.0f, 0.92f } };
    for (const auto& [input, held] : paints)
    {
        level = input;
        image = render (*page);
        EXPECT_NEAR (arc.held, held, 1e-5f) << input;
    }

    // 0.92 minus 50 steps of 0.02 would go below zero, but `held` ends near zero and no arc is
    // drawn at all.
    level = -100.0f;
    for (int i = 0; i < 50; ++i)
        image = render (*page);
    EXPECT_LT (arc.held, 0.004f);
    EXPECT_FALSE (orangeNear (image, arcPoint (thr, 0.9f, 3.5f)));
    EXPECT_EQ (image.getPixelAt (arcPoint (thr, 0.1f, 3.5f).x, arcPoint (thr, 0.1f, 3.5f).y), cdl::kBg) << "no arc at all";
}

// With a range of 20, a meter of 25 clamps to a proportion of 1, and the arc covers the whole
// travel.
TEST_F (ArcPage, MeterArcGrowsBackFromTheEndOfTheTravel)
{
    float meter = 25.0f;
    page->addKnobMeter (
        "make", [&meter]
        { return meter; },
        20.0f);
    auto& arc = page->knobMeters[0];

    auto image = render (*page);
    EXPECT_FLOAT_EQ (arc.smoothed, 1.0f);
    EXPECT_TRUE (orangeNear (image, arcPoint (make, 0.05f, 3.5f))) << "at or above full scale the whole travel";

    // A reading of -3 multiplies the smoothed value by 0.8 on each paint: 1, then 0.8, 0.64 and
    // 0.512.
    const float smoothedAfter[] = { 0.8f, 0.64f, 0.512f };
    for (float expected : smoothedAfter)
    {
        meter = -3.0f;
        image = render (*page);
        EXPECT_NEAR (arc.smoothed, expected, 1e-5f);
    }
    // The arc runs back from the end of the travel. At 0.512 it covers about 0.488 to 1, so 0.7 is
    // lit and 0.3 is not.
    EXPECT_FALSE (orangeNear (image, arcPoint (make, 0.3f, 3.5f)));
    EXPECT_TRUE (orangeNear (image, arcPoint (make, 0.7f, 3.5f)));

    for (float odd : { kNaN, std::numeric_limits<float>::infinity() })
    {
        meter = odd;
        render (*page);
        EXPECT_TRUE (arc.smoothed >= 0.0f && arc.smoothed <= 1.0f) << odd;
    }
}

TEST_F (ArcPage, ThresholdMarkShowsHowFarTheKnobIsBeyondIt)
{
    float mark = 0.5f;
    page->knobThresholds.push_back ({ "gain", [&mark]
                                      { return mark; } });
    auto& threshold = page->knobThresholds[0];

    hostSets ("gain", 24.0f); // fully clockwise
    auto image = render (*page);
    // The first paint takes the mark at once, and the arc is drawn inside the knob (offset -3)
    // from the mark at 0.5 to the knob at full travel.
    EXPECT_FLOAT_EQ (threshold.smoothed, 0.5f);
    EXPECT_TRUE (orangeNear (image, arcPoint (gain, 0.75f, -3.0f))) << "from the mark to the knob";
    EXPECT_FALSE (orangeNear (image, arcPoint (gain, 0.25f, -3.0f)));

    mark = 0.0f;
    float expected = 0.5f;
    // Falling from 0.5 by a factor of 0.85 per paint takes 30 paints to drop below 0.004.
    while (expected > 0.004f)
    {
        expected *= 0.85f;
        image = render (*page);
        EXPECT_NEAR (threshold.smoothed, expected, 1e-5f);
    }
    EXPECT_FALSE (orangeNear (image, arcPoint (gain, 0.999f, -3.0f))) << "faded out";

    mark = kNaN;
    render (*page);
    // A NaN mark decays the same way a zero mark does.
    EXPECT_FLOAT_EQ (threshold.smoothed, expected * 0.85f);
}

TEST_F (ArcPage, AccentColoursTheKnobAndItsLabel)
{
    // The accent colour is applied both to the knob's fill and to its label text, and to no other
    // knob.
    page->setAccent ("gain", cdl::kOrange);
    EXPECT_EQ (gain.findColour (juce::Slider::rotarySliderFillColourId), cdl::kOrange);
    EXPECT_EQ (control (*page, "gain").label.findColour (juce::Label::textColourId), cdl::kOrange);
    EXPECT_NE (thr.findColour (juce::Slider::rotarySliderFillColourId), cdl::kOrange);

    hostSets ("gain", 24.0f);
    const auto image = render (*page);
    EXPECT_TRUE (orangeNear (image, arcPoint (gain, 0.5f, -3.0f))) << "the value arc";
}
} // namespace
